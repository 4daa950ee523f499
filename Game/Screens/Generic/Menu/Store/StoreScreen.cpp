#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/Shop/ShopDisplayItem.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/ShopCategoryDisplayItem.h"
#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
constexpr const char* kDecalFile = "Assets/JSON/decals.json";
constexpr const char* kClubAccessCategory = "Category_club_access";
constexpr const char* kClubEntryProduct = "keshvornix_clubroom";
constexpr const char* kBannerFont = "vudadure_24";
constexpr const char* kHomeLabelFont = "vudadure_30_yellow_grey_stroke";
// Points either side of the centre over which the banner fades with its card.
constexpr float kBannerFadePoints = 25.0f;
constexpr int64_t kSecondsPerDay = 86400;

// Skins that the store does not sell but lists, once owned, so that they can be equipped.
const char* const NonPurchaseableToggleables[] = {"ChristmasRodoDiridi"};

bool IsNonPurchaseableToggleable(const std::string& id)
{
    return std::find(std::begin(NonPurchaseableToggleables), std::end(NonPurchaseableToggleables), id) !=
           std::end(NonPurchaseableToggleables);
}

// One entry of the decal file, read whole before anything is stored.
struct SDecalEntry
{
    std::string name;
    std::string displayName;
    unsigned long long cost = 0;
    unsigned long long battleScore = 0;
    std::string purchaseId;
    bool limitedEdition = false;
    bool canBePurchased = true;
    bool checkSkuForEnable = false;
    std::string packId;
};

SDecalEntry ReadDecalEntry(const JSONValue& value)
{
    if (!value.is_object())
        throw JSON_IncompatibleTypeException("Decals", "object");
    SDecalEntry entry;
    JSON_PropertyReader reader;
    reader.m_pObject = value.get_ptr<const JSONObject*>();
    reader.m_bOptional = false;
    reader.Read(entry.name, "Name");
    reader.Read(entry.displayName, "DisplayName");
    reader.ReadNonNegative(entry.cost, "Cost");
    reader.m_bOptional = true;
    reader.ReadNonNegative(entry.battleScore, "BattleScore");
    reader.Read(entry.purchaseId, "PurchaseID");
    reader.Read(entry.limitedEdition, "IsLimitedEdition");
    reader.Read(entry.canBePurchased, "CanBePurchased");
    reader.Read(entry.checkSkuForEnable, "CheckSKUForEnable");
    reader.Read(entry.packId, "PackID");
    return entry;
}

template <typename T> T* GameEvent(const CSpecialEvents::SpecialEvent* event)
{
    return dynamic_cast<T*>(const_cast<CSpecialEvents::SpecialEvent*>(event));
}

float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

// The design area, in points.
CVec2 ScreenSize()
{
    const auto* globals = CGlobalVariables::Instance();
    return CVec2(static_cast<float>(globals->screenWidth.load()), static_cast<float>(globals->screenHeight.load()));
}

// The window's width in points, or the design width before the window is known.
float ViewWidth()
{
    const auto* globals = CGlobalVariables::Instance();
    const int32_t full = globals->fullWidth.load();
    return static_cast<float>(full > 0 ? full : globals->screenWidth.load());
}

// The window in points at its actual aspect, or the design area before the window is known.
CVec2 ViewSize()
{
    const auto* globals = CGlobalVariables::Instance();
    const int32_t fullHeight = globals->fullHeight.load();
    return CVec2(ViewWidth(), static_cast<float>(fullHeight > 0 ? fullHeight : globals->screenHeight.load()));
}
} // namespace

CStoreScreen::CStoreScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("StoreScreen", pointers)
{
    const CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    const std::vector<SStoreCategory> categories =
        MakeCategories(m_bOfferwallSupported, profile != nullptr && profile->HasCurrentClubRoomMembership());
    m_Categories.assign(categories.begin(), categories.end());
    if (pointers != nullptr && pointers->m_pEventManager != nullptr)
    {
        CObserver<CQueuedPurchasesUpdated>::Subscribe(pointers->m_pEventManager);
        CObserver<ScreenResizedEvent>::Subscribe(pointers->m_pEventManager);
        CObserver<CQueuedPurchasesCompleted>::Subscribe(pointers->m_pEventManager);
    }
}

CStoreScreen::~CStoreScreen()
{
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RemoveDelegate(this);
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr)
    {
        for (int id : {m_iHomeTransition, m_iDropTransition, m_iSwapTransition})
        {
            if (id >= 0)
                transitions->DeleteTransition(id);
        }
    }
    if (m_pRoot)
        m_pRoot->DeleteChildren();
}

std::vector<SStoreCategory> CStoreScreen::MakeCategories(bool offerwallSupported, bool clubMember)
{
    using namespace StoreTags;
    std::vector<SStoreCategory> categories = {
        {"Medallions", "Category_medallions", "free_medallions_icon.json", 0.8f, true, {MEDALLIONS, PACK, 0}},
        {"Packs",
         "Category_packs",
         "master_pack.json",
         0.75f,
         true,
         {PACK | (offerwallSupported ? uint64_t{ENERGY} : 0), CHAT, 0}},
        {"Customization", "Category_customisation", "customization_icon.json", 1.0f, true, {COSMETIC | CHAT, 0, 0}},
        {"Special Items", "Category_special_items", "special_items_icon.json", 1.0f, false, {SPECIAL | POWERS, 0, 0}},
    };
    // The "Buy_" id makes the tile open the offer wall instead of a page of cards.
    if (offerwallSupported)
        categories.insert(categories.begin(), {"Free Medallions",
                                               "Buy_FreeMedallionsOffer",
                                               "offer_icon_medallions.json",
                                               0.8f,
                                               true,
                                               {MEDALLIONS, 0, 0}});
    else
        categories.push_back({"Energy", "Category_energy", "free_energy_icon.json", 0.7f, false, {ENERGY, PACK, 0}});
    if (!clubMember)
        categories.insert(categories.begin(),
                          {"Club Access", kClubAccessCategory, "club_icon.json", 0.7f, true, {CLUB, 0, 0}});
    return categories;
}

void CStoreScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    // 1. What the store draws with: without these its texts read from fonts never loaded.
    for (const char* font : {"vudadure_22_grey_stroke", "vudadure_24", "vudadure_24_black_stroke", "vudadure_20",
                             kBannerFont, kHomeLabelFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    // "shared_screen" holds the home button's frame, "shop_towers" and "battle_cards" the cards'
    // flip and purchase flare.
    for (const char* sheet :
         {"shared_sheet", "shared_screen", "lobby_screen", "starter_pack_sheet", "shop_currency", "shop_decals",
          "clans_sheet", "basic_avatars", "rule_icons", "profile_edges", "shop_towers", "battle_cards"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    // 2. The membership as the store opens.
    const CPlayerProfileV1* profile = Profile();
    m_bClubMember = profile != nullptr && profile->HasCurrentClubRoomMembership();
    // 3. What to show first.
    m_eState = STATE_OPENING;
    m_eTargetState = STATE_CATEGORIES;
    m_OpeningFilter = SStoreScreenData::kDefaultFilter;
    if (const auto* store = ReceivedData(data))
    {
        m_Data = *store;
        ReadOpeningData(*store);
    }
    // 4. The platform store's answers come here.
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->AddDelegate(this);
    // 5. The new-content mark is seen.
    if (CPlayerProfileV1* live = Profile(); live != nullptr && live->NewStoreContent)
    {
        live->NewStoreContent = false;
        live->Save(m_pFileIO, {});
    }

    // 6. The layout, in design points from the top-left corner. Each page is a container: its x
    // swaps the pages, its y drops them in from above the screen; the lists sit at their centres.
    const CVec2 screen = ScreenSize();
    const float width = screen.x;
    const float height = screen.y;
    const auto* globals = CGlobalVariables::Instance();
    const CVec2 rowSize(std::max(height * globals->layoutAspectRatio, ViewWidth()), height);
    m_pRoot = std::make_unique<CBasePositionableObject>();
    m_pCategoriesContainer = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pCategoriesContainer->SetY(-height * 0.5f);
    m_pCategoryList = m_pCategoriesContainer->AddChild(std::make_unique<CUIList>(m_pGamePointers, CVec2(), ViewSize()));
    m_pItemsContainer = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pItemsContainer->SetY(-height * 0.5f);
    m_pShopDisplayList =
        m_pItemsContainer->AddChild(std::make_unique<CShopDisplayList>(m_pGamePointers, CVec2(), rowSize, this));
    m_pShopDisplayList->m_vStep = CVec2(kCardStep, 0.0f);
    m_pShopDisplayList->m_fStepLength = kCardStep;
    // In a 4:3 window the arrows' place by the window's edges falls on the neighbouring cards.
    m_pShopDisplayList->KeepArrowsBetweenItems(kCardWidth);
    m_pShopDisplayList->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 0.5f);
    m_pShopDisplayList->m_bSnapToItems = true;
    m_pShopDisplayList->AddDelegate(this);
    m_pShopDisplayList->SetFilterAndApply(m_OpeningFilter, false);
    PlacePages(m_eTargetState == STATE_CATEGORIES, m_eTargetState == STATE_ITEMS);
    CFontManager* fonts = m_pGamePointers != nullptr ? m_pGamePointers->m_pFontManager : nullptr;
    m_pLimitedTimeBanner = m_pRoot->AddChild(std::make_unique<CTextObject>(
        CVec2(width * 0.5f, height - 30.0f), fonts != nullptr ? fonts->GetFont(kBannerFont) : nullptr,
        "Limited Time: 07:00:00"));
    m_pLimitedTimeBanner->SetAlpha(0.0f);
    // The busy overlay: hidden until the platform's store is at work.
    m_pBusyOverlay = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pBusyOverlay->SetXY(width * 0.5f, height * 0.5f);
    m_pBusyOverlay->m_bVisible = false;
    auto* shade = m_pBusyOverlay->AddChild(std::make_unique<CColouredQuad>(CVec2(), rowSize));
    shade->SetColour(0, 0, 0, 150, COLOURED_CORNER_ALL);
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    m_pBusyOverlay->AddChild(std::make_unique<CSprite>(
        CVec2(), textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr, false));

    RebuildShopItemCostData();
    m_iTargetIndex = m_iRecordedIndex = m_pShopDisplayList->GetCurrentItem();
    RefreshPurchasedItems();
    // The home button at the bottom-left corner, off screen until it slides in.
    m_pHomeAnchor = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    SetHomeLabel(m_eTargetState == STATE_ITEMS || !m_Data.m_sReturnScreen.empty() ? "BACK" : "HOME");
    if (m_pHomeButton != nullptr)
        m_pHomeButton->SetX(-width);
    CreateDots();
    // The slides, waiting for Show.
    m_iHomeTransition = MakeTransition(kHomeSlideSeconds, TRANSITION_QUAD_IN_OUT);
    m_iDropTransition = MakeTransition(kDropSeconds, TRANSITION_ELASTIC_IN_OUT);
    m_iSwapTransition = MakeTransition(kSwapSeconds, TRANSITION_ELASTIC_IN_OUT);
}

int CStoreScreen::MakeTransition(float seconds, int easing)
{
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    if (transitions == nullptr)
        return -1;
    const int id = transitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, seconds,
                                                 static_cast<TRANSITION_TYPE>(easing), 0, true);
    transitions->Pause(id);
    return id;
}

void CStoreScreen::RestartTransition(int id, float from, float to, float seconds, int easing, bool run)
{
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    if (transitions == nullptr || id < 0)
        return;
    transitions->ChangeTransition(id, from, to, TRANSITION_STEP_TIME, seconds, static_cast<TRANSITION_TYPE>(easing), 0,
                                  true);
    transitions->Reset(id);
    if (run)
        transitions->Resume(id);
    else
        transitions->Pause(id);
}

float CStoreScreen::SlideValue(int id, float settled) const
{
    const CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    return transitions != nullptr && id >= 0 ? transitions->GetCurrentValue(id) : settled;
}

bool CStoreScreen::SlideEnded(int id) const
{
    const CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    return transitions == nullptr || id < 0 || transitions->IsEnded(id);
}

void CStoreScreen::ShowBothPages()
{
    if (m_pCategoryList != nullptr)
        m_pCategoryList->m_bVisible = true;
    if (m_pShopDisplayList != nullptr)
        m_pShopDisplayList->m_bVisible = true;
}

void CStoreScreen::PlacePages(bool categoriesShown, bool itemsShown)
{
    const float width = ScreenSize().x;
    if (m_pCategoriesContainer != nullptr)
        m_pCategoriesContainer->SetX(categoriesShown ? width * 0.5f : -2.0f * width);
    if (m_pItemsContainer != nullptr)
        m_pItemsContainer->SetX(itemsShown ? width * 0.5f : 2.0f * width);
    // A page off screen neither draws nor runs.
    if (m_pCategoryList != nullptr)
        m_pCategoryList->m_bVisible = categoriesShown;
    if (m_pShopDisplayList != nullptr)
        m_pShopDisplayList->m_bVisible = itemsShown;
}

void CStoreScreen::ReadOpeningData(const SStoreScreenData& data)
{
    // 1. A filter other than the default opens its items.
    const NTags::SFilter filter = data.GetFilter();
    const NTags::SFilter standard = SStoreScreenData::kDefaultFilter;
    if (filter.someOf != standard.someOf || filter.noneOf != standard.noneOf || filter.exact != standard.exact)
    {
        m_OpeningFilter = filter;
        m_eTargetState = STATE_ITEMS;
    }
    // 2. A link: a known category, then the item to scroll to (none when ':' ends it).
    const size_t colon = data.m_sItem.find(':');
    if (colon != std::string::npos)
    {
        const std::string categoryId = data.m_sItem.substr(0, colon);
        const std::string itemId = data.m_sItem.substr(colon + 1);
        const auto category =
            std::find_if(m_Categories.begin(), m_Categories.end(),
                         [&](const SStoreCategory& candidate) { return candidate.m_CategoryId == categoryId; });
        if (category != m_Categories.end())
        {
            m_OpeningFilter = category->m_Filter;
            m_eTargetState = STATE_ITEMS;
            if (!itemId.empty())
                m_ScrollTo.push_back(itemId);
            m_bAutoScroll = !m_ScrollTo.empty();
        }
    }
    // A product named alone (a product link, the currency bar's buy buttons): the first category
    // whose cards show it opens, scrolled to it.
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    if (colon == std::string::npos && !data.m_sItem.empty() && catalogue != nullptr &&
        catalogue->HasItemCostDataByProductId(data.m_sItem))
    {
        const uint64_t tags = catalogue->GetItemCostDataByProductId(data.m_sItem, false).m_Tags;
        const auto category = std::find_if(m_Categories.begin(), m_Categories.end(),
                                           [tags](const SStoreCategory& candidate) {
                                               return candidate.m_CategoryId.rfind("Category_", 0) == 0 &&
                                                      candidate.m_Filter.Matches(tags);
                                           });
        if (category != m_Categories.end())
        {
            m_OpeningFilter = category->m_Filter;
            m_eTargetState = STATE_ITEMS;
            m_ScrollTo.push_back(data.m_sItem);
            m_bAutoScroll = true;
        }
    }
    // 3. Items named outright replace the link's.
    if (!data.m_Items.empty())
    {
        m_ScrollTo = data.m_Items;
        m_bAutoScroll = true;
    }
}

void CStoreScreen::Uninit()
{
    if (CPlayerProfileV1* profile = Profile())
        profile->ProcessPendingSave(m_pFileIO, {});
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RemoveDelegate(this);
    CQuibsBaseScreen::Uninit();
    if (m_pRoot)
        m_pRoot->DeleteChildren();
    m_pRoot.reset();
    m_pShopDisplayList = nullptr;
    m_pCategoryList = nullptr;
    m_pLimitedTimeBanner = nullptr;
    m_pCategoriesContainer = nullptr;
    m_pItemsContainer = nullptr;
    m_pHomeAnchor = nullptr;
    m_pHomeButton = nullptr;
    m_pBusyOverlay = nullptr;
    m_pWaitingButton = nullptr;
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr)
    {
        for (int* id : {&m_iHomeTransition, &m_iDropTransition, &m_iSwapTransition})
        {
            if (*id >= 0)
                transitions->DeleteTransition(*id);
            *id = -1;
        }
    }
    m_Dots.clear();
    m_DeferredActions.clear();
}

void CStoreScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CHideTitleEvent>());
    Process(SGameTime());
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    if (transitions != nullptr && m_iHomeTransition >= 0 && transitions->IsPaused(m_iHomeTransition))
    {
        transitions->Resume(m_iHomeTransition);
        transitions->DelayTransition(m_iHomeTransition, TRANSITION_DELAY_TIME, kOpeningDelay);
    }
}

bool CStoreScreen::HandleBackButton()
{
    if (IsPressWaiting() || (m_eState != STATE_CATEGORIES && m_eState != STATE_ITEMS))
        return true;
    StopWaitingForStore();
    if (m_eState == STATE_ITEMS)
        ShowCategories();
    else
        Close();
    return true;
}

void CStoreScreen::Close()
{
    // A second close (the menu closing every sub-screen while the store already leaves) must not
    // drop the pages back in to rise again.
    if (m_eState == STATE_CLOSING)
        return;
    m_eState = STATE_CLOSING;
    // The pages rise first; the home button leaves once they are gone.
    RestartTransition(m_iDropTransition, 1.0f, 0.0f, kDropSeconds, TRANSITION_ELASTIC_IN_OUT, true);
    RestartTransition(m_iHomeTransition, 1.0f, 0.0f, kHomeSlideSeconds, TRANSITION_QUAD_IN_OUT, false);
}

bool CStoreScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    // Agreeing takes the data; the store has no use for it.
    std::unique_ptr<IScreenData> unused(data);
    Close();
    m_Data.m_sReturnScreen = name;
    return true;
}

void CStoreScreen::CloseToMenu()
{
    Close();
    m_Data.m_sReturnScreen.clear();
}

void CStoreScreen::OnTransitionOut()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    CMainMenuScreen* menu = FindMainMenu();
    const std::string& returnScreen = m_Data.m_sReturnScreen;
    // 1. A main-menu destination: the menu opens it.
    if (!m_Data.m_sReturnSubMenu.empty())
    {
        if (menu != nullptr)
            menu->ReturnToSubMenu(m_Data.m_sReturnSubMenu);
    }
    // 2. The clan hub, made anew for the player's clan over the menu's top level.
    else if (returnScreen == "GuildInfoScreen")
    {
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
        const CPlayerProfileV1* profile = Profile();
        if (profile != nullptr && !profile->GetGuildID().empty())
        {
            SGuildInfoScreenData hub;
            hub.sGuildInfo.sGuildID = profile->GetGuildID();
            LoadUnderParent(returnScreen, &hub, -10.0f);
        }
    }
    // 3. The screen that opened the store, shown again, or made anew when it cannot be; a name
    // the registry does not know leaves the player on the menu rather than on nothing.
    else if (!returnScreen.empty())
    {
        if (!ReShowReturnScreen(returnScreen) && !LoadUnderParent(returnScreen, nullptr, -1.0f) && menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
    }
    // 4. The menu's top level.
    else if (menu != nullptr)
        menu->ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
    // 5. The store goes.
    Unload(this);
}

CMainMenuScreen* CStoreScreen::FindMainMenu() const
{
    CBaseScreen* parent = GetParent();
    if (parent == nullptr)
        return nullptr;
    if (auto* menu = dynamic_cast<CMainMenuScreen*>(parent))
        return menu;
    if (auto* menu = parent->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"))
        return menu;
    CBaseScreen* root = parent;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen");
}

bool CStoreScreen::ReShowReturnScreen(const std::string& name) const
{
    CBaseScreen* parent = GetParent();
    if (parent == nullptr)
        return false;
    // The first of that name still running; one already on its way out cannot come back.
    std::list<CBaseScreen*> screens;
    parent->GetScreenListRecursive(screens);
    for (CBaseScreen* screen : screens)
    {
        if (screen == this || screen->GetName() != name || screen->GetState() == SCREEN_UNLOAD_REQUESTED)
            continue;
        auto* sub = dynamic_cast<CMainMenuSubScreen*>(screen);
        return sub != nullptr && sub->ReShow();
    }
    return false;
}

bool CStoreScreen::LoadUnderParent(const std::string& name, IScreenData* data, float depth) const
{
    CBaseScreen* parent = GetParent();
    if (parent == nullptr)
        return false;
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (screen == nullptr)
    {
        LOG_ERROR("StoreScreen: Couldn't create return screen %s", name.c_str());
        return false;
    }
    parent->Load(screen, data, depth, 0);
    return true;
}

void CStoreScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    if (m_pShopDisplayList != nullptr)
        m_pShopDisplayList->SetWH(CVec2(ViewWidth(), m_pShopDisplayList->GetWH().y));
    const float width = ScreenSize().x;
    if (m_pItemsContainer != nullptr && (m_eState == STATE_CATEGORIES || m_eState == STATE_ITEMS))
        m_pItemsContainer->SetX(m_eState == STATE_ITEMS ? width * 0.5f : 2.0f * width);
    if (m_pCategoriesContainer != nullptr &&
        (m_eState == STATE_OPENING || m_eState == STATE_CATEGORIES || m_eState == STATE_ITEMS))
        m_pCategoriesContainer->SetX(m_eState == STATE_ITEMS ? -2.0f * width : width * 0.5f);
    if (m_pHomeAnchor != nullptr)
        m_pHomeAnchor->SetXY(ScreenAnchors::StoreHome.m_x, ScreenAnchors::StoreHome.m_y);
}

