#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Events/NewItemsNotificationUpdated.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Objects/UI/TowerShopItem.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr int kTowerShopTierCount = 4;
constexpr unsigned int kTowerShopAnalyticsDestination = 2;
// Shop towers: bits 1 to 22, and 33 and 34 (the one-use towers). The test tower (bit 0), the
// track items and the powers are never sold here.
constexpr unsigned long long kFirstShopTower = 2, kLastLowShopTower = (1ull << 23) - 1;
constexpr unsigned long long kFirstHighShopTower = (1ull << 32) + 1, kLastHighShopTower = 1ull << 34;
constexpr int kTowerShopNewItemCategories = 5;
constexpr const char* kTowerShopTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kTowerShopMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr float kTowerShopCardStep = 200.0f;
constexpr float kTowerShopRowHeight = 280.0f;

bool IsTowerShopTower(unsigned long long type)
{
    return (type >= kFirstShopTower && type <= kLastLowShopTower) ||
           (type >= kFirstHighShopTower && type <= kLastHighShopTower);
}

// The cost entry of a tier: tiers 1 and 2 share the first.
const std::pair<uint32_t, uint32_t>* TowerShopCostEntry(const STowerInfo* tower, unsigned int tier)
{
    if (tower == nullptr)
        return nullptr;
    const auto& costs = tower->upgradeGateways[0];
    const size_t entry = tier >= 3 ? tier - 1 : 0;
    return entry < costs.size() ? &costs[entry] : nullptr;
}

bool IsEmptyTowerShopCostEntry(const STowerInfo* tower, size_t index)
{
    const auto& costs = tower->upgradeGateways[0];
    return index >= costs.size() || (costs[index].first == 0 && costs[index].second == 0);
}

const STowerUnlock* FindTowerShopUnlockRow(unsigned long long type)
{
    for (const STowerUnlock& row : tower_unlocks)
    {
        if (row.towerType == type)
            return &row;
    }
    return nullptr;
}
} // namespace

CTowersShopScreen::CTowersShopScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("TowersShopScreen", pointers) {}

CTowersShopScreen::~CTowersShopScreen()
{
    // The nodes are the scene tree's: a root that was never uninitialised still frees them.
    if (m_pRoot)
        m_pRoot->DeleteChildren();
}

