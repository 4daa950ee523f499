#include "Http/LeaderboardService.h"

#include <algorithm>
#include <vector>

#include <httplib.h>

#include "Http/ApiServer.h"
#include "Http/BoardKeys.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

namespace
{
constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr int64_t kWeekMs = 7 * kDayMs;
const char kTemplateRule[] = "The request needs a templateID of words of letters, digits, '_' or '-' joined by ':', "
                             "with {{EPOCH_WEEK}} at most once (1 to 64 bytes)";
const char* const kScoreKind = "leaderboard_score";
const char* const kRewardKind = "leaderboard_reward";
const char kDayPlaceholder[] = "{{EPOCH_DAY}}";

// Board types are short words as well ("WORLD", "LADDER_RATING").
bool IsWellFormedType(const std::string& type)
{
    return CLeaderboardService::IsWellFormedTemplate(type) && type.size() <= 32;
}

// A collection id is the game's own word for one collection: letters, digits, '_' or '-'.
bool IsWellFormedCollectionID(const std::string& id)
{
    return CLeaderboardService::IsWellFormedTemplate(id);
}
} // namespace

CLeaderboardService::CLeaderboardService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs)
    : m_users(users), m_database(database), m_nowMs(std::move(nowMs))
{
}

void CLeaderboardService::Register(CApiServer& server)
{
    server.AddSessionOperation("/leaderboard/epoch", [this](const nlohmann::json& request, const std::string& session)
                               { return Epoch(request, session); });
    // The weekly boards' own routes act for the session's account.
    const auto withAccount = [this](auto call)
    {
        return [this, call](const nlohmann::json& request, const std::string& session)
        {
            const std::string brapiID = m_users.SessionUserID(session);
            return brapiID.empty() ? ServiceReply::NeedsSession() : call(request, brapiID);
        };
    };
    server.AddSessionOperation(
        "/leaderboard/set/epoch",
        withAccount([this](const nlohmann::json& request, const std::string& id) { return SetEpoch(request, id); }));
    server.AddSessionOperation(
        "/leaderboard/ranks",
        withAccount([this](const nlohmann::json& request, const std::string&) { return Ranks(request); }));
    // Any signed request may ask where it plays from; the answer is the double's own setting.
    server.AddSessionOperation("/utility/geoIP",
                               [this](const nlohmann::json& request, const std::string&) { return GeoIP(request); });
    server.AddSessionOperation("/utility/country",
                               [this](const nlohmann::json&, const std::string&) { return Country(); });
    server.AddSessionOperation("/leaderboard/reward/collect",
                               withAccount([this](const nlohmann::json& request, const std::string& id)
                                           { return CollectReward(request, id); }));
    if (!server.HasTestControls())
        return;
    server.Server().Post("/_double/leaderboard/score",
                         [this](const httplib::Request& request, httplib::Response& response)
                         {
                             const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
                             std::string board;
                             std::string holder;
                             int64_t score = 0;
                             if (!body.is_object() || !ServiceReply::ReadText(body, "leaderboardID", board) ||
                                 !ServiceReply::ReadText(body, "holder", holder) ||
                                 !ServiceReply::ReadInteger(body, "score", score) || WeekOfBoard(board) < 0 ||
                                 score < 0 || score > kMaxScore || holder.empty())
                             {
                                 response.status = 400;
                                 return;
                             }
                             std::lock_guard<std::mutex> lock(m_mutex);
                             if (!SetScoreLocked(board, holder, score))
                             {
                                 response.status = 500;
                                 return;
                             }
                             response.set_content("{}", "application/json");
                         });
}

void CLeaderboardService::SetSubmittedBoards(std::function<BoardScores(const std::string& boardID)> reader)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_submittedBoards = std::move(reader);
}

