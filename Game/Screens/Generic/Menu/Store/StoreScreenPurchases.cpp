// The buying side of the store screen: purchases, equipping, the platform store's answers and
// purchase links.
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Loc/Loc.h"

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/Shop/ShopDisplayItem.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/ShopMedallions.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr unsigned int kStoreAnalyticsDestination = 2;
constexpr int kStoreOneUseTowerCopies = 50;
// The club's products: buying one ends the store's club offer.
const char* const kStoreClubProducts[] = {"keshvornix_clubstarterpack", "keshvornix_clubroom",
                                          "keshvornix_clubroom_sale", "keshvornix_clubroom_plus",
                                          "keshvornix_clubroom_plus_sale"};

// A catalogue number ("250"); nothing for an empty, signed, partial or too large text.
std::optional<uint32_t> ParseMedallionPrice(const std::string& text)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

bool IsStoreClubProduct(const std::string& storeProductId)
{
    // The club starter pack of the platform's downloadable content.
    if (const SKesh5Product* dlc = FindProductByName("ClubStarterPack");
        dlc != nullptr && storeProductId == dlc->platformId)
        return true;
    for (const char* product : kStoreClubProducts)
    {
        if (storeProductId == product)
            return true;
    }
    return false;
}
} // namespace

CPlayerProfileV1* CStoreScreen::Profile() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

bool CStoreScreen::IsBusy() const
{
    return m_pBusyOverlay != nullptr && m_pBusyOverlay->m_bVisible;
}

void CStoreScreen::ShowBusy(bool busy)
{
    m_fBusySeconds = 0.0f;
    if (m_pBusyOverlay != nullptr)
        m_pBusyOverlay->m_bVisible = busy;
}

