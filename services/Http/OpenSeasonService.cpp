#include "Http/OpenSeasonService.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "Http/ApiServer.h"
#include "Http/BankService.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"
#include "Http/TournamentIndex.h"

namespace
{
const char kEntryKind[] = "open_entry";
const char kSeasonType[] = "keshb_brseason";

std::string OpenKey(const std::string& seasonID, const std::string& openID)
{
    return seasonID + "|" + openID;
}

// An unsigned number under the key, or the fallback when it is missing or of another kind.
uint64_t ReadUnsigned(const nlohmann::json& object, const char* key, uint64_t fallback)
{
    if (!object.is_object())
        return fallback;
    const auto found = object.find(key);
    return found != object.end() && found->is_number_unsigned() ? found->get<uint64_t>() : fallback;
}

// A count the index keeps, signed or not; 0 when it is missing or negative.
uint64_t ReadCount(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return 0;
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() && found->get<int64_t>() > 0 ? found->get<uint64_t>()
                                                                                            : 0;
}

std::string ReadString(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return std::string();
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

nlohmann::json ReadObject(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nlohmann::json();
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : nlohmann::json();
}

// The game's tournament and matchmaking versions, which its searches ask of a tournament so that
// only games that can play one another meet in it.
constexpr char kStageTournamentVersion[] = "1.4";
constexpr char kStageMatchmakingVersion[] = "7.23";
// The rules every stage tournament of the double plays by.
constexpr uint64_t kStageRoundLimit = 30;
constexpr uint64_t kStageMapsPerGame = 3;
constexpr uint64_t kStageInitialLives = 150;
// The pack's tracks the stage tournaments are played on, one a map of a game.
const char* const kStageMaps[] = {"Harbour", "Meadow", "Canyon"};
// The channel messages the services post on a stage tournament's channel.
constexpr uint64_t kCreateMessage = 1001;
constexpr uint64_t kLeaveMessage = 1003;
constexpr uint64_t kStartMessage = 1004;
constexpr uint64_t kJoinByObjectMessage = 1051;
} // namespace

COpenSeasonService::COpenSeasonService(CUserStore& users, CServiceDatabase& database, CBankService& bank,
                                       std::function<int64_t()> nowMs)
    : m_users(users), m_database(database), m_bank(bank), m_nowMs(std::move(nowMs))
{
}

void COpenSeasonService::Register(CApiServer& server)
{
    server.AddSessionOperation("/tournament/season/open/view",
                               [this](const nlohmann::json& request, const std::string&) { return View(request); });
    const auto withAccount = [this](auto call)
    {
        return [this, call](const nlohmann::json& request, const std::string& session)
        {
            const std::string brapiID = m_users.SessionUserID(session);
            return brapiID.empty() ? ServiceReply::NeedsSession() : call(request, brapiID);
        };
    };
    server.AddSessionOperation(
        "/tournament/season/open/join",
        withAccount([this](const nlohmann::json& request, const std::string& id) { return Join(request, id); }));
    server.AddSessionOperation(
        "/tournament/season/open/leave",
        withAccount([this](const nlohmann::json& request, const std::string& id) { return Leave(request, id); }));
}

void COpenSeasonService::SetSeasons(const nlohmann::json& specialEvents)
{
    std::map<std::string, SOpen> opens;
    if (specialEvents.is_array())
    {
        for (const nlohmann::json& event : specialEvents)
        {
            if (ReadString(event, "type") != kSeasonType)
                continue;
            const std::string seasonID = ReadString(event, "id");
            const uint64_t start = ReadUnsigned(event, "start", 0);
            const uint64_t end = ReadUnsigned(event, "end", 0);
            const nlohmann::json metadata = event.contains("metadata") ? event["metadata"] : nlohmann::json();
            const nlohmann::json theme = ReadObject(metadata, "season_theme");
            const nlohmann::json list =
                metadata.is_object() && metadata.contains("opens") ? metadata["opens"] : nlohmann::json();
            // The game's own rule of a valid season: the double never runs one the game ignores.
            bool valid =
                !seasonID.empty() && seasonID.size() <= kMaxIdLength && end > start && list.is_array() && !list.empty();
            std::map<std::string, SOpen> seasonOpens;
            for (const nlohmann::json& item : valid ? list : nlohmann::json::array())
            {
                const std::string openID = ReadString(item, "id");
                const nlohmann::json stages =
                    item.is_object() && item.contains("stages") ? item["stages"] : nlohmann::json();
                if (openID.empty() || openID.size() > kMaxIdLength || !stages.is_array() || stages.empty())
                {
                    valid = false;
                    break;
                }
                SOpen open;
                open.seasonID = seasonID;
                open.openID = openID;
                open.position = seasonOpens.size();
                open.themeName = ReadString(theme, "theme_name");
                open.themeColour = ReadString(theme, "list_colour_0");
                open.seasonName = ReadString(theme, "display_name");
                open.hudImageIndex =
                    static_cast<int64_t>(std::min<uint64_t>(ReadUnsigned(theme, "hud_image_index", 16), 1000));
                for (const nlohmann::json& stage : stages)
                {
                    open.stageMaxPlayers.push_back(ReadUnsigned(stage, "maxPlayerCount", 0));
                    open.stageStarts.push_back(ReadUnsigned(ReadObject(stage, "optional"), "startTime", 0));
                }
                open.seasonStart = start;
                open.seasonEnd = end;
                open.startTime = ReadUnsigned(item, "startTime", 0);
                open.endTime = ReadUnsigned(item, "endTime", 0);
                // The places are the first stage's fields, one a tournament of it: the product of
                // the stages' counts, as the game counts an open's places.
                open.maximumPlayers = PlacesOf(PlanStages(open.stageMaxPlayers));
                open.stageCount = stages.size();
                const nlohmann::json bands = item.contains("stagedEntry") ? item["stagedEntry"] : nlohmann::json();
                for (const nlohmann::json& band : bands.is_array() ? bands : nlohmann::json::array())
                    open.bands.push_back({ReadUnsigned(band, "startTime", 0), ReadUnsigned(band, "endTime", 0),
                                          ReadUnsigned(band, "percent", 0), ReadUnsigned(band, "cost", UINT64_MAX)});
                std::stable_sort(open.bands.begin(), open.bands.end(),
                                 [](const SBand& a, const SBand& b) { return a.startTime < b.startTime; });
                seasonOpens.emplace(OpenKey(seasonID, openID), std::move(open));
            }
            if (!valid)
            {
                std::fprintf(stderr, "kesh5-services: the open season %s is not valid and is not run\n",
                             seasonID.substr(0, kMaxIdLength).c_str());
                continue;
            }
            // The first season of an id wins, as the game's schedule finds it first.
            for (auto& [key, open] : seasonOpens)
                opens.emplace(key, std::move(open));
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_opens = std::move(opens);
}

void COpenSeasonService::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    for (const auto& [key, text] : m_database.Records(kEntryKind))
    {
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        const size_t bar = key.rfind('|');
        if (bar == std::string::npos || !record.is_object() || !record.contains("order") ||
            !record["order"].is_number_integer())
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable open entry %s\n", key.c_str());
            continue;
        }
        m_entries[key.substr(0, bar)].push_back(
            {key.substr(bar + 1), ReadString(record, "displayName"), record["order"].get<int64_t>()});
    }
    for (auto& [open, entries] : m_entries)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const SEntry& a, const SEntry& b) { return a.order < b.order; });
}

