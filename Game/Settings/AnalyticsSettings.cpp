#include "Game/Settings/AnalyticsSettings.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"

namespace Analytics
{
bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    block.Keep(object);
    if (!object.is_object())
    {
        LOG_ERROR("The analytics settings are not an object");
        return false;
    }
    // 1. A reader over the block.
    const JSONObject& values = object.get_ref<const nlohmann::json::object_t&>();
    JSON_PropertyReader reader;
    reader.m_pObject = &values;
    bool changed = false;
    try
    {
        // 2. The cutoff keeps its value when absent.
        int cutoff = iRoundStartedEventCutoff;
        if (const auto found = values.find("round_started_event_cutoff"); found != values.end())
        {
            reader.Read(cutoff, "round_started_event_cutoff");
        }
        changed = cutoff != iRoundStartedEventCutoff;
        iRoundStartedEventCutoff = cutoff;

        // 3. The time-check rounds; an absent key empties the list.
        JSONArray rounds;
        if (const auto found = values.find("round_time_check"); found != values.end())
        {
            if (!found->second.is_array())
                throw JSON_IncompatibleTypeException("round_time_check", "is not an array");
            rounds = found->second.get_ref<const JSONArray&>();
        }
        std::vector<int32_t> list;
        reader.m_pArray = &rounds;
        for (int index = 0; index < static_cast<int>(rounds.size()); ++index)
        {
            int round = 0;
            reader.ReadFromArray(round, index);
            // The low 32 bits are what is kept; say so when that is not the number sent.
            const nlohmann::json& sent = rounds[static_cast<size_t>(index)];
            if (sent.is_number_unsigned() ? sent.get<uint64_t>() != static_cast<uint64_t>(static_cast<int64_t>(round))
                                          : sent.get<int64_t>() != round)
                LOG_ERROR("round_time_check[%d] %s does not fit 32 bits; kept as %d", index, sent.dump().c_str(),
                          round);
            list.push_back(round);
        }
        // 4. Changed when the list differs.
        changed = changed || list != vTimeCheckRounds;
        vTimeCheckRounds = std::move(list);
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("%s", error.what());
        return changed;
    }
    // 5. The settings have been read.
    bSettingsInitialised = true;
    return changed;
}

bool Settings::TakeTimeCheckRound(std::vector<int32_t>& rounds, int32_t round)
{
    // Only the first entry is compared: a round already passed blocks the later ones.
    if (rounds.empty() || rounds.front() != round)
        return false;
    rounds.erase(rounds.begin());
    return true;
}

void Settings::ResetToDefaults()
{
    block.Clear();
    iRoundStartedEventCutoff = 16;
    vTimeCheckRounds.clear();
    bSettingsInitialised = false;
}
} // namespace Analytics
