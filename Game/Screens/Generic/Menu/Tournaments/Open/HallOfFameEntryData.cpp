#include "Game/Screens/Generic/Menu/Tournaments/Open/HallOfFameEntryData.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Settings/TournamentSettings.h"

namespace
{
constexpr int kLiveCluster = 3;

// Every value is read as a string; anything else leaves the default.
void ReadText(const nlohmann::json& entry, const char* key, std::string& value)
{
    const auto found = entry.find(key);
    if (found != entry.end() && found->is_string())
        value = found->get<std::string>();
}

bool IsPlainId(const std::string& id)
{
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}
} // namespace

bool CHallOfFameEntryData::IsValid() const
{
    return !seasonId.empty() && !seasonThemeName.empty() && !seasonDisplayName.empty() && !openId.empty() &&
           !openDisplayName.empty() && !winnerId.empty() && !winnerName.empty();
}

std::vector<CHallOfFameEntryData> CHallOfFameEntryData::Parse(const std::string& text)
{
    std::vector<CHallOfFameEntryData> entries;
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false, true);
    if (document.is_discarded() || !document.is_object())
        return entries;
    const auto list = document.find("entries");
    if (list == document.end() || !list->is_array())
        return entries;
    for (const nlohmann::json& entry : *list)
    {
        if (!entry.is_object())
            continue;
        CHallOfFameEntryData data;
        ReadText(entry, "season_id", data.seasonId);
        ReadText(entry, "season_theme_name", data.seasonThemeName);
        ReadText(entry, "season_display_name", data.seasonDisplayName);
        ReadText(entry, "season_theme_rgb", data.seasonThemeRGB);
        ReadText(entry, "open_id", data.openId);
        ReadText(entry, "open_display_name", data.openDisplayName);
        ReadText(entry, "winner_id", data.winnerId);
        ReadText(entry, "winner_name", data.winnerName);
        ReadText(entry, "runnerup_id", data.runnerUpId);
        ReadText(entry, "runnerup_name", data.runnerUpName);
        if (data.IsValid())
            entries.push_back(std::move(data));
    }
    return entries;
}

std::string CHallOfFameEntryData::FilePath(int cluster)
{
    const bool live = cluster == kLiveCluster;
    std::string id = live ? Tournament::Settings::sHallOfFameLiveId : Tournament::Settings::sHallOfFameOtherId;
    if (!IsPlainId(id))
    {
        LOG_ERROR("Hall of fame id '%s' refused", id.c_str());
        id = live ? "5a0d9d4e65dde725074a744e" : "58774b70c23d1ccf488e28cd";
    }
    return "/2/" + id + "/halloffame";
}