bool COpenSeasonService::Seat(const std::string& seasonID, const std::string& openID, const std::string& brapiID)
{
    if (m_pTournamentIndex == nullptr || !m_post)
        return false;
    RunStages();
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, m_nowMs()));
    // A heat takes its stage's field, even where its seats come to more.
    uint64_t field = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto open = m_opens.find(OpenKey(seasonID, openID));
        if (open == m_opens.end() || open->second.stageMaxPlayers.empty())
            return false;
        field = PlanStages(open->second.stageMaxPlayers).front().field;
    }
    const auto heatField = [field](const nlohmann::json& document)
    { return std::min(field, ReadCount(document, "maxPlayerCount")); };
    std::lock_guard<std::mutex> seating(m_stagesMutex);
    // The first heat by its place that has a seat and has not started.
    const nlohmann::json* heat = nullptr;
    const std::vector<nlohmann::json> documents = m_pTournamentIndex->Documents();
    for (const nlohmann::json& document : documents)
    {
        const nlohmann::json open = ReadObject(document, "open");
        const uint64_t startAt = ReadUnsigned(document, "startAt", 0);
        if (ReadString(document, "creator") != CTournamentIndex::kServicesCreator ||
            ReadString(open, "seasonId") != seasonID || ReadString(open, "openId") != openID ||
            ReadUnsigned(open, "stage", 1) != 0 || document.value("completed", nlohmann::json(false)) == true ||
            (startAt != 0 && startAt <= now) || ReadCount(document, "playerCount") >= heatField(document))
            continue;
        if (heat == nullptr || ReadUnsigned(open, "index", 0) < ReadUnsigned(ReadObject(*heat, "open"), "index", 0))
            heat = &document;
    }
    if (heat == nullptr)
        return false;
    const std::string id = ReadString(*heat, "id");
    const std::string channel = std::string("tournament_") + id;
    if (!m_post(channel, kJoinByObjectMessage, nlohmann::json{{"id", brapiID}}.dump()))
        return false;
    // A heat whose stage names no start starts once its field is filled.
    const nlohmann::json seated = m_pTournamentIndex->Document(id);
    if (ReadCount(seated, "startAt") == 0 && ReadCount(seated, "playerCount") >= heatField(seated))
        m_post(channel, kStartMessage, "0");
    return true;
}

