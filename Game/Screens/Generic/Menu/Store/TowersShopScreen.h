#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Events/TowerFullUnlockedEvent.h"
#include "Game/Events/UpgradeCardPressedEvent.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CBaseScrollerItem;
class CCompoundSprite;
class CDynamicScroller;
class CFlipCard;
class CFlashingButton;
class CFont;
class CMainMenuScreen;
class CPremiumButton;
class CPremiumItemsManager;
class CStoreInterface;
class CPlayerProfileV1;
class CTowerFactory;
class CTowerShopItem;
class CUpgradeScrollSorter;
struct SConfirmationScreenData;
struct STowerInfo;

// What the tower shop is opened with.
struct STowersShopScreenData : public IScreenData
{
    std::string m_sReturnScreen;
    // When the shop closes, the main menu goes back to this sub-menu (empty: its top level).
    std::string m_sReturnSubMenu;
    // The tower type name of the card to centre, or "AUTO:" and a catalogue product id for the
    // tower that product unlocks; empty for the shop's own choice.
    std::string m_sTower;
    // The button that leads to the decal shop can be used.
    bool m_bFlag = false;
    // The premium purchase of the focused tower starts as soon as the shop is shown.
    bool m_bStartPremiumPurchase = false;
};

// What the premium unlock button should offer for a tower.
struct SPremiumButtonOffer
{
    std::string m_sLabel;
    std::string m_sProductId;
    bool m_bSlideIn = false;
};

