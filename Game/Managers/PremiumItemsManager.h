#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

// One item of the catalogue; lookups hand out copies.
struct SItemCostData
{
    std::string m_Name;
    std::string m_Tagline;
    std::string m_Description;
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

// The catalogue of premium items.
class CPremiumItemsManager
{
public:
    CPremiumItemsManager() = default;
    virtual ~CPremiumItemsManager();
    CPremiumItemsManager(const CPremiumItemsManager&) = delete;
    CPremiumItemsManager& operator=(const CPremiumItemsManager&) = delete;

    void Load();
    // Takes the store settings (the "shop_settings" block): keeps the block, whose item
    // overrides the catalogue applies, and reads the multiplier below when present.
    void UpdateFromSKUData(const nlohmann::json& block);
    const CSettingsBlock& GetStoreSettings() const { return m_storeSettings; }

    // Whether an item's store product id or product id is `id`.
    bool HasItemCostDataByProductId(const std::string& id) const;
    // A copy of the first item whose store product id or product id is `id`, adjusted by the
    // store's data when asked; the invalid item (asserted) when none is.
    SItemCostData GetItemCostDataByProductId(const std::string& id, bool applyStoreData) const;

    CGameSystemPointers* m_pGamePointers = nullptr;
    // "xp_mult_additional_purchase_mult": the factor on the wins of a power-experience multiplier
    // bought by a player who bought one before.
    float m_XpMultAdditionalPurchaseMult = 1.0f;

private:
    CSettingsBlock m_storeSettings;
};
