#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_IncompatibleTypeException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kDecalShopListFile = "Assets/JSON/decals.json";
constexpr const char* kDecalShopPremiumFile = "Assets/JSON/premium_items.json";
constexpr unsigned int kDecalShopAnalyticsDestination = 2;

SDecalShopEntry ReadDecalShopEntry(const nlohmann::json& value)
{
    if (!value.is_object())
        throw JSON_IncompatibleTypeException("Decals", "object");
    SDecalShopEntry entry;
    JSON_PropertyReader reader;
    reader.m_pObject = value.get_ptr<const JSONObject*>();
    reader.m_bOptional = false;
    unsigned long long cost = 0, battleScore = 0;
    reader.Read(entry.m_Name, "Name");
    reader.Read(entry.m_DisplayName, "DisplayName");
    reader.ReadNonNegative(cost, "Cost");
    reader.m_bOptional = true;
    reader.ReadNonNegative(battleScore, "BattleScore");
    reader.Read(entry.m_PurchaseID, "PurchaseID");
    reader.Read(entry.m_PackID, "PackID");
    reader.Read(entry.m_bLimitedEdition, "IsLimitedEdition");
    reader.Read(entry.m_bCanBePurchased, "CanBePurchased");
    reader.Read(entry.m_bCheckSKUForEnable, "CheckSKUForEnable");
    if (cost > UINT32_MAX || battleScore > UINT32_MAX)
        throw JSON_IncompatibleTypeException(cost > UINT32_MAX ? "Cost" : "BattleScore", "32-bit count");
    entry.m_Cost = static_cast<uint32_t>(cost);
    entry.m_BattleScore = static_cast<uint32_t>(battleScore);
    return entry;
}

} // namespace

CDecalShopScreen::CDecalShopScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("DecalShopScreen", pointers) {}

CDecalShopScreen::~CDecalShopScreen() = default;

void CDecalShopScreen::Init(IScreenData* data)
{
    // 1. The screen data.
    CQuibsBaseScreen::Init(data);
    if (const auto* shop = dynamic_cast<const SDecalShopScreenData*>(data))
        m_Data = *shop;

    // 2. The prices, then the list with its selected card.
    LoadPremiumItems();
    m_Entries.clear();
    if (m_pFileIO != nullptr)
    {
        CJSONWrapper files(m_pFileIO);
        m_Entries = ReadDecalList(nlohmann::json(files.ReadObject(kDecalShopListFile, false)), Profile(),
                                  m_pGamePointers ? m_pGamePointers->m_pPremiumItemsManager : nullptr);
    }
    int selected = -1;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].m_Name == m_Data.m_sSelectedDecal)
            selected = static_cast<int>(i);
    }
    m_iOpeningScroll = OpeningScroll(selected);

    // 3. The store's results.
    if (m_pStoreInterface)
        m_pStoreInterface->AddDelegate(this);

    // 4. The new decals have been seen.
    if (CPlayerProfileV1* profile = Profile(); profile != nullptr && profile->NewDecals)
    {
        profile->NewDecals = false;
        profile->Save(m_pFileIO, {});
    }
}

void CDecalShopScreen::Uninit()
{
    if (m_pStoreInterface)
        m_pStoreInterface->RemoveDelegate(this);
    CQuibsBaseScreen::Uninit();
}

bool CDecalShopScreen::HandleBackButton()
{
    CloseToMenu();
    return true;
}

// --- The list ---

