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
    const auto perKey = object.find("MedallionsPerKey");
    if (perKey != object.end())
    {
        // A key priced at nothing would divide the match rewards by zero.
        if (perKey->is_number_integer() && (perKey->is_number_unsigned() || perKey->get<int64_t>() > 0) &&
            perKey->get<uint64_t>() > 0)
            uiMedallionsPerKey = perKey->get<uint64_t>();
        else
            LOG_ERROR("Clan settings: \"MedallionsPerKey\" is not a positive integer; %llu is kept",
                      static_cast<unsigned long long>(uiMedallionsPerKey));
    }
    return block.Keep(object);
}

void SSettings::ResetToDefaults()
{
    uiUSCentToMultiplier = 300;
    uiMedallionsPerKey = 100;
    block.Clear();
}
} // namespace NGuild