void CTowersShopScreen::Init(IScreenData* data)
{
    // 1. The screen data.
    CQuibsBaseScreen::Init(data);
    if (const auto* shop = dynamic_cast<const STowersShopScreenData*>(data))
        m_Data = *shop;

    // 2. The focus, with a product resolved to its tower.
    const std::string focus =
        ResolveFocus(m_Data.m_sTower, m_pGamePointers ? m_pGamePointers->m_pPremiumItemsManager : nullptr);

    // 3. The row in the server's order.
    m_Towers.clear();
    if (CTowerFactory* towers = Towers())
    {
        nlohmann::json settings = nlohmann::json::object();
        if (const BRSKUSettings* sku = BRSKUSettings::GetInstance())
            settings = sku->GetData();
        // Until settings are downloaded the game runs on its fallback settings, which carry the
        // shop's order as well.
        const auto* game = m_pGamePointers ? dynamic_cast<const CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr;
        if ((!settings.is_object() || settings.empty()) && game != nullptr)
            settings = game->GetServerSettingsDocument();
        m_Towers = ListedTowers(ReadTowerShopOrder(settings, *towers), *towers);
    }
    const int focusIndex = FindFocusIndex(m_Towers, focus);
    CentreOn(m_Towers.empty() ? -1 : std::max(focusIndex, 0));

    // 4. What it draws with, the root at the screen's centre and the row of cards.
    for (const char* font : {"vudadure_20", "vudadure_24", "vudadure_22_black_stroke", "vudadure_30_grey_stroke",
                             kTowerShopTitleFont, "vudadure_22_grey_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "shared_screen", "lobby_screen", "basic_avatars",
                              "towers_almanac_upgrades", "shop_towers", "shop_currency"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    const auto* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth.load());
    const float height = static_cast<float>(globals->screenHeight.load());
    m_pRoot = std::make_unique<CBasePositionableObject>();
    m_pRoot->SetXY(width * 0.5f, height * 0.5f);
    m_pCardsRoot = new CBasePositionableObject();
    m_pCardsRoot->SetXY(0.0f, -15.0f);
    m_pRoot->AddChild(m_pCardsRoot);
    CreateTowerScroller(focusIndex);

    // 7. Home, or back to where the shop was opened from, at the bottom-left corner.
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    SCompoundSprite* homeLayout =
        textures != nullptr
            ? textures->LoadCompound(kTowerShopMenuFolder,
                                     GetHomeLabel() == "HOME" ? "home_button.json" : "back_button.json", true)
            : nullptr;
    m_pHomeButton = new CFlashingButton(m_pInput, "Home", CVec2(), homeLayout, true, "TAP");
    m_pHomeButton->SetXY(std::round(m_pHomeButton->GetW() * m_pHomeButton->GetScale().x - width * 0.5f + 5.0f),
                         std::round(height * 0.5f - m_pHomeButton->GetH() * m_pHomeButton->GetScale().y + 2.0f));
    m_pHomeButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    auto* homeLabel = new CTextObject(CVec2(22.0f, 5.0f), FontNamed(kTowerShopTitleFont), GetHomeLabel());
    homeLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pHomeButton->AddChild(homeLabel);
    m_pRoot->AddChild(m_pHomeButton);
}

void CTowersShopScreen::Show()
{
    CQuibsBaseScreen::Show();
    CEventManager::SendEvent(m_pEventManager, new CHideTitleEvent());
    CEventManager::SendEvent(m_pEventManager, new CHideEarnMedallionsEvent());
    CEventManager::SendEvent(m_pEventManager, new CHideEarnEnergyEvent());
}

void CTowersShopScreen::Uninit()
{
    m_pPendingButton = nullptr;
    m_pHomeButton = nullptr;
    m_pTowerScroller = nullptr;
    m_pCardsRoot = nullptr;
    if (m_pRoot)
        m_pRoot->DeleteChildren();
    m_pRoot.reset();
    CQuibsBaseScreen::Uninit();
}

void CTowersShopScreen::Process(const SGameTime& time)
{
    if (m_pRoot)
        m_pRoot->Process_r(time);
    // A card that reached the centre shows what is new on it.
    if (m_pTowerScroller != nullptr && !m_pTowerScroller->IsDragging())
    {
        const int centred = m_pTowerScroller->GetCurrentItem();
        if (centred >= 0 && centred != m_iCentreIndex)
            CentreOn(centred);
    }
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
}

void CTowersShopScreen::Input(const SGameTime& time)
{
    if (m_pPendingButton != nullptr)
        return;
    InputAll(time);
    if (m_pTowerScroller != nullptr)
        m_pTowerScroller->Input(time);
}

void CTowersShopScreen::Draw()
{
    if (m_pRoot)
        m_pRoot->Draw(true);
}

void CTowersShopScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr || m_pPendingButton != nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button);
}

void CTowersShopScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "Home")
    {
        CloseToMenu();
        return;
    }
    if (name == "ConfirmYes")
    {
        OpenStoreForMedallions();
        return;
    }
    // A card still playing its refresh takes no second purchase.
    CTowerShopItem* item = ItemAbove(dynamic_cast<CBasePositionableObject*>(button));
    if (item == nullptr || item->m_eRefreshState != CTowerShopItem::REFRESH_IDLE)
        return;
    if (name == "BuyLarge")
        BuyUpgradeTier(item);
    else if (name == "BuyOneUse")
        BuyOneUseTower(item);
}

// --- On screen ---

