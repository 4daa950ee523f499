#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;
class CStoreInterface;

// One item of the catalogue; lookups hand out copies.
struct SItemCostData
{
    std::string m_Name;
    std::string m_Tagline;
    std::string m_Description;
    std::string m_Group; // not in the file: a skin's group ("ProfileSkin" for profile skins); equipping is per group
    std::string m_Icon;
    std::string m_Cost;     // the price as text: medallions, or a money amount
    std::string m_Receive;  // what the item grants, as text
    std::string m_CostType; // "Medallions", "Ad", or empty for a money price
    std::string m_Price;
    std::string m_UnlockType;
    std::string m_TowerType;
    std::string m_ProductID;
    std::string m_StoreProductID;
    std::string m_ProfilePurchaseID; // the id the profile records as owned (skin id, decal name)
    std::string m_PurchaseType;
    int32_t m_PurchaseLimit = -1;
    std::string m_OverridenByItem;
    std::string m_SaleForOriginalItem;
    int32_t m_TimeLimit = 0;
    int32_t m_BattleScore = 0;
    bool m_IsLimitedEdition = false;
    bool m_CheckSKUForEnable = false;
    bool m_HideIfPurchased = false;
    bool m_RequireGuild = false;
    bool m_ShowInShop = true;
    int32_t m_CostInCents = 0;
    int32_t m_UpgradeableValue = -1;
    int32_t m_Order = 0;
    float m_DescriptionOffsetY = 0.0f;
    uint64_t m_Tags = 0;
};

// The store's tag names: the name at index i (from 1) is bit i-1 of an item's tags.
namespace StoreTags
{
constexpr size_t kCount = 20;
extern const char* const Strings[kCount];
// The bit of a tag name; 0 for the empty name and for names not in the table (case matters).
uint64_t BitOf(const std::string& name);
} // namespace StoreTags

// A per-product override of an item's cost and receive values.
struct ShopSetting
{
    uint32_t m_CostValue = 0;
    uint32_t m_ReceiveValue = 0;
};

// The catalogue of everything the store sells, read from the pack and tuned by the store block
// of the server settings. Main thread only.
class CPremiumItemsManager
{
public:
    static constexpr char kFileName[] = "Assets/JSON/premium_items.json";
    // What failed lookups hand out copies of.
    static const SItemCostData invalid_item;

    CPremiumItemsManager() = default;
    virtual ~CPremiumItemsManager();
    CPremiumItemsManager(const CPremiumItemsManager&) = delete;
    CPremiumItemsManager& operator=(const CPremiumItemsManager&) = delete;

    // --- Set-up ---
    // Reads the catalogue file and hands the store its product records; once, after the store
    // has started.
    void Load();
    // Applies the store block ("shop_settings") when it differs from the one applied last.
    void UpdateFromSKUData(const nlohmann::json& block);
    // The store block as applied last.
    const CSettingsBlock& GetStoreSettings() const { return m_storeSettings; }

    // --- Lookups (by product id or store product id; copies) ---
    // Whether an item's store product id or product id is `id`.
    bool HasItemCostDataByProductId(const std::string& id) const;
    // A copy of the first item whose store product id or product id is `id`, adjusted by the
    // store's data when asked; the invalid item (asserted) when none is.
    SItemCostData GetItemCostDataByProductId(const std::string& id, bool applyStoreData) const;
    // False only for the invalid item itself (by identity, not contents).
    static bool ItemCostDataIsValid(const SItemCostData& item);
    // The item with the store's price and the server's overrides applied.
    SItemCostData ModifyItemData(const SItemCostData& item) const;
    // The override of the product's cost or receive value, else `fallback`.
    uint32_t get_cost(const std::string& productId, uint32_t fallback) const;
    uint32_t get_receive(const std::string& productId, uint32_t fallback) const;
    // The symbol of the currency the store prices the product in; empty when it has no record.
    std::string GetCurrencyString(const std::string& productId) const;
    // The landing list of a category; empty when the server names none.
    std::vector<std::string> GetLandingItems(const std::string& category) const;

    // --- Server-set availability ---
    bool IsItemDisabled(const std::string& productId) const;
    // Listed as a limited-time item, or a limited-time store-item event names it now.
    bool IsSKUEnabledPurchaseAvailable(const std::string& productId) const;
    // The end (milliseconds) of the first limited-time event naming the product now; 0 when none.
    uint64_t GetTimeEndOfLimitedTimeItem(const std::string& productId) const;
    // A store-item sale event names the product now.
    bool IsItemOnSale(const std::string& productId) const;
    // The end (milliseconds) of the first sale event naming the product now; 0 when none.
    uint64_t GetTimeEndOfItemSale(const std::string& productId) const;

    CGameSystemPointers* m_pPointers = nullptr;        // the file access and the store are reached through it
    std::vector<SItemCostData> m_Items;                // file order, then the tower-unlock defaults
    std::map<std::string, ShopSetting> m_ShopSettings; // nothing fills it: queries get their default
    std::string m_SKUDataHash;                         // MD5 (hex) of the store block applied last
    std::vector<std::string> m_LimitedTimeItems;
    std::vector<std::string> m_DisabledItems;
    std::map<std::string, int> m_PriorityOverride;
    std::map<std::string, std::vector<std::string>> m_LandingItems;
    // "xp_mult_additional_purchase_mult": the factor on the wins of a power-experience multiplier
    // bought by a player who bought one before.
    float m_XpMultAdditionalPurchaseMult = 1.0f;
    bool m_ReviewMode = false;

private:
    // The two halves of Load: the file's items, with the money prices of the tower unlocks it
    // does not list; then the store's product records.
    void ReadItems(int32_t& fullUnlockCents, int32_t& partUnlockCents);
    void HandProductsToStore(int32_t fullUnlockCents, int32_t partUnlockCents);
    void ReadStoreBlock(const nlohmann::json& block);
    // The store, or null when the bag has none.
    CStoreInterface* Store() const;

    CSettingsBlock m_storeSettings;
};