void CStoreScreen::Process(const SGameTime& time)
{
    // 1. A save that waits.
    if (CPlayerProfileV1* profile = Profile(); profile != nullptr)
        profile->ProcessPendingSave(m_pFileIO, {});
    // 2. Actions deferred from the last frame's buttons, in order.
    std::vector<std::function<void()>> actions;
    actions.swap(m_DeferredActions);
    for (const std::function<void()>& action : actions)
        action();
    // 3. The page on show.
    if (m_pShopDisplayList != nullptr && m_pShopDisplayList->m_bVisible && !m_bAutoScroll)
        m_pShopDisplayList->Process(time);
    else if (m_pShopDisplayList != nullptr && m_pShopDisplayList->m_bVisible)
    {
        // The row would settle back on its card while the store scrolls it: only its cards run.
        const std::vector<CBaseScrollerItem*> cards = m_pShopDisplayList->GetItems();
        for (CBaseScrollerItem* card : cards)
            card->Process(time);
    }
    if (m_pCategoryList != nullptr && m_pCategoryList->m_bVisible)
        m_pCategoryList->Process(time);
    // 4. The states: the slides move the pages and the home button and end on a page; idle pages
    // follow links and light their dots.
    const CVec2 screen = ScreenSize();
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    const eState state = m_eState;
    if (state == STATE_OPENING || state == STATE_CLOSING)
    {
        if (state == STATE_OPENING)
            PlacePages(m_eTargetState == STATE_CATEGORIES, m_eTargetState == STATE_ITEMS);
        if (m_pHomeButton != nullptr)
            m_pHomeButton->SetX(Lerp(-screen.x, 0.0f, SlideValue(m_iHomeTransition, 1.0f)));
        const float y = Lerp(-screen.y * 0.5f, screen.y * 0.5f - 10.0f, SlideValue(m_iDropTransition, 1.0f));
        for (CBasePositionableObject* page : {m_pCategoriesContainer, m_pItemsContainer})
        {
            if (page != nullptr)
                page->SetY(y);
        }
        // Opening: the home button first, then the pages; closing: the other way round.
        const int first = state == STATE_OPENING ? m_iHomeTransition : m_iDropTransition;
        const int second = state == STATE_OPENING ? m_iDropTransition : m_iHomeTransition;
        if (transitions != nullptr && SlideEnded(first) && !SlideEnded(second) && transitions->IsPaused(second))
            transitions->Resume(second);
        if (SlideEnded(m_iHomeTransition) && SlideEnded(m_iDropTransition))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetInput();
            if (state == STATE_CLOSING)
                OnTransitionOut();
            else
            {
                m_eState = m_eTargetState;
                PlacePages(m_eState == STATE_CATEGORIES, m_eState == STATE_ITEMS);
            }
        }
    }
    else if (state == STATE_TO_ITEMS || state == STATE_TO_CATEGORIES)
    {
        const float swap = SlideValue(m_iSwapTransition, state == STATE_TO_ITEMS ? 1.0f : 0.0f);
        if (m_pCategoriesContainer != nullptr)
            m_pCategoriesContainer->SetX(Lerp(screen.x * 0.5f, -2.0f * screen.x, swap));
        if (m_pItemsContainer != nullptr)
            m_pItemsContainer->SetX(Lerp(2.0f * screen.x, screen.x * 0.5f, swap));
        if (SlideEnded(m_iSwapTransition))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetInput();
            m_eState = state == STATE_TO_ITEMS ? STATE_ITEMS : STATE_CATEGORIES;
            PlacePages(m_eState == STATE_CATEGORIES, m_eState == STATE_ITEMS);
        }
    }
    if (m_eState == STATE_CATEGORIES || m_eState == STATE_ITEMS)
    {
        if (m_pShopDisplayList != nullptr)
            m_iRecordedIndex = m_pShopDisplayList->GetCurrentItem();
        ProcessIAPLinks();
        LightDots();
    }
    if (m_bHomeLabelFitDue)
        FitHomeLabel();
    // 5. A button whose flash has ended. Neither the cards nor the home anchor run a frame step of
    // their own, so the pressed button's flash is run here; a flash that still has not ended by
    // the deadline is cut short, so that every press is answered.
    if (auto* pressed = dynamic_cast<CBasePositionableObject*>(m_pWaitingButton); pressed != nullptr)
    {
        pressed->Process(time);
        m_fWaitingSeconds += time.fDeltaTime;
    }
    CBaseButton* flashed = TakeButtonAfterFlash(m_pWaitingButton);
    if (flashed == nullptr && m_pWaitingButton != nullptr && m_fWaitingSeconds >= kFlashDeadline)
        flashed = std::exchange(m_pWaitingButton, nullptr);
    if (flashed != nullptr)
    {
        m_fWaitingSeconds = 0.0f;
        HandleButton(flashed);
    }
    // 6. The row scrolls itself while asked.
    if (m_pShopDisplayList != nullptr)
    {
        m_pShopDisplayList->SetEnableDragging(!m_bAutoScroll);
        m_pShopDisplayList->SetEnableInput(!m_bAutoScroll);
        if (m_bAutoScroll)
            AutoScroll(time);
    }
    // A store that never answers does not keep the overlay up for ever.
    if (IsBusy())
    {
        m_fBusySeconds += time.fDeltaTime;
        if (m_fBusySeconds >= kStoreAnswerDeadline)
        {
            LOG_WARNING("StoreScreen: the store did not answer within %.0f seconds", kStoreAnswerDeadline);
            m_bRestoreRunning = false;
            m_sPendingProduct.clear();
            ShowBusy(false);
            ShowAlert("STORE NOT RESPONDING", "The store did not answer. Please try again later.");
        }
    }
    // 7. The membership and the banner.
    CheckClubMembership();
    UpdateLimitedTimeBanner();
}

void CStoreScreen::Input(const SGameTime& time)
{
    if ((m_eState != STATE_CATEGORIES && m_eState != STATE_ITEMS) || IsPressWaiting())
        return;
    // While the store is at work only the way out takes a touch.
    if (IsBusy())
    {
        if (m_pHomeButton != nullptr)
            m_pHomeButton->Input(time);
        return;
    }
    InputAll(time);
    if (m_pShopDisplayList != nullptr && m_eState == STATE_ITEMS)
    {
        m_pShopDisplayList->SetEnableDragging(m_pInput == nullptr || !m_pInput->IsTouch(0, TOUCHSTATE_DOWN));
        m_pShopDisplayList->Input(time);
    }
    if (m_pCategoryList != nullptr && m_eState == STATE_CATEGORIES)
        m_pCategoryList->Input(time, true);
}

void CStoreScreen::Draw()
{
    if (m_pRoot)
        m_pRoot->Draw(true);
}

void CStoreScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pAdHandler != nullptr &&
        m_pGamePointers->m_pAdHandler->IsAdInProgress())
        m_pGamePointers->m_pAdHandler->AdEndedWithoutNotification();
    if (cb.eMode == BUTTON_MODE_DOWN)
    {
        if (m_pShopDisplayList != nullptr)
            m_pShopDisplayList->SetEnableDragging(false);
        return;
    }
    if (cb.eMode != BUTTON_MODE_CLICK || button == nullptr)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pWaitingButton = button;
        m_fWaitingSeconds = 0.0f;
    }
    else
        HandleButton(button);
}

void CStoreScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    const bool itemsPage = m_eState == STATE_ITEMS;
    const int count = m_pShopDisplayList != nullptr ? m_pShopDisplayList->GetItemCount() : 0;
    const int current = m_pShopDisplayList != nullptr ? m_pShopDisplayList->GetCurrentItem() : 0;
    if (name == "Home")
    {
        m_pWaitingButton = nullptr;
        StopWaitingForStore();
        if (m_eState == STATE_CATEGORIES)
            Close();
        else
            ShowCategories();
    }
    else if (name == "Restore")
        StartRestore();
    else if (name == "Prev")
    {
        if (current != 0 && !m_bAutoScroll)
        {
            m_iTargetIndex = current - 1;
            m_bAutoScroll = true;
        }
    }
    else if (name == "Next")
    {
        if (current < count - 1 && !m_bAutoScroll)
        {
            m_iTargetIndex = current + 1;
            m_bAutoScroll = true;
        }
    }
    else if (name.find("Category_") != std::string::npos)
    {
        if (m_eState != STATE_CATEGORIES)
            return;
        const auto category =
            std::find_if(m_Categories.begin(), m_Categories.end(),
                         [&](const SStoreCategory& candidate) { return candidate.m_CategoryId == name; });
        if (category == m_Categories.end())
        {
            LOG_ERROR("StoreScreen: Couldn't find category %s", name.c_str());
            return;
        }
        m_DeferredActions.push_back([this, copy = *category] { ShowItemsForCategory(copy); });
    }
    else if (name.find("Buy_ClubRoomEntry") != std::string::npos ||
             name.find("Buy_FreeMedallionsOffer") != std::string::npos)
        Buy(name.substr(4), nullptr);
    else if (itemsPage && name.find("Buy_") != std::string::npos)
    {
        CShopDisplayItem* card = CardAbove(button);
        if (card != nullptr && card->GetItemData() != nullptr)
            Buy(card->GetItemData()->m_ProductID, card);
    }
    else if (itemsPage && name.find("Toggle_") != std::string::npos)
    {
        // The type prefix, then the item's key.
        const std::string rest = name.substr(name.find("Toggle_") + 7);
        static const std::pair<const char*, void (CStoreScreen::*)(const SItemCostData*, bool)> kToggles[] = {
            {"ProjectileSkin_", &CStoreScreen::ToggleProjectileSkin},
            {"TowerSkin_", &CStoreScreen::ToggleTowerSkin},
            {"Decal_", &CStoreScreen::ToggleDecal},
            {"ProfileSkin_", &CStoreScreen::ToggleProfileSkin},
        };
        for (const auto& [prefix, toggle] : kToggles)
        {
            if (rest.rfind(prefix, 0) != 0)
                continue;
            const SItemCostData* record = FindToggleRecord(rest.substr(std::strlen(prefix)));
            if (record == nullptr)
                return;
            (this->*toggle)(record, false);
            if (CPlayerProfileV1* profile = Profile())
                profile->Save(m_pFileIO, {});
            return;
        }
    }
}

void CStoreScreen::SetHomeLabel(const std::string& label)
{
    const bool relayout = m_pHomeButton == nullptr || (label == "HOME") != (m_sHomeLabel == "HOME");
    m_sHomeLabel = label;
    if (relayout)
        BuildHomeButton();
    else if (m_pHomeLabel != nullptr)
    {
        m_pHomeLabel->SetText(label);
        FitHomeLabel();
    }
}

