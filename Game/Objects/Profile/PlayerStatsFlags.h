#pragma once

#include <cstdint>
#include <map>
#include <string>

class CTextureManager;
struct SSpriteInfo;

namespace NPlayerStats
{
// One country of the flag table.
struct SFlagInfo
{
    int32_t index = -1;
    std::string code;
    std::string name;

    bool operator==(const SFlagInfo&) const = default;
};

using tFlagSpriteMap = std::map<std::string, SFlagInfo>;

// The sprite sheet the flags are drawn from: "championship_flags".
std::string GetFlagTexture();
// The 54 countries by upper-case two-letter code, numbered by name order. The legacy regional
// badges are numbered from this table, so neither its order nor its size may ever change.
const tFlagSpriteMap& GetFlagSpriteMap();
// The flag's name ("usa" for "US"); empty for a code outside the table (codes are exact: "us"
// is outside).
std::string GetFlagName(const std::string& code);
// The sprite "flag_<name>" of the flag sheet; null for a code outside the table.
SSpriteInfo* GetFlagSpriteInfo(const std::string& code, CTextureManager* textures);
// The flag of the device's country; null when the locale has no country or it is outside the
// table.
SSpriteInfo* GetDefaultFlagForDevice(CTextureManager* textures);
} // namespace NPlayerStats