void CStoreScreen::ShowAlert(const std::string& title, const std::string& message)
{
    m_pAlert = std::make_unique<SAlertScreenData>(nullptr, title, message);
    CBaseScreen* parent = GetParent();
    if (parent == nullptr)
        return;
    if (CQuibsBaseScreen* alert =
            GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        parent->LoadWithData(alert, *m_pAlert, -10.0f, 0);
}

CShopDisplayItem* CStoreScreen::CardAbove(CBaseButton* button) const
{
    auto* node = dynamic_cast<CBasePositionableObject*>(button);
    while (node != nullptr)
    {
        if (auto* card = dynamic_cast<CShopDisplayItem*>(node))
            return card;
        node = node->GetParent();
    }
    return nullptr;
}

const SItemCostData* CStoreScreen::FindToggleRecord(const std::string& key) const
{
    for (const auto& [productId, item] : m_ShopItemCostData)
    {
        if (item.m_ProfilePurchaseID == key || productId == key)
            return &item;
    }
    return nullptr;
}

// --- Buying ---

void CStoreScreen::Buy(const std::string& productId, CShopDisplayItem* card)
{
    // 1. The crash report names what was being bought.
    REZodedudad::Instance()->SetKey("Buy.productId", productId);
    // 2. Nothing while the store is at work or the card is turning.
    if (IsBusy() || (card != nullptr && card->m_pFlipCard != nullptr && card->m_pFlipCard->m_bFlipping))
        return;
    // 3. The web shop opens in the browser, over a secure link only.
    if (productId == "Merchandise")
    {
        if (m_sMerchandiseUrl.rfind("https://", 0) == 0)
            CCore::OpenURL(m_sMerchandiseUrl);
        else
            LOG_WARNING("StoreScreen: not opening the merchandise shop at a link that is not https");
    }
    // 4 to 6. Adverts and the offer wall.
    C_AdHandler* ads = m_pGamePointers != nullptr ? m_pGamePointers->m_pAdHandler : nullptr;
    if (productId == "FreeEnergy" || productId == "FreeMedallions")
    {
        if (ads != nullptr)
            ads->ShowRewardedAd(productId == "FreeEnergy" ? "energy" : "medallions", "Shop");
        return;
    }
    if (productId == "FreeMedallionsOffer")
        return; // this platform has no offer wall
    // 7. The record.
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    SItemCostData item;
    if (card != nullptr && card->GetItemData() != nullptr)
        item = *card->GetItemData();
    else if (catalogue != nullptr)
        item = catalogue->GetItemCostDataByProductId(productId, true);
    if (item.m_ProductID.empty())
        return;
    // 8 and 9. A money product goes to the platform's store, only while it is online.
    if (const SKesh5Product* row = FindProductByName(item.m_ProductID))
    {
        // A press always ends: without a store to take it the player is told so.
        if (m_pStoreInterface == nullptr ||
            m_pStoreInterface->IAPAvailability() != CStoreInterface::kAvailabilityReadyOnline)
        {
            LOG_WARNING("StoreScreen: no store takes the purchase of %s now", row->platformId);
            ShowAlert(kStoreUnavailableTitle, kStoreUnavailableMessage);
            return;
        }
        if (CPlayerProfileV1* profile = Profile())
            profile->AddAttemptedPurchase(row->platformId);
        m_sPendingProduct = row->platformId;
        m_pStoreInterface->BuyProduct(row->platformId, "StoreScreen", row->platformId);
        return;
    }
    // 10. Medallions; other costs cannot be bought here.
    if (item.m_CostType == "Medallions")
        BuyWithMedallions(productId, item, card);
}

void CStoreScreen::BuyWithMedallions(const std::string& productId, const SItemCostData& item, CShopDisplayItem* card)
{
    CPlayerProfileV1* profile = Profile();
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    if (profile == nullptr || catalogue == nullptr)
        return;
    // 1. The price; a cost that is no number sells nothing.
    const std::optional<uint32_t> cost = ParseMedallionPrice(item.m_Cost);
    if (!cost)
    {
        LOG_ERROR("StoreScreen: %s has no medallion price (\"%s\")", item.m_ProductID.c_str(), item.m_Cost.c_str());
        return;
    }
    const uint64_t price = catalogue->get_cost(item.m_ProductID, *cost);
    // 2. Too few medallions.
    if (profile->Medallions < price)
    {
        ShowAlert("NOT ENOUGH MEDALLIONS!", "You do not have enough Medallions to buy this item...");
        return;
    }
    // 3. Energy.
    if (productId == "ConvertEnergy")
    {
        const uint32_t receive =
            catalogue->get_receive(item.m_ProductID, ParseMedallionPrice(item.m_Receive).value_or(0));
        ShopMedallions::Spend(*profile, m_pGamePointers, price, "Convert Medallions to energy");
        profile->AddEnergy(receive, "Convert Medallions to energy", false);
        CommitMedallionPurchase();
        if (card != nullptr)
            card->PlayFlare();
        SendMedallionPurchase(productId, price);
        return;
    }
    // 4. Fifty copies of a one-use tower.
    if (item.m_UnlockType == "OneUseTower")
    {
        // The catalogue names the tower by its purchase id, or by its type when it has none.
        CTowerFactory* towers = m_pGamePointers->m_pTowerFactory;
        const std::string& name = item.m_ProfilePurchaseID.empty() ? item.m_TowerType : item.m_ProfilePurchaseID;
        const uint64_t tower = towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, name) : 0;
        if (tower == 0)
        {
            LOG_ERROR("StoreScreen: %s names no tower (\"%s\")", item.m_ProductID.c_str(), name.c_str());
            return;
        }
        ShopMedallions::Spend(*profile, m_pGamePointers, price,
                              StringHelper::Format("Purchase %s", item.m_Name.c_str()));
        for (int i = 0; i < kStoreOneUseTowerCopies; ++i)
            profile->AddInventoryTower(tower);
        CommitMedallionPurchase();
        if (card != nullptr)
        {
            if (card->m_pFlipCard != nullptr)
                card->m_pFlipCard->Flip(1);
            card->PlayFlare();
            card->SetCount(profile->GetInventoryTowerCount(tower));
        }
        SendMedallionPurchase(productId, price);
        return;
    }
    // 5. A projectile skin, equipped at once.
    if (item.m_UnlockType == "ProjectileSkin")
    {
        CProjectileSkinDataList* skins = m_pGamePointers->m_pProjectileSkins;
        if (skins == nullptr || !skins->HasInfo(item.m_ProfilePurchaseID))
        {
            BR_ASSERT(false,
                      StringHelper::Format("NO PROJECTILE INFO FOUND FOR SKIN ID %s", item.m_ProfilePurchaseID.c_str())
                          .c_str());
            return;
        }
        ShopMedallions::Spend(*profile, m_pGamePointers, price,
                              StringHelper::Format("Unlock Projectile Skin %s", item.m_ProductID.c_str()));
        profile->UnlockProjectileSkin(item.m_ProfilePurchaseID);
        if (card != nullptr)
        {
            if (card->m_pFlipCard != nullptr)
                card->m_pFlipCard->Flip(1);
            card->SetPurchased(true);
            card->PlayFlare();
        }
        ToggleProjectileSkin(&item, true);
        CommitMedallionPurchase();
        SendMedallionPurchase(productId, price);
        return;
    }
    // 6. A decal, equipped at once.
    if (item.m_UnlockType == "Decal")
    {
        ShopMedallions::Spend(*profile, m_pGamePointers, price,
                              StringHelper::Format("Unlock Decak %s", item.m_ProductID.c_str()));
        profile->UnlockDecal(item.m_ProfilePurchaseID);
        if (card != nullptr)
        {
            if (card->m_pFlipCard != nullptr)
                card->m_pFlipCard->Flip(1);
            card->SetPurchased(true);
            card->PlayFlare();
        }
        ToggleDecal(&item, true);
        CommitMedallionPurchase();
        SendMedallionPurchase(productId, price);
    }
    // 7. Nothing else is sold for medallions here.
}

