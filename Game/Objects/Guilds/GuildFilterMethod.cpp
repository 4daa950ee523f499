#include "Game/Objects/Guilds/GuildFilterMethod.h"

namespace NGuild
{
std::string EFilterMethod::GetString(int32_t value)
{
    switch (value)
    {
    case TOP_GUILDS:
        return "Top Clans";
    case OPEN:
        return "Open";
    case FILTERED:
        return "Apply";
    default:
        return "";
    }
}
} // namespace NGuild