void CStoreScreen::FitHomeLabel()
{
    if (m_pHomeLabel == nullptr)
        return;
    UIHelpers::FitLabelInButton(m_pHomeLabel);
    // A font still loading measures nothing; the next frames try again.
    m_bHomeLabelFitDue = m_pHomeLabel->GetW() <= 0.0f;
}

void CStoreScreen::BuildHomeButton()
{
    if (m_pHomeAnchor == nullptr)
        return;
    // A rebuilt button keeps the slide's place.
    const float x = m_pHomeButton != nullptr ? m_pHomeButton->GetX() : 0.0f;
    if (m_pHomeButton != nullptr)
    {
        if (m_pWaitingButton == m_pHomeButton)
            m_pWaitingButton = nullptr;
        m_pHomeAnchor->RemoveChild(m_pHomeButton);
        m_pHomeButton->DeleteChildren();
        delete m_pHomeButton;
        m_pHomeButton = nullptr;
        m_pHomeLabel = nullptr;
    }
    const bool home = m_sHomeLabel == "HOME";
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    // Both layouts live with the main menu's.
    SCompoundSprite* layout = textures != nullptr
                                  ? textures->LoadCompound("Assets/JSON/UILayout/Main Menu/",
                                                           home ? "home_button.json" : "back_button.json", true)
                                  : nullptr;
    m_pHomeButton =
        m_pHomeAnchor->AddChild(std::make_unique<CFlashingButton>(m_pInput, "Home", CVec2(), layout, true, "TAP"));
    m_pHomeButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    CFontManager* fonts = m_pGamePointers != nullptr ? m_pGamePointers->m_pFontManager : nullptr;
    m_pHomeLabel = m_pHomeButton->AddChild(std::make_unique<CTextObject>(
        CVec2(22.0f, 5.0f), fonts != nullptr ? fonts->GetFont(kHomeLabelFont) : nullptr, m_sHomeLabel));
    m_pHomeLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    FitHomeLabel();
    m_pHomeButton->SetX(x);
    // Measured from the window's bottom-left corner, so a resize can put it back there.
    ScreenAnchors::StoreHome =
        AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom,
                         CVec2(std::round(m_pHomeButton->GetW() * m_pHomeButton->GetScale().x + 5.0f),
                               std::round(2.0f - m_pHomeButton->GetH() * m_pHomeButton->GetScale().y)));
    m_pHomeAnchor->SetXY(ScreenAnchors::StoreHome.m_x, ScreenAnchors::StoreHome.m_y);
}

void CStoreScreen::ShowCategories()
{
    m_eState = STATE_TO_CATEGORIES;
    SetHomeLabel(m_Data.m_sReturnScreen.empty() ? "HOME" : "BACK");
    ShowBothPages();
    // The tiles return once the row has had time to scroll back to its first card.
    const float delay = std::min(kSwapBackDelayPerCard * static_cast<float>(m_iRecordedIndex), 1.0f);
    RestartTransition(m_iSwapTransition, 1.0f, 0.0f, kSwapSeconds, TRANSITION_ELASTIC_IN_OUT, true);
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
        transitions != nullptr && m_iSwapTransition >= 0)
        transitions->DelayTransition(m_iSwapTransition, TRANSITION_DELAY_TIME, delay);
    m_iTargetIndex = 0;
    m_bAutoScroll = true;
}

void CStoreScreen::ShowItemsForCategory(const SStoreCategory& category)
{
    if (m_pShopDisplayList == nullptr)
        return;
    m_eState = STATE_TO_ITEMS;
    SetHomeLabel("BACK");
    m_pShopDisplayList->SetFilterAndApply(category.m_Filter, true);
    ShowBothPages();
    RestartTransition(m_iSwapTransition, 0.0f, 1.0f, kSwapSeconds, TRANSITION_ELASTIC_IN_OUT, true);
    // The category's landing items, unless something else is to be shown.
    m_iTargetIndex = 0;
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    if (m_ScrollTo.empty() && catalogue != nullptr)
        m_ScrollTo = catalogue->GetLandingItems(category.m_CategoryId);
    m_bAutoScroll = true;
    CreateDots();
}

void CStoreScreen::CreateDots()
{
    for (CSprite* dot : m_Dots)
    {
        if (m_pItemsContainer != nullptr)
            m_pItemsContainer->RemoveChild(dot);
        dot->DeleteChildren();
        delete dot;
    }
    m_Dots.clear();
    if (m_pItemsContainer == nullptr || m_pShopDisplayList == nullptr)
        return;
    // One dot per two cards, rounded up.
    const int cards = m_pShopDisplayList->GetItemCount();
    const int dots = (cards + 1) / 2;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    SSpriteInfo* frame = textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "scroll_dot") : nullptr;
    for (int k = 0; k < dots; ++k)
    {
        auto* dot = m_pItemsContainer->AddChild(std::make_unique<CSprite>(
            CVec2(-5.0f * static_cast<float>(dots - 1) + 10.0f * static_cast<float>(k), 120.0f), frame, false));
        dot->SetAlphaf(0.5f, SPRITE_CORNER_ALL);
        m_Dots.push_back(dot);
    }
}

void CStoreScreen::LightDots()
{
    const int lit = m_pShopDisplayList != nullptr ? m_pShopDisplayList->GetCurrentItem() / 2 : -1;
    for (size_t k = 0; k < m_Dots.size(); ++k)
        m_Dots[k]->SetAlphaf(static_cast<int>(k) == lit ? 1.0f : 0.5f, SPRITE_CORNER_ALL);
}

void CStoreScreen::AutoScroll(const SGameTime& time)
{
    if (m_pShopDisplayList == nullptr)
        return;
    // 1. The first listed product that has a card sets the target; the list is used up either way.
    if (!m_ScrollTo.empty())
    {
        const std::vector<CBaseScrollerItem*>& cards = m_pShopDisplayList->GetItems();
        bool found = false;
        for (const std::string& productId : m_ScrollTo)
        {
            for (size_t i = 0; i < cards.size() && !found; ++i)
            {
                const auto* card = dynamic_cast<const CShopDisplayItem*>(cards[i]);
                if (card != nullptr && card->GetItemData() != nullptr && card->GetItemData()->m_ProductID == productId)
                {
                    m_iTargetIndex = static_cast<int>(i);
                    found = true;
                }
            }
            if (found)
                break;
        }
        m_ScrollTo.clear();
    }
    // 2. Nothing to scroll to yet.
    if (m_iTargetIndex >= m_pShopDisplayList->GetItemCount())
        return;
    // 3. A step towards the target, no further than it.
    // A card sits at the centre when the scroll position is minus its index.
    const float offset = m_pShopDisplayList->GetScrollPosition() + static_cast<float>(m_iTargetIndex);
    const float dt = std::clamp(time.fDeltaTime, 0.001f, 0.033f);
    const float step = std::clamp(-5.0f * offset * dt, -std::fabs(offset), std::fabs(offset));
    m_pShopDisplayList->SetIncrementalScroll(m_pShopDisplayList->GetScrollPosition() + step);
    // 4. Arrived.
    if (m_pShopDisplayList->GetCurrentItem() == m_iTargetIndex)
        m_bAutoScroll = false;
}

bool CStoreScreen::IsOwned(const std::string& productId) const
{
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    return profile != nullptr && profile->IsFeaturePurchased(productId);
}

bool CStoreScreen::IsReviewMode() const
{
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    return catalogue != nullptr && catalogue->m_ReviewMode;
}

// --- Working set ---