CTowerShopItem* CTowersShopScreen::ItemAbove(CBasePositionableObject* node)
{
    for (CBasePositionableObject* at = node; at != nullptr; at = at->GetParent())
    {
        if (auto* item = dynamic_cast<CTowerShopItem*>(at))
            return item;
    }
    return nullptr;
}

std::shared_ptr<CFont> CTowersShopScreen::FontNamed(const std::string& name) const
{
    return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : nullptr;
}

CTowerShopItem* CTowersShopScreen::GetTowerItem(int index) const
{
    if (m_pTowerScroller == nullptr || index < 0 || index >= m_pTowerScroller->GetItemCount())
        return nullptr;
    return dynamic_cast<CTowerShopItem*>(m_pTowerScroller->GetItem(index));
}

void CTowersShopScreen::CreateTowerScroller(int focusIndex)
{
    // 1. A row a card apart, settling on whole cards.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    m_pTowerScroller = new CDynamicScroller(this, CVec2(), CVec2(width, kTowerShopRowHeight));
    m_pTowerScroller->m_vStep = CVec2(kTowerShopCardStep, 0.0f);
    m_pTowerScroller->m_fStepLength = kTowerShopCardStep;
    m_pTowerScroller->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 0.5f);
    m_pTowerScroller->m_bSnapToItems = true;
    m_pTowerScroller->m_bMomentumEnabled = true;
    m_pCardsRoot->AddChild(m_pTowerScroller);
    // 3. A card per listed tower.
    CTowerFactory* towers = Towers();
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    for (const unsigned long long type : m_Towers)
    {
        STowerInfo* info = towers != nullptr ? towers->GetTowerInfo(type) : nullptr;
        auto* item = new CTowerShopItem(type, info, nullptr, textures, transitions, m_pGamePointers);
        item->m_OnRefresh = [this](CTowerShopItem* refreshed) { OnCardRefresh(refreshed); };
        BuildTowerFace(item);
        m_pTowerScroller->AddItem(item);
    }
    // 4. The focused card at the centre.
    m_pTowerScroller->SetScroll(focusIndex >= 1 ? -static_cast<float>(focusIndex) : 0.0f);
}