void COpenSeasonService::Unseat(const std::string& seasonID, const std::string& openID, const std::string& brapiID)
{
    if (m_pTournamentIndex == nullptr || !m_post)
        return;
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, m_nowMs()));
    std::lock_guard<std::mutex> seating(m_stagesMutex);
    for (const nlohmann::json& document : m_pTournamentIndex->Documents())
    {
        const nlohmann::json open = ReadObject(document, "open");
        const nlohmann::json players = document.value("playerIds", nlohmann::json::array());
        const uint64_t startAt = ReadUnsigned(document, "startAt", 0);
        if (ReadString(document, "creator") != CTournamentIndex::kServicesCreator ||
            ReadString(open, "seasonId") != seasonID || ReadString(open, "openId") != openID ||
            (startAt != 0 && startAt <= now) || !players.is_array() ||
            std::find(players.begin(), players.end(), nlohmann::json(brapiID)) == players.end())
            continue;
        const nlohmann::json position = {{"round", -1}, {"match", -1}, {"map", -1}, {"side", -1}};
        m_post(std::string("tournament_") + ReadString(document, "id"), kLeaveMessage,
               nlohmann::json{{"id", brapiID}, {"position", position.dump()}}.dump());
    }
}

COpenSeasonService::SBand COpenSeasonService::CurrentBand(const SOpen& open, uint64_t now)
{
    SBand current;
    current.cost = 0;
    for (const SBand& band : open.bands)
    {
        if (band.startTime >= current.startTime && band.startTime < now && now < band.endTime)
            current = band;
    }
    return current;
}

bool COpenSeasonService::ReadIds(const nlohmann::json& request, std::string& seasonID, std::string& openID)
{
    return ServiceReply::ReadText(request, "seasonID", seasonID) && ServiceReply::ReadText(request, "openID", openID) &&
           !seasonID.empty() && !openID.empty() && seasonID.size() <= kMaxIdLength && openID.size() <= kMaxIdLength &&
           seasonID.find('|') == std::string::npos && openID.find('|') == std::string::npos;
}

void COpenSeasonService::SetTournamentIndex(CTournamentIndex* index, tServicePoster poster)
{
    m_pTournamentIndex = index;
    m_post = std::move(poster);
}

bool COpenSeasonService::IsRunning(const SOpen& open, uint64_t now)
{
    return open.seasonStart < now && now < open.seasonEnd && open.startTime <= now && now < open.endTime;
}

