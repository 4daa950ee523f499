#include "Game/Settings/TournamentSettings.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

namespace Tournament
{
bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    // A value of the wrong kind is logged and the one before stands.
    if (object.is_object())
    {
        if (auto it = object.find("enabled"); it != object.end())
        {
            if (it->is_boolean())
                bEnabled = it->get<bool>();
            else
                LOG_ERROR("tournament_settings: \"enabled\" is not a boolean");
        }
        for (const auto& [key, target] :
             {std::pair<const char*, std::string*>{"disabled_title", &sTournamentsDisabledTitle},
              std::pair<const char*, std::string*>{"disabled_message", &sTournamentsDisabledMessage}})
        {
            auto it = object.find(key);
            if (it == object.end())
                continue;
            if (it->is_string())
                *target = it->get<std::string>();
            else
                LOG_ERROR("tournament_settings: \"%s\" is not a text", key);
        }
    }
    return block.Keep(object);
}
} // namespace Tournament