void CTowersShopScreen::BuildTowerFace(CTowerShopItem* item)
{
    if (item == nullptr)
        return;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const std::string& name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };
    const STowerInfo* tower = item->m_pTowerInfo;
    const std::string typeName = TypeName(item->m_TowerType);
    CTowerFactory* towers = Towers();
    const std::string displayName =
        towers != nullptr ? towers->FlagToString(CTowerFactory::eCategory_DisplayName, item->m_TowerType) : typeName;
    item->m_Panels.clear();
    item->m_TitleLetters.clear();
    item->m_LitCells.clear();
    item->m_pCellRecess = nullptr;
    item->m_pFlare = nullptr;

    // The card, the tower's picture and its name.
    item->AddChild(new CSprite(CVec2(), frame("shop_towers", "tower_card"), false));
    std::string iconName = typeName;
    std::transform(iconName.begin(), iconName.end(), iconName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    SSpriteInfo* icon = frame("shop_towers", iconName + "_icon");
    item->AddChild(
        new CSprite(CVec2(0.0f, -62.0f), icon != nullptr ? icon : frame("shop_towers", "icon_generic_tower"), false));
    auto* name = new CTextObject(CVec2(0.0f, -112.0f), FontNamed("vudadure_30_grey_stroke"), displayName);
    name->SetScale(0.8f, 0.8f);
    item->AddChild(name);

    // The tier title, and the offer or what the player waits for.
    auto* titlePanel = new CBasePositionableObject();
    auto* lowerPanel = new CBasePositionableObject();
    lowerPanel->SetXY(0.0f, 40.0f);
    item->AddChild(titlePanel);
    item->AddChild(lowerPanel);
    item->m_Panels = {lowerPanel, titlePanel};
    const bool oneUse = tower != nullptr && tower->upgradeNames[0].empty();
    std::string title, offer, wait, buttonName;
    uint32_t price = 0, requirement = 0;
    if (oneUse)
    {
        const CPlayerProfileV1* profile = Profile();
        title = StringHelper::Format(
            "owned: %i", profile != nullptr ? static_cast<int>(profile->GetInventoryTowerCount(item->m_TowerType)) : 0);
        offer = "Get one more?";
        price = GetUpgradeMedallionCost(tower, 1);
        buttonName = "BuyOneUse";
    }
    else
    {
        const SFaceTexts face = DescribeTowerFace(tower, -1);
        title = face.m_sTitle;
        offer = face.m_sOffer;
        wait = face.m_sWait;
        price = face.m_uPrice;
        requirement = face.m_uRequirement;
        buttonName = "BuyLarge";
    }
    auto* titleText = new CTextObject(CVec2(0.0f, -10.0f), FontNamed(kTowerShopTitleFont), title);
    titlePanel->AddChild(titleText);
    if (!offer.empty())
    {
        lowerPanel->AddChild(new CTextObject(CVec2(), FontNamed("vudadure_20"), offer));
        auto* buy = new CSpriteChangeButton(m_pInput, buttonName, CVec2(0.0f, 40.0f),
                                            frame("lobby_screen", "unlock_button_large"),
                                            frame("lobby_screen", "unlock_button_large_pressed"), nullptr, "TAP", true);
        buy->SetScale(0.8f, 0.8f);
        buy->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        buy->AddChild(new CTextObject(CVec2(0.0f, -14.0f), FontNamed(kTowerShopTitleFont),
                                      StringHelper::Format("%u", static_cast<unsigned>(price))));
        lowerPanel->AddChild(buy);
        return;
    }
    lowerPanel->AddChild(new CTextObject(CVec2(), FontNamed("vudadure_20"), wait));
    if (requirement > 0)
        lowerPanel->AddChild(new CTextObject(CVec2(0.0f, 28.0f), FontNamed("vudadure_30_grey_stroke"),
                                             StringHelper::Format("%u", static_cast<unsigned>(requirement))));
}

void CTowersShopScreen::OnCardRefresh(CTowerShopItem* item)
{
    if (item == nullptr)
        return;
    item->DeleteChildren();
    BuildTowerFace(item);
    C_GameSFXManager::PlayFromEnum(SFX_TOWER_LEVEL_UP);
}

bool CTowersShopScreen::HandleBackButton()
{
    CloseToMenu();
    return true;
}

// --- Leaving ---

void CTowersShopScreen::CloseToMenu()
{
    m_sExitTarget = "Home";
    Close();
}

bool CTowersShopScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (name != "StoreScreen")
        return false;
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    m_sExitTarget = "Store";
    Close();
    return true;
}

void CTowersShopScreen::Close()
{
    Leave();
}

void CTowersShopScreen::ReturnMainMenu(CMainMenuScreen& menu, const std::string& returnMenu)
{
    if (returnMenu.empty())
    {
        menu.ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
        return;
    }
    menu.m_sPendingHitButton = returnMenu;
    menu.ChangeState(returnMenu == "PowersTowersQuibsMenu" ? CMainMenuScreen::eMM_ReturnToPendingSubMenu
                                                           : CMainMenuScreen::eMM_OpenPendingScreen);
}