void CStoreScreen::CommitMedallionPurchase()
{
    CPlayerProfileV1* profile = Profile();
    profile->Save(m_pFileIO, {});
    // Raised once the purchase is saved, so every display reads the committed balance.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CMedallionsUpdated>(profile->Medallions));
}

void CStoreScreen::SendMedallionPurchase(const std::string& productId, uint64_t price) const
{
    const CPlayerProfileV1* profile = Profile();
    REZodedudadData event("medallionPurchase");
    event.AddPair("item_name", productId)
        .AddPair("medallions", static_cast<int>(price))
        .AddPair("current_energy", static_cast<int>(profile != nullptr ? profile->m_uEnergy : 0))
        .AddPair("max_energy", 0);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, kStoreAnalyticsDestination);
}

// --- Equipping ---

void CStoreScreen::ToggleItem(const SItemCostData* item, bool forceOn)
{
    if (item == nullptr)
        return;
    if (item->m_UnlockType == "Decal")
        ToggleDecal(item, forceOn);
    else if (item->m_UnlockType == "ProjectileSkin")
        ToggleProjectileSkin(item, forceOn);
    else if (item->m_UnlockType == "TowerSkin")
        ToggleTowerSkin(item, forceOn);
    else if (item->m_UnlockType == "ProfileSkin")
        ToggleProfileSkin(item, forceOn);
}

namespace
{
// The new selection of a one-of-a-group cosmetic: the key, or nothing when it was the selection.
std::string NextCosmeticSelection(const std::string& key, const std::string& selected, bool forceOn)
{
    return forceOn || key != selected ? key : std::string();
}
} // namespace

void CStoreScreen::ToggleDecal(const SItemCostData* item, bool forceOn)
{
    CPlayerProfileV1* profile = Profile();
    if (item == nullptr || profile == nullptr)
        return;
    const std::string& key = item->m_ProfilePurchaseID;
    profile->QuibDecal = NextCosmeticSelection(key, profile->QuibDecal, forceOn);
    if (m_pShopDisplayList == nullptr)
        return;
    for (CShopDisplayItem* card : m_pShopDisplayList->GetShopItemsInGroup(item->m_Group))
        card->SetActive(card->GetItemData()->m_ProfilePurchaseID == profile->QuibDecal && !profile->QuibDecal.empty());
}

void CStoreScreen::ToggleProfileSkin(const SItemCostData* item, bool forceOn)
{
    CPlayerProfileV1* profile = Profile();
    if (item == nullptr || profile == nullptr)
        return;
    profile->ProfileSkin = NextCosmeticSelection(item->m_ProfilePurchaseID, profile->ProfileSkin, forceOn);
    if (m_pShopDisplayList == nullptr)
        return;
    for (CShopDisplayItem* card : m_pShopDisplayList->GetShopItemsInGroup(item->m_Group))
        card->SetActive(card->GetItemData()->m_ProfilePurchaseID == profile->ProfileSkin &&
                        !profile->ProfileSkin.empty());
}

