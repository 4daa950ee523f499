#pragma once

#include <cstdint>
#include <deque>

#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;

// Queues scale, position and angle animations for one scene node and runs each queue one
// animation after another on a transition table. An animation can end by swapping the node for
// another, which takes over the old one's parent, scale, position and angle (a card turning into
// its revealed face). The three queues run side by side. Main thread only.
class CTransitionHandler
{
public:
    struct Transform
    {
        enum Enum : int32_t
        {
            Scale = 0,
            Position = 1,
            Angle = 2
        };
    };

    // One queued animation, copied by value.
    struct SAnimation
    {
        Transform::Enum transform = Transform::Scale;
        TRANS_ID transition = 0;                     // 0 → 1 in the table, paused until the animation begins
        CVec2 from;                                  // the item's value when the animation began
        CVec2 target;                                // an angle uses x
        CBasePositionableObject* swapNode = nullptr; // swapped in when the animation ends
        bool noValue = false;                        // drives nothing: a delay or a pure swap
        bool relative = false;                       // the target is added to from
        bool repeat = false;                         // goes back to the end of its queue when it ends
    };

    explicit CTransitionHandler(CTransitions* table);
    // Clears every queue; the item is left alone.
    virtual ~CTransitionHandler();
    CTransitionHandler(const CTransitionHandler&) = delete;
    CTransitionHandler& operator=(const CTransitionHandler&) = delete;

    // --- Queueing ---
    // An absolute animation to the target over the duration.
    void AddAnimation(Transform::Enum transform, CVec2 target, float duration, TRANSITION_TYPE easing,
                      CBasePositionableObject* swapNode, bool repeat);
    // Queues a copy of a record the caller filled; its transition is paused here.
    void AddAnimation(SAnimation animation);
    // A wait that drives nothing and may end in a swap.
    void AddDelay(Transform::Enum transform, float seconds, CBasePositionableObject* swapNode, bool repeat);
    // A zero-length animation whose only effect is the swap.
    void AddSwap(Transform::Enum transform, CBasePositionableObject* swapNode);

    // --- Per frame ---
    // Runs the front animation of each queue, in the order scale, position, angle.
    void ProcessAnimations();

    // --- Swapping ---
    // Puts the node in the item's place (null allowed) and hides the old item, deleting it with
    // delete on swap.
    void SwapItem(CBasePositionableObject* node);
    // Every queued swap gets this node instead; with delete on swap the replaced nodes go.
    void SwapSwapItem(CBasePositionableObject* node);

    // --- Clearing ---
    // Deletes the queue's transitions (and its swap nodes with delete on swap) and empties it.
    void ClearAnimations(Transform::Enum transform);
    void ClearAnimations();

    // --- Queries and settings ---
    // The item's scale, position or (angle, angle); (0, 0) for anything else or without an item.
    CVec2 GetTransformValue(Transform::Enum transform) const;
    bool IsAnimating(Transform::Enum transform) const;
    bool IsAnimating() const;
    // Whether some queued animation ends in a swap.
    bool IsSwapping() const;
    void SetDeleteOnSwap(bool deleteOnSwap) { m_bDeleteOnSwap = deleteOnSwap; }
    void SetItem(CBasePositionableObject* item) { m_pItem = item; }
    CBasePositionableObject* GetItem() const { return m_pItem; }
    const std::deque<SAnimation>& GetAnimations(Transform::Enum transform) const;

private:
    static constexpr int kTransformCount = 3;

    // Runs the front animation of one queue.
    void ProcessQueue(std::deque<SAnimation>& queue);
    // Sets the item's value of the transform.
    void ApplyTransformValue(Transform::Enum transform, const CVec2& value);
    // Deletes a queued swap node and forgets it in every queue, so no other animation keeps it.
    // The current item is never deleted here: its tree owns it.
    void DeleteSwapNode(CBasePositionableObject* node);
    // Clears every queued swap to the node.
    void ForgetSwapNode(const CBasePositionableObject* node);
    static bool IsValidTransform(Transform::Enum transform);
    // Whether an animation of the transform can be queued; logs why not.
    bool CanQueue(Transform::Enum transform) const;

    CTransitions* m_pTransitions = nullptr;     // not owned
    CBasePositionableObject* m_pItem = nullptr; // owned by its tree; deleted only when swapped out with delete on swap
    std::deque<SAnimation> m_animations[kTransformCount];
    bool m_bDeleteOnSwap = false;
};