void CTowersShopScreen::Leave()
{
    CBaseScreen* parent = GetParent();
    // The store opens over the shop, which stays loaded underneath.
    if (m_sExitTarget == "Store")
    {
        CQuibsBaseScreen* store =
            GetScreenForParadigm(m_sPendingScreenName, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
        if (store != nullptr && parent != nullptr)
            parent->Load(store, m_pPendingScreenData.get(), -1.0f, 0);
        m_pPendingScreenData.reset();
        return;
    }
    if (m_sExitTarget == "Home" && parent != nullptr)
    {
        // Opened from the deck editor, which waits hidden for the shop to close.
        if (m_Data.m_sReturnScreen == "BattleCardDeckScreen")
        {
            if (auto* editor = parent->GetScreenRecursive<CBattleCardDeckScreen>("BattleCardDeckScreen"))
                editor->ReShow();
        }
        else if (auto* menu = dynamic_cast<CMainMenuScreen*>(parent))
        {
            ReturnMainMenu(*menu, m_Data.m_sReturnSubMenu);
        }
    }
    Unload(this);
}

// --- The row ---

std::vector<unsigned long long> CTowersShopScreen::ReadTowerShopOrder(const nlohmann::json& settings,
                                                                      CTowerFactory& towers)
{
    std::vector<unsigned long long> order;
    try
    {
        if (!settings.is_object() || !settings.contains("settings"))
            return order;
        const nlohmann::json& block = settings.at("settings");
        if (!block.is_object() || !block.contains("shop_settings"))
            return order;
        const nlohmann::json& shop = block.at("shop_settings");
        if (!shop.is_object() || !shop.contains("towerShopOrder"))
            return order;
        for (const nlohmann::json& name : shop.at("towerShopOrder"))
        {
            const unsigned long long type =
                towers.StringToFlag(CTowerFactory::eCategory_TowerType, name.get<std::string>());
            if (IsTowerShopTower(type))
                order.push_back(type);
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("TowerShopScreen::ERROR parsing SKU : %s ", error.what());
    }
    return order;
}

std::vector<unsigned long long> CTowersShopScreen::ListedTowers(const std::vector<unsigned long long>& order,
                                                                CTowerFactory& towers)
{
    std::vector<unsigned long long> listed;
    for (const unsigned long long type : order)
    {
        // A shop tower the game ships no definition of has no card to show.
        if (towers.GetTowerInfo(type) == nullptr)
        {
            LOG_ERROR("TowerShopScreen: no definition of %s, left out of the shop",
                      towers.FlagToString(CTowerFactory::eCategory_TowerType, type).c_str());
            continue;
        }
        listed.push_back(type);
    }
    return listed;
}

std::string CTowersShopScreen::ResolveFocus(const std::string& focus, const CPremiumItemsManager* catalogue)
{
    static const std::string kAuto = "AUTO:";
    if (focus.rfind(kAuto, 0) != 0)
        return focus;
    const std::string product = focus.substr(kAuto.size());
    if (catalogue == nullptr || !catalogue->HasItemCostDataByProductId(product))
        return product;
    const SItemCostData item = catalogue->GetItemCostDataByProductId(product, false);
    return item.m_TowerType.empty() ? product : item.m_TowerType;
}

int CTowersShopScreen::FindFocusIndex(const std::vector<unsigned long long>& towers, const std::string& focus) const
{
    const CPlayerProfileV1* profile = Profile();
    int index = -1;
    for (size_t k = 0; k < towers.size(); ++k)
    {
        const std::string name = TypeName(towers[k]);
        if (focus.empty())
        {
            if (index != -1 || profile == nullptr)
                continue;
            for (int category = 0; category < kTowerShopNewItemCategories; ++category)
            {
                if (profile->HasNewItemToView(name, category))
                {
                    index = static_cast<int>(k);
                    break;
                }
            }
        }
        else if (name == focus)
        {
            index = static_cast<int>(k);
        }
    }
    return index;
}

bool CTowersShopScreen::ClearNewItemMarks(unsigned long long towerType)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr || towerType == 0)
        return false;
    const std::string name = TypeName(towerType);
    bool cleared = false;
    for (int category = 0; category < kTowerShopNewItemCategories; ++category)
    {
        if (!profile->HasNewItemToView(name, category))
            continue;
        profile->SeenNewItem(name, category);
        cleared = true;
    }
    if (!cleared)
        return false;
    profile->Save(m_pFileIO, {});
    if (m_pEventManager)
        m_pEventManager->SendEvent(new CNewItemsNotificationUpdated());
    return true;
}