void CStoreScreen::ToggleProjectileSkin(const SItemCostData* item, bool forceOn)
{
    CPlayerProfileV1* profile = Profile();
    CProjectileSkinDataList* skins = m_pGamePointers != nullptr ? m_pGamePointers->m_pProjectileSkins : nullptr;
    if (item == nullptr || profile == nullptr || skins == nullptr || !skins->HasInfo(item->m_ProfilePurchaseID))
        return;
    profile->ProjectileSkin = NextCosmeticSelection(item->m_ProfilePurchaseID, profile->ProjectileSkin, forceOn);
    if (m_pShopDisplayList == nullptr)
        return;
    for (CShopDisplayItem* card : m_pShopDisplayList->GetShopItemsInGroup(item->m_Group))
    {
        const std::string& key = card->GetItemData()->m_ProfilePurchaseID;
        card->SetActive(key == profile->ProjectileSkin && !profile->ProjectileSkin.empty());
        card->SetPurchased(profile->IsProjectileSkinUnlocked(key));
    }
}

void CStoreScreen::ToggleTowerSkin(const SItemCostData* item, bool forceOn)
{
    CPlayerProfileV1* profile = Profile();
    CProjectileSkinDataList* skins = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerSkins : nullptr;
    if (item == nullptr || profile == nullptr || skins == nullptr || !skins->HasInfo(item->m_ProfilePurchaseID))
        return;
    const std::string& key = item->m_ProfilePurchaseID;
    const bool on = forceOn || !profile->IsTowerSkinActive(key);
    // One skin of a group at most: every other one goes off.
    std::vector<std::string> group;
    for (const SProjectileSkinInfo* skin : skins->GetSkinsInGroup(item->m_Group))
        group.push_back(skin->id);
    if (std::find(group.begin(), group.end(), key) == group.end())
        group.push_back(key);
    for (const std::string& id : group)
        profile->SetTowerSkin(id, on && id == key);
    if (m_pShopDisplayList == nullptr)
        return;
    for (CShopDisplayItem* card : m_pShopDisplayList->GetShopItemsInGroup(item->m_Group))
    {
        const std::string& cardKey = card->GetItemData()->m_ProfilePurchaseID;
        if (skins->HasInfo(cardKey))
            card->SetActive(on && cardKey == key);
    }
}

// --- The platform store's answers ---

void CStoreScreen::StartRestore()
{
    m_bRestoreRunning = true;
    ShowBusy(true);
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RestorePurchases();
}

void CStoreScreen::StopWaitingForStore()
{
    if (!IsBusy())
        return;
    // What the store still completes is granted by the purchase fulfilment all the same.
    LOG_WARNING("StoreScreen: the player stopped waiting for the store");
    m_bRestoreRunning = false;
    m_sPendingProduct.clear();
    ShowBusy(false);
}

void CStoreScreen::TransactionStarted(std::string /*productId*/)
{
    ShowBusy(true);
}

void CStoreScreen::TransactionCanceled(std::string /*productId*/)
{
    m_sPendingProduct.clear();
    ShowBusy(false);
}

void CStoreScreen::TransactionFailed(const STransactionFailure& /*failure*/)
{
    m_sPendingProduct.clear();
    ShowBusy(false);
}

void CStoreScreen::ProductPurchased(std::string productId)
{
    // A restore reports old purchases: the rebuild after it shows them.
    if (m_bRestoreRunning)
        return;
    // Only the purchase this screen started; another screen's, or an unasked one, is not ours.
    if (m_sPendingProduct.empty() || productId != m_sPendingProduct)
        return;
    m_sPendingProduct.clear();
    ShowBusy(false);
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    CPlayerProfileV1* profile = Profile();
    const SItemCostData bought =
        catalogue != nullptr ? catalogue->GetItemCostDataByProductId(productId, true) : SItemCostData();
    CShopDisplayItem* card = m_pShopDisplayList != nullptr && !bought.m_ProductID.empty()
                                 ? m_pShopDisplayList->GetShopItem(bought.m_ProductID)
                                 : nullptr;
    if (card != nullptr && card->GetItemData() != nullptr)
    {
        const SItemCostData& item = *card->GetItemData();
        if (card->m_pFlipCard != nullptr && item.m_PurchaseLimit == 1)
        {
            card->m_pFlipCard->Flip(1);
            card->SetPurchased(true);
        }
        card->PlayFlare();
        if ((item.m_Tags & StoreTags::TOGGLE) != 0)
            ToggleItem(&item, true);
        if (item.m_UnlockType == "OneUseTower" && profile != nullptr && m_pGamePointers->m_pTowerFactory != nullptr)
        {
            // The fulfilment grants its copies after this call: the card shows what is on the way.
            const std::string& name = item.m_TowerType.empty() ? item.m_ProfilePurchaseID : item.m_TowerType;
            const uint64_t tower =
                m_pGamePointers->m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, name);
            card->SetCount(static_cast<long long>(profile->GetInventoryTowerCount(tower)) + 5);
        }
        if (IsStoreClubProduct(item.m_StoreProductID))
        {
            RemoveClubAccessCategory();
            if (m_eState == STATE_ITEMS)
                ShowCategories();
        }
    }
    RefreshPurchasedItems();
}