bool CStoreScreen::IsShownInShop(const SItemCostData& item) const
{
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool owned = IsOwned(item.m_ProductID);
    const bool review = IsReviewMode();
    const bool offered = catalogue != nullptr && (catalogue->IsSKUEnabledPurchaseAvailable(item.m_ProductID) ||
                                                  catalogue->IsItemOnSale(item.m_ProductID));
    if (item.m_CheckSKUForEnable && !offered && !owned)
        return false;
    if (item.m_RequireGuild && (profile == nullptr || profile->GetActiveGuildID().empty()))
        return false;
    if (owned && item.m_HideIfPurchased && !review)
        return false;
    const uint64_t battleScore = profile != nullptr ? profile->BattleScore : 0;
    if (item.m_BattleScore > 0 && battleScore < static_cast<uint64_t>(item.m_BattleScore))
        return false;
    if (!item.m_OverridenByItem.empty() && catalogue != nullptr && catalogue->IsItemOnSale(item.m_OverridenByItem) &&
        !review)
        return false;
    if (!item.m_ShowInShop && !owned)
        return false;
    if (item.m_ProductID == "FreeMedallionsOffer" && !m_bOfferwallSupported)
        return false;
    return true;
}

void CStoreScreen::RebuildShopItemCostData()
{
    // 1. The row lets go of its pointers before the records go.
    if (m_pShopDisplayList != nullptr)
        m_pShopDisplayList->ClearItemData();
    m_ShopItemCostData.clear();

    // 2. The catalogue's adjusted copies, unless disabled.
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    if (catalogue != nullptr)
    {
        for (const SItemCostData& record : catalogue->m_Items)
        {
            SItemCostData copy = catalogue->GetItemCostDataByProductId(record.m_ProductID, true);
            if (!copy.m_ProductID.empty() && !catalogue->IsItemDisabled(copy.m_ProductID))
                m_ShopItemCostData[copy.m_ProductID] = std::move(copy);
        }
    }

    // 3. Skins, profile skins and decals; each may replace a record of the same key.
    ParseSkinData(m_pGamePointers != nullptr ? m_pGamePointers->m_pProjectileSkins : nullptr);
    ParseSkinData(m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerSkins : nullptr);
    ParseSkinData(m_pGamePointers != nullptr ? m_pGamePointers->m_pProfileSkins : nullptr);
    ParseDecalData();

    // 4. The visible records go to the row, in key order.
    if (m_pShopDisplayList == nullptr)
        return;
    for (const auto& [productId, item] : m_ShopItemCostData)
    {
        if (IsShownInShop(item))
            m_pShopDisplayList->AddShopItem(&item, false);
    }
    // 5. Order and cards.
    m_pShopDisplayList->SortItems();
    m_pShopDisplayList->UpdateItems(true);
}

void CStoreScreen::ParseSkinData(CProjectileSkinDataList* skins)
{
    if (skins == nullptr || skins->GetCount() == 0)
    {
        BR_ASSERT(false, "Missing skin data");
        return;
    }
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool review = IsReviewMode();
    for (unsigned int i = 0; i < skins->GetCount(); ++i)
    {
        const SProjectileSkinInfo* skin = skins->GetInfo(i);
        if (skin == nullptr)
            continue;
        // 1. The skin's own record.
        SItemCostData record;
        record.m_Name = skin->displayName;
        record.m_Description = skin->displayDescription;
        record.m_ProductID = skin->id;
        record.m_StoreProductID = skin->id;
        record.m_ProfilePurchaseID = skin->id;
        record.m_Icon = skin->displayIcon;
        record.m_UnlockType = skin->type;
        record.m_Group = skin->group;
        record.m_PurchaseLimit = 1;
        // 2. A skin of no type is no store item.
        if (skin->type.empty())
            continue;
        // 3. A catalogue product sells it for money; otherwise it costs its medallions.
        const bool inCatalogue = catalogue != nullptr && catalogue->HasItemCostDataByProductId(skin->id);
        if (inCatalogue)
        {
            const SItemCostData product = catalogue->GetItemCostDataByProductId(skin->id, true);
            record.m_Cost = product.m_Cost;
            record.m_CostInCents = product.m_CostInCents;
            record.m_StoreProductID = product.m_StoreProductID;
            record.m_PurchaseLimit = product.m_PurchaseLimit;
            record.m_Order = product.m_Order;
            record.m_IsLimitedEdition = product.m_IsLimitedEdition;
            record.m_CheckSKUForEnable = product.m_CheckSKUForEnable;
            record.m_OverridenByItem = product.m_OverridenByItem;
            record.m_SaleForOriginalItem = product.m_SaleForOriginalItem;
            record.m_Tags |= product.m_Tags;
            record.m_CostType.clear();
        }
        else
        {
            record.m_Cost = std::to_string(skin->medallionCost);
            record.m_CostInCents = 0;
            record.m_CostType = "Medallions";
        }
        // 4. The skin's own tags.
        for (const std::string& tag : skin->tags)
            record.m_Tags |= StoreTags::BitOf(tag);
        // 5. Who may see it.
        bool visible = true;
        const bool withdrawn =
            catalogue != nullptr &&
            (catalogue->IsItemDisabled(record.m_ProductID) ||
             (record.m_CheckSKUForEnable && !catalogue->IsSKUEnabledPurchaseAvailable(record.m_ProductID)));
        if (withdrawn)
        {
            if (skin->type == "ProjectileSkin")
                visible = profile != nullptr && profile->IsProjectileSkinUnlocked(skin->id);
            else if (skin->type == "TowerSkin")
                visible = profile != nullptr && profile->IsTowerSkinUnlocked(skin->id);
        }
        else if (IsNonPurchaseableToggleable(skin->id))
        {
            record.m_Order = -1;
            visible = profile != nullptr && profile->IsTowerSkinUnlocked(skin->id);
        }
        // 6. A sale item takes its place while on sale.
        if (!record.m_OverridenByItem.empty() && catalogue != nullptr)
        {
            const bool onSale = catalogue->IsItemOnSale(record.m_OverridenByItem) || review;
            if (onSale && catalogue->HasItemCostDataByProductId(record.m_OverridenByItem))
            {
                const SItemCostData sale = catalogue->GetItemCostDataByProductId(record.m_OverridenByItem, true);
                SItemCostData onOffer = record;
                onOffer.m_Cost = sale.m_Cost;
                onOffer.m_CostInCents = sale.m_CostInCents;
                onOffer.m_ProductID = sale.m_ProductID;
                onOffer.m_StoreProductID = sale.m_StoreProductID;
                onOffer.m_IsLimitedEdition = sale.m_IsLimitedEdition;
                onOffer.m_OverridenByItem = sale.m_OverridenByItem;
                onOffer.m_SaleForOriginalItem = sale.m_SaleForOriginalItem;
                onOffer.m_Order = sale.m_Order;
                m_ShopItemCostData[sale.m_ProductID] = onOffer;
                visible = visible && review;
            }
            else if (!onSale)
                m_ShopItemCostData.erase(record.m_OverridenByItem);
        }
        // 7. Stored, or taken out.
        if (visible && (inCatalogue || skin->type == "ProjectileSkin" || IsNonPurchaseableToggleable(skin->id)))
            m_ShopItemCostData[record.m_ProductID] = record;
        else
            m_ShopItemCostData.erase(record.m_ProductID);
    }
}

void CStoreScreen::ParseSkinData(CProfileSkinDataList* skins)
{
    if (skins == nullptr || skins->GetCount() == 0)
    {
        BR_ASSERT(false, "Missing skin data");
        return;
    }
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return;
    for (unsigned int i = 0; i < skins->GetCount(); ++i)
    {
        const SProfileSkinInfo* skin = skins->GetInfo(i);
        if (skin == nullptr || !profile->IsProfileSkinUnlocked(skin->ID))
            continue;
        SItemCostData record;
        record.m_Name = skin->DisplayName;
        record.m_Description = skin->DisplayDescription;
        record.m_ProductID = skin->ID;
        record.m_StoreProductID = skin->ID;
        record.m_ProfilePurchaseID = skin->ID;
        record.m_Icon = skin->DisplayIcon;
        record.m_UnlockType = "ProfileSkin";
        record.m_Group = "ProfileSkin";
        record.m_Tags = StoreTags::PROFILE | StoreTags::COSMETIC | StoreTags::TOGGLE;
        m_ShopItemCostData[skin->ID] = record;
    }
}

