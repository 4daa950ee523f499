#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_Click.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Game/Events/CardUnlocked.h"
#include "Game/Events/ClubPurchased.h"
#include "Game/Events/QueuedPurchasesUpdated.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardFocus.h"
#include "Game/Screens/PopupScreenBase.h"

class CBattleCardCollectionDisplay;
class CBattleCardDisplayItem;
class CBattleCardListItem;
class CColouredQuad;
class CCompoundSprite;
class CFlashingButton;
class CSpriteButton;
class CPlayerProfileV1;
class CProgressBar;
class CTextObject;
class CUIList;
class CUIListItem;
struct CardInformationPopupScreenData;
struct SBattleCardInfo;
struct SClubJoinPopupData;
struct SConfirmationScreenData;
struct SProductInfo;
struct STowerInfo;

// What the deck editor opens the locked-card popup with.
struct CardLockedPopupScreenData : public IScreenData
{
    CBattleCardCollectionDisplay* collection = nullptr; // may be null
    const SBattleCardInfo* card = nullptr;
};

// The popup of a locked card ("CardLockedPopupScreen"): how the card unlocks and its shortcut. A
// card won by wins shows the wins still needed with the club head start and, when the store sells
// it, a "Buy" button; any other card shows the tower tier it needs, the other cards that tier
// unlocks, and either the battle score still needed or an "Unlock" button that buys the tiers for
// medallions. When the card becomes the player's while the popup shows, it plays the unlock
// animation, closes, refreshes the collection's locks and explains the card. Main thread.
class CardLockedPopupScreen : public CPopupScreenBase,
                              public CStoreInterfaceDelegate,
                              public CObserver<CQueuedPurchasesUpdated>,
                              public CObserver<CCardUnlocked>,
                              public CObserver<CClubPurchased>,
                              public IUIListListener_Click,
                              public CScreenDataReceiver<CardLockedPopupScreenData>
{
public:
    // The large view of a list card.
    enum eSubState : int
    {
        eSS_Idle = 0,
        eSS_Showing = 1,
        eSS_Closing = 2,
    };

    explicit CardLockedPopupScreen(CGameSystemPointers* pointers);
    ~CardLockedPopupScreen() override;

    // --- Set-up ---
    void Init(IScreenData* data) override;
    void Uninit() override;

    // --- The tier purchase ---
    // The medallions that own tiers 1 to the tier of the tower, counting only the tiers still
    // locked (tier 2 costs nothing on its own; tiers outside 1 to 4 add nothing).
    static int GetTotalMedallionCostToUnlockTowerTier(const STowerInfo& tower, uint64_t towerType, int tier,
                                                      const CPlayerProfileV1& profile);
    // Buys the tiers the card needs when the profile holds the price, once: a press while the
    // unlock animation runs does nothing. Too few medallions asks whether to get more.
    void UnlockUpgradeTier();

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;

    // --- Buttons ---
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton& button);

    // --- Pieces ---
    void SetClubStatus(bool isClubMember);
    void StartTowerUnlockAnimation();
    void ChangeScreenState(eSubState state);
    void SetTouchedCard(CUIListItem* item);
    void SetFocusCard(CBattleCardListItem* item);

    // --- Events and the store ---
    void HandleEvent(CQueuedPurchasesUpdated* event, bool& handled) override;
    void HandleEvent(CCardUnlocked* event, bool& handled) override;
    void HandleEvent(CClubPurchased* event, bool& handled) override;
    void TransactionStarted(std::string productId) override;
    void TransactionCanceled(std::string productId) override;
    void TransactionFailed(const STransactionFailure& failure) override;
    void ProductPurchased(std::string productId) override;
    void RestoreFailed() override;
    void RestoreCompleted() override;
    void VerificationFailed() override;

    // --- The extra cards' list ---
    void UIListClick(CUIList* list, int index) override;
    void UIListTouchDown(CUIList* list, int index) override;
    void UIListTouch(CUIList* list, int index) override;
    void UIListTouchUp(CUIList* list, int index) override;
    void UIListHover(CUIList* list, int index) override;
    void UIListLostFocus(CUIList* list) override;

    // --- What it shows ---
    // The card shown, as the card list holds it now (null when a rebuilt list lost it).
    const SBattleCardInfo* GetCard() const { return FindCard(); }
    const std::string& GetTitle() const { return m_title; }
    CTextObject* GetWinsText() const { return m_winsText; }
    CTextObject* GetExtraCardsText() const { return m_extraCardsText; }
    CTextObject* GetPriceText() const { return m_priceText; }
    CProgressBar* GetProgressBar() const { return m_progressBar; }
    CUIList* GetExtraCardList() const { return m_extraCardList; }
    CBaseButton* GetClubButton() const;
    CBaseButton* GetUnlockButton() const;
    CBasePositionableObject* GetClubMarker() const { return m_clubMarker; }
    CBasePositionableObject* GetWaitOverlay() const { return m_waitRoot; }
    bool IsUnlockAnimationRunning() const;
    eSubState GetViewState() const { return m_subState; }
    // The mini copy of the list card shown large, or null.
    CBattleCardDisplayItem* GetFocusCard() const { return m_focus.GetMini(); }
    uint64_t GetFirstLockedTier() const { return m_firstLockedTier; }

