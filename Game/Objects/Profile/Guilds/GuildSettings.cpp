#include "Game/Objects/Profile/Guilds/GuildSettings.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/GuildSymbolComponentDataList.h"
#include "Game/Factories/PrizeDataList.h"

namespace NGuild
{
namespace
{
// A key present with the wrong kind of value ends the read.
class CGuildSettingsTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

const nlohmann::json* GuildSettingFind(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

[[noreturn]] void GuildSettingRefuse(const char* key, const char* kind)
{
    throw CGuildSettingsTypeError(std::string("\"") + key + "\" is not " + kind);
}

template <class T> void GuildSettingStore(T& target, T value, bool& changed)
{
    if (target != value)
        changed = true;
    target = value;
}

void ReadGuildBool(const nlohmann::json& object, const char* key, bool& target, bool& changed)
{
    const nlohmann::json* value = GuildSettingFind(object, key);
    if (!value)
        return;
    if (!value->is_boolean())
        GuildSettingRefuse(key, "a boolean");
    GuildSettingStore(target, value->get<bool>(), changed);
}

uint64_t GuildSettingUnsigned(const nlohmann::json& value, const char* key, uint64_t maximum)
{
    if (!value.is_number_integer() || (!value.is_number_unsigned() && value.get<int64_t>() < 0) ||
        value.get<uint64_t>() > maximum)
        GuildSettingRefuse(key, "an unsigned integer in range");
    return value.get<uint64_t>();
}

void ReadGuildUnsigned(const nlohmann::json& object, const char* key, uint64_t& target, bool& changed,
                       bool refuseZero = false)
{
    const nlohmann::json* value = GuildSettingFind(object, key);
    if (!value)
        return;
    const uint64_t read = GuildSettingUnsigned(*value, key, std::numeric_limits<uint64_t>::max());
    if (refuseZero && read == 0)
    {
        // The value divides or paces: a 0 is logged and the old value kept.
        LOG_ERROR("Game/Objects/Profile/Guilds/GuildSettings: \"%s\" of 0 refused; %llu is kept", key,
                  static_cast<unsigned long long>(target));
        return;
    }
    GuildSettingStore(target, read, changed);
}

void ReadGuildSigned32(const nlohmann::json& object, const char* key, int32_t& target, bool& changed)
{
    const nlohmann::json* value = GuildSettingFind(object, key);
    if (!value)
        return;
    if (!value->is_number_integer() ||
        (value->is_number_unsigned() ? value->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                                     : value->get<int64_t>() < INT32_MIN || value->get<int64_t>() > INT32_MAX))
        GuildSettingRefuse(key, "a 32-bit integer");
    GuildSettingStore(target, static_cast<int32_t>(value->get<int64_t>()), changed);
}

SWarChestTier ReadGuildTier(const nlohmann::json& element, int32_t level)
{
    SWarChestTier tier;
    tier.iLevel = level;
    if (const nlohmann::json* keys = GuildSettingFind(element, "Keys"))
    {
        if (!keys->is_number_integer() || (keys->is_number_unsigned() && keys->get<uint64_t>() > INT64_MAX))
            GuildSettingRefuse("Keys", "an integer");
        tier.iKeys = keys->get<int64_t>();
    }
    if (const nlohmann::json* prizes = GuildSettingFind(element, "Prizes"))
    {
        if (!prizes->is_array())
            GuildSettingRefuse("Prizes", "a list of names");
        for (const nlohmann::json& prize : *prizes)
        {
            if (!prize.is_string())
                GuildSettingRefuse("Prizes", "a list of names");
            tier.vPrizes.push_back(prize.get<std::string>());
        }
    }
    if (const nlohmann::json* graphic = GuildSettingFind(element, "Graphic"))
    {
        if (!graphic->is_string())
            GuildSettingRefuse("Graphic", "a text");
        tier.sGraphic = graphic->get<std::string>();
    }
    if (const nlohmann::json* name = GuildSettingFind(element, "Name"))
    {
        if (!name->is_string())
            GuildSettingRefuse("Name", "a text");
        tier.sName = name->get<std::string>();
    }
    return tier;
}

bool GuildTiersDiffer(const std::vector<SWarChestTier>& fresh)
{
    if (fresh.size() != SSettings::WarChestTiers.size())
        return true;
    for (const SWarChestTier& tier : fresh)
    {
        // Each new tier against the current tier of its threshold; names take no part.
        const SWarChestTier current = SSettings::GetTier(tier.iKeys);
        if (current.vPrizes != tier.vPrizes || current.iKeys != tier.iKeys || current.iLevel != tier.iLevel ||
            current.sGraphic != tier.sGraphic)
            return true;
    }
    return false;
}
} // namespace

std::unique_ptr<CPrizeDataList> SSettings::pWarChestPrizes;
std::array<std::unique_ptr<CGuildSymbolComponentDataList>, 4> SSettings::pSymbolDataList;

bool SSettings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers)
{
    // 1. The symbol component lists, once.
    for (size_t layer = 0; layer < pSymbolDataList.size(); ++layer)
    {
        if (pSymbolDataList[layer])
            continue;
        pSymbolDataList[layer] = std::make_unique<CGuildSymbolComponentDataList>();
        pSymbolDataList[layer]->BuildFromFolderData(
            CGuildSymbolComponentDataList::FolderOfLayer(static_cast<int>(layer)), pointers);
    }
    if (!object.is_object())
    {
        LOG_ERROR("Game/Objects/Profile/Guilds/GuildSettings: the clan settings are not an object");
        return false;
    }
    block.Keep(object);

    bool changed = false;
    try
    {
        // 2. The values, each only when present.
        ReadGuildBool(object, "Enabled", bEnabled, changed);
        ReadGuildBool(object, "GuildCreationEnabled", bGuildCreationEnabled, changed);
        ReadGuildBool(object, "ChatEnabled", bChatEnabled, changed);
        ReadGuildBool(object, "ClubAccessRequiredToCreateGuild", bClubAccessRequiredToCreateGuild, changed);
        ReadGuildUnsigned(object, "CostToCreateGuild", uiCostToCreateGuild, changed);
        ReadGuildUnsigned(object, "USCentToMultiplier", uiUSCentToMultiplier, changed, true);
        ReadGuildUnsigned(object, "MaxMembers", uiMaxMembers, changed);
        ReadGuildUnsigned(object, "MaxApplicants", uiMaxApplicants, changed);
        ReadGuildUnsigned(object, "InfoPollMS", uiInfoPollMS, changed, true);
        ReadGuildUnsigned(object, "CreateGuildTimeoutMS", uiCreateGuildTimeoutMS, changed);
        ReadGuildUnsigned(object, "JoinGuildTimeoutMS", uiJoinGuildTimeoutMS, changed);
        ReadGuildUnsigned(object, "KickGuildTimeoutMS", uiKickGuildTimeoutMS, changed);
        ReadGuildUnsigned(object, "KickControl_TimerMS", uiKickTimerMS, changed);
        ReadGuildSigned32(object, "KickControl_MaxPerTimer", iMaxKicksPerTimer, changed);
        ReadGuildSigned32(object, "KickControl_MaxPerTimer_Leader", iMaxLeaderKicksPerTimer, changed);
        ReadGuildUnsigned(object, "MedallionsPerKey", uiMedallionsPerKey, changed, true);
        if (const nlohmann::json* digits = GuildSettingFind(object, "RandGuildDigits"))
        {
            uint64_t read = GuildSettingUnsigned(*digits, "RandGuildDigits", std::numeric_limits<uint32_t>::max());
            // 10 to the power of more digits would overflow the random number.
            if (read > kMaxRandGuildDigits)
            {
                LOG_ERROR("Game/Objects/Profile/Guilds/GuildSettings: \"RandGuildDigits\" of %llu capped at %u",
                          static_cast<unsigned long long>(read), kMaxRandGuildDigits);
                read = kMaxRandGuildDigits;
            }
            GuildSettingStore(uiRandGuildDigits, static_cast<uint32_t>(read), changed);
        }

        // 3. The new tier list; an element that is no object uses up its level.
        std::vector<SWarChestTier> tiers;
        if (const nlohmann::json* array = GuildSettingFind(object, "WarChestTiers"); array && array->is_array())
        {
            for (size_t index = 0; index < array->size(); ++index)
            {
                if ((*array)[index].is_object())
                    tiers.push_back(ReadGuildTier((*array)[index], static_cast<int32_t>(index)));
            }
        }

        // 4. Compared only when nothing else changed; 5. stored in every case.
        if (!changed && GuildTiersDiffer(tiers))
            changed = true;
        WarChestTiers = std::move(tiers);

        // 6. The prize list, never a change.
        if (!pWarChestPrizes)
            pWarChestPrizes = std::make_unique<CPrizeDataList>();
        if (const nlohmann::json* prizes = GuildSettingFind(object, "Prizes"); prizes && prizes->is_array())
            pWarChestPrizes->RebuildCache(prizes->get<JSONArray>(), false);
    }
    catch (const CGuildSettingsTypeError& error)
    {
        LOG_ERROR("Game/Objects/Profile/Guilds/GuildSettings: %s", error.what());
        return false;
    }

    // 7. Read through.
    uiHeroPrizes = 2;
    bSettingsInitialised = true;
    return changed;
}

SWarChestTier SSettings::GetTier(int64_t keys)
{
    SWarChestTier chosen;
    for (const SWarChestTier& tier : WarChestTiers)
    {
        if (tier.iKeys <= keys && tier.iKeys > chosen.iKeys)
            chosen = tier;
    }
    return chosen;
}

SWarChestTier SSettings::GetNextTier(int64_t keys)
{
    SWarChestTier chosen;
    for (const SWarChestTier& tier : WarChestTiers)
    {
        if (tier.iKeys <= keys)
            continue;
        if (chosen.iKeys == 0 || tier.iKeys < chosen.iKeys)
            chosen = tier;
    }
    return chosen;
}

void SSettings::ResetToDefaults()
{
    bEnabled = false;
    bGuildCreationEnabled = false;
    bChatEnabled = false;
    bClubAccessRequiredToCreateGuild = true;
    uiCostToCreateGuild = 100000;
    uiUSCentToMultiplier = 300;
    uiMaxMembers = 40;
    uiMaxApplicants = 50;
    uiInfoPollMS = 60000;
    uiCreateGuildTimeoutMS = 60000;
    uiJoinGuildTimeoutMS = 60000;
    uiKickGuildTimeoutMS = 172800000;
    uiKickTimerMS = 30000;
    iMaxKicksPerTimer = -1;
    iMaxLeaderKicksPerTimer = -1;
    uiMedallionsPerKey = 100;
    uiRandGuildDigits = 1;
    WarChestTiers.clear();
    pWarChestPrizes.reset();
    uiHeroPrizes = 6;
    bSettingsInitialised = false;
    for (auto& list : pSymbolDataList)
        list.reset();
    block.Clear();
    Session::MembersKicked.clear();
}
} // namespace NGuild