void CLeaderboardService::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [key, text] : m_database.Records(kScoreKind))
    {
        const size_t bar = key.rfind('|');
        const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (bar == std::string::npos || !value.is_number_integer())
            continue; // not ours: skipped rather than trusted
        m_scores[key.substr(0, bar)][key.substr(bar + 1)] = value.get<int64_t>();
    }
    // An older double kept collections by type too ("<account>|<board>|<type>"): the board's
    // collection is one whatever the type, the friends reward apart.
    for (const auto& [key, text] : m_database.Records(kRewardKind))
    {
        const size_t first = key.find('|');
        const size_t second = first == std::string::npos ? std::string::npos : key.find('|', first + 1);
        if (first == std::string::npos)
            continue; // not ours
        const std::string type = second == std::string::npos ? std::string() : key.substr(second + 1);
        const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        SCollected collected;
        if (value.is_object())
        {
            collected.collectionID = value.value("collectionID", std::string());
            const auto tokens = value.find("tokens");
            if (tokens != value.end() && tokens->is_number_integer())
                collected.tokens = tokens->get<int64_t>();
        }
        m_collected[CollectionKey(key.substr(0, first), key.substr(first + 1, second - first - 1), type)] = collected;
    }
}

bool CLeaderboardService::IsWellFormedTemplate(const std::string& id)
{
    if (id.empty() || id.size() > 64)
        return false;
    for (const char c : id)
    {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!word)
            return false;
    }
    return true;
}

bool CLeaderboardService::IsWellFormedWeeklyTemplate(const std::string& id)
{
    if (id.empty() || id.size() > 64)
        return false;
    int placeholders = 0;
    for (const std::string& part : BoardKeys::SplitKey(id))
    {
        if (part == BoardKeys::kWeekPlaceholder || part == kDayPlaceholder)
            ++placeholders;
        else if (!IsWellFormedTemplate(part))
            return false;
    }
    return placeholders <= 1;
}

std::string CLeaderboardService::ResolveTemplate(const std::string& templateID, int64_t week, int64_t day)
{
    std::string resolved;
    for (const std::string& part : BoardKeys::SplitKey(templateID))
    {
        if (!resolved.empty())
            resolved += ':';
        if (part == BoardKeys::kWeekPlaceholder)
            resolved += std::to_string(week);
        else if (part == kDayPlaceholder)
            resolved += std::to_string(day);
        else
            resolved += part;
    }
    return resolved;
}

int64_t CLeaderboardService::WeekOfBoard(const std::string& boardID)
{
    if (boardID.size() > 256)
        return -1;
    std::vector<std::string> parts = BoardKeys::SplitKey(boardID);
    if (std::any_of(parts.begin(), parts.end(), [](const std::string& part) { return !IsWellFormedTemplate(part); }))
        return -1;
    // The clan boards put their kind in front of the weekly id.
    size_t first = 0;
    if (parts.size() > 3 && parts[0] == "guild" && parts[1] == "agg" && parts[2] == "raw")
        first = 3;
    else if (parts.size() > 2 && parts[0] == "guild" && parts[1] == "compiled")
        first = 2;
    // Season and ladder boards are not weekly, whatever their ids look like.
    if (parts.size() < first + 2 || parts[first] == "season" || parts[first] == "ladder" || parts[first] == "guild")
        return -1;
    const std::string& digits = parts[first + 1];
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoll(digits);
}