std::vector<COpenSeasonService::SStagePlan> COpenSeasonService::PlanStages(const std::vector<uint64_t>& maxPlayers)
{
    std::vector<SStagePlan> plan(maxPlayers.size());
    // A stage's count is the field of each of its tournaments, and each tournament sends its
    // winner on: the last stage holds one, every other as many as the next stage's tournaments
    // take players in all.
    for (size_t k = plan.size(); k-- > 0;)
    {
        if (maxPlayers[k] == 0 || maxPlayers[k] > kMaxStageField)
            std::fprintf(stderr, "kesh5-services: an open's stage of %llu players is played by fields of %llu\n",
                         static_cast<unsigned long long>(maxPlayers[k]),
                         static_cast<unsigned long long>(std::clamp<uint64_t>(maxPlayers[k], 1, kMaxStageField)));
        plan[k].field = std::clamp<uint64_t>(maxPlayers[k], 1, kMaxStageField);
        if (k + 1 < plan.size())
        {
            const uint64_t wanted = plan[k + 1].tournaments * plan[k + 1].field;
            if (wanted > kMaxStageTournaments)
                std::fprintf(stderr, "kesh5-services: an open's stage of %llu tournaments holds %llu\n",
                             static_cast<unsigned long long>(wanted),
                             static_cast<unsigned long long>(kMaxStageTournaments));
            plan[k].tournaments = std::min<uint64_t>(wanted, kMaxStageTournaments);
            plan[k].groupSize =
                std::max<uint64_t>(1, (plan[k].tournaments + plan[k + 1].tournaments - 1) / plan[k + 1].tournaments);
        }
        // Seats come in fours, as every tournament's rules take them; the seats past the field
        // stay empty, byes in the bracket.
        plan[k].seats = std::max<uint64_t>(4, (plan[k].field + 3) / 4 * 4);
    }
    return plan;
}

uint64_t COpenSeasonService::PlacesOf(const std::vector<SStagePlan>& plan)
{
    return plan.empty() ? 0 : plan.front().tournaments * plan.front().field;
}

