#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CBaseScrollerItem;
class CDecalShopItem;
class CDynamicScroller;
class CFlashingButton;
class CFlipCard;
class CFont;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
struct SProfileSkinInfo;
class CPlayerProfileV1;
class CPremiumItemsManager;
class CStoreInterface;
struct SConfirmationScreenData;

// What the decal shop is opened with.
struct SDecalShopScreenData : public IScreenData
{
    // The sub-screen that opened the shop and is shown again when it closes (empty: none).
    std::string m_sReturnScreen;
    // When the shop closes, the main menu goes back to this sub-menu (empty: its top level).
    std::string m_sReturnSubMenu;
    // The decal whose card is centred when the list opens (empty: none).
    std::string m_sSelectedDecal;
};

// One decal of "Assets/JSON/decals.json" that the shop lists.
struct SDecalShopEntry
{
    std::string m_Name;
    std::string m_DisplayName;
    uint32_t m_Cost = 0;
    uint32_t m_BattleScore = 0;
    std::string m_PurchaseID;
    std::string m_PackID;
    bool m_bLimitedEdition = false;
    bool m_bCanBePurchased = true;
    bool m_bCheckSKUForEnable = false;
};

// The decal shop: every decal as a card, bought for medallions or through the store, and the
// one active decal switched on and off. Main thread only.
class CDecalShopScreen : public CQuibsBaseScreen,
                         public CMainMenuSubScreen,
                         public CStoreInterfaceDelegate,
                         public CObserver<ScreenResizedEvent>,
                         public CScreenDataReceiver<SDecalShopScreenData>
{
public:
    // What a decal card offers.
    enum class eCardControl
    {
        StoreBuy,        // a product of the store, with its price
        None,            // a product id that names no product: nothing to press
        WaitBattleScore, // the battle score still to reach
        MedallionBuy,    // the medallion price
        Toggle,          // owned: switch it on or off
    };

    enum eState : int
    {
        STATE_ENTERING = 0,
        STATE_LEAVING = 1,
        STATE_IDLE = 2,    // takes input
        STATE_COVERED = 3, // under the store it opened, until ReShow
    };

    explicit CDecalShopScreen(CGameSystemPointers* pointers);
    ~CDecalShopScreen() override;

    void Init(IScreenData* data) override;
    // Shows; the menu's title and currency offers make way, the cards are relabelled and the
    // list and buttons slide in.
    void Show() override;
    void Uninit() override;
    // The nodes, the slides, and a button whose flash has ended.
    void Process(const SGameTime& time) override;
    // Only while idle with no flash waiting and no store purchase under way.
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Only while idle with no flash waiting and no store purchase under way.
    bool HandleBackButton() override;
    // A press stops the list dragging; a released flashing button waits for its flash.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Acts on a button by its name: "Home", "Towers", "Buy", "ConfirmYes", the profile skins.
    void HandleButton(CBaseButton* button);
    int GetShopState() const { return m_eState; }

    const SDecalShopScreenData& GetData() const { return m_Data; }

    // --- The list ---
    // The decals of the file that the player may see, in file order. A malformed element is logged
    // and ends the list; the decals before it stay.
    static std::vector<SDecalShopEntry> ReadDecalList(const nlohmann::json& file, const CPlayerProfileV1* profile,
                                                      const CPremiumItemsManager* catalogue);
    // The list's opening scroll position in cards for the index of the selected decal (-1: none):
    // the selected card is centred from the second card on; otherwise the list opens on the second.
    static int OpeningScroll(int selectedIndex);
    const std::vector<SDecalShopEntry>& GetEntries() const { return m_Entries; }
    int GetOpeningScroll() const { return m_iOpeningScroll; }
    // What the card of the entry offers now.
    eCardControl GetCardControl(const SDecalShopEntry& entry) const;
    // "ON" for the active decal, "OFF" for another owned one; empty for a decal not owned.
    std::string GetToggleLabel(const SDecalShopEntry& entry) const;

    // --- On screen ---
    // The row of decal cards; null before Init.
    CDynamicScroller* GetScroller() const { return m_pScroller; }
    // Moves the list a step towards the target card, slowing as it nears; the automatic scroll
    // ends once that card is at the centre. Only called by whoever starts one.
    void AutoScroll(const SGameTime& time);
    void StartAutoScroll(int targetIndex)
    {
        m_iTargetIndex = targetIndex;
        m_bAutoScroll = true;
    }
    bool IsAutoScrolling() const { return m_bAutoScroll; }
    int GetTargetIndex() const { return m_iTargetIndex; }
    int GetCentreIndex() const { return m_iCentreIndex; }
    // The card of the decal; null when none is listed.
    CDecalShopItem* FindItem(const std::string& decal) const;
    CFlashingButton* GetHomeButton() const { return m_pHomeButton; }
    CFlashingButton* GetTowersButton() const { return m_pTowersButton; }
    bool IsLoadingShown() const;
    // Labels an owned card's button "ON" or "OFF" with its hint and shows the tick of the active
    // decal; a locked card keeps its offer.
    void RefreshDecalLock(CDecalShopItem* item);
    // Between a card's refresh out and in: relabels it, and after a purchase plays its flare and
    // the level-up sound.
    void OnCardRefresh(CDecalShopItem* item);

    // --- Prices ---
    // The store's price text with its currency symbol in front, unless it holds it already.
    static std::string PriceWithSymbol(const std::string& price, const std::string& currencyCode);
    // The price texts of the catalogue's decals sold through the store, by product id.
    const std::map<std::string, std::string>& GetDecalPrices() const { return m_DecalPrices; }
    void LoadPremiumItems();

    // --- Actions ---
    // The card's "Buy": the store for a product, medallions otherwise, the switch once owned.
    void PressBuy(const SDecalShopEntry& entry);
    // Buys the decal for medallions; whether it was bought.
    bool Buy(const SDecalShopEntry& entry);
    // Switches the decal on, or off when it is the active one; saves.
    void Apply(const std::string& decal);
    // The card's "Buy" on screen: free medallions, the store, medallions, or the switch.
    void PressCard(CDecalShopItem* item);
    // The not-enough-medallions confirmation answered yes: the store on the medallion offers.
    void OpenStoreForMedallions();

    // --- Free medallions ---
    // Appends the free-medallions card to the row: its live side where an advert for medallions
    // can be shown, its greyed side without a button otherwise. Null for no row.
    CDecalShopItem* AttachFreeMedallionsCard(CDynamicScroller* scroller);
    // Starts the rewarded advert for medallions, when one can be shown.
    void GetFreeMedallions();

    // --- Profile skins ---
    // The parts of a profile-skin card that purchases and switches change.
    struct SProfileCard
    {
        CFlipCard* m_pCard = nullptr;
        CSprite* m_pTick = nullptr;                       // on the owned side, shown while worn
        CSpriteChangeButton* m_pBuyButton = nullptr;      // "BuyProfileSkin_" on the offer side
        CTextObject* m_pOfferText = nullptr;              // "Get this skin?"
        CSpriteChangeButton* m_pActivateButton = nullptr; // "ActivateProfileSkin_" on the owned side
        CTextObject* m_pStateText = nullptr;              // "ON" or "OFF"
        CTextObject* m_pTapText = nullptr;                // "Tap to activate" or "Tap to deactivate"
    };
    // Appends a card selling the skin for medallions, then switching it on and off: on its owned
    // side when owned. A hidden skin not owned gets none. Null when nothing was added.
    CBaseScrollerItem* AttachProfileSkinCard(CDynamicScroller* scroller, SProfileSkinInfo* skin);
    // Wears the skin (empty: none) and relabels every skin card; the callers save.
    void ActivateProfileSkin(std::string skinId);
    // The skin's card; null when it has none.
    const SProfileCard* FindProfileCard(const std::string& skinId) const;
    // The skin id of a "BuyProfileSkin_" or "ActivateProfileSkin_" button: everything after the
    // first underscore, so an id may hold underscores of its own.
    static std::string SkinIdFromButton(const std::string& buttonName);
    // Buys the skin of a listed card for medallions, turns the card to its owned side and wears
    // it; whether it was bought.
    bool BuyProfileSkin(const std::string& skinId);
    // Wears the skin of a listed card, or takes it off when it is the one worn; saves.
    void ToggleProfileSkin(const std::string& skinId);

    // --- Leaving ---
    void CloseToMenu() override;
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    // Slides out; the shop acts on the close target once the slides have ended.
    void Close() override;
    // The store hands back: the shop slides in again.
    bool ReShow() override;
    // Leaves for the tower shop, with the way back passed on.
    void CloseToTowers();

    // --- Store ---
    void TransactionCanceled(std::string productId) override;
    void TransactionFailed(const STransactionFailure& failure) override;
    // Completes the waiting card, when the product is the one it waits for.
    void ProductPurchased(std::string productId) override;
    const std::string& GetPendingProduct() const { return m_sPendingProduct; }
    // The corner buttons go back to their corners of the resized window.
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

private:
    CPlayerProfileV1* Profile() const;
    bool CanShowMedallionAds() const;
    void Leave();
    void ShowLoading(bool shown);
    // Slides the list and the buttons both ways: from 0 (out) to 1 (in), or back.
    void StartSlides(float from, float to);
    std::shared_ptr<CFont> FontNamed(const std::string& name) const;
    // The row of cards, one per listed entry, opening at the opening scroll.
    void CreateDecalList(CBasePositionableObject* parent);
    // The face of a card: preview, title, and the offer or the battle score waited for.
    CBasePositionableObject* CreateDecalSide(const SDecalShopEntry& entry, CDecalShopItem* item);
    // The card of a purchase just made becomes the active one; the previous one turns off.
    void ChangeItemToPurchased(CDecalShopItem* item, const std::string& previousActive);

    SDecalShopScreenData m_Data;
    std::vector<SDecalShopEntry> m_Entries;
    int m_iOpeningScroll = -1;
    std::string m_CloseTarget;
    std::string m_sPendingDecal;
    std::string m_sPendingProduct;
    std::map<std::string, std::string> m_DecalPrices;
    std::unique_ptr<SConfirmationScreenData> m_pConfirmation;
    std::map<std::string, SProfileCard> m_ProfileCards; // by skin id

    int m_eState = STATE_ENTERING;
    std::unique_ptr<CBasePositionableObject> m_pRoot; // at the screen's centre
    CBasePositionableObject* m_pListHolder = nullptr;
    CDynamicScroller* m_pScroller = nullptr;
    int m_iTargetIndex = 0; // the card the automatic scroll moves to
    int m_iCentreIndex = 0; // the card last seen at the centre
    bool m_bAutoScroll = false;
    CBasePositionableObject* m_pAnchors[2] = {nullptr, nullptr}; // left, right
    CBasePositionableObject* m_pLoadingOverlay = nullptr;
    CFlashingButton* m_pHomeButton = nullptr;
    CFlashingButton* m_pTowersButton = nullptr;
    CBaseButton* m_pDeferredButton = nullptr;
    CDecalShopItem* m_pPendingItem = nullptr;
    int m_iListTransition = -1;    // in the shared transition table
    int m_iButtonsTransition = -1; // in the shared transition table
};