bool CLeaderboardService::IsSeasonBoard(const std::string& boardID)
{
    static const std::string prefix = "ladder:";
    static const std::string suffix = ":Rating";
    if (boardID.size() <= prefix.size() + suffix.size() || boardID.compare(0, prefix.size(), prefix) != 0 ||
        boardID.compare(boardID.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return IsWellFormedTemplate(boardID.substr(prefix.size(), boardID.size() - prefix.size() - suffix.size()));
}

int64_t CLeaderboardService::CurrentWeek() const
{
    return m_nowMs() / kWeekMs;
}

SUserReply CLeaderboardService::Epoch(const nlohmann::json& request, const std::string& /*session*/)
{
    // Which board is current is no secret: a signed request without an account may ask, so a
    // player who has not signed in still gets past the menu's start-up.
    std::string templateID;
    if (!ServiceReply::ReadText(request, "templateID", templateID) || !IsWellFormedWeeklyTemplate(templateID))
        return ServiceReply::BadRequest(kTemplateRule);
    int64_t offset = 0;
    if (request.contains("offset") &&
        (!ServiceReply::ReadInteger(request, "offset", offset) || offset < 0 || offset > kMaxOffset))
        return ServiceReply::BadRequest("The offset must be a whole number from 0 to 520");

    const int64_t now = m_nowMs();
    const int64_t week = now / kWeekMs - offset;
    const int64_t day = now / kDayMs - offset;
    const auto times = [](int64_t dayValue, int64_t weekValue) {
        return nlohmann::json{{"EPOCH_DAY", dayValue}, {"EPOCH_WEEK", weekValue}};
    };
    const int64_t weekStart = week * kWeekMs;
    const int64_t dayStart = day * kDayMs;
    return ServiceReply::Ok({
        {"leaderboardID", ResolveTemplate(templateID, week, day)},
        {"timeConsumed", times(now - dayStart, now - weekStart)},
        {"startedAtMS", times(dayStart, weekStart)},
        {"timeLeft", times(dayStart + kDayMs - now, weekStart + kWeekMs - now)},
        {"endsAtMS", times(dayStart + kDayMs, weekStart + kWeekMs)},
    });
}

SUserReply CLeaderboardService::SetEpoch(const nlohmann::json& request, const std::string& brapiID)
{
    std::string templateID;
    int64_t score = 0;
    int64_t offset = 0;
    if (!ServiceReply::ReadText(request, "templateID", templateID) || !IsWellFormedWeeklyTemplate(templateID) ||
        templateID.find(BoardKeys::kWeekPlaceholder) == std::string::npos)
        return ServiceReply::BadRequest(kTemplateRule);
    if (!ServiceReply::ReadInteger(request, "score", score) || score < 0 || score > kMaxScore)
        return ServiceReply::BadRequest("The score must be a whole number from 0 to 2^52");
    // The limit every road that stores a score keeps.
    const int64_t limit = m_scoreLimit ? m_scoreLimit() : kMaxScore;
    if (score > limit)
        return ServiceReply::Refuse("ERR_LEADERBOARD_SCORE_LIMIT",
                                    "A score above " + std::to_string(limit) + " is not taken");
    if (request.contains("offset") && !ServiceReply::ReadInteger(request, "offset", offset))
        return ServiceReply::BadRequest("The offset must be a whole number");
    // A week that has ended is closed: its standings decide its rewards.
    if (offset != 0)
        return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Only the current week's board takes scores");
    std::string metadata;
    ServiceReply::ReadText(request, "metadata", metadata);

    const std::string board = ResolveTemplate(templateID, CurrentWeek(), m_nowMs() / kDayMs);
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool isNew = m_scores[board].count(brapiID) == 0;
    if (!SetScoreLocked(board, brapiID, score))
        return ServiceReply::Refuse("ERR_INTERNAL", "The score could not be stored");
    return ServiceReply::Ok(
        {{"leaderboardID", board},
         {"score", {{"userID", brapiID}, {"score", score}, {"isNew", isNew}, {"metadata", metadata}}}});
}

SUserReply CLeaderboardService::Ranks(const nlohmann::json& request)
{
    std::string board;
    if (!ServiceReply::ReadText(request, "leaderboardID", board) || (WeekOfBoard(board) < 0 && !IsSeasonBoard(board)))
        return ServiceReply::BadRequest("The request needs a weekly or a ladder season's leaderboardID");
    const bool season = IsSeasonBoard(board);
    const auto ids = request.find("userIDs");
    if (ids == request.end() || !ids->is_array() || ids->size() > kMaxRankUsers)
        return ServiceReply::BadRequest("The request needs userIDs: a list of at most 100 account ids");
    nlohmann::json ranks = nlohmann::json::array();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const nlohmann::json& id : *ids)
    {
        if (!id.is_string())
            return ServiceReply::BadRequest("Every user id must be a text");
        const SStanding standing =
            season ? SubmittedStanding(board, id.get<std::string>()) : StandingLocked(board, id.get<std::string>());
        ranks.push_back({{"rank", standing.rank},
                         {"total", standing.total},
                         {"score", standing.score},
                         {"userID", id},
                         {"leaderboardID", board}});
    }
    return ServiceReply::Ok({{"leaderboardID", board}, {"ranks", ranks}});
}

SUserReply CLeaderboardService::CollectReward(const nlohmann::json& request, const std::string& brapiID)
{
    // 1. A weekly board of a week that has ended, or a ladder season's board, and a board type.
    std::string board;
    std::string type;
    if (!ServiceReply::ReadText(request, "type", type) || !IsWellFormedType(type))
        return ServiceReply::BadRequest("The request needs a board type of letters, digits or '_'");
    const bool season = type == "LADDER_RATING";
    if (!ServiceReply::ReadText(request, "leaderboardID", board) ||
        (season ? !IsSeasonBoard(board) : WeekOfBoard(board) < 0))
        return ServiceReply::BadRequest(season ? "The request needs a ladder season's leaderboardID"
                                               : "The request needs a weekly leaderboardID");
    if (!season && WeekOfBoard(board) >= CurrentWeek())
        return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "The week of this board has not ended");
    if (season && !HasSeasonEnded(board))
        return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "The season of this board has not ended");

    std::string collectionID;
    if (request.contains("collectionID") &&
        (!ServiceReply::ReadText(request, "collectionID", collectionID) || !IsWellFormedCollectionID(collectionID)))
        return ServiceReply::BadRequest("The collectionID must be a word of letters, digits, '_' or '-'");

    // 2. The standing is the board's own; without a score there is nothing to collect.
    std::lock_guard<std::mutex> lock(m_mutex);
    const SStanding standing = season ? SubmittedStanding(board, brapiID) : StandingLocked(board, brapiID);
    if (standing.rank < 0)
        return ServiceReply::Refuse("ERR_LEADERBOARD_NO_SCORE", "The player has no score on this board");
    nlohmann::json reply = {{"leaderboardID", board},
                            {"type", type},
                            {"rank", standing.rank},
                            {"score", standing.score},
                            {"total", standing.total}};

    // 3. Once per board (and so per period) and player, whatever the type word but the friends';
    // recorded before the answer. The same collection asked again (its reply was lost on the way)
    // is answered as it was the first time, granting nothing more.
    const std::string key = CollectionKey(brapiID, board, type);
    if (const auto found = m_collected.find(key); found != m_collected.end())
    {
        if (!collectionID.empty() && found->second.collectionID == collectionID)
        {
            reply["tokens"] = found->second.tokens;
            reply["collected"] = true;
            reply["alreadyCollected"] = false;
            return ServiceReply::Ok(reply);
        }
        reply["tokens"] = 0;
        reply["collected"] = false;
        reply["alreadyCollected"] = true;
        return ServiceReply::Ok(reply);
    }
    const int64_t tokens = AwardTokensLocked(type, board, standing.rank);
    CServiceWrite write;
    write.Put(kRewardKind, key,
              nlohmann::json{{"type", type}, {"tokens", tokens}, {"collectionID", collectionID}}.dump());
    const bool stored = tokens > 0 && m_grantTokens
                            ? m_grantTokens(brapiID, tokens, "leaderboard reward " + board, std::move(write))
                            : m_database.Commit(write);
    if (!stored)
        return ServiceReply::Refuse("ERR_INTERNAL", "The collection could not be stored");
    m_collected[key] = SCollected{collectionID, tokens};
    reply["tokens"] = tokens;
    reply["collected"] = true;
    reply["alreadyCollected"] = false;
    return ServiceReply::Ok(reply);
}