void CStoreScreen::ParseDecalData()
{
    if (m_pGamePointers == nullptr || m_pGamePointers->m_pFileIO == nullptr)
        return;
    const CPremiumItemsManager* catalogue = m_pGamePointers->m_pPremiumItemsManager;
    const CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    try
    {
        CJSONWrapper files(m_pGamePointers->m_pFileIO);
        const JSONObject file = files.ReadObject(kDecalFile, false);
        const auto decals = file.find("Decals");
        if (decals == file.end())
            throw JSON_PropertyException("Decals", "missing");
        if (!decals->second.is_array())
            throw JSON_IncompatibleTypeException("Decals", "array");
        for (const JSONValue& value : decals->second)
        {
            const SDecalEntry decal = ReadDecalEntry(value);
            // 1. Owned, or still for sale.
            const bool purchased = !decal.purchaseId.empty() && IsOwned(decal.purchaseId);
            const bool owned = (profile != nullptr && !profile->IsDecalLocked(decal.name)) || purchased;
            if (!owned && !decal.canBePurchased)
                continue;
            // 2. A decal sold as a product follows that product's availability.
            if (!decal.purchaseId.empty())
            {
                const bool disabled = catalogue != nullptr && catalogue->IsItemDisabled(decal.purchaseId);
                const bool offered = catalogue != nullptr && catalogue->IsSKUEnabledPurchaseAvailable(decal.purchaseId);
                if (owned ? disabled : !(decal.checkSkuForEnable && offered && !disabled))
                    continue;
            }
            // 3. The key: the product, unless it is the pack that holds the decal.
            const std::string& key =
                decal.purchaseId.empty() || decal.purchaseId == decal.packId ? decal.name : decal.purchaseId;
            // 4. A catalogue product of that key is the starting point.
            const auto existing = m_ShopItemCostData.find(key);
            SItemCostData record = existing != m_ShopItemCostData.end() ? existing->second : SItemCostData();
            // 5. A money price in cents, or the decal's medallions.
            if (record.m_CostInCents > 0 && record.m_CostType.empty())
                record.m_Cost = std::to_string(record.m_CostInCents);
            else
            {
                record.m_Cost = std::to_string(decal.cost);
                record.m_CostType = "Medallions";
            }
            // 6. The decal's own fields.
            record.m_Name = decal.displayName;
            record.m_ProductID = key;
            if (record.m_StoreProductID.empty())
                record.m_StoreProductID = key;
            record.m_IsLimitedEdition = decal.limitedEdition;
            record.m_BattleScore = static_cast<int32_t>(std::min<unsigned long long>(decal.battleScore, INT32_MAX));
            record.m_ProfilePurchaseID = decal.name;
            record.m_UnlockType = "Decal";
            record.m_Tags = StoreTags::DECAL | StoreTags::COSMETIC | StoreTags::QUIB | StoreTags::TOGGLE;
            m_ShopItemCostData[key] = record;
        }
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("%s: %s", kDecalFile, error.what());
    }
}

// --- Offer display ---

void CStoreScreen::RefreshCategories(bool withSashes)
{
    if (m_pCategoryList == nullptr)
        return;
    // 1. The old tiles go.
    m_pCategoryList->DeleteItems(true);
    // 2. One tile per category.
    for (SStoreCategory& category : m_Categories)
    {
        CShopCategoryDisplayItem* tile = CShopCategoryDisplayItem::Create(&category, this, m_pGamePointers);
        m_pCategoryList->AddItem(tile);
        m_vCategoryTileSize = tile->GetSize();
    }
    // 3. A member's club card at the end.
    if (m_bClubMember)
        m_pCategoryList->AddItem(CShopCategoryDisplayItem::CreateClubEntry(kClubEntryProduct, this, m_pGamePointers));
    // 4. Cells a little larger than the tiles, in as many columns as the view holds, so the
    // tiles wrap into rows instead of running past its edges.
    m_pCategoryList->m_vCellSize = m_vCategoryTileSize + CVec2(5.0f, 5.0f);
    m_pCategoryList->m_iMaxColumns =
        m_pCategoryList->m_vCellSize.x > 0.0f
            ? std::max(1, static_cast<int>(m_pCategoryList->GetWH().x / m_pCategoryList->m_vCellSize.x))
            : 0;
    m_pCategoryList->UpdateLayout();
    // 5. The sashes.
    if (withSashes)
        UpdateCategoryVisuals();
}

void CStoreScreen::UpdateCategoryVisuals()
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (events == nullptr || m_pCategoryList == nullptr || m_pShopDisplayList == nullptr)
        return;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    CFontManager* fonts = m_pGamePointers != nullptr ? m_pGamePointers->m_pFontManager : nullptr;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool clubMember = profile != nullptr && profile->HasCurrentClubRoomMembership();
    const auto* game = m_pGamePointers != nullptr ? dynamic_cast<const CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr;
    auto grantsMedallions = [game](const SItemCostData* item)
    { return game != nullptr && game->GetDefaultMedallionsIncreaseForPurchase(item->m_StoreProductID) != 0; };
    auto grantsEnergy = [game](const SItemCostData* item)
    { return game != nullptr && game->GetDefaultEnergyIncreaseForPurchase(item->m_StoreProductID) != 0; };

    // The events, collected once.
    const uint64_t now = BRManager::GetUnsignedTimeMS();
    const CSpecialEvents::EventList storeSales =
        events->FindActiveSpecialEvents(CVornixSpecialEvents::STOREITEM_IAP_SALE, now);
    const auto* iapSale = GameEvent<CVornixSpecialEvents::IAPSaleEvent>(
        events->FindActiveSpecialEvent(CVornixSpecialEvents::IAP_SALE, now));
    const CSpecialEvents::EventList adBoosts =
        events->FindActiveSpecialEvents(CVornixSpecialEvents::MULT_AD_REWARDS, now);
    const CSpecialEvents::EventList energyBoosts =
        events->FindActiveSpecialEvents(CVornixSpecialEvents::MULT_ENERGY, now);
    const CSpecialEvents::EventList medallionBoosts =
        events->FindActiveSpecialEvents(CVornixSpecialEvents::MULT_MEDALLIONS, now);
    std::vector<std::string> saleIds;
    for (const CSpecialEvents::SpecialEvent* event : storeSales)
    {
        if (const auto* sale = GameEvent<CVornixSpecialEvents::StoreItemIAPSaleEvent>(event))
            saleIds.push_back(sale->storeID);
    }
    if (iapSale != nullptr)
        saleIds.insert(saleIds.end(), iapSale->productIDs.begin(), iapSale->productIDs.end());

    for (CUIListItem* item : m_pCategoryList->GetItems())
    {
        auto* tile = dynamic_cast<CShopCategoryDisplayItem*>(item);
        if (tile == nullptr || tile->GetCategory() == nullptr)
            continue;
        const NTags::SFilter filter = tile->GetCategory()->m_Filter;
        auto listed = [&](const std::string& productId)
        { return m_pShopDisplayList->GetShopItemDataWithFilter(productId, filter); };
        const std::vector<const SItemCostData*> tileItems = m_pShopDisplayList->GetShopItemsDataWithFilter(filter);

        // 1. Sales of items the player can still buy.
        for (const std::string& productId : saleIds)
        {
            const SItemCostData* onSale = listed(productId);
            if (onSale != nullptr && (!IsOwned(productId) || onSale->m_PurchaseLimit != 1))
                tile->AttachSaleSash(textures);
        }
        // 2. Boosted advert rewards: "none" marks the tile's first advert item, once per pass.
        bool adMarked = false;
        for (const CSpecialEvents::SpecialEvent* event : adBoosts)
        {
            const auto* boost = GameEvent<CVornixSpecialEvents::MultiplierEvent>(event);
            if (boost == nullptr)
                continue;
            const auto multiplier = static_cast<int32_t>(boost->multiplier);
            for (const std::string& productId : boost->specificProductIDs)
            {
                if (productId == "none" && !adMarked)
                {
                    for (const SItemCostData* candidate : tileItems)
                    {
                        if (candidate->m_PurchaseType != "Ad")
                            continue;
                        const uint32_t kind = grantsMedallions(candidate) ? 6u : grantsEnergy(candidate) ? 5u : 0u;
                        if (kind == 0)
                            continue;
                        tile->AttachMultiplierSash(kind, textures, fonts, multiplier, false);
                        adMarked = true;
                        break;
                    }
                }
                if (listed(productId) != nullptr)
                {
                    tile->AttachMultiplierSash(5, textures, fonts, multiplier, false);
                    tile->AttachMultiplierSash(6, textures, fonts, multiplier, false);
                    adMarked = true;
                }
            }
        }
        // 3 and 4. Energy and medallion boosts.
        auto boostTile = [&](const CSpecialEvents::EventList& boosts, uint32_t kind, auto grants)
        {
            bool marked = false;
            for (const CSpecialEvents::SpecialEvent* event : boosts)
            {
                const auto* boost = GameEvent<CVornixSpecialEvents::MultiplierEvent>(event);
                if (boost == nullptr)
                    continue;
                const auto multiplier = static_cast<int32_t>(boost->multiplier);
                for (const std::string& productId : boost->specificProductIDs)
                {
                    if (productId == "none" && !marked)
                    {
                        const auto first = std::find_if(tileItems.begin(), tileItems.end(), grants);
                        if (first != tileItems.end())
                        {
                            tile->AttachMultiplierSash(kind, textures, fonts, multiplier, clubMember);
                            marked = true;
                        }
                    }
                    if (listed(productId) != nullptr)
                    {
                        tile->AttachMultiplierSash(kind, textures, fonts, multiplier, clubMember);
                        marked = true;
                    }
                }
            }
        };
        boostTile(energyBoosts, CShopCategoryDisplayItem::SASH_ENERGY, grantsEnergy);
        boostTile(medallionBoosts, CShopCategoryDisplayItem::SASH_MEDALLIONS, grantsMedallions);
    }
}

