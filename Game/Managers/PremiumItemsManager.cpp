#include "Game/Managers/PremiumItemsManager.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

CPremiumItemsManager::~CPremiumItemsManager() = default;

void CPremiumItemsManager::Load() {}

bool CPremiumItemsManager::HasItemCostDataByProductId(const std::string& /*id*/) const
{
    return false;
}

SItemCostData CPremiumItemsManager::GetItemCostDataByProductId(const std::string& /*id*/, bool /*applyStoreData*/) const
{
    return {};
}

void CPremiumItemsManager::UpdateFromSKUData(const nlohmann::json& block)
{
    if (!block.is_object())
        return;
    if (const auto found = block.find("xp_mult_additional_purchase_mult"); found != block.end())
    {
        if (found->is_number())
            m_XpMultAdditionalPurchaseMult = found->get<float>();
        else
            LOG_ERROR("Store settings: \"xp_mult_additional_purchase_mult\" is not a number; %g is kept",
                      static_cast<double>(m_XpMultAdditionalPurchaseMult));
    }
    m_storeSettings.Keep(block);
}
