#include "Game/Managers/PremiumItemsManager.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"
#include "Framework/NewFramework/Utilities/JSON/JSONCanonicalWriter.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace StoreTags
{
const char* const Strings[kCount] = {
    "",        "AD",   "IAP",  "CLUB",     "MEDALLIONS", "ENERGY", "TOGGLE", "INVENTORY", "TOWER",  "QUIB",
    "SPECIAL", "CLAN", "PACK", "COSMETIC", "SKIN",       "CHAT",   "DECAL",  "PROFILE",   "POWERS", "ALL",
};

uint64_t BitOf(const std::string& name)
{
    for (size_t i = 1; i < kCount; ++i)
    {
        if (name == Strings[i])
            return uint64_t{1} << (i - 1);
    }
    return 0;
}
} // namespace StoreTags

namespace
{
// Items the store never lists: what they stand for is granted elsewhere.
constexpr const char* kDroppedCatalogueItems[] = {"FreeEnergy", "FreeMedallions", "FreeMedallionsOffer",
                                                  "ClubStarterPackMobile"};
constexpr char kFullTowerUnlockDefault[] = "FullTowerUnlockCostDefault";
constexpr char kPartTowerUnlockDefault[] = "PartTowerUnlockCostDefault";

// How many "%s" the description asks for, or -1 when it holds any other conversion: the text
// comes from a file, so it may only ever take the texts it is given.
int CatalogueTextPlaceholders(const std::string& format)
{
    int count = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%')
            ++i;
        else if (i + 1 < format.size() && format[i + 1] == 's')
        {
            ++count;
            ++i;
        }
        else
            return -1;
    }
    return count;
}

// The description with its placeholders filled; a description that asks for more, or for
// anything but texts, is logged and kept as written.
template <typename... Texts> std::string FormatCatalogueDescription(const SItemCostData& item, const Texts&... texts)
{
    const int placeholders = CatalogueTextPlaceholders(item.m_Description);
    if (placeholders < 0 || placeholders > static_cast<int>(sizeof...(Texts)))
    {
        LOG_ERROR("Store item %s: the description \"%s\" takes at most %d texts (%%s); it is kept as written",
                  item.m_ProductID.c_str(), item.m_Description.c_str(), static_cast<int>(sizeof...(Texts)));
        return item.m_Description;
    }
    return StringHelper::Format(item.m_Description.c_str(), texts.c_str()...);
}

// Reads one catalogue item's keys in the file format's order. The "Value" list goes to `prices`
// (currency to price, a repeated currency keeping its last price).
SItemCostData ReadCatalogueItem(const JSONObject& object, std::map<std::string, std::string>& prices,
                                bool& altDescription)
{
    // Every key is optional; one that is there with another JSON type throws.
    JSON_PropertyReader reader;
    reader.m_pObject = &object;
    reader.m_bOptional = true;

    SItemCostData item;
    reader.Read(item.m_Name, "Name");
    reader.Read(item.m_Tagline, "Tagline");
    altDescription = !object.contains("Description") && object.contains("Alt_Description");
    reader.Read(item.m_Description, altDescription ? "Alt_Description" : "Description");
    reader.Read(item.m_Icon, "Icon");
    reader.Read(item.m_Cost, "Cost");
    reader.Read(item.m_CostInCents, "CostInCents");
    reader.Read(item.m_UpgradeableValue, "UpgradeableValue");
    reader.Read(item.m_Receive, "Receive");
    reader.Read(item.m_CostType, "CostType");
    reader.Read(item.m_UnlockType, "UnlockType");
    reader.Read(item.m_TowerType, "TowerType");
    reader.Read(item.m_ProductID, "ProductID");
    reader.Read(item.m_PurchaseType, "PurchaseType");
    reader.Read(item.m_PurchaseLimit, "PurchaseLimit");
    reader.Read(item.m_IsLimitedEdition, "IsLimitedEdition");
    reader.Read(item.m_CheckSKUForEnable, "CheckSKUForEnable");
    reader.Read(item.m_TimeLimit, "TimeLimit");
    reader.Read(item.m_BattleScore, "BattleScore");
    reader.Read(item.m_HideIfPurchased, "HideIfPurchased");
    reader.Read(item.m_RequireGuild, "RequireGuild");
    reader.Read(item.m_OverridenByItem, "OverridenByItem");
    reader.Read(item.m_ShowInShop, "ShowInShop");
    reader.Read(item.m_Order, "Order");
    reader.Read(item.m_DescriptionOffsetY, "DescriptionOffsetY");

    // The profile records a sale item under the item it discounts, unless the file says otherwise.
    item.m_ProfilePurchaseID = item.m_ProductID;
    reader.Read(item.m_SaleForOriginalItem, "SaleForOriginalItem");
    if (object.contains("ProfilePurchaseID"))
        reader.Read(item.m_ProfilePurchaseID, "ProfilePurchaseID");
    else if (!item.m_SaleForOriginalItem.empty())
        item.m_ProfilePurchaseID = item.m_SaleForOriginalItem;

    std::vector<std::string> tags;
    reader.Read(tags, "Tags");
    for (const std::string& tag : tags)
        item.m_Tags |= StoreTags::BitOf(tag);

    std::vector<JSONObject> values;
    reader.Read(values, "Value");
    JSON_PropertyReader value;
    for (const JSONObject& entry : values)
    {
        value.m_pObject = &entry;
        std::string currency;
        std::string price;
        value.Read(currency, "Currency");
        value.Read(price, "Price");
        prices[currency] = price;
    }
    return item;
}