SUserReply CLeaderboardService::GeoIP(const nlohmann::json& request)
{
    const auto ips = request.find("ips");
    if (ips != request.end() && (!ips->is_array() || ips->size() > kMaxGeoAddresses))
        return ServiceReply::BadRequest("The ips must be a list of at most 16 addresses");
    std::string country;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        country = m_country;
    }
    const bool known = country != kUnknownCountry;
    const auto record = [&country, known](const std::string& ip)
    {
        return nlohmann::json{{"ip", ip},
                              {"country_code", country},
                              {"country_code3", known ? country : std::string("ZZZ")},
                              {"country_name", known ? country : std::string("Unknown")},
                              {"continent_code", known ? std::string() : std::string("--")},
                              {"found", known},
                              {"distances", nlohmann::json::object()}};
    };
    nlohmann::json records = nlohmann::json::array();
    if (request.value("ownIP", false))
        records.push_back(record(std::string()));
    if (ips != request.end())
    {
        for (const nlohmann::json& ip : *ips)
        {
            if (!ip.is_string() || ip.get_ref<const std::string&>().size() > 64)
                return ServiceReply::BadRequest("Every address must be a text of at most 64 characters");
            records.push_back(record(ip.get<std::string>()));
        }
    }
    return ServiceReply::Ok({{"geoIP", records}, {"licence", ""}});
}