private:
    void SetUpWinUnlockLayout(CBasePositionableObject& panel, const SBattleCardInfo& card);
    void SetUpTowerUnlockLayout(CBasePositionableObject& panel, const SBattleCardInfo& card);
    void SetUpPurchaseWaitSpinner();
    CBasePositionableObject* CardGroup(CBasePositionableObject& panel, CVec2 position, const SBattleCardInfo& shown);
    const SBattleCardInfo* FindCard() const;
    std::string ExtraCardName(const CBattleCardListItem& item) const;
    void OpenInformation(CBaseScreen* parent, bool powerUnlocked);
    bool IsBusy(bool ignoreWaitOverlay) const;
    CPlayerProfileV1* Profile() const;

    CBattleCardCollectionDisplay* m_collection = nullptr;
    std::string m_cardName; // the card list may be built anew while the popup shows
    const SProductInfo* m_product = nullptr;
    std::string m_title;
    CBaseButton* m_pendingButton = nullptr;
    CBasePositionableObject* m_waitRoot = nullptr;
    CBasePositionableObject* m_panel = nullptr;
    CUIList* m_extraCardList = nullptr;
    CBasePositionableObject* m_dimRoot = nullptr;
    CColouredQuad* m_dimQuad = nullptr;
    CBattleCardFocus m_focus; // the touched list card, its hold and the large view of it
    int m_dimTransition = -1;
    CProgressBar* m_progressBar = nullptr;
    int m_progressTransition = -1;
    CTextObject* m_winsText = nullptr;
    eSubState m_subState = eSS_Idle;
    CFlashingButton* m_clubButton = nullptr;
    CBasePositionableObject* m_clubBanner = nullptr;
    CBasePositionableObject* m_clubMarker = nullptr;
    CFlashingButton* m_closeButton = nullptr;
    CCompoundSprite* m_flare = nullptr;
    uint64_t m_firstLockedTier = 0;
    std::vector<std::string> m_extraCardNames; // the extra list's cards, by item index
    // Not in the order above the popup's own: what the tests and the tier label read.
    CTextObject* m_extraCardsText = nullptr;
    CTextObject* m_priceText = nullptr;
    CSpriteButton* m_unlockButton = nullptr;
    bool m_tierBought = false; // a purchase went through; further presses do nothing
    // The records of the screens opened from here, kept while they may read them.
    std::unique_ptr<SConfirmationScreenData> m_pendingConfirmation;
    std::unique_ptr<CardInformationPopupScreenData> m_infoData;
    std::unique_ptr<SClubJoinPopupData> m_clubData;
};