std::vector<SDecalShopEntry> CDecalShopScreen::ReadDecalList(const nlohmann::json& file,
                                                             const CPlayerProfileV1* profile,
                                                             const CPremiumItemsManager* catalogue)
{
    std::vector<SDecalShopEntry> listed;
    try
    {
        if (!file.is_object() || !file.contains("Decals"))
            throw JSON_PropertyException("Decals", "missing");
        const nlohmann::json& decals = file.at("Decals");
        if (!decals.is_array())
            throw JSON_IncompatibleTypeException("Decals", "array");
        for (const nlohmann::json& value : decals)
        {
            const SDecalShopEntry entry = ReadDecalShopEntry(value);
            // 1. What the player owns is always listed; the rest only while it is offered.
            const bool owned = profile != nullptr && !profile->IsDecalLocked(entry.m_Name);
            if (!entry.m_bCanBePurchased && !owned)
                continue;
            if (!entry.m_PurchaseID.empty())
            {
                const bool enabled =
                    catalogue != nullptr && catalogue->IsSKUEnabledPurchaseAvailable(entry.m_PurchaseID);
                if (entry.m_bCheckSKUForEnable && !owned && !enabled)
                    continue;
            }
            else if (!entry.m_PackID.empty() && !owned)
            {
                continue;
            }
            listed.push_back(entry);
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s: %s", kDecalShopListFile, error.what());
    }
    return listed;
}

int CDecalShopScreen::OpeningScroll(int selectedIndex)
{
    // The list counts the selected card from the card before it, so the first card and no card
    // at all both open on the second.
    return -std::max(selectedIndex, 1);
}

CDecalShopScreen::eCardControl CDecalShopScreen::GetCardControl(const SDecalShopEntry& entry) const
{
    const CPlayerProfileV1* profile = Profile();
    const bool owned = profile != nullptr && !profile->IsDecalLocked(entry.m_Name);
    eCardControl control = eCardControl::MedallionBuy;
    if (!entry.m_PurchaseID.empty())
        control = FindProductByName(entry.m_PurchaseID) != nullptr ? eCardControl::StoreBuy : eCardControl::None;
    else if (profile == nullptr || profile->BattleScore < entry.m_BattleScore)
        control = eCardControl::WaitBattleScore;
    // An owned decal's button becomes its switch; a card without a button has none.
    if (owned && (control == eCardControl::StoreBuy || control == eCardControl::MedallionBuy))
        return eCardControl::Toggle;
    return control;
}

std::string CDecalShopScreen::GetToggleLabel(const SDecalShopEntry& entry) const
{
    const CPlayerProfileV1* profile = Profile();
    if (profile == nullptr || profile->IsDecalLocked(entry.m_Name))
        return std::string();
    return profile->QuibDecal == entry.m_Name ? "ON" : "OFF";
}

// --- Prices ---

std::string CDecalShopScreen::PriceWithSymbol(const std::string& price, const std::string& currencyCode)
{
    const std::string symbol = fw_get_currency_string_by_code(currencyCode);
    if (symbol.empty() || price.find(symbol) != std::string::npos)
        return price;
    return symbol + price;
}

void CDecalShopScreen::LoadPremiumItems()
{
    m_DecalPrices.clear();
    if (m_pFileIO == nullptr)
        return;
    try
    {
        CJSONWrapper files(m_pFileIO);
        const JSONObject file = files.ReadObject(kDecalShopPremiumFile, false);
        const auto items = file.find("Items");
        if (items == file.end())
            throw JSON_PropertyException("Items", "missing");
        if (!items->second.is_array())
            throw JSON_IncompatibleTypeException("Items", "array");
        for (const nlohmann::json& value : items->second)
        {
            // 1. The item's product id, its cost and what it unlocks.
            if (!value.is_object())
                throw JSON_IncompatibleTypeException("Items", "object");
            JSON_PropertyReader reader;
            reader.m_pObject = value.get_ptr<const JSONObject*>();
            std::string cost, productId, unlockType;
            reader.m_bOptional = true;
            reader.Read(cost, "Cost");
            reader.Read(unlockType, "UnlockType");
            reader.m_bOptional = false;
            reader.Read(productId, "ProductID");
            // 2. Decals only.
            if (unlockType != "Decal")
                continue;
            // 3. The store's own price, with its currency symbol.
            const SKesh5Product* row = FindProductByName(productId);
            if (row != nullptr && m_pStoreInterface != nullptr)
            {
                const SProductInfo* product = m_pStoreInterface->GetProductInfo(row->platformId);
                if (product != nullptr && !product->m_sPrice.empty())
                    cost = PriceWithSymbol(product->m_sPrice, product->m_sCurrencyCode);
            }
            // 4. Stored even when empty.
            BR_ASSERT(!cost.empty(), "Missing cost for decal");
            m_DecalPrices[productId] = cost;
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s: %s", kDecalShopPremiumFile, error.what());
    }
}

// --- Actions ---

void CDecalShopScreen::PressBuy(const SDecalShopEntry& card)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    const SDecalShopEntry* entry = &card;
    const eCardControl control = GetCardControl(*entry);
    switch (control)
    {
    case eCardControl::None:
    case eCardControl::WaitBattleScore:
        return; // the card has no button
    case eCardControl::StoreBuy:
    {
        const SKesh5Product* row = FindProductByName(entry->m_PurchaseID);
        if (row == nullptr)
            return;
        const std::string product = row->platformId;
        m_sPendingDecal = entry->m_Name;
        m_sPendingProduct = product;
        profile->AddAttemptedPurchase(product);
        if (m_pStoreInterface)
            m_pStoreInterface->BuyProduct(product, GetName(), product);
        return;
    }
    case eCardControl::MedallionBuy:
        Buy(*entry);
        return;
    case eCardControl::Toggle:
        Apply(entry->m_Name);
        return;
    }
}

bool CDecalShopScreen::Buy(const SDecalShopEntry& entry)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return false;
    // 1. Too few medallions: ask whether to get more.
    if (profile->Medallions < entry.m_Cost)
    {
        m_pConfirmation = std::make_unique<SConfirmationScreenData>(
            this, nullptr, "NOT ENOUGH MEDALLIONS!",
            "You do not have enough Medallions to unlock this item...\n\nGet more Medallions?");
        CBaseScreen* root = this;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (root != this)
        {
            if (CQuibsBaseScreen* popup = GetScreenForParadigm(
                    "ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                root->Load(popup, m_pConfirmation.get(), -10.0f, 0);
        }
        return false;
    }
    // 2. Spend, unlock and wear it.
    profile->SpendMedallions(entry.m_Cost, StringHelper::Format("Decal %s", entry.m_Name.c_str()));
    profile->UnlockDecal(entry.m_Name);
    profile->QuibDecal = entry.m_Name;
    profile->Save(m_pFileIO, {});
    profile->TestAchievementProgress(m_pGamePointers->m_pAchievementInterface, nullptr);
    // 3. Told once the purchase is in the profile.
    if (m_pEventManager)
        m_pEventManager->SendEvent(new CMedallionsUpdated(profile->Medallions));
    REZodedudadData event("medallionPurchase");
    event.AddPair("item_name", entry.m_Name)
        .AddPair("medallions", static_cast<int>(entry.m_Cost))
        .AddPair("current_energy", static_cast<int>(profile->m_uEnergy))
        .AddPair("max_energy", 0);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, kDecalShopAnalyticsDestination);
    return true;
}

void CDecalShopScreen::Apply(const std::string& decal)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    profile->QuibDecal = profile->QuibDecal == decal ? std::string() : decal;
    profile->Save(m_pFileIO, {});
}