bool COpenSeasonService::ListStagesOf(const SOpen& open, uint64_t now)
{
    const std::vector<SStagePlan> plan = PlanStages(open.stageMaxPlayers);
    const std::string openName = "BR OPEN " + std::to_string(open.position + 1);
    std::vector<std::string> following; // the ids of the stage after the one being listed
    for (size_t k = plan.size(); k-- > 0;)
    {
        std::vector<std::string> ids;
        for (uint64_t i = 0; i < plan[k].tournaments; ++i)
        {
            const std::string next = following.empty()
                                         ? std::string()
                                         : following[std::min<uint64_t>(i / plan[k].groupSize, following.size() - 1)];
            const nlohmann::json info = {{"version", 4},
                                         {"openId", open.openID},
                                         {"seasonId", open.seasonID},
                                         {"nextTournament", next},
                                         {"stage", k},
                                         {"index", i},
                                         {"groupSize", plan[k].groupSize},
                                         {"seasonThemeName", open.themeName},
                                         {"seasonThemeRGB", open.themeColour},
                                         {"seasonDisplayName", open.seasonName},
                                         {"openDisplayName", openName},
                                         {"openStagePoints", {{"mapWin", 1}, {"mapLoss", 0}}},
                                         {"hudImageIndex", open.hudImageIndex}};
            const nlohmann::json summary = {{"version", 14},
                                            {"tournamentVersion", kStageTournamentVersion},
                                            {"matchmakingVersion", kStageMatchmakingVersion},
                                            {"creatorName", open.seasonName},
                                            {"createdAt", now},
                                            {"startAt", open.stageStarts[k]},
                                            {"expiresIn", open.endTime},
                                            {"gameMode", "Assault"},
                                            {"ruleSet", ""},
                                            {"restrictedTowerMask", 0},
                                            {"initialLives", kStageInitialLives},
                                            {"roundLimit", kStageRoundLimit},
                                            {"mapsPerGame", kStageMapsPerGame},
                                            {"playerCount", 0},
                                            {"maxPlayerCount", plan[k].seats},
                                            {"isPublic", true},
                                            {"isClubOnly", false},
                                            {"cancelled", false},
                                            {"completed", false},
                                            {"isFull", false},
                                            {"isOpen", true},
                                            {"open", info},
                                            {"arePowersEnabled", true},
                                            {"boostsOnly", false},
                                            {"powerGlobalCooldown", true},
                                            {"fourthTower", true}};
            const std::string id = m_pTournamentIndex->ListAsServices(summary);
            if (id.empty())
            {
                std::fprintf(stderr, "kesh5-services: could not list the stage tournaments of Season %s Open %s\n",
                             open.seasonID.c_str(), open.openID.c_str());
                return false;
            }
            // The channel's record, as a tournament's create carries it: the open's rules and place.
            const nlohmann::json record = {{"version", 2},
                                           {"id", id},
                                           {"creator", CTournamentIndex::kServicesCreator},
                                           {"creatorName", open.seasonName},
                                           {"creatorGuildSymbol", ""},
                                           {"createdAt", now},
                                           {"rules",
                                            {{"version", 9},
                                             {"creatorIsPlayer", false},
                                             {"maxPlayers", plan[k].seats},
                                             {"gameMode", "Assault"},
                                             {"ruleSet", ""},
                                             {"mapsPerGame", kStageMapsPerGame},
                                             {"initialLives", kStageInitialLives},
                                             {"roundLimit", kStageRoundLimit},
                                             {"restrictedTowerMask", 0},
                                             {"maps", kStageMaps},
                                             {"isClubOnly", false},
                                             {"matchWindow", 300000},
                                             {"matchDelay", 60000},
                                             {"matchGrace", 60000},
                                             {"waitForRelayResult", 120000},
                                             {"timeToStartPublic", 0},
                                             {"expiry", open.endTime},
                                             {"minPlayers", 0},
                                             {"arePowersEnabled", true},
                                             {"boostsOnly", false},
                                             {"powerGlobalCooldown", true},
                                             {"fourthTower", true}}},
                                           {"state",
                                            {{"isPublic", true},
                                             {"startAt", open.stageStarts[k]},
                                             {"expiresIn", open.endTime},
                                             {"completed", false},
                                             {"state", "WaitingForStartTime"}}},
                                           {"players", nlohmann::json::array()},
                                           {"bracket", {{"rounds", nlohmann::json::array()}}},
                                           {"open", info}};
            if (m_post && !m_post(std::string("tournament_") + id, kCreateMessage,
                                  record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
                std::fprintf(stderr, "kesh5-services: could not open the channel of stage tournament %s\n", id.c_str());
            ids.push_back(id);
        }
        following = std::move(ids);
    }
    return true;
}

void COpenSeasonService::RunStages()
{
    if (m_pTournamentIndex == nullptr)
        return;
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, m_nowMs()));
    std::vector<SOpen> running;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [key, open] : m_opens)
            if (IsRunning(open, now))
                running.push_back(open);
    }
    // One listing at a time, so that two searches never list an open twice.
    std::lock_guard<std::mutex> listing(m_stagesMutex);
    std::erase_if(running,
                  [&](const SOpen& open) { return m_listedOpens.contains(OpenKey(open.seasonID, open.openID)); });
    if (running.empty())
        return;
    // Those listed before a restart are in the index already.
    for (const nlohmann::json& document : m_pTournamentIndex->Documents())
    {
        const nlohmann::json open = ReadObject(document, "open");
        if (ReadString(document, "creator") == CTournamentIndex::kServicesCreator)
            m_listedOpens.insert(OpenKey(ReadString(open, "seasonId"), ReadString(open, "openId")));
    }
    for (const SOpen& open : running)
    {
        const std::string key = OpenKey(open.seasonID, open.openID);
        if (!m_listedOpens.contains(key) && ListStagesOf(open, now))
            m_listedOpens.insert(key);
    }
}

std::vector<nlohmann::json> COpenSeasonService::ListedDocuments()
{
    if (m_pTournamentIndex == nullptr)
        return {};
    RunStages();
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, m_nowMs()));
    std::vector<nlohmann::json> documents = m_pTournamentIndex->Documents();
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(documents,
                  [&](const nlohmann::json& document)
                  {
                      const nlohmann::json info = ReadObject(document, "open");
                      const std::string seasonID = ReadString(info, "seasonId");
                      const std::string openID = ReadString(info, "openId");
                      if (seasonID.empty() && openID.empty())
                          return false;
                      const auto open = m_opens.find(OpenKey(seasonID, openID));
                      return open == m_opens.end() || !IsRunning(open->second, now);
                  });
    return documents;
}

