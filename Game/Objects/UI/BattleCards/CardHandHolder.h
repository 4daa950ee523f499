#pragma once

#include <array>
#include <cstddef>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBaseButton;
class CColouredButton;
class CGameSystemPointers;
class CInput;
class CRoundManager;
class CTextureManager;
class IButtonDelegate;
struct SBattleCardInfo;

// The HUD's hand of battle cards in a card match: the five slot cards and the next one, the
// holder the player points at, and the hand's fanned, focused and enabled state. The hand only
// shows what the side's match state deals. The card faces are not drawn yet: the holder keeps
// the cards, answers the HUD's questions about them and takes the HUD's commands, so the card
// paths of the HUD run whole. Main thread.
class CardHandHolder : public CBasePositionableObject
{
public:
    static constexpr size_t kSlots = 5;
    // The tablet's holder: an invisible button the hand sits on.
    static constexpr float kHolderWidth = 164.0f;
    static constexpr float kHolderHeight = 31.0f;

    CardHandHolder(CGameSystemPointers& pointers, CRoundManager& opponent, CTextureManager* textures, CInput& input,
                   IButtonDelegate& hud, const std::array<const SBattleCardInfo*, kSlots>& hand,
                   const SBattleCardInfo* next, bool mirrored);
    ~CardHandHolder() override;
    CardHandHolder(const CardHandHolder&) = delete;
    CardHandHolder& operator=(const CardHandHolder&) = delete;

    // --- Queries ---
    // The card of a slot; null beyond the last slot.
    const SBattleCardInfo* GetBattleCardInfo(long slot) const;
    const SBattleCardInfo* GetNextCard() const { return m_pNextCard; }
    // The slot of a card button; -1 for any other button (no card buttons exist without faces).
    long GetCardIndex(const CBaseButton* button) const;
    // Where the slot's card face stands on the screen: the hand's own place while no face is drawn.
    CVec2 GetCardGraphicXYConcat(long slot) const;
    // On the holder (or, fanned, anywhere over the hand).
    bool IsPointInside(const CVec2& point) const;
    // On one of the card buttons.
    bool IsPointInsideCards(const CVec2& point) const;
    bool IsPointInsideFocusCard(const CVec2& point) const;
    bool IsFanned() const { return m_bFanned; }
    bool AreCardsEnabled() const { return m_bCardsEnabled; }
    bool AreCardsShown() const { return m_bCardsShown; }
    float GetWidth() const { return kHolderWidth; }
    CBaseButton* GetHolderButton() const;

    // --- Commands ---
    void FanOut();
    void LineOut();
    void FocusOnCard(CBaseButton* button);
    void EnableCards();
    void DisableCards();
    void ShowCards();
    // The side dealt a new card into the slot, or a new next card.
    void ReplaceCard(long slot, const SBattleCardInfo* card);
    void ReplaceNextCard(const SBattleCardInfo* card);

private:
    CGameSystemPointers* m_pGamePointers = nullptr;
    CRoundManager* m_pOpponentRounds = nullptr;
    std::array<const SBattleCardInfo*, kSlots> m_Hand{};
    const SBattleCardInfo* m_pNextCard = nullptr;
    IButtonDelegate* m_pHud = nullptr;
    CColouredButton* m_pHolderButton = nullptr; // child
    CBaseButton* m_pFocusedCard = nullptr;
    float m_fDirection = 1.0f; // -1 when mirrored
    bool m_bFanned = false;
    bool m_bCardsEnabled = true;
    bool m_bCardsShown = true;
};
