#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/CardHandUnlockedEvent.h"
#include "Game/Events/RoundStartedEvent.h"

class CBaseButton;
class CBattleCardAnimator;
class CBattleCardDisplayItem;
class CColouredButton;
class CColouredQuad;
class CGameSystemPointers;
class CInput;
class CRoundManager;
class CSprite;
class CSpriteButton;
class CTextureManager;
class CTransitions;
class IButtonDelegate;
struct SBattleCardInfo;
struct SGameTime;
struct STowerInfo;

// The HUD's hand of battle cards in a card match: the five slot cards and the next one, the
// holder the player points at, the fan the hand opens into, the focused card, whether each card
// can be played now and the countdown of a trashed slot's lock. The hand only shows what the
// side's match state deals, and tells the opponent which cards it holds. Main thread.
class CardHandHolder : public CBasePositionableObject,
                       public CObserver<CRoundStartedEvent>,
                       public CObserver<CardHandUnlockedEvent>
{
public:
    static constexpr size_t kSlots = 5;
    // The tablet's holder: an invisible button the hand sits on. The phone's stands on drawn
    // pieces: the toggle's point, the middle and an end, the hand as wide as the middle plus both.
    static constexpr float kHolderWidth = 164.0f;
    static constexpr float kHolderHeight = 31.0f;
    static constexpr const char* kHolderSheet = "battle_cards";
    static constexpr float kToggleIconScale = 0.7f;
    static constexpr float kFanRadius = 10000.0f;
    static constexpr float kFocusLift = 65.0f;
    // The sine of about 18 degrees, as the hand has always stored it.
    static constexpr float kDragOffThreshold = 0.309014f;
    static constexpr float kFanHoldSeconds = 1.5f;
    static constexpr float kLayoutTweenSeconds = 0.05f;
    static constexpr float kUnlockSeconds = 0.5f;
    static constexpr float kFanScale = 0.5f;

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
    // The slot of a card button; -1 for any other button.
    long GetCardIndex(const CBaseButton* button) const;
    CBaseButton* GetCardButton(long slot) const;
    CBattleCardDisplayItem* GetCardFace(long slot) const;
    CBattleCardDisplayItem* GetNextCardFace() const { return m_pNextFace; }
    // Where the slot's card face stands on the screen, or the hand's own place without a face.
    CVec2 GetCardGraphicXYConcat(long slot) const;
    // The slot's button angle in the hand (degrees).
    float GetCardAngle(long slot) const;
    // On the holder's pieces, or, fanned, within the fan between the hand's edges.
    bool IsPointInside(const CVec2& point) const;
    // On the phone's "ToggleCardSelection" point; never on the tablet, which has none.
    bool IsPointInsideToggleButton(const CVec2& point) const;
    // On one of the card buttons.
    bool IsPointInsideCards(const CVec2& point) const;
    bool IsPointInsideFocusCard(const CVec2& point) const;
    bool IsPointOutsideDragOffThreshold(const CVec2& point) const;
    // The card button whose angle round the fan centre is nearest the point's; null without cards.
    CBaseButton* FindNearestCard(const CVec2& point) const;
    // Whether a drag from start to current took the card off the hand: upwards by more than
    // about 18 degrees, and never for an empty or locked slot.
    bool HasDraggedOffCard(const CVec2& start, const CVec2& current, const CBaseButton* button) const;
    bool IsFanned() const { return m_bFanned; }
    CBaseButton* GetFocusedCard() const { return m_pFocusedCard; }
    bool AreCardsEnabled() const { return m_bCardsEnabled; }
    bool AreCardsShown() const { return m_bCardsShown; }
    // The middle's width, plus the point's and the end's on the phone.
    float GetWidth() const { return m_fHolderRight - m_fHolderLeft; }
    CBaseButton* GetHolderButton() const;
    CVec2 GetFanCentre() const;
    bool IsSlotLocked(long slot) const;
    // The lock circle's sweep in degrees: 0 right after a trash, 360 when the lock has run out.
    float GetLockSweep(long slot) const;
    // The lock badge's scale while a slot unlocks (1 otherwise).
    float GetLockBadgeScale(long slot) const;
    bool IsLockShown(long slot) const;
    float GetFanHoldRemaining() const { return m_fFanHold; }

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
    // The card comes back after a cancelled placement.
    void ReturnCard(long slot);
    void SetCardLocked(long slot, bool locked);
    void UpdateCardAvailability(long slot);
    void UpdateCardLockTimer(long slot, float fraction);
    void Process(const SGameTime& time) override;

    // The HUD's pointer over the hand, once a frame: fans the hand out while the pointer is over
    // it, focuses the card under it, and answers the slot of a card dragged off the hand (-1
    // while none). `held` is whether the pointer is down, `began` whether it went down this frame.
    long TrackPointer(const CVec2& point, bool held, bool began);

    void HandleEvent(CRoundStartedEvent* event) override;
    void HandleEvent(CardHandUnlockedEvent* event) override;

private:
    struct STransform
    {
        CVec2 position;
        float scale = 1.0f;
        float angle = 0.0f;
    };
    struct SSlot
    {
        const SBattleCardInfo* card = nullptr;
        CBattleCardDisplayItem* face = nullptr; // child of the holder
        CColouredButton* button = nullptr;      // child of the holder
        CColouredQuad* lockShade = nullptr;     // the dimmed lock group, child of the face's place
        CColouredQuad* lockCircle = nullptr;    // the sweep's stand-in: its height is what is left
        std::unique_ptr<CBattleCardAnimator> animator;
        const STowerInfo* tower = nullptr;
        STransform line;
        STransform fan;
        float layoutTween = 0.0f; // seconds left, 0 when still
        float unlockTimer = -1.0f;
        float lockSweep = 360.0f;
        float badgeScale = 1.0f;
        bool locked = false;
    };

    void BuildTabletHolder(IButtonDelegate& hud);
    void BuildPhoneHolder(CTextureManager* textures, IButtonDelegate& hud);
    // The holder's pieces white, or greyed while the hand is fanned.
    void TintHolder(unsigned char level);
    void BuildSlot(size_t slot);
    void BuildFace(size_t slot);
    void ComputeLayouts();
    void Place(size_t slot, const STransform& transform);
    STransform Current(size_t slot) const;
    void SendHand() const;
    void StartLayoutTweens();
    bool ValidSlot(long slot) const { return slot >= 0 && static_cast<size_t>(slot) < kSlots; }

    CGameSystemPointers* m_pGamePointers = nullptr;
    CRoundManager* m_pOpponentRounds = nullptr;
    CInput* m_pInput = nullptr;
    std::array<SSlot, kSlots> m_Slots;
    const SBattleCardInfo* m_pNextCard = nullptr;
    CBattleCardDisplayItem* m_pNextFace = nullptr; // child of the preview
    CBasePositionableObject* m_pPreview = nullptr; // child
    std::unique_ptr<CTransitions> m_pTransitions;  // the animators' tweens
    std::unique_ptr<CBattleCardAnimator> m_pNextAnimator;
    IButtonDelegate* m_pHud = nullptr;
    CBaseButton* m_pHolderButton = nullptr;     // child: "CardHolder"
    CColouredButton* m_pTabletHolder = nullptr; // the same button on the tablet
    CSpriteButton* m_pPhoneHolder = nullptr;    // the same button on the phone
    CSpriteButton* m_pToggleButton = nullptr;   // child, phone only
    CSprite* m_pToggleIcon = nullptr;           // child of the toggle
    CSprite* m_pHolderEnd = nullptr;            // child, phone only
    float m_fHolderLeft = -kHolderWidth * 0.5f; // the pieces' extent along x, in the hand's space
    float m_fHolderRight = kHolderWidth * 0.5f;
    float m_fHolderHeight = kHolderHeight;
    CBaseButton* m_pFocusedCard = nullptr;
    CBaseButton* m_pHeldCard = nullptr; // the focused card the pointer went down on
    CVec2 m_HeldStart;
    float m_fDirection = 1.0f; // -1 when mirrored
    float m_fFanHold = 0.0f;
    bool m_bFanned = false;
    bool m_bCardsEnabled = true;
    bool m_bCardsShown = true;
    bool m_bTablet = true; // the layout paradigm the hand was built for
};