void CStoreScreen::RefreshPurchasedItems()
{
    // 1. The tiles with their sashes.
    RefreshCategories(true);
    // 2. The wins left on the experience multipliers.
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (catalogue == nullptr || profile == nullptr || m_pShopDisplayList == nullptr)
        return;
    for (const SItemCostData& item : catalogue->m_Items)
    {
        if (item.m_UnlockType != "PowerXP_Multiplier")
            continue;
        CShopDisplayItem* card = m_pShopDisplayList->GetShopItem(item.m_ProductID);
        if (card == nullptr)
            continue;
        if (item.m_ProductID.find("X10") != std::string::npos)
            card->SetCount(profile->PowerTrees.GetRemainingWinsForMultipliers(10));
        else if (item.m_ProductID.find("X3") != std::string::npos)
            card->SetCount(profile->PowerTrees.GetRemainingWinsForMultipliers(3));
    }
}

void CStoreScreen::RemoveClubAccessCategory()
{
    if (m_pCategoryList != nullptr)
    {
        for (CUIListItem* item : m_pCategoryList->GetItems())
        {
            auto* tile = dynamic_cast<CShopCategoryDisplayItem*>(item);
            if (tile != nullptr && tile->GetCategory() != nullptr &&
                tile->GetCategory()->m_CategoryId == kClubAccessCategory)
            {
                m_pCategoryList->DeleteItem(tile, true);
                break;
            }
        }
    }
    const auto found =
        std::find_if(m_Categories.begin(), m_Categories.end(),
                     [](const SStoreCategory& category) { return category.m_CategoryId == kClubAccessCategory; });
    if (found != m_Categories.end())
        m_Categories.erase(found);
}

void CStoreScreen::CheckClubMembership()
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool member = profile != nullptr && profile->HasCurrentClubRoomMembership();
    if (member == m_bClubMember)
        return;
    // 1. The store is rebuilt for the new membership, without the club's offer tile.
    m_bClubMember = member;
    RebuildShopItemCostData();
    RefreshPurchasedItems();
    RemoveClubAccessCategory();
    // 2. The category page comes back.
    if (IsItemsPageShown())
        ShowCategories();
    // 3. The club starter pack's card shows whether it is owned.
    const C_AdHandler* ads = m_pGamePointers->m_pAdHandler;
    const std::string starterPack = ads != nullptr ? ads->m_sClubStarterPackProductId : "ClubStarterPack";
    CShopDisplayItem* card = m_pShopDisplayList != nullptr ? m_pShopDisplayList->GetShopItem(starterPack) : nullptr;
    if (card == nullptr)
        return;
    const bool owned = IsOwned(starterPack);
    if (card->m_pFlipCard != nullptr)
        card->m_pFlipCard->Flip(owned ? 1 : 0);
    card->SetPurchased(owned);
    if (owned)
        card->PlayFlare();
}

void CStoreScreen::UpdateLimitedTimeBanner()
{
    if (m_pLimitedTimeBanner == nullptr)
        return;
    // The card at the row's index; none on the category page or before the row has a centre.
    const int index = m_pShopDisplayList != nullptr ? m_pShopDisplayList->GetCurrentItem() : -1;
    const auto* card = IsItemsPageShown() && index >= 0 && index < m_pShopDisplayList->GetItemCount()
                           ? dynamic_cast<const CShopDisplayItem*>(m_pShopDisplayList->GetItems()[index])
                           : nullptr;
    const SItemCostData* item = card != nullptr ? card->GetItemData() : nullptr;
    if (item == nullptr)
    {
        m_pLimitedTimeBanner->SetAlpha(0.0f);
        return;
    }
    const CPremiumItemsManager* catalogue = m_pGamePointers->m_pPremiumItemsManager;
    CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    const CLoc* loc = m_pGamePointers->m_pLoc;
    auto duration = [loc](int64_t seconds)
    {
        const auto clamped = static_cast<int>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
        return loc != nullptr ? loc->GetDurationDisplayFull(clamped, true, 2) : std::to_string(clamped);
    };
    // 4. Shown in full while centred, fading over 25 points either side.
    auto show = [&](const std::string& text)
    {
        m_pLimitedTimeBanner->SetText(text);
        const float halfWidth = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()) * 0.5f;
        const float distance = std::fabs(card->GetXYConcat().x - halfWidth);
        m_pLimitedTimeBanner->SetAlpha(1.0f - std::min(kBannerFadePoints, distance) / kBannerFadePoints);
    };

    // 1. When the item's offer or sale ends.
    uint64_t end = 0;
    if (catalogue != nullptr)
        end = item->m_IsLimitedEdition ? catalogue->GetTimeEndOfLimitedTimeItem(item->m_ProductID)
                                       : catalogue->GetTimeEndOfItemSale(item->m_ProductID);
    const bool owned = IsOwned(item->m_ProductID);

    // 2. An offer that lasts some days from the first time the player saw it.
    if (item->m_TimeLimit != 0 && !owned && profile != nullptr)
    {
        const int64_t now = BRManager::GetTimeMS() / 1000;
        int64_t firstSeen = profile->GetTimeLimitItemFirstSeen(item->m_ProductID);
        if (firstSeen == 0)
        {
            firstSeen = now;
            profile->SetTimeLimitItemFirstSeen(item->m_ProductID, now);
            profile->Save(m_pGamePointers->m_pFileIO, nullptr);
        }
        int64_t remaining = firstSeen + int64_t{item->m_TimeLimit} * kSecondsPerDay - now;
        const char* format = "Limited Time : %s";
        if (end != 0 && static_cast<int64_t>(end / 1000) - now < remaining)
        {
            remaining = static_cast<int64_t>(end / 1000) - now;
            format = "Limited Time Offer : %s";
        }
        show(remaining < 0 ? std::string("LAST CHANCE!") : StringHelper::Format(format, duration(remaining).c_str()));
        return;
    }
    // 3. A sale or a limited-edition item.
    if (end != 0 && !owned)
    {
        const int64_t remaining = static_cast<int64_t>(end) - BRManager::GetTimeMS();
        show(remaining > 0 ? StringHelper::Format("Limited Time Offer : %s", duration(remaining / 1000).c_str())
                           : std::string());
        return;
    }
    // 5. Nothing counts down.
    m_pLimitedTimeBanner->SetAlpha(0.0f);
}

namespace
{
const CScreenRegistration kStoreScreenRegistration("StoreScreen", MakeScreen<CStoreScreen>);
} // namespace
