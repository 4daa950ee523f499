#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_Click.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Game/Events/CardUnlocked.h"
#include "Game/Events/ClubPurchased.h"
#include "Game/Events/DeckPurchased.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Events/TowerCardUnlockedEvent.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardAnimator.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardFocus.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBattleCardCollectionDisplay;
class CBattleCardDataList;
class CPlayerProfileV1;
class CBattleCardDisplayItem;
class CBattleCardListItem;
class CCannedChatChoices;
class CColouredQuad;
class CCompoundSprite;
class CExplodedPoppingObject;
class CFlashingButton;
class CScissorObject;
class CSpriteButton;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
class CUIListItem;
struct SBattleCardInfo;
struct SConfirmationScreenData;

// A deck: 15 card names in slot order, an empty name an empty slot.
using tBattleCardDeck = std::vector<std::string>;

// What the deck editor is opened with; the screen copies it.
struct SBattleCardDeckScreenData : public IScreenData
{
    std::string m_returnScreen = "MainMenuScreen";
    std::string m_returnPlayMode; // the play mode the main menu resumes ("CardBattleMode" from the arena)
    std::string m_mapName;        // the lobby's map; its preview is "<name>_thumb"
    float m_countdownSeconds = 0.0f;
    bool m_setCurrentDeck = false; // a deck that is or becomes complete becomes the current deck
    bool m_inLobby = false;
    bool m_showDeckSlots = true;
    bool m_hideDeckCards = false;
    std::vector<CBasePositionableObject*> m_lobbyObjects; // drawn above the editor
    CCannedChatChoices* m_cannedChat = nullptr;           // while open, no input here
};

