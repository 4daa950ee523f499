#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScrollerDelegate.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/QueuedPurchasesCompleted.h"
#include "Game/Events/QueuedPurchasesUpdated.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Utilities/TagMask.h"

class CBaseButton;
class CBasePositionableObject;
class CFlashingButton;
class CMainMenuScreen;
class CPlayerProfileV1;
class CProfileSkinDataList;
class CProjectileSkinDataList;
class CShopDisplayItem;
class CShopDisplayList;
class CSprite;
class CTextObject;
class CUIList;
struct SAlertScreenData;

// The store's item tags: the tag at position j (from 1) of the list is the bit 1 << (j - 1).
namespace StoreTags
{
enum eStoreTag : uint64_t
{
    AD = 0x1,
    IAP = 0x2,
    CLUB = 0x4,
    MEDALLIONS = 0x8,
    ENERGY = 0x10,
    TOGGLE = 0x20,
    INVENTORY = 0x40,
    TOWER = 0x80,
    QUIB = 0x100,
    SPECIAL = 0x200,
    CLAN = 0x400,
    PACK = 0x800,
    COSMETIC = 0x1000,
    SKIN = 0x2000,
    CHAT = 0x4000,
    DECAL = 0x8000,
    PROFILE = 0x10000,
    POWERS = 0x20000,
    ALL = 0x40000,
};
} // namespace StoreTags

// What the store is opened with: where it returns to, and which items it lists.
struct SStoreScreenData : public IScreenData
{
    // A category id, ':' and an item id ("Category_packs:StarterPack"): opens that category's
    // items and scrolls to the item; empty for none.
    std::string m_sItem;
    std::string m_sReturnScreen;
    // When the store closes, the main menu goes back to this sub-menu (empty: its top level).
    std::string m_sReturnSubMenu;
    // Some-of, none-of and exact masks; any other than the default opens the items page with it.
    uint64_t m_TagFilter[3] = {0, 0, StoreTags::ALL};
    // Items to scroll to, by product id; the first one listed wins.
    std::vector<std::string> m_Items;

    NTags::SFilter GetFilter() const { return {m_TagFilter[0], m_TagFilter[1], m_TagFilter[2]}; }
    static constexpr NTags::SFilter kDefaultFilter{0, 0, StoreTags::ALL};
};

// One tile of the store's category page.
struct SStoreCategory
{
    std::string m_DisplayName;
    std::string m_CategoryId; // also the name of the tile's button
    std::string m_IconFile;   // a layout under "Assets/JSON/UILayout/Store/"
    float m_fIconScale = 1.0f;
    bool m_bAnimated = false;
    NTags::SFilter m_Filter;
};