SUserReply CLeaderboardService::Country()
{
    static const std::set<std::string> kEuropeanUnion = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI",
                                                         "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
                                                         "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE"};
    std::lock_guard<std::mutex> lock(m_mutex);
    return ServiceReply::Ok({{"country", m_country}, {"inEU", kEuropeanUnion.count(m_country) != 0}});
}

bool CLeaderboardService::SetCountryCode(const std::string& code)
{
    if (code.size() != 2 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_country = code;
    return true;
}

void CLeaderboardService::SetAwardBands(const nlohmann::json& bandsByKind)
{
    std::map<std::string, nlohmann::json> bands;
    if (bandsByKind.is_object())
        for (const auto& [kind, list] : bandsByKind.items())
            if (list.is_array())
                bands[kind] = list;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bandsByKind = std::move(bands);
}

void CLeaderboardService::SetTokenGranter(TokenGranter granter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_grantTokens = std::move(granter);
}

std::string CLeaderboardService::CollectionKey(const std::string& brapiID, const std::string& boardID,
                                               const std::string& type)
{
    const std::string key = brapiID + "|" + boardID;
    return type == "FRIENDS" ? key + "|FRIENDS" : key;
}

int64_t CLeaderboardService::AwardTokensLocked(const std::string& type, const std::string& boardID, int64_t rank) const
{
    // The kinds of the published banding, by the game's board type names.
    static const std::map<std::string, std::string> kinds = {{"WORLD", "global"},
                                                             {"REGION", "local"},
                                                             {"LADDER_RATING", "ladder_rating"},
                                                             {"GUILD_OVERALL", "guild_overall"},
                                                             {"GUILD_STANDARD", "guild_standard"},
                                                             {"GUILD_CARD", "guild_card"},
                                                             {"GUILD_CLUB", "guild_club"}};
    const nlohmann::json* bands = nullptr;
    if (const auto season = m_seasonBands.find(boardID); type == "LADDER_RATING" && season != m_seasonBands.end())
        bands = &season->second;
    else if (const auto kind = kinds.find(type); kind != kinds.end())
        if (const auto found = m_bandsByKind.find(kind->second); found != m_bandsByKind.end())
            bands = &found->second;
    if (!bands || rank < 0)
        return 0;
    // The first band whose last rank reaches the standing, as the game bands a row.
    for (const nlohmann::json& band : *bands)
    {
        const auto last = band.is_object() ? band.find("banding") : band.end();
        if (!band.is_object() || last == band.end() || !last->is_number_integer())
            return 0;
        if (last->get<int64_t>() < rank)
            continue;
        const auto tokens = band.find("tokens");
        const int64_t value = tokens != band.end() && tokens->is_number_integer() ? tokens->get<int64_t>() : 0;
        return value > 0 && value <= kMaxAwardTokens ? value : 0;
    }
    return 0;
}

void CLeaderboardService::SetScoreLimit(std::function<int64_t()> limit)
{
    m_scoreLimit = std::move(limit);
}

void CLeaderboardService::SetSeasons(const nlohmann::json& events)
{
    std::map<std::string, int64_t> ends;
    std::map<std::string, nlohmann::json> bands;
    for (const nlohmann::json& event : events.is_array() ? events : nlohmann::json::array())
    {
        if (!event.is_object() || event.value("type", nlohmann::json()) != "keshb_ladderSeason")
            continue;
        const auto metadata = event.find("metadata");
        const auto end = event.find("end");
        if (metadata == event.end() || !metadata->is_object() || end == event.end() || !end->is_number_integer())
            continue;
        const auto id = metadata->find("SeasonId");
        // The first season of an id wins, as the game finds it first.
        if (id == metadata->end() || !id->is_string())
            continue;
        const std::string board = "ladder:" + id->get<std::string>() + ":Rating";
        ends.emplace(board, end->get<int64_t>());
        if (const auto banding = metadata->find("Banding"); banding != metadata->end() && banding->is_array())
            bands.emplace(board, *banding);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seasonEnds = std::move(ends);
    m_seasonBands = std::move(bands);
}

bool CLeaderboardService::HasSeasonEnded(const std::string& boardID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A season the published settings do not name cannot be shown to have ended.
    const auto found = m_seasonEnds.find(boardID);
    return found != m_seasonEnds.end() && found->second <= m_nowMs();
}

CLeaderboardService::BoardScores CLeaderboardService::ScoresSetHere(const std::string& boardID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto board = m_scores.find(boardID);
    return board == m_scores.end() ? BoardScores() : board->second;
}

CLeaderboardService::SStanding CLeaderboardService::StandingLocked(const std::string& boardID,
                                                                   const std::string& brapiID) const
{
    // The matches' submissions and the scores set here share one weekly board.
    BoardScores scores = m_submittedBoards ? m_submittedBoards(boardID) : BoardScores();
    const auto board = m_scores.find(boardID);
    if (board != m_scores.end())
        for (const auto& [account, score] : board->second)
            scores.emplace(account, score);
    return StandingIn(scores, brapiID);
}

CLeaderboardService::SStanding CLeaderboardService::SubmittedStanding(const std::string& boardID,
                                                                      const std::string& brapiID) const
{
    return m_submittedBoards ? StandingIn(m_submittedBoards(boardID), brapiID) : SStanding();
}

CLeaderboardService::SStanding CLeaderboardService::StandingIn(const BoardScores& board, const std::string& brapiID)
{
    SStanding standing;
    standing.total = static_cast<int64_t>(board.size());
    const auto own = board.find(brapiID);
    if (own == board.end())
        return standing;
    // Places are counted from 0, as the game counts them; ties share the better place.
    standing.score = own->second;
    standing.rank = 0;
    for (const auto& [id, score] : board)
    {
        if (score > own->second)
            ++standing.rank;
    }
    return standing;
}

bool CLeaderboardService::SetScoreLocked(const std::string& boardID, const std::string& brapiID, int64_t score)
{
    CServiceWrite write;
    write.Put(kScoreKind, boardID + "|" + brapiID, std::to_string(score));
    if (!m_database.Commit(write))
        return false;
    m_scores[boardID][brapiID] = score;
    return true;
}
