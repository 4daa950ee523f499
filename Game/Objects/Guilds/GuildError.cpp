#include "Game/Objects/Guilds/GuildError.h"

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"

namespace NGuild
{
const std::map<int32_t, std::string>& EError::GetStrings()
{
    // Main thread only: the clan code is its only caller.
    static std::map<int32_t, std::string> names;
    static bool filled = false;
    if (!filled)
    {
        names = {
            {ERR_GUILD_NO_ERROR, "ERR_GUILD_NO_ERROR"},
            {ERR_GUILD_UNKNOWN, "ERR_GUILD_UNKNOWN"},
            {ERR_GUILD_INTERNAL_REACHABILITY, "ERR_GUILD_INTERNAL_REACHABILITY"},
            {ERR_GUILD_INTERNAL_NO_LINK, "ERR_GUILD_INTERNAL_NO_LINK"},
            {ERR_GUILD_INTERNAL_NO_GUILD, "ERR_GUILD_INTERNAL_NO_GUILD"},
            {ERR_GUILD_BAD_PARAMETERS, "ERR_GUILD_BAD_PARAMETERS"},
            {ERR_GUILD_BAD_RESPONSE, "ERR_GUILD_BAD_RESPONSE"},
            {ERR_GUILD_PERMISSION_DENIED, "ERR_GUILD_PERMISSION_DENIED"},
            {ERR_FEATURE_UNAVAILABLE, "ERR_FEATURE_UNAVAILABLE"},
            {ERR_GUILD_INVALID_INPUT, "ERR_GUILD_INVALID_INPUT"},
            {ERR_GUILD_CANNOT_CREATE_GUILD, "ERR_GUILD_CANNOT_CREATE_GUILD"},
            {ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER, "ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER"},
            {ERR_GUILD_FULL, "ERR_GUILD_FULL"},
            {ERR_GUILD_DOES_NOT_EXIST, "ERR_GUILD_DOES_NOT_EXIST"},
            {ERR_GUILD_CANNOT_BUILD_LIST, "ERR_GUILD_CANNOT_BUILD_LIST"},
            {ERR_GUILD_NAME_EXISTS, "ERR_GUILD_NAME_EXISTS"},
            {ERR_GUILD_CANNOT_AUTOLEAVE_OWNER, "ERR_GUILD_CANNOT_AUTOLEAVE_OWNER"},
            {ERR_GUILD_CANNOT_DISBAND, "ERR_GUILD_CANNOT_DISBAND"},
        };
        filled = true;
    }
    return names;
}

std::string EError::Serialise(int value)
{
    const auto& names = GetStrings();
    const auto found = names.find(value);
    return found == names.end() ? "INVALID" : found->second;
}

EError::Enum EError::TryParse(const BRError* error)
{
    if (error == nullptr)
        return ERR_GUILD_NO_ERROR;
    for (const auto& [value, name] : GetStrings())
    {
        if (name == error->m_sTypeText)
            return static_cast<Enum>(value);
    }
    return ERR_GUILD_UNKNOWN;
}

std::string EError::GetHumanReadableMessage(Enum value)
{
    switch (value)
    {
    case ERR_GUILD_INTERNAL_REACHABILITY:
        return "Could not reach server - please check your internet connection.";
    case ERR_GUILD_INTERNAL_NO_LINK:
        return "You must be signed in to join clans";
    case ERR_GUILD_INTERNAL_NO_GUILD:
        return "You must be part of a clan to do this.";
    case ERR_GUILD_PERMISSION_DENIED:
    case ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER:
        return "You do not have permission to do that.";
    case ERR_FEATURE_UNAVAILABLE:
        return "Sorry, this feature is currently unavailable.";
    case ERR_GUILD_INVALID_INPUT:
        return "Your clan info contained words or phrases that are not allowed. Please try again.";
    case ERR_GUILD_FULL:
        return "This clan is full.";
    case ERR_GUILD_DOES_NOT_EXIST:
        return "The clan does not exist.";
    case ERR_GUILD_NAME_EXISTS:
        return "This clan name is already in use. Please choose another name.";
    case ERR_GUILD_CANNOT_AUTOLEAVE_OWNER:
        return "You are already the leader of a clan.";
    default:
        return "Please try again later";
    }
}
} // namespace NGuild
