#include "Game/Objects/Profile/PlayerStatsFlags.h"

#include <iterator>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Platform/Core.h"

namespace
{
// Code and name of every country, in name order: a row's position is its index.
constexpr const char* c_FlagRows[][2] = {
    {"AR", "argentina"},   {"AU", "australia"},      {"AT", "austria"},     {"BE", "belgium"},      {"BR", "brazil"},
    {"BG", "bulgaria"},    {"CA", "canada"},         {"CL", "chile"},       {"CN", "china"},        {"CO", "colombia"},
    {"HR", "croatia"},     {"CZ", "czech_republic"}, {"DK", "denmark"},     {"EE", "estonia"},      {"FI", "finland"},
    {"FR", "france"},      {"DE", "germany"},        {"GR", "greece"},      {"HK", "hong_kong"},    {"HU", "hungary"},
    {"IN", "india"},       {"ID", "indonesia"},      {"IE", "ireland"},     {"IL", "israel"},       {"IT", "italy"},
    {"JP", "japan"},       {"LV", "latvia"},         {"LT", "lithuania"},   {"MY", "malaysia"},     {"MX", "mexico"},
    {"NL", "netherlands"}, {"NZ", "new_zealand"},    {"NO", "norway"},      {"PH", "philippines"},  {"PL", "poland"},
    {"PT", "portugal"},    {"RO", "romania"},        {"RU", "russia"},      {"SA", "saudi_arabia"}, {"SG", "singapore"},
    {"SI", "slovenia"},    {"ZA", "south_africa"},   {"KR", "south_korea"}, {"ES", "spain"},        {"SE", "sweden"},
    {"CH", "switzerland"}, {"TW", "taiwan"},         {"TH", "thailand"},    {"TR", "turkey"},       {"AE", "uae"},
    {"GB", "uk"},          {"UA", "ukraine"},        {"US", "usa"},         {"VN", "vietnam"},
};
static_assert(std::size(c_FlagRows) == 54, "the legacy badge numbers depend on the table's size");

SSpriteInfo* FlagSpriteForCode(const std::string& code, CTextureManager* textures)
{
    // A code outside the table names the bare "flag_" and has no sprite.
    const std::string name = NPlayerStats::GetFlagName(code);
    if (name.empty() || !textures)
        return nullptr;
    return textures->GetSpriteInfoPtr(NPlayerStats::GetFlagTexture(), "flag_" + name);
}
} // namespace

namespace NPlayerStats
{
std::string GetFlagTexture()
{
    return "championship_flags";
}

const tFlagSpriteMap& GetFlagSpriteMap()
{
    // Built once on first use and never changed afterwards.
    static const tFlagSpriteMap table = []
    {
        tFlagSpriteMap rows;
        for (size_t i = 0; i < std::size(c_FlagRows); ++i)
            rows[c_FlagRows[i][0]] = SFlagInfo{static_cast<int32_t>(i), c_FlagRows[i][0], c_FlagRows[i][1]};
        return rows;
    }();
    return table;
}

std::string GetFlagName(const std::string& code)
{
    const tFlagSpriteMap& table = GetFlagSpriteMap();
    const auto found = table.find(code);
    return found == table.end() ? std::string() : found->second.name;
}

SSpriteInfo* GetFlagSpriteInfo(const std::string& code, CTextureManager* textures)
{
    return FlagSpriteForCode(code, textures);
}

SSpriteInfo* GetDefaultFlagForDevice(CTextureManager* textures)
{
    return FlagSpriteForCode(CCore::GetCountryCode(), textures);
}
} // namespace NPlayerStats