// The store. It builds its own working set of item records (the catalogue's copies, skins,
// profile skins and decals), files the visible ones with its card row, shows its categories as
// tiles with their sale and boost sashes, and counts down the limited-time offer of the card in
// the middle of the row. Medallion items are bought here against the profile; money items are
// handed to the platform's store, whose answers the screen follows as its delegate (the game's
// purchase fulfilment grants them). The pages drop in from above once shown, swap sideways, and
// rise out before the store goes back where it came from (a main-menu destination, the clan hub,
// the screen that opened it, or the menu's top level) and unloads itself.
class CStoreScreen : public CQuibsBaseScreen,
                     public CDynamicScrollerDelegate,
                     public CStoreInterfaceDelegate,
                     public CMainMenuSubScreen,
                     public CObserver<CQueuedPurchasesUpdated>,
                     public CObserver<ScreenResizedEvent>,
                     public CObserver<CQueuedPurchasesCompleted>,
                     public CScreenDataReceiver<SStoreScreenData>
{
public:
    // The screen states: opening, closing, the two page swaps, then the two idle pages.
    enum eState
    {
        STATE_OPENING = 0,
        STATE_CLOSING = 1,
        STATE_TO_ITEMS = 2,
        STATE_TO_CATEGORIES = 3,
        STATE_CATEGORIES = 4,
        STATE_ITEMS = 5,
    };
    // Seconds the busy overlay waits for the platform's store before it gives up.
    static constexpr float kStoreAnswerDeadline = 60.0f;
    // What a money purchase is told when no store can take it.
    static constexpr char kStoreUnavailableTitle[] = "STORE UNAVAILABLE";
    static constexpr char kStoreUnavailableMessage[] = "Purchases cannot be made right now. Please try again later.";
    // Seconds a pressed button's flash may take before the press acts anyway.
    static constexpr float kFlashDeadline = 1.0f;
    // The slides: the home button in, the pages dropping in, the pages swapping.
    static constexpr float kHomeSlideSeconds = 0.2f;
    static constexpr float kDropSeconds = 0.3f;
    static constexpr float kSwapSeconds = 0.4f;
    // The home button waits this long after Show before it slides in.
    static constexpr float kOpeningDelay = 0.3f;
    // Going back to the tiles waits this long per card the row has to scroll back, at most 1 s.
    static constexpr float kSwapBackDelayPerCard = 0.03f;
    // Points between the centres of neighbouring cards.
    static constexpr float kCardStep = 200.0f;
    // The cards' art is this wide; the paging arrows keep to the gaps between cards.
    static constexpr float kCardWidth = 170.0f;

    explicit CStoreScreen(CGameSystemPointers* pointers);
    ~CStoreScreen() override;

    // The store's categories, in tile order: "Club Access" first without a membership, "Free
    // Medallions" with the offer wall, "Energy" last without it.
    static std::vector<SStoreCategory> MakeCategories(bool offerwallSupported, bool clubMember);

    void Init(IScreenData* data) override;
    void Uninit() override;
    // The main menu's title makes way for the store; the home button slides in after a moment,
    // then the pages drop in.
    void Show() override;
    bool HandleBackButton() override;
    // Deferred actions, the page states, the waiting button, then the membership check and the
    // limited-time banner.
    void Process(const SGameTime& time) override;
    // Only on an idle page with no button waiting for its flash; under the busy overlay only the
    // home button takes a touch.
    void Input(const SGameTime& time) override;
    void Draw() override;
    // A touch going down stops the row's dragging; a click is handled at once, or once a flashing
    // button's flash has ended.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // By the button's name: "Home", "Restore", "Prev", "Next", "Category_", "Buy_", "Toggle_".
    void HandleButton(CBaseButton* button);

    // --- Navigation ---
    // The category page slides back in once the row has had time to scroll back to its first card.
    void ShowCategories();
    // The row of the category's cards slides in over the tiles.
    void ShowItemsForCategory(const SStoreCategory& category);
    // The pages rise out and the home button leaves; the store then goes back where it came from.
    void Close() override;
    // Closes towards the named screen, which is re-shown or made anew; the data is not used. Always
    // agrees.
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    // Closes towards the main menu's top level.
    void CloseToMenu() override;
    // Once the closing slide has ended: the main menu's destination, the clan hub, the return
    // screen shown again or made anew, or the menu's top level; then the store unloads.
    void OnTransitionOut();
    // The row takes the window's new width; the pages and the home button keep to their places.
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    // One paging dot per two cards.
    void CreateDots();
    eState GetState() const { return m_eState; }
    // "HOME", or "BACK" on the items page or with a return screen.
    const std::string& GetHomeLabel() const { return m_sHomeLabel; }
    // Where the store goes back to when it closes; empty for the main menu.
    const std::string& GetReturnScreen() const { return m_Data.m_sReturnScreen; }
    const std::vector<CSprite*>& GetDots() const { return m_Dots; }
    CFlashingButton* GetHomeButton() const { return m_pHomeButton; }
    CBasePositionableObject* GetHomeAnchor() const { return m_pHomeAnchor; }
    CBasePositionableObject* GetCategoriesContainer() const { return m_pCategoriesContainer; }
    CBasePositionableObject* GetItemsContainer() const { return m_pItemsContainer; }
    const std::vector<std::string>& GetScrollToList() const { return m_ScrollTo; }
    bool IsAutoScrolling() const { return m_bAutoScroll; }
    int GetTargetIndex() const { return m_iTargetIndex; }

    // --- Buying and equipping ---
    // Buys the product: an outside offer, medallions at once, or a money purchase through the
    // platform's store while it is online. The card, when given, supplies the record.
    void Buy(const std::string& productId, CShopDisplayItem* card);
    // Equips or unequips a skin, decal or profile skin, by its unlock type.
    void ToggleItem(const SItemCostData* item, bool forceOn);
    void ToggleProjectileSkin(const SItemCostData* item, bool forceOn);
    void ToggleDecal(const SItemCostData* item, bool forceOn);
    void ToggleTowerSkin(const SItemCostData* item, bool forceOn);
    void ToggleProfileSkin(const SItemCostData* item, bool forceOn);
    // Asks the platform's store to report earlier purchases again.
    void StartRestore();
    // The player leaves while the platform's store is at work: the busy overlay goes and the
    // answer is no longer waited for.
    void StopWaitingForStore();
    // Shows the item of the oldest purchase link; a link never buys, the player's press does.
    void ProcessIAPLinks();
    bool IsBusy() const;
    // A pressed button waits for its flash to end; input waits with it.
    bool IsPressWaiting() const { return m_pWaitingButton != nullptr; }
    bool IsRestoreRunning() const { return m_bRestoreRunning; }
    // The money purchase this screen started and waits for; empty when none.
    const std::string& GetPendingProduct() const { return m_sPendingProduct; }
    // The alert shown last (not enough medallions, restore results); null before any.
    const SAlertScreenData* GetAlert() const { return m_pAlert.get(); }
    // Where "Merchandise" leads; only an https address is opened.
    std::string m_sMerchandiseUrl;

    // --- Store delegate ---
    void TransactionStarted(std::string productId) override;
    void TransactionCanceled(std::string productId) override;
    void TransactionFailed(const STransactionFailure& failure) override;
    void ProductPurchased(std::string productId) override;
    void RestoreFailed() override;
    void RestoreCompleted() override;
    void HandleEvent(CQueuedPurchasesUpdated* event) override;
    void HandleEvent(CQueuedPurchasesCompleted* event) override;

    // --- Working set ---
    // Rebuilds the working set from its four sources and files the visible records with the row.
    void RebuildShopItemCostData();
    // Adds the records of a projectile-skin or tower-skin list.
    void ParseSkinData(CProjectileSkinDataList* skins);
    // Adds the records of the owned profile skins.
    void ParseSkinData(CProfileSkinDataList* skins);
    // Adds the decal records of "Assets/JSON/decals.json".
    void ParseDecalData();

    // --- Offer display ---
    // Rebuilds the category tiles, with their sashes when asked.
    void RefreshCategories(bool withSashes);
    // Puts the sale and boost sashes of the live events on the tiles.
    void UpdateCategoryVisuals();
    // The tiles, and the remaining wins on the experience-multiplier cards.
    void RefreshPurchasedItems();
    // Takes "Category_club_access" off the tiles and the categories.
    void RemoveClubAccessCategory();
    // A change of the club membership rebuilds the store and leaves the items page.
    void CheckClubMembership();
    // The countdown of the limited-time offer on the centred card, faded by its distance.
    void UpdateLimitedTimeBanner();

    // --- Queries ---
    const SStoreScreenData& GetData() const { return m_Data; }
    const std::list<SStoreCategory>& GetCategories() const { return m_Categories; }
    const std::map<std::string, SItemCostData>& GetShopItemCostData() const { return m_ShopItemCostData; }
    CShopDisplayList* GetShopDisplayList() const { return m_pShopDisplayList; }
    CUIList* GetCategoryList() const { return m_pCategoryList; }
    CTextObject* GetLimitedTimeBanner() const { return m_pLimitedTimeBanner; }
    bool IsItemsPageShown() const { return m_eState == STATE_ITEMS || m_eState == STATE_TO_ITEMS; }

    // Whether the platform's advertising offers an offer wall; none does here.
    bool m_bOfferwallSupported = false;

private:
    // The records that a rebuild files with the row (the rest stay in the working set only).
    bool IsShownInShop(const SItemCostData& item) const;
    bool IsOwned(const std::string& productId) const;
    bool IsReviewMode() const;
    // The opening data: the filter, the link and the items to scroll to.
    void ReadOpeningData(const SStoreScreenData& data);
    // The home button's layout and label: "HOME", or "BACK" on the items page or with a return screen.
    void SetHomeLabel(const std::string& label);
    // Builds the home button (again) in its anchor for the label.
    void BuildHomeButton();
    // Shrinks the home label to its button, once its font measures it.
    void FitHomeLabel();
    // A slide's transition: made paused, or remade to run between the values and restarted.
    int MakeTransition(float seconds, int easing);
    void RestartTransition(int id, float from, float to, float seconds, int easing, bool run);
    // A transition's value, or the given one when there is no transition table (nothing slides).
    float SlideValue(int id, float settled) const;
    bool SlideEnded(int id) const;
    // The pages' x for a state: each idle page at the centre, the other off screen.
    void PlacePages(bool categoriesShown, bool itemsShown);
    // Both pages run and draw while they swap.
    void ShowBothPages();
    void AutoScroll(const SGameTime& time);
    void LightDots();
    void ShowBusy(bool busy);
    // The alert screen over the store's parent.
    void ShowAlert(const std::string& title, const std::string& message);
    // The medallion side of Buy, once the record is known.
    void BuyWithMedallions(const std::string& productId, const SItemCostData& item, CShopDisplayItem* card);
    // "medallionPurchase" for a purchase of the price.
    void SendMedallionPurchase(const std::string& productId, uint64_t price) const;
    // Saves the profile, then tells the displays the new balance.
    void CommitMedallionPurchase();
    // The working set's record of a toggle key, by its profile id.
    const SItemCostData* FindToggleRecord(const std::string& key) const;
    CShopDisplayItem* CardAbove(CBaseButton* button) const;
    CPlayerProfileV1* Profile() const;
    // The main menu the store belongs to: its parent, else below it, else anywhere in the tree.
    CMainMenuScreen* FindMainMenu() const;
    // The return screen under the parent shown again, when it is a sub-screen that agrees.
    bool ReShowReturnScreen(const std::string& name) const;
    // A screen of the name for the current layout paradigm, loaded under the parent.
    bool LoadUnderParent(const std::string& name, IScreenData* data, float depth) const;

    SStoreScreenData m_Data;
    // A list, not a vector: the tiles point at their categories, and removing one must not move
    // the others.
    std::list<SStoreCategory> m_Categories;
    // The working set, by product id; the row keeps pointers into it, so only a rebuild changes it.
    std::map<std::string, SItemCostData> m_ShopItemCostData;
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CShopDisplayList* m_pShopDisplayList = nullptr;            // under the root
    CUIList* m_pCategoryList = nullptr;                        // under the root
    CTextObject* m_pLimitedTimeBanner = nullptr;               // under the root
    CBasePositionableObject* m_pCategoriesContainer = nullptr; // under the root, holds the tiles
    CBasePositionableObject* m_pItemsContainer = nullptr;      // under the root, holds the row and dots
    CBasePositionableObject* m_pHomeAnchor = nullptr;          // under the root, at the bottom-left corner
    CFlashingButton* m_pHomeButton = nullptr;                  // under the home anchor
    CTextObject* m_pHomeLabel = nullptr;                       // on the home button
    bool m_bHomeLabelFitDue = false;                           // its font had not measured it yet
    bool m_bClosed = false;                                    // the closing slide has ended
    int m_iHomeTransition = -1;
    int m_iDropTransition = -1;
    int m_iSwapTransition = -1;
    CBasePositionableObject* m_pBusyOverlay = nullptr; // under the root
    CVec2 m_vCategoryTileSize;
    bool m_bClubMember = false; // the membership seen at Init or at its last change
    eState m_eState = STATE_OPENING;
    eState m_eTargetState = STATE_CATEGORIES;
    NTags::SFilter m_OpeningFilter = SStoreScreenData::kDefaultFilter;
    std::string m_sHomeLabel = "HOME";
    std::vector<CSprite*> m_Dots; // under the items container
    std::vector<std::string> m_ScrollTo;
    bool m_bAutoScroll = false;
    int m_iTargetIndex = 0;
    int m_iRecordedIndex = 0;
    std::vector<std::function<void()>> m_DeferredActions;
    CBaseButton* m_pWaitingButton = nullptr; // pressed, waiting for its flash to end
    bool m_bRestoreRunning = false;
    bool m_bRebuildDue = false;
    float m_fBusySeconds = 0.0f;
    float m_fWaitingSeconds = 0.0f; // how long the waiting button has flashed
    std::string m_sPendingProduct;
    std::unique_ptr<SAlertScreenData> m_pAlert;
};
