#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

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

    CGameSystemPointers* m_pGamePointers = nullptr;
    // "xp_mult_additional_purchase_mult": the factor on the wins of a power-experience multiplier
    // bought by a player who bought one before.
    float m_fXPMultAdditionalPurchaseMult = 1.0f;

private:
    CSettingsBlock m_storeSettings;
};