void CDecalShopScreen::OpenStoreForMedallions()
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

// --- Profile skins ---

std::string CDecalShopScreen::SkinIdFromButton(const std::string& buttonName)
{
    const size_t underscore = buttonName.find('_');
    return underscore == std::string::npos ? std::string() : buttonName.substr(underscore + 1);
}

bool CDecalShopScreen::BuyProfileSkin(const std::string& skinId)
{
    CPlayerProfileV1* profile = Profile();
    CProfileSkinDataList* skins = m_pGamePointers ? m_pGamePointers->m_pProfileSkins : nullptr;
    const SProfileSkinInfo* skin = skins != nullptr && skins->HasInfo(skinId) ? skins->GetInfo(skinId, true) : nullptr;
    if (skin == nullptr)
    {
        BR_ASSERT(false, StringHelper::Format("NO Profile INFO FOUND FOR SKIN ID %s", skinId.c_str()).c_str());
        return false;
    }
    if (profile == nullptr)
        return false;
    // 1. Too few medallions: ask whether to get more.
    if (profile->Medallions < skin->MedallionCost)
    {
        m_pConfirmation = std::make_unique<SConfirmationScreenData>(
            this, nullptr, "NOT ENOUGH MEDALLIONS!",
            "You do not have enough medallions to unlock this item...\n\nGet more Medallions?");
        CBaseScreen* root = this;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (root != this)
        {
            if (CQuibsBaseScreen* popup = GetScreenForParadigm(
                    "ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                root->Load(popup, m_pConfirmation.get(), -10.0f, 0);
        }
        return false;
    }
    // 2. Spend, unlock and wear it; the reason keeps the text the reports know.
    profile->SpendMedallions(skin->MedallionCost, StringHelper::Format("Unlock Projectil Skin %s", skinId.c_str()));
    profile->UnlockProfileSkin(skinId);
    profile->ProfileSkin = skinId;
    profile->Save(m_pFileIO, {});
    if (m_pEventManager)
        m_pEventManager->SendEvent(new CMedallionsUpdated(profile->Medallions));
    return true;
}

void CDecalShopScreen::ToggleProfileSkin(const std::string& skinId)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    profile->ProfileSkin = profile->ProfileSkin == skinId ? std::string() : skinId;
    profile->Save(m_pFileIO, {});
}

// --- Leaving ---

void CDecalShopScreen::CloseToMenu()
{
    m_CloseTarget = "Home";
    Close();
}

bool CDecalShopScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (name != "StoreScreen")
        return false;
    m_CloseTarget = "Store";
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    Close();
    return true;
}

