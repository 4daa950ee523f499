#include "Game/Objects/Powers/PowerSettings.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

namespace Powers
{
bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    if (!object.is_object())
        return false;
    if (const auto found = object.find("xp_ad_inventory_max"); found != object.end())
    {
        const bool fits = found->is_number_unsigned()
                              ? found->get<uint64_t>() <= INT32_MAX
                              : found->is_number_integer() && found->get<int64_t>() >= INT32_MIN &&
                                    found->get<int64_t>() <= INT32_MAX;
        if (fits)
            xp_ad_inventory_max = found->get<int>();
        else
            LOG_ERROR("Power settings: \"xp_ad_inventory_max\" is not a 32-bit integer; it is left as it was");
    }
    if (const auto found = object.find("xp_ad_inventory_refresh_epoch"); found != object.end())
    {
        if (found->is_number_integer() && (found->is_number_unsigned() || found->get<int64_t>() >= 0))
            xp_ad_inventory_refresh_epoch = found->get<uint64_t>();
        else
            LOG_ERROR("Power settings: \"xp_ad_inventory_refresh_epoch\" is not an unsigned integer; it is left as "
                      "it was");
    }
    return block.Keep(object);
}
} // namespace Powers
