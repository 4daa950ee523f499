#include "Game/Objects/Powers/PowerSettings.h"

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Settings/StrictSettingsReader.h"

namespace
{
// The gain of one power category: an object of its own within the block.
void ReadXPGain(CStrictSettingsReader& reader, const char* key, SPowerXPGain& target)
{
    const nlohmann::json* value = reader.Find(key);
    if (value == nullptr)
        return;
    if (!value->is_object())
        reader.Refuse(key, "an object");
    CStrictSettingsReader inner(*value, reader.Block());
    inner.Read("base", target.Base);
    inner.Read("add_min", target.AddMin);
    inner.Read("add_max", target.AddMax);
    reader.NoteChanged(inner.Changed());
}
} // namespace

namespace Powers
{
bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    if (!object.is_object())
    {
        LOG_ERROR("Power settings: the block is not an object; every value is left as it was");
        return false;
    }
    block.Keep(object);
    CStrictSettingsReader reader(object, "Power");
    try
    {
        ReadXPGain(reader, "universal_xp_gain", universal_xp_gain);
        ReadXPGain(reader, "track_xp_gain", track_xp_gain);
        ReadXPGain(reader, "tower_xp_gain", tower_xp_gain);
        ReadXPGain(reader, "quib_xp_gain", quib_xp_gain);
        reader.Read("xp_unlock_increase", xp_unlock_increase);
        reader.Read("xp_unlock_multiplier", xp_unlock_multiplier);
        reader.Read("xp_ad_enabled", xp_ad_enabled);
        reader.Read("xp_ad_multiplier", xp_ad_multiplier);
        reader.Read("xp_ad_inventory_max", xp_ad_inventory_max);
        reader.Read("xp_ad_inventory_refresh_count", xp_ad_inventory_refresh_count);
        reader.Read("xp_ad_inventory_refresh_epoch", xp_ad_inventory_refresh_epoch);
        // The interval divides the time since the epoch into refreshes: a zero one is refused.
        uint64_t interval = xp_ad_inventory_refresh_interval;
        reader.Read("xp_ad_inventory_refresh_interval", interval);
        if (interval == 0)
            LOG_ERROR("Power settings: \"xp_ad_inventory_refresh_interval\" of 0 refused; it stays %llu ms",
                      static_cast<unsigned long long>(xp_ad_inventory_refresh_interval));
        else
            xp_ad_inventory_refresh_interval = interval;
        reader.Read("xp_ad_declines_before_hide", xp_ad_declines_before_hide);
        reader.Read("xp_ad_show_after_games", xp_ad_show_after_games);
        reader.Read("xp_ad_show_after_ms", xp_ad_show_after_ms);
        reader.Read("xp_ad_show_after_games_and_time", xp_ad_show_after_games_and_time);
    }
    catch (const CSettingsTypeError& error)
    {
        LOG_ERROR("%s", error.what());
        return reader.Changed();
    }
    bSettingsInitialised = true;
    return reader.Changed();
}

SPowerXPGain Settings::GetPowerXPGainForCategory(uint64_t category)
{
    switch (category)
    {
    case 2:
        return track_xp_gain;
    case 3:
        return tower_xp_gain;
    case 4:
        return quib_xp_gain;
    case 5:
        return sabotage_xp_gain;
    case 6:
        return economy_xp_gain;
    default:
        _BRAssert(false, ("Unhandled power category: " + std::to_string(category)).c_str(), __FILE__,
                  __PRETTY_FUNCTION__, __LINE__);
        return universal_xp_gain;
    }
}

void Settings::ResetToDefaults()
{
    universal_xp_gain = {5, 1, 5};
    track_xp_gain = tower_xp_gain = quib_xp_gain = sabotage_xp_gain = economy_xp_gain = {25, 1, 10};
    xp_unlock_increase = 0.0f;
    xp_unlock_multiplier = 0.0f;
    xp_ad_enabled = true;
    xp_ad_multiplier = 0.5f;
    xp_ad_inventory_max = 5;
    xp_ad_inventory_refresh_count = 5;
    xp_ad_inventory_refresh_epoch = 1568764800000ull;
    xp_ad_inventory_refresh_interval = 86400000ull;
    xp_ad_declines_before_hide = 1;
    xp_ad_show_after_games = 3;
    xp_ad_show_after_ms = 86400000ull;
    xp_ad_show_after_games_and_time = false;
    bSettingsInitialised = false;
    block.Clear();
}
} // namespace Powers