// The text read as an unsigned 32-bit decimal number; false when it is not one.
bool ReadCatalogueCount(const std::string& text, uint32_t& out)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end && !text.empty();
}
// The first event of the type active at the server's time whose "storeID" is the product, in the
// list's order; null without a list.
template <typename StoreItemEvent>
const StoreItemEvent* FindActiveStoreItemEvent(const char* type, const std::string& productId)
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (events == nullptr)
        return nullptr;
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(BRManager::GetTimeMS(), 0));
    for (const CSpecialEvents::SpecialEvent* event : events->FindActiveSpecialEvents(type, now))
    {
        const auto* storeItem = dynamic_cast<const StoreItemEvent*>(event);
        if (storeItem != nullptr && storeItem->storeID == productId)
            return storeItem;
    }
    return nullptr;
}
} // namespace

const SItemCostData CPremiumItemsManager::invalid_item;

CPremiumItemsManager::~CPremiumItemsManager() = default;

CStoreInterface* CPremiumItemsManager::Store() const
{
    return m_pPointers != nullptr ? m_pPointers->m_pStoreInterface : nullptr;
}

// --- Loading ---

void CPremiumItemsManager::Load()
{
    int32_t fullUnlockCents = 0;
    int32_t partUnlockCents = 0;
    ReadItems(fullUnlockCents, partUnlockCents);
    HandProductsToStore(fullUnlockCents, partUnlockCents);
}