void CTowersShopScreen::CentreOn(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Towers.size()))
    {
        m_iCentreIndex = -1;
        return;
    }
    m_iCentreIndex = index;
    ClearNewItemMarks(m_Towers[static_cast<size_t>(index)]);
}

std::string CTowersShopScreen::GetHomeLabel() const
{
    return m_Data.m_sReturnSubMenu.empty() && m_Data.m_sReturnScreen.empty() ? "HOME" : "BACK";
}

// --- Tiers ---

int CTowersShopScreen::GetHighestUnlockedTier(const STowerInfo* tower) const
{
    const CPlayerProfileV1* profile = Profile();
    const unsigned long long type = TypeOf(tower);
    if (profile == nullptr || type == 0 || profile->IsTowerLocked(type))
        return 0;
    if (profile->IsTowerUpgradeLocked(type, 3))
        return 2;
    return profile->IsTowerUpgradeLocked(type, 4) ? 3 : 4;
}

int CTowersShopScreen::GetHighestAvailableTier(const STowerInfo* tower) const
{
    const CPlayerProfileV1* profile = Profile();
    const unsigned long long type = TypeOf(tower);
    if (profile == nullptr || type == 0 || profile->IsTowerLocked(type))
        return 0;
    if (!HasRequiredBattleScore(tower, 3))
        return 2;
    return HasRequiredBattleScore(tower, 4) ? 4 : 3;
}

bool CTowersShopScreen::HasRequiredBattleScore(const STowerInfo* tower, unsigned int tier) const
{
    const CPlayerProfileV1* profile = Profile();
    if (tower == nullptr || profile == nullptr)
        return false;
    return profile->BattleScore >= GetUpgradeBattleScoreCost(tower, tier);
}

uint32_t CTowersShopScreen::GetUpgradeBattleScoreCost(const STowerInfo* tower, unsigned int tier)
{
    const auto* entry = TowerShopCostEntry(tower, tier);
    return entry != nullptr ? entry->first : 0;
}

uint32_t CTowersShopScreen::GetUpgradeMedallionCost(const STowerInfo* tower, unsigned int tier)
{
    const auto* entry = TowerShopCostEntry(tower, tier);
    return entry != nullptr ? entry->second : 0;
}

// --- Card texts ---

CTowersShopScreen::SFaceTexts CTowersShopScreen::DescribeTowerFace(const STowerInfo* tower, int unlockedTier) const
{
    SFaceTexts face;
    const CPlayerProfileV1* profile = Profile();
    if (tower == nullptr || profile == nullptr)
        return face;
    const int u = unlockedTier < 0 ? GetHighestUnlockedTier(tower) : std::min(unlockedTier, kTowerShopTierCount);
    if (u != 0)
    {
        face.m_sTitle = StringHelper::Format("TIER %d", u);
        if (u == kTowerShopTierCount)
            face.m_sOffer.clear(), face.m_sWait = "FULLY UPGRADED!";
        else if (u < GetHighestAvailableTier(tower))
        {
            face.m_sOffer = StringHelper::Format("Get Tier %d upgrades?", u + 1);
            face.m_uPrice = GetUpgradeMedallionCost(tower, static_cast<unsigned>(u + 1));
        }
        else
        {
            face.m_sWait = "Next tier unlocks at:";
            face.m_uRequirement = GetUpgradeBattleScoreCost(tower, static_cast<unsigned>(u + 1));
        }
        return face;
    }
    if (profile->BattleScore < GetUpgradeBattleScoreCost(tower, 1))
    {
        face.m_sTitle = "Tower\nLocked!";
        face.m_sWait = "Tower unlocks at:";
        face.m_uRequirement = GetUpgradeBattleScoreCost(tower, 1);
        return face;
    }
    const auto& costs = tower->upgradeGateways[0];
    const size_t filled = static_cast<size_t>(std::count_if(
        costs.begin(), costs.end(), [](const auto& entry) { return entry.first != 0 || entry.second != 0; }));
    face.m_sTitle = "Tower\nAvailable!";
    face.m_sOffer = filled == 1 ? "Get all Tiers?" : "Get Tier 1 & 2 upgrades?";
    face.m_uPrice = GetUpgradeMedallionCost(tower, 1);
    return face;
}

