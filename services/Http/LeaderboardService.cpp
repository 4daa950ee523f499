#include "Http/LeaderboardService.h"

#include <algorithm>
#include <vector>

#include <httplib.h>

#include "Http/ApiServer.h"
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
const char kWeekPlaceholder[] = "{{EPOCH_WEEK}}";
const char kDayPlaceholder[] = "{{EPOCH_DAY}}";

// The ':'-separated parts of a key; an empty part stays, so a stray ':' shows as a bad part.
std::vector<std::string> SplitKey(const std::string& key)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t colon = key.find(':', start);
        parts.push_back(key.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            return parts;
        start = colon + 1;
    }
}

// Board types are short words as well ("WORLD", "LADDER_RATING").
bool IsWellFormedType(const std::string& type)
{
    return CLeaderboardService::IsWellFormedTemplate(type) && type.size() <= 32;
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
    for (const auto& [key, text] : m_database.Records(kRewardKind))
        m_collected.insert(key);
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
    for (const std::string& part : SplitKey(id))
    {
        if (part == kWeekPlaceholder || part == kDayPlaceholder)
            ++placeholders;
        else if (!IsWellFormedTemplate(part))
            return false;
    }
    return placeholders <= 1;
}

std::string CLeaderboardService::ResolveTemplate(const std::string& templateID, int64_t week, int64_t day)
{
    std::string resolved;
    for (const std::string& part : SplitKey(templateID))
    {
        if (!resolved.empty())
            resolved += ':';
        if (part == kWeekPlaceholder)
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
    std::vector<std::string> parts = SplitKey(boardID);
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
        templateID.find(kWeekPlaceholder) == std::string::npos)
        return ServiceReply::BadRequest(kTemplateRule);
    if (!ServiceReply::ReadInteger(request, "score", score) || score < 0 || score > kMaxScore)
        return ServiceReply::BadRequest("The score must be a whole number from 0 to 2^52");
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

    // 3. Once per week, type and player; recorded before the answer.
    const std::string key = brapiID + "|" + board + "|" + type;
    if (m_collected.count(key))
    {
        reply["collected"] = false;
        reply["alreadyCollected"] = true;
        return ServiceReply::Ok(reply);
    }
    CServiceWrite write;
    write.Put(kRewardKind, key, "{}");
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_INTERNAL", "The collection could not be stored");
    m_collected.insert(key);
    reply["collected"] = true;
    reply["alreadyCollected"] = false;
    return ServiceReply::Ok(reply);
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
