#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;
class CTransitions;

// The transform a card animation step drives.
enum eBattleCardTransform : int
{
    eBCT_Scale = 0,
    eBCT_Position = 1,
    eBCT_Angle = 2, // only the x components of from and to are used
    eBCT_Count = 3,
};

// Ready-made animations; d is the duration, v the vector and S the swap card of AddPresetAnimation.
enum eBattleCardAnimationType : int
{
    eBCAT_Flip = 0,
    eBCAT_FlipOut = 1,
    eBCAT_FlipIn = 2,
    eBCAT_ShrinkGrow = 3,
    eBCAT_ShrinkOut = 4,
    eBCAT_GrowIn = 5,
    eBCAT_MoveBy = 6,
    eBCAT_MoveTo = 7,
    eBCAT_Shake = 10,
    eBCAT_Drift = 11,
    eBCAT_ScaleTo = 12,
};

// One queued step.
struct SBattleCardAnimation
{
    eBattleCardTransform transform = eBCT_Scale;
    int32_t transitionId = -1; // a tween from 0 to 1, kept after its end until the step goes
    CVec2 from;
    CVec2 to;
    CBasePositionableObject* swapCard = nullptr; // replaces the card when the step ends
    bool isDelay = false;                        // the step only waits
};

struct SBattleCardDriftInfo
{
    CVec2 origin;
    CVec2 range;
    float duration = 1.0f;
};

// Moves, scales and turns one card node through queued tweens, one queue per transform (the
// queues run side by side, the steps of a queue one after another), and swaps the card for
// another node at the end of a step, which is how a card flips to another face. The tweens live
// in a shared table that its owner advances. Main thread only.
class CBattleCardAnimator
{
public:
    explicit CBattleCardAnimator(CTransitions* transitions);
    ~CBattleCardAnimator();
    CBattleCardAnimator(const CBattleCardAnimator&) = delete;
    CBattleCardAnimator& operator=(const CBattleCardAnimator&) = delete;

    void SetCard(CBasePositionableObject* card) { m_card = card; }
    CBasePositionableObject* GetCard() const { return m_card; }
    // A card swapped out, and a swap card dropped from a queue, are deleted.
    void SetDeleteOnSwap(bool deleteOnSwap) { m_deleteOnSwap = deleteOnSwap; }

    void AddCustomAnimation(SBattleCardAnimation animation);
    // The card's scale and position are read now, not when the step starts. Unknown types do nothing.
    void AddPresetAnimation(int type, CVec2 v, float d, CBasePositionableObject* swapCard);
    void AddDelay(eBattleCardTransform transform, float seconds, CBasePositionableObject* swapCard);
    void ApplyDrift(const SBattleCardDriftInfo& info);
    void ClearDrift();
    void ClearAnimations(eBattleCardTransform transform);
    void ClearAnimations();
    void SwapCard(CBasePositionableObject* newCard);
    void SwapSwapCard(CBasePositionableObject* newCard);

    bool IsAnimating(eBattleCardTransform transform) const { return !m_queues[transform].empty(); }
    bool IsAnimating() const;
    bool IsSwapping() const;
    bool IsDrifting() const { return m_drifting; }
    const std::deque<SBattleCardAnimation>& GetQueue(eBattleCardTransform transform) const
    {
        return m_queues[transform];
    }

    // Once a frame: applies the head step of each queue and retires ended steps.
    void Process();

private:
    // Appends a step whose tween runs from 0 to 1 over the seconds, with the easing.
    void Queue(eBattleCardTransform transform, CVec2 from, CVec2 to, float seconds, int easing,
               CBasePositionableObject* swapCard, bool isDelay = false);
    void DeleteNode(CBasePositionableObject* node) const;

    CTransitions* m_transitions = nullptr;
    CBasePositionableObject* m_card = nullptr; // not owned, unless swapped out with delete-on-swap
    std::array<std::deque<SBattleCardAnimation>, eBCT_Count> m_queues;
    bool m_deleteOnSwap = false;
    bool m_drifting = false;
    SBattleCardDriftInfo m_drift;
};
