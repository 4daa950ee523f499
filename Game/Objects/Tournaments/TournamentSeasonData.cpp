#include "Game/Objects/Tournaments/TournamentSeasonData.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace TournamentSeason
{
namespace
{
// An array element that is not an object: the whole season does not read.
class SeasonCSeasonReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Keys of the wrong kind count as absent.
void SeasonReadString(const nlohmann::json& object, const char* key, std::string& out)
{
    const auto found = object.find(key);
    if (found != object.end() && found->is_string())
        out = found->get<std::string>();
}

bool SeasonIsUnsigned(const nlohmann::json& value)
{
    return value.is_number_integer() && (value.is_number_unsigned() || value.get<int64_t>() >= 0);
}

void SeasonReadU64(const nlohmann::json& object, const char* key, uint64_t& out)
{
    const auto found = object.find(key);
    if (found != object.end() && SeasonIsUnsigned(*found))
        out = found->get<uint64_t>();
}

void SeasonReadU32(const nlohmann::json& object, const char* key, uint32_t& out)
{
    const auto found = object.find(key);
    if (found != object.end() && SeasonIsUnsigned(*found) && found->get<uint64_t>() <= UINT32_MAX)
        out = found->get<uint32_t>();
}

bool SeasonReadI32(const nlohmann::json& object, const char* key, int32_t& out)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        return false;
    const int64_t value = found->get<int64_t>();
    if (!found->is_number_unsigned() && (value < INT32_MIN || value > INT32_MAX))
        return false;
    if (found->is_number_unsigned() && found->get<uint64_t>() > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// The objects of an array key; none when the key is absent or not an array.
std::vector<const nlohmann::json*> SeasonObjects(const nlohmann::json& object, const char* key)
{
    std::vector<const nlohmann::json*> objects;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array())
        return objects;
    for (const nlohmann::json& element : *found)
    {
        if (!element.is_object())
            throw SeasonCSeasonReadError(std::string("an element of \"") + key + "\" is not an object");
        objects.push_back(&element);
    }
    return objects;
}

// A colour of a present theme: a missing text is empty, and the parser makes it white.
CRGBA SeasonReadColour(const nlohmann::json& theme, const char* key)
{
    std::string text;
    SeasonReadString(theme, key, text);
    CRGBA colour;
    colour = text;
    return colour;
}

std::optional<COpenPrizeTier> SeasonReadPrizeTier(const nlohmann::json& object)
{
    COpenPrizeTier tier;
    const auto name = object.find("name");
    if (name == object.end() || !name->is_string())
        return std::nullopt;
    tier.name = name->get<std::string>();
    if (!SeasonReadI32(object, "bandTournament", tier.bandTournament) ||
        !SeasonReadI32(object, "bandRound", tier.bandRound))
        return std::nullopt;
    const auto prizes = object.find("prizeNames");
    if (prizes == object.end() || !prizes->is_array())
        return std::nullopt;
    for (const nlohmann::json& prize : *prizes)
    {
        if (!prize.is_string())
            return std::nullopt;
        tier.prizeNames.push_back(prize.get<std::string>());
    }
    return tier;
}

COpenData SeasonReadOpen(const nlohmann::json& object, const std::string& seasonId, uint32_t index)
{
    COpenData open;
    open.seasonId = seasonId;
    open.index = index;
    SeasonReadString(object, "id", open.id);
    SeasonReadU64(object, "startTime", open.startTime);
    SeasonReadU64(object, "endTime", open.endTime);
    for (const nlohmann::json* element : SeasonObjects(object, "stages"))
    {
        CStageData stage;
        if (const auto optional = element->find("optional"); optional != element->end() && optional->is_object())
            SeasonReadU64(*optional, "startTime", stage.startTime);
        SeasonReadU32(*element, "maxPlayerCount", stage.maxPlayerCount);
        open.stages.push_back(stage);
    }
    for (const nlohmann::json* element : SeasonObjects(object, "stagedEntry"))
    {
        CStagedEntry entry;
        // A band that names no cost costs everything, so it is never affordable by mistake.
        entry.cost = UINT64_MAX;
        SeasonReadU64(*element, "startTime", entry.startTime);
        SeasonReadU64(*element, "endTime", entry.endTime);
        SeasonReadU32(*element, "percent", entry.percent);
        SeasonReadU64(*element, "cost", entry.cost);
        open.stagedEntries.push_back(entry);
    }
    // Stable, so bands starting together keep the order the settings give.
    std::stable_sort(open.stagedEntries.begin(), open.stagedEntries.end(),
                     [](const CStagedEntry& a, const CStagedEntry& b) { return a.startTime < b.startTime; });
    for (const nlohmann::json* element : SeasonObjects(object, "prizeTiers"))
    {
        if (std::optional<COpenPrizeTier> tier = SeasonReadPrizeTier(*element))
            open.prizeTiers.push_back(std::move(*tier));
    }
    return open;
}

uint64_t SeasonServerNow()
{
    const int64_t now = BRManager::GetTimeMS();
    return now > 0 ? static_cast<uint64_t>(now) : 0;
}
} // namespace

CSeasonData::CSeasonData(std::string seasonId) : id(std::move(seasonId)) {}

std::string CSeasonData::GetThemeTexture() const
{
    return "br_open_ui_" + themeName;
}

std::string CSeasonData::GetThemeAssetsPath() const
{
    return "Assets/JSON/UILayout/BR Open/Season_" + themeName + "/";
}

bool CSeasonData::IsValid() const
{
    if (id.empty() || endTime <= startTime || opens.empty())
        return false;
    return std::all_of(opens.begin(), opens.end(),
                       [](const COpenData& open)
                       { return !open.id.empty() && !open.seasonId.empty() && !open.stages.empty(); });
}

CTournamentSeasonData::CTournamentSeasonData(CGameSystemPointers* pointers) : m_pGamePointers(pointers) {}

CTournamentSeasonData::~CTournamentSeasonData() = default;

CSeasonData CTournamentSeasonData::ReadSeason(const std::string& id, uint64_t start, uint64_t end,
                                              const nlohmann::json& metadata)
{
    CSeasonData season(id);
    season.startTime = start;
    season.endTime = end;
    if (!metadata.is_object())
        return season;
    // 1. The theme.
    if (const auto theme = metadata.find("season_theme"); theme != metadata.end() && theme->is_object())
    {
        SeasonReadString(*theme, "theme_name", season.themeName);
        SeasonReadString(*theme, "display_name", season.displayName);
        SeasonReadU32(*theme, "hud_image_index", season.hudImageIndex);
        season.listColour0 = SeasonReadColour(*theme, "list_colour_0");
        season.listColour1 = SeasonReadColour(*theme, "list_colour_1");
        season.listDisabledColour = SeasonReadColour(*theme, "list_disabled_colour");
        season.bestOfLineColour = SeasonReadColour(*theme, "bestof_line_colour");
        season.bestOfShadowColour = SeasonReadColour(*theme, "bestof_shadow_colour");
        season.bracketsLineColour = SeasonReadColour(*theme, "brackets_line_colour");
        season.bracketsWinnerLineColour = SeasonReadColour(*theme, "brackets_winner_line_colour");
        season.bracketsLocalWinnerLineColour = SeasonReadColour(*theme, "brackets_local_winner_line_colour");
        SeasonReadString(*theme, "brackets_nine_slice_prefix", season.bracketsNineSlicePrefix);
    }
    // 2. The opens, in the settings' order.
    for (const nlohmann::json* open : SeasonObjects(metadata, "opens"))
        season.opens.push_back(SeasonReadOpen(*open, season.id, static_cast<uint32_t>(season.opens.size())));
    return season;
}

void CTournamentSeasonData::UpdateFromSKU()
{
    // 1. and 2. Every season event, whatever its window.
    m_Seasons.clear();
    const CSpecialEvents* events = CSpecialEvents::Get();
    const CSpecialEvents::EventList list =
        events ? events->FindSpecialEvents(CVornixSpecialEvents::KESHB_BR_SEASON) : CSpecialEvents::EventList();
    // 3. One season each; one that does not read is left out.
    for (const CSpecialEvents::SpecialEvent* event : list)
    {
        try
        {
            const nlohmann::json metadata(event->metadata);
            m_Seasons.push_back(ReadSeason(event->id, event->start, event->end, metadata));
        }
        catch (const std::exception& error)
        {
            LOG_ERROR("JSON Error : CTournamentSeasonData : %s", error.what());
        }
    }
    // 4. Always announced.
    if (m_pGamePointers && m_pGamePointers->m_pEventManager)
        CEventManager::SendEvent(m_pGamePointers->m_pEventManager, std::make_unique<CSeasonsDataUpdatedEvent>());
}

std::string CTournamentSeasonData::GetCurrentOpenId() const
{
    return GetCurrentOpenId(SeasonServerNow());
}

std::string CTournamentSeasonData::GetCurrentOpenId(uint64_t now) const
{
    // A season that is not valid is never running.
    const auto season =
        std::find_if(m_Seasons.begin(), m_Seasons.end(),
                     [now](const CSeasonData& candidate)
                     { return candidate.IsValid() && candidate.startTime < now && now < candidate.endTime; });
    if (season == m_Seasons.end())
        return std::string();
    for (const COpenData& open : season->opens)
    {
        if (open.startTime <= now && now < open.endTime)
            return open.id;
    }
    return std::string();
}

CSeasonData CTournamentSeasonData::GetSeasonData(const std::string& seasonId) const
{
    for (const CSeasonData& season : m_Seasons)
    {
        if (season.id == seasonId)
            return season;
    }
    return CSeasonData(std::string());
}

COpenData CTournamentSeasonData::GetOpenData(const std::string& openId) const
{
    for (const CSeasonData& season : m_Seasons)
    {
        for (const COpenData& open : season.opens)
        {
            if (open.id == openId)
                return open;
        }
    }
    return COpenData();
}

std::vector<std::string> CTournamentSeasonData::GetThemeTextures() const
{
    std::vector<std::string> textures;
    for (const CSeasonData& season : m_Seasons)
        textures.push_back(season.GetThemeTexture());
    return textures;
}

CSeasonData CTournamentSeasonData::GetCurrentSeason() const
{
    const uint64_t now = SeasonServerNow();
    for (const CSeasonData& season : m_Seasons)
    {
        if (season.IsValid() && season.startTime < now && now < season.endTime)
            return season;
    }
    return CSeasonData(std::string());
}
} // namespace TournamentSeason