void CPremiumItemsManager::ReadItems(int32_t& fullUnlockCents, int32_t& partUnlockCents)
{
    // The file; one that does not read gives an empty object, which has no "Items".
    CJSONWrapper json(m_pPointers != nullptr ? m_pPointers->m_pFileIO : nullptr);
    JSONObject file = json.ReadObject(kFileName, false);
    CStoreInterface* store = Store();
    try
    {
        // The items, moved out of the file when they are a list: the file is the catalogue's
        // largest, and a read through the reader would copy them. Anything else the reader refuses.
        JSONArray items;
        if (const auto found = file.find("Items"); found != file.end() && found->second.is_array())
        {
            items = std::move(found->second.get_ref<JSONArray&>());
        }
        else
        {
            JSON_PropertyReader reader;
            reader.m_pObject = &file;
            reader.Read(items, "Items");
        }

        // Each item in file order.
        for (const JSONValue& element : items)
        {
            if (!element.is_object())
                throw JSON_PropertyException("Items", "holds an item that is not an object");
            const JSONObject& object = element.get_ref<const JSONObject&>();
            // Its keys.
            std::map<std::string, std::string> prices;
            bool altDescription = false;
            SItemCostData item = ReadCatalogueItem(object, prices, altDescription);

            // Items the store never lists.
            if (std::find(std::begin(kDroppedCatalogueItems), std::end(kDroppedCatalogueItems), item.m_ProductID) !=
                std::end(kDroppedCatalogueItems))
                continue;

            // Its store product id, and what the store knows of it (nothing yet at start-up).
            const SProductInfo* record = nullptr;
            if (const SKesh5Product* row = FindProductByName(item.m_ProductID))
            {
                item.m_StoreProductID = row->platformId;
                record = store != nullptr ? store->GetProductInfo(item.m_StoreProductID) : nullptr;
            }
            else
                item.m_StoreProductID = item.m_ProductID;

            // Its price in the store's currency, and its description.
            if (!prices.empty())
            {
                const auto fallback = prices.find("Default");
                item.m_Price = fallback != prices.end() ? fallback->second : std::string();
                std::string symbol;
                if (record != nullptr)
                {
                    symbol = fw_get_currency_string_by_code(record->m_sCurrencyCode);
                    if (const auto local = prices.find(record->m_sCurrencyCode); local != prices.end())
                        item.m_Price = local->second;
                }
                // A cost that already carries the symbol does not get it twice.
                if (!symbol.empty() && item.m_Cost.starts_with(symbol))
                    symbol.clear();
                if (!item.m_Description.empty())
                    item.m_Description = altDescription
                                             ? FormatCatalogueDescription(item, symbol, item.m_Cost)
                                             : FormatCatalogueDescription(item, item.m_Price, symbol, item.m_Cost);
            }

            // The money prices of the tower unlocks the file does not list.
            if (item.m_ProductID == kFullTowerUnlockDefault)
                fullUnlockCents = item.m_CostInCents;
            else if (item.m_ProductID == kPartTowerUnlockDefault)
                partUnlockCents = item.m_CostInCents;

            // Kept.
            m_Items.push_back(std::move(item));
        }
    }
    catch (const JSON_PropertyException& error)
    {
        // The items read so far stay.
        LOG_ERROR("Failed to parse store data: %s", error.what());
    }
}

void CPremiumItemsManager::HandProductsToStore(int32_t fullUnlockCents, int32_t partUnlockCents)
{
    std::vector<SProductInfo> records;

    // A record for every product of the product table the catalogue prices.
    for (const SKesh5Product& row : Kesh5ProductList)
    {
        if (!HasItemCostDataByProductId(row.platformId))
        {
            LOG_ERROR("Missing IAP from cost list: %s", row.platformId);
            continue;
        }
        const SItemCostData item = GetItemCostDataByProductId(row.platformId, true);
        records.emplace_back(row.platformId, row.platformId, row.consumable, item.m_Cost, false, item.m_CostInCents);
    }

    // The tower unlocks, at the default price where the file does not list them.
    const auto addTowerUnlock = [&](const std::string& id, int32_t defaultCents)
    {
        SItemCostData item;
        if (HasItemCostDataByProductId(id))
            item = GetItemCostDataByProductId(id, true);
        else
        {
            item.m_ProductID = id;
            item.m_CostInCents = defaultCents;
            m_Items.push_back(item);
        }
        records.emplace_back(id, id, false, item.m_Cost, false, item.m_CostInCents);
    };
    for (const STowerUnlock& unlock : tower_unlocks)
    {
        const std::string full = unlock.productIds[0];
        const std::string part = unlock.productIds[1];
        if (!full.empty())
            addTowerUnlock(full, fullUnlockCents);
        if (!part.empty() && part != full)
            addTowerUnlock(part, partUnlockCents);
    }

    // The store's product list.
    if (CStoreInterface* store = Store())
        store->UpdateProductData(records);
}

// --- The store block ---