nlohmann::json COpenSeasonService::StageTournament(const nlohmann::json& document, uint64_t now)
{
    const nlohmann::json open = document.is_object() && document.contains("open") ? document["open"] : nlohmann::json();
    const auto completedKey = document.is_object() ? document.find("completed") : document.end();
    const bool completed = document.is_object() && completedKey != document.end() && completedKey->is_boolean() &&
                           completedKey->get<bool>();
    const uint64_t startAt = ReadUnsigned(document, "startAt", 0);
    const char* state = completed ? "Complete" : startAt != 0 && startAt <= now ? "Active" : "WaitingForStartTime";
    return {{"id", ReadString(document, "id")},
            {"completed", completed},
            {"nextTournament", ReadString(open, "nextTournament")},
            {"startAt", startAt},
            {"tournamentState", state},
            {"playerCount", ReadCount(document, "playerCount")}};
}

nlohmann::json COpenSeasonService::StagesOf(const std::string& seasonID, const std::string& openID, uint64_t stageCount,
                                            uint64_t now) const
{
    if (m_pTournamentIndex == nullptr)
        return nlohmann::json::array();
    // Each stage's tournaments by their index in it; the document order breaks ties.
    std::vector<std::vector<std::pair<uint64_t, nlohmann::json>>> stages(stageCount);
    bool any = false;
    for (const nlohmann::json& document : m_pTournamentIndex->Documents())
    {
        const nlohmann::json open =
            document.is_object() && document.contains("open") ? document["open"] : nlohmann::json();
        if (ReadString(open, "seasonId") != seasonID || ReadString(open, "openId") != openID)
            continue;
        const auto stage = open.find("stage");
        const auto index = open.find("index");
        if (stage == open.end() || index == open.end() || !stage->is_number_integer() || !index->is_number_integer() ||
            stage->get<int64_t>() < 0 || index->get<int64_t>() < 0 || stage->get<uint64_t>() >= stageCount)
            continue;
        stages[stage->get<uint64_t>()].emplace_back(index->get<uint64_t>(), StageTournament(document, now));
        any = true;
    }
    nlohmann::json view = nlohmann::json::array();
    if (!any)
        return view;
    for (auto& stage : stages)
    {
        std::stable_sort(stage.begin(), stage.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        nlohmann::json tournaments = nlohmann::json::array();
        for (auto& [index, tournament] : stage)
            tournaments.push_back(std::move(tournament));
        view.push_back(std::move(tournaments));
    }
    return view;
}

SUserReply COpenSeasonService::View(const nlohmann::json& request)
{
    std::string seasonID;
    std::string openID;
    if (!ReadIds(request, seasonID, openID))
        return ServiceReply::BadRequest("The request needs a seasonID and an openID of 1 to 64 characters");
    RunStages();
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, m_nowMs()));
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string key = OpenKey(seasonID, openID);
    const auto open = m_opens.find(key);
    if (open == m_opens.end())
        return ServiceReply::Ok({{"open", {{"loaded", false}}}});
    // The index keeps its own lock and never calls back here, so reading it under ours is safe.
    nlohmann::json stages = StagesOf(seasonID, openID, open->second.stageCount, now);
    nlohmann::json players = nlohmann::json::array();
    const auto entries = m_entries.find(key);
    int64_t place = 0;
    for (const SEntry& entry : entries == m_entries.end() ? std::vector<SEntry>() : entries->second)
    {
        const nlohmann::json metadata = {{"status", "joined"}, {"displayName", entry.displayName}};
        players.push_back({{"userID", entry.userID},
                           {"isNew", false},
                           {"score", place++},
                           {"metadata", metadata.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}});
    }
    return ServiceReply::Ok({{"open",
                              {{"loaded", true},
                               {"stages", std::move(stages)},
                               {"players", std::move(players)},
                               {"maximumPlayers", open->second.maximumPlayers}}}});
}

SUserReply COpenSeasonService::RefuseJoin(const std::string& brapiID, const std::string& seasonID,
                                          const std::string& openID, const std::string& type, const std::string& reason)
{
    m_bank.RefundOpenPayIn(brapiID,
                           "Refund. Failed to join Season " + seasonID + " Open " + openID + ". Error: " + reason);
    return ServiceReply::Refuse(type, reason);
}