// The deck editor ("BattleCardDeckScreen"): the card collection above and one deck of fifteen slots
// below. A first click picks a card, a second places it: a collection card into a deck slot, or a
// deck card replaced by a collection card. The player switches between owned decks, clears a deck
// or resets the first, and buys the fourth and fifth deck slots. From the menus it is a full-screen
// sub-screen; in the lobby it rests as the deck strip under a countdown and opens on request. The
// profile is saved after every change. Main thread.
class CBattleCardDeckScreen : public CQuibsBaseScreen,
                              public CMainMenuSubScreen,
                              public IUIListListener_Click,
                              public CStoreInterfaceDelegate,
                              public CObserver<ScreenResizedEvent>,
                              public CObserver<CTowerCardUnlockedEvent>,
                              public CObserver<CCardUnlocked>,
                              public CObserver<CDeckPurchased>,
                              public CObserver<CClubPurchased>,
                              public CObserver<CSKUFieldUpdatedEvent>,
                              public CScreenDataReceiver<SBattleCardDeckScreenData>
{
public:
    enum eSubState : int
    {
        eSS_None = 0,
        eSS_Intro = 1,
        eSS_ReShow = 2,
        eSS_LobbyStrip = 3,
        eSS_OpenEditor = 4,
        eSS_Editing = 5,
        eSS_FocusCard = 6,
        eSS_CloseFocus = 7,
        eSS_CardSelected = 8,
        eSS_Deselect = 9,
        eSS_CloseEditor = 10,
        eSS_Closing = 11,
        eSS_Hidden = 12,
    };

    explicit CBattleCardDeckScreen(CGameSystemPointers* pointers);
    ~CBattleCardDeckScreen() override;

    // --- Set-up and tear-down ---
    void Init(IScreenData* data) override;
    void Uninit() override;

    // --- Decks ---
    // Shows one of the profile's decks; a complete one becomes current when the record says so.
    void ChangeToDeck(int deckIndex);
    // Shows a card list in the deck window, flipping the slots over one by one.
    void ChangeToDeck(const tBattleCardDeck& cards);
    // Shows a list that is none of the profile's decks and hands it to the lobby as the cards sent.
    void ChangeToCustomDeck(const tBattleCardDeck& cards);
    void UpdateAverageTowerCost(const tBattleCardDeck& cards);
    void UpdateCollectionText();
    // "AVERAGE TOWER COST: $%i" for the cards: the mean cost of their tower sections, 0 without any.
    static int AverageTowerCost(const tBattleCardDeck& cards, CBattleCardDataList* list);

    // --- Controls ---
    void SetCountdownTime(int seconds);
    void HideEditOptions();
    void HandleButton(CBaseButton* button);
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    bool HandleBackButton() override;

    // --- Sub-states and input ---
    void ChangeState(eSubState state);
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void HandleInput(const SGameTime& time);
    void Draw() override;
    void UpdateScrollerEnabled();
    void ShowCardInfo(const SBattleCardInfo& card);
    void SetTouchedCard(CUIListItem* item);
    void SetFocusCard(CBattleCardListItem* item);

    // The card list was built anew: what is picked, flying or in focus is dropped, and every card
    // shown is made again from its name, so nothing points into the old list.
    void ReloadCards();

    // --- Closing (the main menu's sub-screen calls) ---
    void Close() override;
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void CloseToMenu() override;
    bool ReShow();

    // --- Lists ---
    void UIListClick(CUIList* list, int index) override;
    void UIListTouchDown(CUIList* list, int index) override;
    void UIListTouch(CUIList* list, int index) override;
    void UIListTouchUp(CUIList* list, int index) override;
    void UIListHover(CUIList* list, int index) override;

    // --- Events and the store ---
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    void HandleEvent(CTowerCardUnlockedEvent* event, bool& handled) override;
    void HandleEvent(CCardUnlocked* event, bool& handled) override;
    void HandleEvent(CDeckPurchased* event, bool& handled) override;
    void HandleEvent(CClubPurchased* event, bool& handled) override;
    // "BattleCards": the card list was built anew from the server settings (ReloadCards).
    void HandleEvent(CSKUFieldUpdatedEvent* event, bool& handled) override;
    void TransactionStarted(std::string productId) override;
    void TransactionCanceled(std::string productId) override;
    void TransactionFailed(const STransactionFailure& failure) override;
    void ProductPurchased(std::string productId) override;
    void RestoreFailed() override;
    void RestoreCompleted() override;
    void VerificationFailed() override;

    // --- What it shows ---
    const SBattleCardDeckScreenData& GetData() const { return m_data; }
    eSubState GetSubState() const { return m_subState; }
    eSubState GetRestState() const { return m_restState; }
    int GetShownDeck() const { return m_shownDeck; }
    float GetInputBlock() const { return m_inputBlock; }
    CBattleCardCollectionDisplay* GetCollection() const { return m_collection; }
    CUIList* GetDeckList() const { return m_deckList; }
    CScissorObject* GetCollectionClip() const { return m_clip; }
    CBattleCardListItem* GetDeckSlot(int slot) const;
    const std::vector<CSpriteButton*>& GetDeckSlotButtons() const { return m_deckSlotButtons; }
    CSpriteButton* GetAddDeckButton() const { return m_addDeckButton; }
    CTextObject* GetAverageCostText() const { return m_averageCostText; }
    CTextObject* GetCollectionText() const { return m_collectionText; }
    CTextObject* GetSortLabel() const { return m_sortLabel; }
    CTextObject* GetCountdownText() const { return m_countdownText; }
    CBasePositionableObject* GetBinIcon() const { return m_binIcon; }
    const std::string& GetBinIconName() const { return m_binIconName; }
    CBasePositionableObject* GetPurchaseOverlay() const { return m_purchaseOverlay; }
    CBattleCardDisplayItem* GetSelectedCard() const { return m_selectedCard; }
    CTextObject* GetHintText() const { return m_hintText; }
    CFlashingButton* GetBackButton() const { return m_backButton; }
    CBattleCardDisplayItem* GetFocusMini() const { return m_focus != nullptr ? m_focus->GetMini() : nullptr; }
    const std::vector<CBaseButton*>& GetButtons() const { return m_buttons; }
    // The filter button of the feature's row, or null.
    CSpriteButton* GetFilterButton(const std::string& feature) const;
    const std::string& GetPendingScreenName() const { return m_sPendingScreenName; }
    // The question the editor asked last ("Bin", "AddDeck"), or null.
    const SConfirmationScreenData* GetLastQuestion() const { return m_confirmation.get(); }

private:
    // Building (Init).
    void BuildCollection(float w, float h);
    void BuildStrip(float w);
    void BuildDeckWindow(float w);
    void BuildSideButtons(float w);
    void BuildLobbyLayer(float w, float h);
    CBattleCardDisplayItem* MakeMiniCard(const SBattleCardInfo* card, bool lockedFace);
    // Actions.
    void HandleSorting(bool left);
    // The strip's changing texts shrink to their room.
    void FitSortLabel();
    void FitCollectionText();
    void HandleFilter(CBaseButton* button);
    void HandleChangeDeck(const std::string& name);
    void ConfirmBin();
    void ClearOrResetDeck();
    void OfferDeckSlot();
    void BuyDeckSlot();
    // The click rules.
    void Select(CUIList* list, CBattleCardListItem* item, bool clickedInDeck);
    void Place(CBattleCardDisplayItem* deckSide, CBattleCardDisplayItem* collectionSide, CBattleCardListItem* slot);
    void Shake(CBattleCardListItem* item);
    CBattleCardListItem* FindDeckItemFor(const std::string& name) const;
    // Effects.
    void StartDimFade(float from, float to, bool paused);
    void FollowDimFade(CColouredQuad* quad);
    void ClipFollowsEditor();
    void SendDeckAnalytics();
    void PlayTap();
    CPlayerProfileV1* Profile() const;
    CBattleCardDataList* CardList() const;
    void SaveProfile();
    // The lobby's canned chat is open.
    bool IsChatOpen() const;

    SBattleCardDeckScreenData m_data;

    // Decks.
    int m_shownDeck = 0;
    std::vector<tBattleCardDeck> m_decksAtOpen;
    CUIList* m_deckList = nullptr;
    CBattleCardCollectionDisplay* m_collection = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_collectionScroller;
    std::vector<CSpriteButton*> m_deckSlotButtons;
    CBattleCardDisplayItem* m_selectedCard = nullptr;
    CUIList* m_selectedList = nullptr;
    CBattleCardAnimator* m_lastAnimatedSlot = nullptr;
    int m_shownUnlockedCount = 0;
    float m_inputBlock = 0.0f;
    eSubState m_restState = eSS_Editing;
    eSubState m_subState = eSS_None;

    // The scene.
    CBasePositionableObject m_root;
    CScissorObject* m_clip = nullptr;
    CExplodedPoppingObject* m_lobbyObjectsPop = nullptr;
    CExplodedPoppingObject* m_editButtonsPop = nullptr;
    CExplodedPoppingObject* m_deckSlotsPop = nullptr;
    CColouredQuad* m_collectionDim = nullptr;
    CColouredQuad* m_lobbyBackdrop = nullptr;
    CBasePositionableObject* m_editorLayer = nullptr;
    CCompoundSprite* m_collectionStrip = nullptr;
    CTextObject* m_collectionText = nullptr;
    CTextObject* m_sortLabel = nullptr;
    std::vector<CBaseButton*> m_buttons;
    std::vector<CSpriteButton*> m_filterButtons;
    std::vector<CSpriteButton*> m_sortArrows; // children of m_sortLabel
    CSpriteButton* m_addDeckButton = nullptr;
    CTextObject* m_averageCostText = nullptr;
    CBasePositionableObject* m_binIcon = nullptr;
    std::string m_binIconName;
    CColouredQuad* m_deckDim = nullptr;
    CCompoundSprite* m_deckWindow = nullptr;
    CBasePositionableObject* m_leftLayer = nullptr;
    CBasePositionableObject* m_rightLayer = nullptr;
    CFlashingButton* m_backButton = nullptr;
    CFlashingButton* m_towersButton = nullptr;
    CBasePositionableObject m_overlayLayer;
    CColouredQuad* m_focusDim = nullptr;
    CBasePositionableObject* m_lobbyLayer = nullptr;
    CTextObject* m_countdownText = nullptr;
    CCompoundSprite* m_placeBurst = nullptr;
    float m_burstDelay = -1.0f;
    CBasePositionableObject* m_purchaseOverlay = nullptr;
    CTextObject* m_hintText = nullptr;
    std::unique_ptr<CSpriteButton> m_infoButton;
    CBaseButton* m_pendingButton = nullptr;

    // Animation and input.
    int m_dimTransition = -1;
    std::unique_ptr<CBattleCardAnimator> m_editorAnimator, m_leftAnimator, m_rightAnimator, m_lobbyAnimator,
        m_stripAnimator, m_selectedAnimator, m_flyAnimator;
    std::unique_ptr<CBattleCardFocus> m_focus; // the touched deck card, its hold and the focus card
    CBattleCardListItem* m_hoverCard = nullptr;
    float m_hoverTime = 0.0f;
    bool m_hovering = false;
    float m_frameTime = 0.0f;

    // Records of the screens opened from here, kept while they may read them.
    std::unique_ptr<SConfirmationScreenData> m_confirmation;
    std::unique_ptr<IScreenData> m_popupData;
};