void CPremiumItemsManager::UpdateFromSKUData(const nlohmann::json& block)
{
    // An unchanged block changes nothing.
    const std::string digest = HashHelper::MD5String(CJSONCanonicalWriter::Write(block), 16);
    if (digest == m_SKUDataHash)
        return;

    // The lists hold only what the latest block names.
    m_LimitedTimeItems.clear();
    m_DisabledItems.clear();

    // Its keys; a failure keeps what was read and leaves the digest, so the block is tried again.
    try
    {
        ReadStoreBlock(block);
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("Failed to parse store SKU data: %s", error.what());
        return;
    }

    // Applied.
    m_SKUDataHash = digest;
    m_storeSettings.Keep(block);
}

void CPremiumItemsManager::ReadStoreBlock(const nlohmann::json& block)
{
    if (!block.is_object())
        throw JSON_PropertyException("shop_settings", "is not an object");
    const JSONObject& object = block.get_ref<const JSONObject&>();
    JSON_PropertyReader reader;
    reader.m_pObject = &object;
    reader.m_bOptional = true;

    std::vector<std::string> limited;
    reader.Read(limited, "limitedTimeItems");
    m_LimitedTimeItems.insert(m_LimitedTimeItems.end(), limited.begin(), limited.end());

    std::vector<std::string> disabled;
    reader.Read(disabled, "disabledItems");
    m_DisabledItems.insert(m_DisabledItems.end(), disabled.begin(), disabled.end());

    JSON_PropertyReader entryReader;
    entryReader.m_bOptional = true;
    if (object.contains("priorityOverride"))
    {
        std::vector<JSONObject> entries;
        reader.Read(entries, "priorityOverride");
        m_PriorityOverride.clear();
        for (const JSONObject& entry : entries)
        {
            entryReader.m_pObject = &entry;
            std::string product;
            int order = 0;
            entryReader.Read(product, "product");
            entryReader.Read(order, "order");
            if (entry.contains("product") && entry.contains("order"))
                m_PriorityOverride[product] = order;
        }
    }

    if (object.contains("landingItems"))
    {
        std::vector<JSONObject> entries;
        reader.Read(entries, "landingItems");
        m_LandingItems.clear();
        for (const JSONObject& entry : entries)
        {
            entryReader.m_pObject = &entry;
            std::string category;
            std::vector<std::string> products;
            entryReader.Read(category, "category");
            entryReader.Read(products, "products");
            if (entry.contains("category") && entry.contains("products"))
            {
                std::vector<std::string>& list = m_LandingItems[category];
                list.insert(list.end(), products.begin(), products.end());
            }
        }
    }

    reader.Read(m_XpMultAdditionalPurchaseMult, "xp_mult_additional_purchase_mult");
    reader.Read(m_ReviewMode, "review_mode");
}

// --- Lookups ---

bool CPremiumItemsManager::HasItemCostDataByProductId(const std::string& id) const
{
    if (id.empty())
        return false;
    return std::any_of(m_Items.begin(), m_Items.end(),
                       [&](const SItemCostData& item)
                       { return item.m_StoreProductID == id || item.m_ProductID == id; });
}

SItemCostData CPremiumItemsManager::GetItemCostDataByProductId(const std::string& id, bool applyStoreData) const
{
    if (!id.empty())
    {
        for (const SItemCostData& item : m_Items)
        {
            if (item.m_StoreProductID == id || item.m_ProductID == id)
                return applyStoreData ? ModifyItemData(item) : item;
        }
    }
    BR_ASSERT(false, StringHelper::Format("Invalid product id specified: %s", id.c_str()).c_str());
    return invalid_item;
}

bool CPremiumItemsManager::ItemCostDataIsValid(const SItemCostData& item)
{
    return &item != &invalid_item;
}