SUserReply COpenSeasonService::Join(const nlohmann::json& request, const std::string& brapiID)
{
    std::string seasonID;
    std::string openID;
    if (!ReadIds(request, seasonID, openID))
        return ServiceReply::BadRequest("The request needs a seasonID and an openID of 1 to 64 characters");
    SUserReply reply = Enter(seasonID, openID, brapiID);
    if (reply.errorType.empty() && !Seat(seasonID, openID, brapiID))
        std::fprintf(stderr, "kesh5-services: no tournament of Season %s Open %s had a seat for %s\n", seasonID.c_str(),
                     openID.c_str(), brapiID.c_str());
    return reply;
}

SUserReply COpenSeasonService::Enter(const std::string& seasonID, const std::string& openID, const std::string& brapiID)
{
    std::lock_guard<std::mutex> lock(m_mutex);

    // 1. A scheduled open that is running now, with a band in force.
    const std::string key = OpenKey(seasonID, openID);
    const auto found = m_opens.find(key);
    if (found == m_opens.end())
        return RefuseJoin(brapiID, seasonID, openID, "ERR_TOURNAMENT_OPEN_NOT_FOUND", "There is no such open");
    const SOpen& open = found->second;
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, m_nowMs()));
    if (!(open.seasonStart < now && now < open.seasonEnd) || now < open.startTime || now >= open.endTime)
        return RefuseJoin(brapiID, seasonID, openID, "ERR_TOURNAMENT_OPEN_CLOSED", "The open is not running");
    const SBand band = CurrentBand(open, now);
    if (band.percent == 0 || band.cost == UINT64_MAX || band.cost > static_cast<uint64_t>(CBankService::kMaxAmount))
        return RefuseJoin(brapiID, seasonID, openID, "ERR_TOURNAMENT_OPEN_CLOSED", "No entry is open at this time");

    // 2. Once per player, while there is room for the band in force.
    std::vector<SEntry>& entries = m_entries[key];
    if (std::any_of(entries.begin(), entries.end(), [&](const SEntry& entry) { return entry.userID == brapiID; }))
        return RefuseJoin(brapiID, seasonID, openID, "ERR_TOURNAMENT_OPEN_ALREADY_JOINED",
                          "The player is in this open already");
    const uint64_t entrants = entries.size();
    const uint64_t room =
        std::min<uint64_t>(open.maximumPlayers, std::min<uint64_t>(band.percent, 100) * open.maximumPlayers / 100);
    if (entrants >= room)
        return RefuseJoin(brapiID, seasonID, openID, "ERR_TOURNAMENT_OPEN_FULL", "The open is full");

    // 3. The band's price, with the entry, in one transaction.
    const nlohmann::json user = m_users.FindUser(brapiID);
    SEntry entry{brapiID, ReadString(user, "displayName"), entries.empty() ? 0 : entries.back().order + 1};
    CServiceWrite write;
    write.Put(kEntryKind, key + "|" + brapiID,
              nlohmann::json{{"displayName", entry.displayName}, {"order", entry.order}, {"paid", band.cost}}.dump(
                  -1, ' ', false, nlohmann::json::error_handler_t::replace));
    SUserReply refusal;
    if (!m_bank.PayOpenEntry(brapiID, static_cast<int64_t>(band.cost),
                             "Entry to Season " + seasonID + " Open " + openID, std::move(write), refusal))
        return RefuseJoin(brapiID, seasonID, openID, refusal.errorType, refusal.reason);
    entries.push_back(std::move(entry));
    return ServiceReply::Ok({{"success", true}});
}

SUserReply COpenSeasonService::Leave(const nlohmann::json& request, const std::string& brapiID)
{
    std::string seasonID;
    std::string openID;
    if (!ReadIds(request, seasonID, openID))
        return ServiceReply::BadRequest("The request needs a seasonID and an openID of 1 to 64 characters");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string key = OpenKey(seasonID, openID);
        std::vector<SEntry>& entries = m_entries[key];
        const auto own =
            std::find_if(entries.begin(), entries.end(), [&](const SEntry& entry) { return entry.userID == brapiID; });
        if (own == entries.end())
            return ServiceReply::Ok({{"success", false}, {"currentState", "none"}});
        CServiceWrite write;
        write.Erase(kEntryKind, key + "|" + brapiID);
        if (!m_database.Commit(write))
            return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The change could not be stored",
                                        "Try again shortly");
        entries.erase(own);
    }
    Unseat(seasonID, openID, brapiID);
    return ServiceReply::Ok({{"success", true}, {"currentState", "left"}});
}