// The tower shop: towers and their upgrade tiers unlocked by battle score and bought with
// medallions, one-use tower copies, and the rest of a tower's tiers sold through the store.
// Main thread only.
class CTowersShopScreen : public CQuibsBaseScreen,
                          public CMainMenuSubScreen,
                          public CStoreInterfaceDelegate,
                          public CObserver<CTowerFullUnlockedEvent>,
                          public CObserver<SUpgradeCardPressedEvent>,
                          public CObserver<ScreenResizedEvent>,
                          public CScreenDataReceiver<STowersShopScreenData>
{
public:
    enum eState : int
    {
        STATE_ENTERING = 0,         // the buttons and cards slide in
        STATE_OPENING_UPGRADES = 1, // the turned card's tower row leaves and the upgrade cards fan out
        STATE_CLOSING_UPGRADES = 2, // the upgrade cards gather and the tower row comes back
        STATE_LEAVING = 3,          // they slide out; the shop leaves once they are gone
        STATE_IDLE = 4,             // takes input
        STATE_COVERED = 5,          // under the store it opened, until ReShow
    };

    explicit CTowersShopScreen(CGameSystemPointers* pointers);
    ~CTowersShopScreen() override;

    void Init(IScreenData* data) override;
    // Shows; the menu's title and currency offers make way.
    void Show() override;
    void Uninit() override;
    // The nodes, a button whose flash has ended, and the centred card's new-item marks.
    void Process(const SGameTime& time) override;
    // Only while no flashing button waits: the buttons, then the row.
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Only while idle with no flash waiting and no store purchase under way.
    bool HandleBackButton() override;
    // A flashing button waits for its flash; any other acts at once.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Acts on a button by its name: "BuyLarge", "BuyOneUse", "Home", "PremiumUnlock", "ConfirmYes".
    void HandleButton(CBaseButton* button);

    // --- Leaving ---
    // Home or back: to the return screen, the return menu or the main menu's top level.
    void CloseToMenu() override;
    // Accepts only the store, which opens over the shop; the shop takes the data.
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    // Slides out; the shop leaves towards the last target asked for once the slide has ended.
    void Close() override;
    // The store hands back: the shop slides in again and rebuilds the centred card.
    bool ReShow() override;
    int GetShopState() const { return m_iState; }
    // A shop closing towards the main menu: its top level (state 12) without a return menu, back
    // into the powers hub (state 14), or reopening another menu (state 11).
    static void ReturnMainMenu(CMainMenuScreen& menu, const std::string& returnMenu);
    // The target of the last close: "Home", "Quibs" or "Store".
    const std::string& GetExitTarget() const { return m_sExitTarget; }

    const STowersShopScreenData& GetData() const { return m_Data; }
    CCompoundSprite* GetNewDecalsMark() const { return m_pNewDecalsMark; }

    // --- The row ---
    // The tower types of "settings"/"shop_settings"/"towerShopOrder" in the server settings, in
    // order; names the table lacks or that are not shop towers are skipped.
    static std::vector<unsigned long long> ReadTowerShopOrder(const nlohmann::json& settings, CTowerFactory& towers);
    // The order with the towers that have no definition left out (each logged).
    static std::vector<unsigned long long> ListedTowers(const std::vector<unsigned long long>& order,
                                                        CTowerFactory& towers);
    // The focus of the screen data with "AUTO:" resolved to the tower the product unlocks; empty
    // when that product names no tower.
    static std::string ResolveFocus(const std::string& focus, const CPremiumItemsManager* catalogue);
    // The index of the card to centre: the last tower named by the focus, else (with no focus)
    // the first with a new-item mark; -1 for none.
    int FindFocusIndex(const std::vector<unsigned long long>& towers, const std::string& focus) const;
    // Clears the tower's new-item marks; saves the profile and tells the menus only when one was set.
    bool ClearNewItemMarks(unsigned long long towerType);
    // Whether the tower has a new-item mark in any of its categories.
    bool HasNewItemMark(unsigned long long towerType) const;
    // How visible owned skin icon index of count is, seconds after its face was built: each has
    // its turn of three seconds, fading in and out over half a second.
    static float SkinIconAlpha(size_t index, size_t count, float seconds);
    // The tower types of the row, in order.
    const std::vector<unsigned long long>& GetTowers() const { return m_Towers; }
    int GetCentreIndex() const { return m_iCentreIndex; }
    // Centres the card of the index and clears its tower's new-item marks.
    void CentreOn(int index);
    // The label of the bottom-left button.
    std::string GetHomeLabel() const;

    // --- On screen ---
    // The row of tower cards; null before Init.
    CDynamicScroller* GetTowerScroller() const { return m_pTowerScroller; }
    // The card of the row's index; null past the row.
    CTowerShopItem* GetTowerItem(int index) const;
    CFlashingButton* GetHomeButton() const { return m_pHomeButton; }
    CFlashingButton* GetQuibsButton() const { return m_pQuibsButton; }
    CPremiumButton* GetPremiumButton() const { return m_pPremiumButton; }
    // Fills the premium button for the tower: what it sells, its price, and whether it slides in.
    void RefreshPremiumButtonState(CPremiumButton* button, const unsigned long long& towerType,
                                   CPlayerProfileV1* profile, CStoreInterface* store);
    // The card's face: background, picture, name, the tier title and the offer or the wait, with
    // the face's parts handed to the item for its refresh animation.
    void BuildTowerFace(CTowerShopItem* item);
    // Called by a card once its refresh has hidden the old face: a new face, with the level-up sound.
    void OnCardRefresh(CTowerShopItem* item);
    // A card that turns over from the front to the back; the card's own buttons ("TowerCard",
    // "UpgradeCard", or names the shop ignores when it cannot turn) report to the shop.
    CFlipCard* CreateCard(CBasePositionableObject* front, CBasePositionableObject* back, bool canFlip);
    // The back of a card in the upgrade view: the tier's two upgrades and whether it is unlocked,
    // offered, or waits.
    CBasePositionableObject* CreateUpgradeSide(const STowerInfo* tower, int tier);
    // Turns the centred card over and brings in the row of its tower's upgrade tiers.
    bool OpenUpgradeView(CTowerShopItem* item);
    // The row of upgrade cards while the view is open; null otherwise.
    CDynamicScroller* GetUpgradeScroller() const { return m_pUpgradeScroller; }
    // Closes the upgrade view with the centred upgrade card becoming the tower's card.
    void HandleEvent(SUpgradeCardPressedEvent* event, bool& handled) override;

    // --- Tiers ---
    // 0 while the tower is locked, else 2, 3 or 4: the highest tier unlocked.
    int GetHighestUnlockedTier(const STowerInfo* tower) const;
    // 0 while the tower is locked, else 2, 3 or 4: the highest tier whose battle score is reached.
    int GetHighestAvailableTier(const STowerInfo* tower) const;
    bool HasRequiredBattleScore(const STowerInfo* tower, unsigned int tier) const;
    // The battle score a tier requires: tiers 1 and 2 share the first entry of the definition's
    // upgrade costs, tier t from 3 on reads entry t - 1. 0 without an entry.
    static uint32_t GetUpgradeBattleScoreCost(const STowerInfo* tower, unsigned int tier);
    // The medallion price of a tier, from the same entry. 0 without an entry.
    static uint32_t GetUpgradeMedallionCost(const STowerInfo* tower, unsigned int tier);

    // --- Card texts ---
    // The title and the offer of a tower card's face for the unlocked tier shown.
    struct SFaceTexts
    {
        std::string m_sTitle;
        std::string m_sOffer; // the buy button's text; empty when the face has no buy button
        std::string m_sWait;  // the lower area's text without a buy button ("FULLY UPGRADED!", a wait)
        uint32_t m_uPrice = 0;
        uint32_t m_uRequirement = 0;
    };
    SFaceTexts DescribeTowerFace(const STowerInfo* tower, int unlockedTier) const;
    // What the premium button offers for the tower with the store's availability code.
    SPremiumButtonOffer DescribePremiumOffer(unsigned long long towerType, int storeAvailability) const;

    // --- Purchases ---
    // Buys the next tier of the item's tower for medallions; whether a tier was bought.
    bool BuyUpgradeTier(CTowerShopItem* item);
    // Buys one copy of the item's one-use tower for medallions; whether one was bought.
    bool BuyOneUseTower(CTowerShopItem* item);
    // The not-enough-medallions confirmation answered yes: the store on the medallion offers.
    void OpenStoreForMedallions();
    // Opens the store on the one-use item's product.
    void GoToShopForItem(CTowerShopItem* item);
    // Appends the free-medallions card (tower type 0) to the row: its live side where an advert
    // for medallions can be shown, its greyed side otherwise. Null for no row.
    CTowerShopItem* AttachFreeMedallionsCard(CDynamicScroller* scroller);
    // Starts the rewarded advert for medallions, when one can be shown.
    void GetFreeMedallions();
    // Buys the rest of the centred tower's tiers through the store; whether a purchase started.
    bool StartPremiumPurchase();
    bool IsLoadingShown() const;

    // --- Store ---
    void TransactionStarted(std::string productId) override;
    void TransactionCanceled(std::string productId) override;
    void TransactionFailed(const STransactionFailure& failure) override;
    void RestoreFailed() override;
    void RestoreCompleted() override;
    // The delivered tiers arrive through the fulfilment's event: the card shows them.
    void HandleEvent(CTowerFullUnlockedEvent* event, bool& handled) override;
    // The corner buttons go back to their corners of the resized window.
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

private:
    CPlayerProfileV1* Profile() const;
    CTowerFactory* Towers() const;
    std::string TypeName(unsigned long long type) const;
    unsigned long long TypeOf(const STowerInfo* tower) const;
    // Saves the profile after a purchase attempt; after a spend, tells the currency display.
    void CommitPurchase(bool spent);

    void Leave();
    void StartTransOut();
    // Starts the transition of the id from one value to the other, creating it when missing.
    void RunTransition(int& id, float from, float to, int easing);
    // Starts closing the upgrade view; false when the card is turning or has no slot to go to.
    bool CloseUpgradeView(bool refreshAfterClose, int shownTier);
    // The first item of the row without children: the slot a card was taken from.
    static CBaseScrollerItem* GetChildlessScrollerItem(CDynamicScroller* scroller);
    // The face of the item's tower, with the parts its refresh animates handed to the item; the
    // unlocked tier shown is the profile's, or the one given.
    CBasePositionableObject* CreateTowerSide(CTowerShopItem* item, int shownTier = -1);
    // The face of a one-use tower: the copies owned and one more for sale.
    CBasePositionableObject* CreateOneUseSide(CTowerShopItem* item);
    // Moves the card under the cards root where it stands on screen.
    void LiftCard(CFlipCard* card);
    void DeleteUpgradeScroller();
    // The rows' places and the fan of the upgrade cards for their transitions' values.
    void PlaceUpgradeRows();
    // Acts on the end of the rows' move and of the fan.
    void StepUpgradeView();
    void ShowLoading(bool shown);
    // The slide of the anchors and the cards for the entry transition's value.
    void PlaceForEntry(float value);
    // Builds the row of the listed towers and centres the index.
    void CreateTowerScroller(int focusIndex);
    // The tower card the node lies on; null when none.
    static CTowerShopItem* ItemAbove(CBasePositionableObject* node);
    // The font of the name; null without a font manager.
    std::shared_ptr<CFont> FontNamed(const std::string& name) const;

    STowersShopScreenData m_Data;
    std::unique_ptr<CBasePositionableObject> m_pRoot;   // at the screen's centre
    CBasePositionableObject* m_pCardsRoot = nullptr;    // under the root
    CDynamicScroller* m_pTowerScroller = nullptr;       // under the cards root
    CBasePositionableObject* m_pLeftAnchor = nullptr;   // the home button's holder
    CBasePositionableObject* m_pRightAnchor = nullptr;  // the quibs button's holder
    CBasePositionableObject* m_pBottomAnchor = nullptr; // the premium button's holder
    CFlashingButton* m_pHomeButton = nullptr;           // under the left anchor
    CFlashingButton* m_pQuibsButton = nullptr;          // under the right anchor
    CCompoundSprite* m_pNewDecalsMark = nullptr;        // on the quibs button while new decals wait
    CPremiumButton* m_pPremiumButton = nullptr;         // under the bottom anchor
    CBasePositionableObject* m_pLoadingOverlay = nullptr;
    int m_iState = STATE_ENTERING;
    int m_iEntryTransition = -1; // in the shared transition table
    float m_fPremiumRefreshTimer = 0.0f;
    int m_iTierBeforePremium = 0;
    bool m_bRefreshCards = false;
    CDynamicScroller* m_pUpgradeScroller = nullptr;   // under the cards root while the view is open
    CUpgradeScrollSorter* m_pUpgradeSorter = nullptr; // the upgrade row's draw order; the row owns it
    CFlipCard* m_pActiveCard = nullptr;               // the card turning between the two rows
    int m_iCardsTransition = -1;                      // the rows trade places
    int m_iFanTransition = -1;                        // the upgrade cards spread apart
    bool m_bCardsRunning = false;
    bool m_bFanRunning = false;
    int m_iUpgradeScrollTarget = 0;
    bool m_bRefreshItemAfterClose = false;
    CBaseButton* m_pPendingButton = nullptr;
    std::string m_sExitTarget;
    std::vector<unsigned long long> m_Towers;
    int m_iCentreIndex = -1;
    std::unique_ptr<SConfirmationScreenData> m_pConfirmation;
};