void CDecalShopScreen::Close()
{
    Leave();
}

void CDecalShopScreen::CloseToTowers()
{
    m_CloseTarget = "Towers";
    Close();
}

void CDecalShopScreen::Leave()
{
    CBaseScreen* parent = GetParent();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    // 1. The tower shop, with the way back passed on.
    if (m_CloseTarget == "Towers")
    {
        STowersShopScreenData towers;
        towers.m_sReturnSubMenu = m_Data.m_sReturnSubMenu;
        towers.m_sReturnScreen = m_Data.m_sReturnScreen;
        towers.m_bFlag = true;
        if (CQuibsBaseScreen* shop = GetScreenForParadigm("TowersShopScreen", paradigm, m_pGamePointers);
            shop != nullptr && parent != nullptr)
            parent->Load(shop, &towers, -1.0f, 0);
        Unload(this);
        return;
    }
    // 2. The store opens over the shop, which waits underneath.
    if (m_CloseTarget == "Store")
    {
        if (CQuibsBaseScreen* store = GetScreenForParadigm(m_sPendingScreenName, paradigm, m_pGamePointers);
            store != nullptr && parent != nullptr)
            parent->Load(store, m_pPendingScreenData.get(), -1.0f, 0);
        m_pPendingScreenData.reset();
        return;
    }
    // 3. Home or back: the opener, else the main menu.
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    if (!m_Data.m_sReturnScreen.empty())
    {
        if (auto* opener = dynamic_cast<CMainMenuSubScreen*>(root->GetScreenRecursive(m_Data.m_sReturnScreen)))
            opener->ReShow();
    }
    else
    {
        auto* menu = m_Data.m_sReturnSubMenu.empty()
                         ? dynamic_cast<CMainMenuScreen*>(parent)
                         : dynamic_cast<CMainMenuScreen*>(root->GetScreenRecursive("MainMenuScreen"));
        if (menu != nullptr)
            CTowersShopScreen::ReturnMainMenu(*menu, m_Data.m_sReturnSubMenu);
    }
    Unload(this);
}

// --- Store ---

void CDecalShopScreen::TransactionCanceled(std::string /*productId*/)
{
    m_sPendingDecal.clear();
    m_sPendingProduct.clear();
}

void CDecalShopScreen::TransactionFailed(const STransactionFailure& /*failure*/)
{
    m_sPendingDecal.clear();
    m_sPendingProduct.clear();
}

void CDecalShopScreen::ProductPurchased(std::string productId)
{
    // Another product (a restore, a purchase elsewhere) says nothing about the waiting card.
    if (m_sPendingProduct.empty() || productId != m_sPendingProduct)
        return;
    if (CPlayerProfileV1* profile = Profile())
    {
        profile->QuibDecal = m_sPendingDecal;
        profile->Save(m_pFileIO, {});
    }
    m_sPendingDecal.clear();
    m_sPendingProduct.clear();
}

// --- Helpers ---

CPlayerProfileV1* CDecalShopScreen::Profile() const
{
    return m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
}