SPremiumButtonOffer CTowersShopScreen::DescribePremiumOffer(unsigned long long towerType, int storeAvailability) const
{
    SPremiumButtonOffer offer;
    const CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return offer;
    // 1. The first locked tier; only asked while the store is online.
    int n = kTowerShopTierCount + 1;
    if (towerType != 0 && storeAvailability == 4)
    {
        for (int tier = 0; tier <= kTowerShopTierCount; ++tier)
        {
            if (profile->IsTowerUpgradeLocked(towerType, static_cast<uint32_t>(tier)))
            {
                n = tier;
                offer.m_bSlideIn = true;
                break;
            }
        }
    }
    // 2. A tower the store does not sell has nothing to offer.
    const STowerUnlock* row = FindTowerShopUnlockRow(towerType);
    if (row == nullptr)
    {
        offer.m_bSlideIn = false;
        return offer;
    }
    // 3. What is sold.
    if (n > 2)
    {
        offer.m_sProductId = row->productIds[1];
        offer.m_sLabel = n == 3 ? "Unlock Tiers 3 & 4 Now" : "Unlock Tier 4 Now";
    }
    else
    {
        offer.m_sProductId = row->productIds[0];
        offer.m_sLabel = "Unlock All Tiers Now";
    }
    return offer;
}

// --- Purchases ---

bool CTowersShopScreen::BuyUpgradeTier(CTowerShopItem* item)
{
    CPlayerProfileV1* live = Profile();
    if (item == nullptr || item->m_pTowerInfo == nullptr || live == nullptr)
        return false;
    // 1. The tier to buy.
    const STowerInfo* tower = item->m_pTowerInfo;
    const unsigned long long type = item->m_TowerType;
    const int current = GetHighestUnlockedTier(tower);
    int t = current + 1;
    // 2. Nothing above the last tier.
    if (t > kTowerShopTierCount)
    {
        LOG_ERROR("Trying to upgrade a tower above max level!");
        item->RefreshOut();
        return false;
    }
    // 3. Every check comes before the first change, so the purchase takes effect as a whole on the
    // live record (no working copy written back over it).
    CPlayerProfileV1& profile = *live;
    const bool wasLocked = profile.IsTowerLocked(type);
    // 4. The battle score first.
    if (!HasRequiredBattleScore(tower, static_cast<unsigned>(t)))
    {
        CommitPurchase(false);
        return false;
    }
    // 5. The price.
    const uint32_t cost = GetUpgradeMedallionCost(tower, static_cast<unsigned>(t));
    if (profile.Medallions < cost)
    {
        OpenNotEnoughMedallions();
        CommitPurchase(false);
        return false;
    }
    // 6. Spend.
    const std::string name = TypeName(type);
    profile.SpendMedallions(cost, StringHelper::Format("Unlock %s Tier %d", name.c_str(), t));
    // 7. Analytics.
    REZodedudadData event("medallionPurchase");
    event.AddPair("item_name", StringHelper::Format("%sTier%d", name.c_str(), t))
        .AddPair("medallions", static_cast<int>(cost))
        .AddPair("current_energy", static_cast<int>(profile.m_uEnergy))
        .AddPair("max_energy", 0);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, kTowerShopAnalyticsDestination);
    // 8. The battle cards the tier brings, and the tower itself.
    if (CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr)
    {
        for (const std::string& card : cards->GetCardsUnlockedByTower(type, static_cast<unsigned>(std::max(t, 2))))
        {
            profile.SetNewCard(card, true);
            profile.SetCardUnlockedPopupSeen(card);
        }
    }
    if (wasLocked)
        profile.UnlockTower(type, true);
    // 9. The tier, and every following tier that costs nothing.
    profile.UnlockTowerUpgrade(type, static_cast<uint32_t>(t));
    while (t + 1 <= kTowerShopTierCount && IsEmptyTowerShopCostEntry(tower, static_cast<size_t>(t)))
    {
        ++t;
        profile.UnlockTowerUpgrade(type, static_cast<uint32_t>(t));
    }
    // 10. The card plays its refresh, which rebuilds its face.
    item->RefreshOut();
    // 11. Commit.
    CommitPurchase(true);
    return true;
}