void CStoreScreen::RestoreCompleted()
{
    ShowBusy(false);
    m_bRestoreRunning = false;
    m_bRebuildDue = true;
    RefreshPurchasedItems();
    const CLoc* loc = m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr;
    ShowAlert(LocText(loc, 132), LocText(loc, 133));
}

void CStoreScreen::RestoreFailed()
{
    ShowBusy(false);
    m_bRestoreRunning = false;
    const CLoc* loc = m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr;
    ShowAlert(LocText(loc, 134), LocText(loc, 135));
}

void CStoreScreen::HandleEvent(CQueuedPurchasesUpdated* /*event*/)
{
    RefreshPurchasedItems();
}

void CStoreScreen::HandleEvent(CQueuedPurchasesCompleted* /*event*/)
{
    if (m_bRebuildDue)
    {
        m_bRebuildDue = false;
        RebuildShopItemCostData();
    }
    RefreshPurchasedItems();
}

// --- Purchase links ---

void CStoreScreen::ProcessIAPLinks()
{
    if (m_pStoreInterface == nullptr || m_pStoreInterface->GetProductLinks().empty())
        return;
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    // 1. The oldest link's record.
    const std::string linked = m_pStoreInterface->GetProductLinks().front().m_sProductId;
    SItemCostData item;
    if (catalogue != nullptr && catalogue->HasItemCostDataByProductId(linked))
        item = catalogue->GetItemCostDataByProductId(linked, true);
    // 2. The item to show: a sale item shows what it replaces when its own card is not listed, and
    // an item on sale under another id shows the sale item.
    const bool listed = m_pShopDisplayList != nullptr && m_pShopDisplayList->GetShopItem(item.m_ProductID) != nullptr;
    if (!listed && catalogue != nullptr && !item.m_SaleForOriginalItem.empty() &&
        catalogue->HasItemCostDataByProductId(item.m_SaleForOriginalItem))
        item = catalogue->GetItemCostDataByProductId(item.m_SaleForOriginalItem, true);
    else if (!listed && catalogue != nullptr && !item.m_OverridenByItem.empty() &&
             catalogue->HasItemCostDataByProductId(item.m_OverridenByItem))
        item = catalogue->GetItemCostDataByProductId(item.m_OverridenByItem, true);
    // 3. Its page. A link only shows the item: buying it takes the player's own press.
    if (!item.m_ProductID.empty())
    {
        uint64_t tags = item.m_Tags & ~uint64_t{StoreTags::IAP};
        if (tags == 0)
            tags = StoreTags::MEDALLIONS;
        if (m_eState == STATE_ITEMS)
        {
            if (m_pShopDisplayList != nullptr && m_pShopDisplayList->GetShopItem(item.m_ProductID) == nullptr)
            {
                m_pShopDisplayList->SetFilterAndApply({tags, 0, 0}, true);
                CreateDots();
            }
        }
        else
        {
            for (const SStoreCategory& category : m_Categories)
            {
                if ((category.m_Filter.someOf & tags) != 0 && (category.m_Filter.noneOf & tags) == 0)
                {
                    ShowItemsForCategory(category);
                    break;
                }
            }
        }
        // 4. Scroll to it.
        m_ScrollTo = {item.m_ProductID};
        m_bAutoScroll = true;
    }
    // 6. Every link is dealt with.
    while (!m_pStoreInterface->GetProductLinks().empty())
        m_pStoreInterface->RemoveProductLink(m_pStoreInterface->GetProductLinks().front().m_sProductId);
}