SItemCostData CPremiumItemsManager::ModifyItemData(const SItemCostData& item) const
{
    // Only what the store knows is adjusted.
    CStoreInterface* store = Store();
    const SProductInfo* record = store != nullptr ? store->GetProductInfo(item.m_StoreProductID) : nullptr;
    if (record == nullptr)
        return item;

    SItemCostData modified = item;
    const auto overridden = [&](const std::string& text, bool cost)
    {
        uint32_t value = 0;
        if (!ReadCatalogueCount(text, value))
        {
            LOG_ERROR("Store item %s: \"%s\" is not a count; it is kept as written", item.m_ProductID.c_str(),
                      text.c_str());
            return text;
        }
        value = cost ? get_cost(item.m_ProductID, value) : get_receive(item.m_ProductID, value);
        return std::to_string(value);
    };

    // The price: the store's for money, the server's override for anything else.
    if (modified.m_CostType.empty())
    {
        if (!record->m_sPrice.empty())
            modified.m_Cost = record->m_sPrice;
    }
    else
        modified.m_Cost = overridden(modified.m_Cost, true);

    // What it grants.
    if (!modified.m_Receive.empty())
        modified.m_Receive = overridden(modified.m_Receive, false);

    // The server's display order.
    if (const auto order = m_PriorityOverride.find(modified.m_ProductID); order != m_PriorityOverride.end())
        modified.m_Order = order->second;

    // A copy: the catalogue's own record never changes.
    return modified;
}

uint32_t CPremiumItemsManager::get_cost(const std::string& productId, uint32_t fallback) const
{
    const auto found = m_ShopSettings.find(productId);
    return found != m_ShopSettings.end() ? found->second.m_CostValue : fallback;
}

uint32_t CPremiumItemsManager::get_receive(const std::string& productId, uint32_t fallback) const
{
    const auto found = m_ShopSettings.find(productId);
    return found != m_ShopSettings.end() ? found->second.m_ReceiveValue : fallback;
}

std::string CPremiumItemsManager::GetCurrencyString(const std::string& productId) const
{
    CStoreInterface* store = Store();
    const SProductInfo* record = store != nullptr ? store->GetProductInfo(productId) : nullptr;
    return record != nullptr ? fw_get_currency_string_by_code(record->m_sCurrencyCode) : std::string();
}

std::vector<std::string> CPremiumItemsManager::GetLandingItems(const std::string& category) const
{
    const auto found = m_LandingItems.find(category);
    return found != m_LandingItems.end() ? found->second : std::vector<std::string>();
}

// --- Server-set availability ---

bool CPremiumItemsManager::IsItemDisabled(const std::string& productId) const
{
    return std::find(m_DisabledItems.begin(), m_DisabledItems.end(), productId) != m_DisabledItems.end();
}

bool CPremiumItemsManager::IsSKUEnabledPurchaseAvailable(const std::string& productId) const
{
    if (std::find(m_LimitedTimeItems.begin(), m_LimitedTimeItems.end(), productId) != m_LimitedTimeItems.end())
        return true;
    return FindActiveStoreItemEvent<CVornixSpecialEvents::LimitedTimeStoreItemEvent>(
               CVornixSpecialEvents::LIMITED_TIME_STOREITEM, productId) != nullptr;
}

uint64_t CPremiumItemsManager::GetTimeEndOfLimitedTimeItem(const std::string& productId) const
{
    const auto* event = FindActiveStoreItemEvent<CVornixSpecialEvents::LimitedTimeStoreItemEvent>(
        CVornixSpecialEvents::LIMITED_TIME_STOREITEM, productId);
    return event != nullptr ? event->end : 0;
}

bool CPremiumItemsManager::IsItemOnSale(const std::string& productId) const
{
    return FindActiveStoreItemEvent<CVornixSpecialEvents::StoreItemIAPSaleEvent>(
               CVornixSpecialEvents::STOREITEM_IAP_SALE, productId) != nullptr;
}

uint64_t CPremiumItemsManager::GetTimeEndOfItemSale(const std::string& productId) const
{
    const auto* event = FindActiveStoreItemEvent<CVornixSpecialEvents::StoreItemIAPSaleEvent>(
        CVornixSpecialEvents::STOREITEM_IAP_SALE, productId);
    return event != nullptr ? event->end : 0;
}
