#include "Game/Objects/Profile/Guilds/GuildSettings.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

namespace NGuild
{
bool SSettings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    if (!object.is_object())
        return false;
    const auto found = object.find("USCentToMultiplier");
    if (found != object.end())
    {
        // A non-negative integer given as a signed one is still unsigned.
        if (found->is_number_integer() && (found->is_number_unsigned() || found->get<int64_t>() >= 0))
            uiUSCentToMultiplier = found->get<uint64_t>();
        else
            LOG_ERROR("Clan settings: \"USCentToMultiplier\" is not an unsigned integer; %llu is kept",
                      static_cast<unsigned long long>(uiUSCentToMultiplier));
    }
    return block.Keep(object);
}

void SSettings::ResetToDefaults()
{
    uiUSCentToMultiplier = 300;
    block.Clear();
}
} // namespace NGuild