bool CTowersShopScreen::BuyOneUseTower(CTowerShopItem* item)
{
    CPlayerProfileV1* live = Profile();
    if (item == nullptr || item->m_pTowerInfo == nullptr || live == nullptr)
        return false;
    // 1. The price of one copy; checked before anything changes.
    CPlayerProfileV1& profile = *live;
    const uint32_t cost = GetUpgradeMedallionCost(item->m_pTowerInfo, 1);
    // 2. Too few medallions.
    if (profile.Medallions < cost)
    {
        OpenNotEnoughMedallions();
        CommitPurchase(false);
        return false;
    }
    // 3. Spend and add the copy.
    const std::string name = TypeName(item->m_TowerType);
    profile.SpendMedallions(cost, StringHelper::Format("Unlock One Use Tower %s", name.c_str()));
    REZodedudadData event("medallionPurchase");
    event.AddPair("item_name", name)
        .AddPair("medallions", static_cast<int>(cost))
        .AddPair("current_energy", static_cast<int>(profile.m_uEnergy))
        .AddPair("max_energy", 0);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, kTowerShopAnalyticsDestination);
    profile.AddInventoryTower(item->m_TowerType);
    item->RefreshOut();
    // 4. Commit.
    CommitPurchase(true);
    return true;
}

void CTowersShopScreen::OpenStoreForMedallions()
{
    auto* data = new SStoreScreenData();
    data->m_sReturnScreen = GetName();
    data->m_TagFilter[0] = 8;
    data->m_TagFilter[1] = 2048;
    data->m_TagFilter[2] = 0;
    if (const CPremiumItemsManager* catalogue = m_pGamePointers ? m_pGamePointers->m_pPremiumItemsManager : nullptr)
        data->m_Items = catalogue->GetLandingItems("BuyMoreMedallions");
    if (!CloseToScreen("StoreScreen", data))
        delete data;
}

// --- Helpers ---

CPlayerProfileV1* CTowersShopScreen::Profile() const
{
    return m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

CTowerFactory* CTowersShopScreen::Towers() const
{
    return m_pGamePointers ? m_pGamePointers->m_pTowerFactory : nullptr;
}

std::string CTowersShopScreen::TypeName(unsigned long long type) const
{
    CTowerFactory* towers = Towers();
    return towers != nullptr ? towers->FlagToString(CTowerFactory::eCategory_TowerType, type) : std::string();
}

unsigned long long CTowersShopScreen::TypeOf(const STowerInfo* tower) const
{
    return tower != nullptr && tower->prototype != nullptr ? tower->prototype->m_TowerType : 0;
}

void CTowersShopScreen::OpenNotEnoughMedallions()
{
    m_pConfirmation = std::make_unique<SConfirmationScreenData>(
        this, nullptr, "NOT ENOUGH MEDALLIONS!",
        "You do not have enough medallions to unlock this item...\n\nGet more Medallions?");
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    if (root == this)
        return;
    if (CQuibsBaseScreen* popup =
            GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        root->Load(popup, m_pConfirmation.get(), -10.0f, 0);
}

void CTowersShopScreen::CommitPurchase(bool spent)
{
    CPlayerProfileV1* live = Profile();
    live->Save(m_pFileIO, {});
    live->TestAchievementProgress(m_pGamePointers->m_pAchievementInterface, nullptr);
    // Raised once the purchase is in the live profile, so the display reads the new balance.
    if (spent && m_pEventManager)
        m_pEventManager->SendEvent(new CMedallionsUpdated(live->Medallions));
}
