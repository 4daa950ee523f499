#include "Game/Objects/Tournaments/TournamentResultEvents.h"

namespace Tournament
{
const std::map<int32_t, std::string>& EError::GetStrings()
{
    static const std::map<int32_t, std::string> strings = {
        {ERR_TOURNAMENT_NO_ERROR, "ERR_TOURNAMENT_NO_ERROR"},
        {ERR_TOURNAMENT_UNKNOWN, "ERR_TOURNAMENT_UNKNOWN"},
        {ERR_TOURNAMENT_INTERNAL_REACHABILITY, "ERR_TOURNAMENT_INTERNAL_REACHABILITY"},
        {ERR_TOURNAMENT_INTERNAL_NO_ZELK, "ERR_TOURNAMENT_INTERNAL_NO_ZELK"},
        {ERR_TOURNAMENT_BAD_PARAMETERS, "ERR_TOURNAMENT_BAD_PARAMETERS"},
        {ERR_TOURNAMENT_BAD_RESPONSE, "ERR_TOURNAMENT_BAD_RESPONSE"},
        {ERR_TOURNAMENT_FEATURE_UNAVAILABLE, "ERR_TOURNAMENT_FEATURE_UNAVAILABLE"},
    };
    return strings;
}

std::string EError::Serialise(int32_t value)
{
    auto found = GetStrings().find(value);
    return found != GetStrings().end() ? found->second : "INVALID";
}
} // namespace Tournament
