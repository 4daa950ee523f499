#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Game/Events/ClubPurchased.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Screens/PopupScreenBase.h"

class CBattleCardAnimator;
class CFlashingButton;
class CPoppingObject;
class CProgressBar;
class CSprite;
class CTextObject;
struct CardInformationPopupScreenData;
struct SBattleCardInfo;
struct SClubJoinPopupData;

// The card of the week ("CardPromotionPopup"): last week's card, this week's (larger) and next
// week's (or a mystery card), each with how far the player is from it and a store button for early
// access, and the time left of this week's event. A card that becomes the player's while the popup
// shows is celebrated. Main thread.
class CardPromotionPopup : public CPopupScreenBase,
                           public CStoreInterfaceDelegate,
                           public CObserver<CClubPurchased>,
                           public CObserver<ScreenResizedEvent>
{
public:
    // The pieces of a slot that change after it is built.
    struct SCardUnlockElements
    {
        bool isCurrent = false;
        bool isUnlocked = false;
        CProgressBar* progressBar = nullptr;
        CTextObject* fractionText = nullptr;
        CPoppingObject* buyPopper = nullptr;
        CPoppingObject* infoPopper = nullptr;
        std::unique_ptr<CBattleCardAnimator> animator;
        int fillTransition = -1;
        CTextObject* infoText = nullptr; // the slot's first line of unlock information
        CTextObject* buyText = nullptr;  // the words on the store button
        float x = 0.0f;                  // where the slot stands
    };

    explicit CardPromotionPopup(CGameSystemPointers* pointers);
    ~CardPromotionPopup() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton& button);
    void SetClubStatus(bool isClubMember);

    // The x of each shown slot: count cards shown (the mystery slot not among them), 120 apart
    // and centred, with the mystery slot after the current card.
    static std::vector<float> SlotPositions(int cards, bool mystery);

    void HandleEvent(CClubPurchased* event, bool& handled) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    void TransactionStarted(std::string productId) override;
    void TransactionCanceled(std::string productId) override;
    void TransactionFailed(const STransactionFailure& failure) override;
    void ProductPurchased(std::string productId) override;
    void RestoreFailed() override;
    void RestoreCompleted() override;
    void VerificationFailed() override;

    // --- What it shows ---
    // The three weeks' cards as the card list holds them now (null for a slot without one).
    std::array<const SBattleCardInfo*, 3> GetCards() const;
    const SCardUnlockElements& GetElements(int slot) const { return m_elements[static_cast<size_t>(slot)]; }
    float GetMysteryX() const { return m_mysteryX; }
    bool HasMystery() const { return m_mystery; }
    CBaseButton* GetViewAllButton() const;
    CTextObject* GetCountdownText() const { return m_countdownText; }
    CBasePositionableObject* GetWaitOverlay() const { return m_waitRoot; }

private:
    void CreateCardDisplay(const SBattleCardInfo& card, const std::string& label, CVec2 position, CVec2 cardOffset,
                           float scale, const std::string& buyName, const std::string& infoName, bool showsProgress,
                           bool isCurrent, SCardUnlockElements& elements);
    void CreateMysteryCardDisplay(const std::string& label, CVec2 position, CVec2 cardOffset, float scale);
    const char* ProductIdOf(const SBattleCardInfo& card) const;
    const SBattleCardInfo* SlotCard(size_t slot) const;
    void HideWait();

    CBaseButton* m_pendingButton = nullptr;
    std::array<std::string, 3> m_cardNames; // by name: the card list may be built anew meanwhile
    std::array<SCardUnlockElements, 3> m_elements;
    CTextObject* m_countdownText = nullptr;
    CFlashingButton* m_backButton = nullptr;
    CFlashingButton* m_viewAllButton = nullptr;
    CBasePositionableObject* m_waitRoot = nullptr;
    float m_waitTime = 0.0f;
    uint64_t m_spotlightEnd = 0;
    CFlashingButton* m_clubButton = nullptr;
    CBasePositionableObject* m_clubBanner = nullptr;
    CBasePositionableObject* m_clubFill = nullptr;
    bool m_mystery = false;
    float m_mysteryX = 0.0f;
    std::unique_ptr<CardInformationPopupScreenData> m_infoData;
    std::unique_ptr<SClubJoinPopupData> m_clubData;
};
