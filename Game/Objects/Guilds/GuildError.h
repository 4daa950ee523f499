#pragma once

#include <cstdint>
#include <map>
#include <string>

struct BRError;

namespace NGuild
{
// The clan failures: their names are what the online services put in an error's type text and
// what the logs show; each has a sentence for the player.
struct EError
{
    enum Enum : int32_t
    {
        ERR_GUILD_NO_ERROR = 0,
        ERR_GUILD_UNKNOWN = 1,
        ERR_GUILD_INTERNAL_REACHABILITY = 2,
        ERR_GUILD_INTERNAL_NO_LINK = 3,
        ERR_GUILD_INTERNAL_NO_GUILD = 4,
        ERR_GUILD_BAD_PARAMETERS = 5,
        ERR_GUILD_BAD_RESPONSE = 6,
        ERR_GUILD_PERMISSION_DENIED = 7,
        ERR_FEATURE_UNAVAILABLE = 8,
        ERR_GUILD_INVALID_INPUT = 9,
        ERR_GUILD_CANNOT_CREATE_GUILD = 10,
        ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER = 11,
        ERR_GUILD_FULL = 12,
        ERR_GUILD_DOES_NOT_EXIST = 13,
        ERR_GUILD_CANNOT_BUILD_LIST = 14,
        ERR_GUILD_NAME_EXISTS = 15,
        ERR_GUILD_CANNOT_AUTOLEAVE_OWNER = 16,
        ERR_GUILD_CANNOT_DISBAND = 17,
    };

    // Value to name, filled on first use and never changed after.
    static const std::map<int32_t, std::string>& GetStrings();
    // The value's name, or "INVALID" for a value without one.
    static std::string Serialise(int value);
    // The code whose name is the error's type text exactly; none for a null error, unknown when
    // no name matches.
    static Enum TryParse(const BRError* error);
    static std::string GetHumanReadableMessage(Enum value);
};
} // namespace NGuild
