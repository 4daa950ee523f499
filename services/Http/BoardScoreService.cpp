#include "Http/BoardScoreService.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <httplib.h>

#include "Http/ApiServer.h"
#include "Http/BoardKeys.h"
#include "Http/LeaderboardService.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

namespace
{
const char kBoardScoreKind[] = "boardscore";
constexpr int64_t kBoardWeekMs = 7LL * 24 * 60 * 60 * 1000;

std::string ScoreKey(const std::string& board, const std::string& account)
{
    return board + "|" + account;
}

std::string ScoreRecord(int64_t score, const std::string& metadata)
{
    return nlohmann::json{{"score", score}, {"metadata", metadata}}.dump(-1, ' ', false,
                                                                         nlohmann::json::error_handler_t::replace);
}

// The limit from the environment when it names a whole number from 1 up; the default otherwise.
int64_t ScoreLimitFromEnvironment()
{
    const char* text = std::getenv("KESH5_SERVICES_SCORE_LIMIT");
    if (!text || !*text)
        return CBoardScoreService::kDefaultScoreLimit;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || value < 1)
        return CBoardScoreService::kDefaultScoreLimit;
    return std::min<int64_t>(value, CBoardScoreService::kMaxScore);
}
} // namespace

CBoardScoreService::CBoardScoreService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs)
    : m_users(users), m_database(database), m_nowMs(std::move(nowMs)), m_scoreLimit(ScoreLimitFromEnvironment())
{
}

void CBoardScoreService::SetChangeListener(ChangeListener listener)
{
    m_listener = std::move(listener);
}

void CBoardScoreService::SetClanMembership(std::function<bool(const std::string&, const std::string&)> isMember)
{
    m_isClanMember = std::move(isMember);
}

bool CBoardScoreService::CompiledBoardOf(const std::string& rawBoardID, std::string& compiledBoardID,
                                         std::string& clanID)
{
    static const std::string rawPrefix = "guild:agg:raw:";
    if (rawBoardID.compare(0, rawPrefix.size(), rawPrefix) != 0)
        return false;
    const size_t lastColon = rawBoardID.rfind(':');
    // At least "<template>:<week>" between the prefix and the clan.
    if (lastColon <= rawPrefix.size() || rawBoardID.find(':', rawPrefix.size()) >= lastColon ||
        lastColon + 1 >= rawBoardID.size())
        return false;
    clanID = rawBoardID.substr(lastColon + 1);
    compiledBoardID = "guild:compiled:" + rawBoardID.substr(rawPrefix.size(), lastColon - rawPrefix.size());
    return true;
}

bool CBoardScoreService::IsCompiledBoard(const std::string& boardID)
{
    return boardID.compare(0, 15, "guild:compiled:") == 0;
}

int64_t CBoardScoreService::GetScoreLimit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_scoreLimit;
}

void CBoardScoreService::SetScoreLimit(int64_t limit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scoreLimit = std::clamp<int64_t>(limit, 0, kMaxScore);
}

void CBoardScoreService::Register(CApiServer& server)
{
    server.AddSessionOperation("/leaderboard/set/multi",
                               [this](const nlohmann::json& request, const std::string& session)
                               {
                                   const std::string brapiID = m_users.SessionUserID(session);
                                   return brapiID.empty() ? ServiceReply::NeedsSession() : SetMulti(request, brapiID);
                               });
    if (!server.HasTestControls())
        return;
    server.Server().Get("/_double/leaderboard/board",
                        [this](const httplib::Request& request, httplib::Response& response)
                        {
                            std::lock_guard<std::mutex> lock(m_mutex);
                            auto found = m_scores.find(request.get_param_value("leaderboardID"));
                            nlohmann::json scores = nlohmann::json::object();
                            if (found != m_scores.end())
                                for (const auto& [account, entry] : found->second)
                                    scores[account] = entry.score;
                            response.set_content(scores.dump(), "application/json");
                        });
}

void CBoardScoreService::SetMaxOtherBoards(size_t total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (total != 0)
        m_maxOtherBoards = std::min(total, kMaxOtherBoards);
}

void CBoardScoreService::SetKnownBoards(std::vector<std::string> weeklyTemplates, std::set<std::string> seasonBoards)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_weeklyTemplates = std::move(weeklyTemplates);
    m_seasonBoards = std::move(seasonBoards);
    IndexOtherBoardsLocked();
}

bool CBoardScoreService::IsKnownBoardLocked(const std::string& board) const
{
    // The clans' boards take only members' scores, so the clans bound them; the seasons'
    // boards are those the published events name.
    std::string compiled;
    std::string clan;
    if (IsCompiledBoard(board) || CompiledBoardOf(board, compiled, clan) || m_seasonBoards.count(board) != 0)
        return true;
    // The week's world board of a published template, and its regions' (two capitals).
    for (const std::string& weekly : m_weeklyTemplates)
    {
        const std::string world = ResolveBoard(weekly);
        if (board == world)
            return true;
        if (board.size() == world.size() + 3 && board.compare(0, world.size(), world) == 0 &&
            board[world.size()] == ':' && std::isupper(static_cast<unsigned char>(board[world.size() + 1])) &&
            std::isupper(static_cast<unsigned char>(board[world.size() + 2])))
            return true;
    }
    return false;
}

bool CBoardScoreService::IsOpenBoard(const std::string& board) const
{
    const int64_t week = CLeaderboardService::WeekOfBoard(board);
    return week < 0 || week == CurrentWeek();
}

void CBoardScoreService::IndexOtherBoardsLocked()
{
    m_otherBoards.clear();
    m_otherBoardsOf.clear();
    for (const auto& [board, entries] : m_scores)
    {
        if (IsKnownBoardLocked(board) || !IsOpenBoard(board))
            continue;
        m_otherBoards.insert(board);
        for (const auto& [account, entry] : entries)
            m_otherBoardsOf[account].insert(board);
    }
}

void CBoardScoreService::DropClosedOtherBoardsLocked()
{
    // A week that has ended closes its boards: they take no more scores, so they count no more.
    std::erase_if(m_otherBoards, [this](const std::string& board) { return !IsOpenBoard(board); });
    for (auto own = m_otherBoardsOf.begin(); own != m_otherBoardsOf.end();)
    {
        std::erase_if(own->second, [this](const std::string& board) { return !IsOpenBoard(board); });
        own = own->second.empty() ? m_otherBoardsOf.erase(own) : std::next(own);
    }
}

void CBoardScoreService::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scores.clear();
    for (const auto& [key, text] : m_database.Records(kBoardScoreKind))
    {
        const size_t bar = key.rfind('|');
        const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        SBoardEntry entry;
        // An older double kept the bare score.
        if (value.is_number_integer())
            entry.score = value.get<int64_t>();
        else if (value.is_object() && value.contains("score") && value["score"].is_number_integer())
        {
            entry.score = value["score"].get<int64_t>();
            if (value.contains("metadata") && value["metadata"].is_string())
                entry.metadata = value["metadata"].get<std::string>();
        }
        else
            continue; // not ours: skipped rather than trusted
        if (bar == std::string::npos)
            continue;
        m_scores[key.substr(0, bar)][key.substr(bar + 1)] = std::move(entry);
    }
    IndexOtherBoardsLocked();
}

bool CBoardScoreService::Combine(const std::string& modifier, int64_t stored, bool hasStored, int64_t score,
                                 int64_t& result)
{
    const int64_t base = hasStored ? stored : 0;
    if (modifier == "NONE")
        result = score;
    else if (modifier == "NO_DECREASE")
        result = hasStored ? std::max(stored, score) : score;
    else if (modifier == "INCREMENT")
        result = std::min(kMaxScore, base + score);
    else if (modifier == "DECREMENT")
        result = std::max<int64_t>(0, base - score);
    else
        return false;
    return true;
}

std::map<std::string, int64_t> CBoardScoreService::ScoresOf(const std::string& boardID)
{
    std::map<std::string, int64_t> scores;
    for (const auto& [account, entry] : EntriesOf(boardID))
        scores[account] = entry.score;
    return scores;
}

CBoardScoreService::BoardEntries CBoardScoreService::EntriesOf(const std::string& boardID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_scores.find(boardID);
    return found == m_scores.end() ? BoardEntries() : found->second;
}

int64_t CBoardScoreService::CurrentWeek() const
{
    return m_nowMs() / kBoardWeekMs;
}

std::string CBoardScoreService::ResolveBoard(const std::string& boardID) const
{
    std::string board = boardID;
    const size_t at = board.find(BoardKeys::kWeekPlaceholder);
    if (at != std::string::npos)
        board.replace(at, sizeof(BoardKeys::kWeekPlaceholder) - 1, std::to_string(CurrentWeek()));
    return board;
}

SUserReply CBoardScoreService::SetMulti(const nlohmann::json& request, const std::string& brapiID)
{
    auto scores = request.find("scores");
    if (scores == request.end() || !scores->is_array() || scores->size() > kMaxEntries)
        return ServiceReply::BadRequest("A submission is a list of at most 32 scores");

    struct SEntry
    {
        std::string asked;
        std::string board;
        std::string modifier;
        int64_t score = 0;
        std::string metadata;
    };
    std::vector<SEntry> entries;
    for (const nlohmann::json& item : *scores)
    {
        SEntry entry;
        std::string user;
        if (!item.is_object() || !ServiceReply::ReadText(item, "leaderboardID", entry.asked) || entry.asked.empty() ||
            entry.asked.size() > kMaxBoardIDLength || !ServiceReply::ReadText(item, "setModifier", entry.modifier) ||
            !ServiceReply::ReadInteger(item, "score", entry.score) || entry.score < 0 || entry.score > kMaxScore)
            return ServiceReply::BadRequest("Each score needs a board id, a modifier and a score from 0");
        ServiceReply::ReadText(item, "metadata", entry.metadata);
        if (entry.metadata.size() > kMaxMetadataLength)
            return ServiceReply::BadRequest("A score's metadata is at most 256 bytes");
        // The score is always the caller's own.
        if (ServiceReply::ReadText(item, "userID", user) && !user.empty() && user != brapiID)
            return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "A player submits only its own scores");
        int64_t ignored = 0;
        if (!Combine(entry.modifier, 0, false, 0, ignored))
            return ServiceReply::BadRequest("Unknown modifier " + entry.modifier.substr(0, 32));
        entry.board = ResolveBoard(entry.asked);
        // The compiled clan boards are the double's own sums.
        if (IsCompiledBoard(entry.board))
            return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "A compiled clan board takes no scores");
        // A week that has ended is closed, and one to come is not open yet.
        const int64_t week = CLeaderboardService::WeekOfBoard(entry.board);
        if (week >= 0 && week != CurrentWeek())
            return ServiceReply::Refuse("ERR_PERMISSION_DENIED",
                                        "Only the current week's boards take scores: " + entry.asked.substr(0, 64));
        // A clan's board takes only its members' contributions; the rest of the list stands.
        std::string compiled;
        std::string clan;
        if (CompiledBoardOf(entry.board, compiled, clan) && !(m_isClanMember && m_isClanMember(clan, brapiID)))
            continue;
        entries.push_back(std::move(entry));
    }

    std::unique_lock<std::mutex> lock(m_mutex);
    for (const SEntry& entry : entries)
    {
        if (entry.score > m_scoreLimit)
            return ServiceReply::Refuse("ERR_LEADERBOARD_SCORE_LIMIT",
                                        "A score above " + std::to_string(m_scoreLimit) + " is not taken");
    }
    // Boards the game does not name by its settings are bounded: those a player holds scores on,
    // and all of them.
    std::set<std::string> otherBoards;
    for (const SEntry& entry : entries)
        if (!IsKnownBoardLocked(entry.board))
            otherBoards.insert(entry.board);
    const auto exceeds = [&]
    {
        const auto own = m_otherBoardsOf.find(brapiID);
        size_t ownAfter = own == m_otherBoardsOf.end() ? 0 : own->second.size();
        size_t allAfter = m_otherBoards.size();
        for (const std::string& board : otherBoards)
        {
            ownAfter += own == m_otherBoardsOf.end() || own->second.count(board) == 0 ? 1 : 0;
            allAfter += m_otherBoards.count(board) == 0 ? 1 : 0;
        }
        return ownAfter > kMaxOtherBoardsPerPlayer || allAfter > m_maxOtherBoards;
    };
    if (!otherBoards.empty() && exceeds())
        DropClosedOtherBoardsLocked();
    if (!otherBoards.empty() && exceeds())
        return ServiceReply::Refuse("ERR_LEADERBOARD_TOO_MANY_BOARDS", "No more boards can be opened",
                                    "Submit to the game's own boards");
    // Applied to a copy first, so an entry listed twice combines with its own earlier result.
    std::map<std::string, BoardEntries> changed;
    nlohmann::json results = nlohmann::json::object();
    nlohmann::json ids = nlohmann::json::object();
    CServiceWrite write;
    for (const SEntry& entry : entries)
    {
        auto& board = changed[entry.board];
        auto stored = board.find(brapiID);
        bool hasStored = stored != board.end();
        int64_t previous = hasStored ? stored->second.score : 0;
        if (!hasStored)
        {
            auto live = m_scores.find(entry.board);
            if (live != m_scores.end() && live->second.count(brapiID) != 0)
            {
                hasStored = true;
                previous = live->second.at(brapiID).score;
            }
        }
        int64_t result = 0;
        Combine(entry.modifier, previous, hasStored, entry.score, result);
        // The limit holds for what is kept, so increments cannot pass it step by step.
        if (result > m_scoreLimit && !IsCompiledBoard(entry.board))
            return ServiceReply::Refuse("ERR_LEADERBOARD_SCORE_LIMIT",
                                        "A score above " + std::to_string(m_scoreLimit) + " is not kept");
        board[brapiID] = SBoardEntry{result, entry.metadata};
        write.Put(kBoardScoreKind, ScoreKey(entry.board, brapiID), ScoreRecord(result, entry.metadata));
        results[entry.asked] = {
            {"userID", brapiID}, {"score", result}, {"isNew", !hasStored}, {"metadata", entry.metadata}};
        ids[entry.asked] = entry.board;
    }
    // Each clan whose raw board changed gets its new sum on the compiled board.
    std::map<std::string, BoardEntries> compiledBoards;
    for (const auto& [board, accounts] : changed)
    {
        std::string compiled;
        std::string clan;
        if (!CompiledBoardOf(board, compiled, clan))
            continue;
        BoardEntries members = accounts;
        const auto live = m_scores.find(board);
        if (live != m_scores.end())
            members.insert(live->second.begin(), live->second.end()); // the changed ones stay
        int64_t total = 0;
        for (const auto& [account, member] : members)
            total = std::min(kMaxScore, total + member.score);
        compiledBoards[compiled][clan] = SBoardEntry{total, std::string()};
        write.Put(kBoardScoreKind, ScoreKey(compiled, clan), ScoreRecord(total, std::string()));
    }
    for (auto& [board, clans] : compiledBoards)
        changed[board].insert(clans.begin(), clans.end());
    if (!write.IsEmpty() && !m_database.Commit(write))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The scores could not be stored", "Try again shortly");
    std::vector<std::string> boards;
    for (auto& [board, accounts] : changed)
    {
        boards.push_back(board);
        for (auto& [account, entry] : accounts)
            m_scores[board][account] = entry;
    }
    for (const std::string& board : otherBoards)
    {
        m_otherBoards.insert(board);
        m_otherBoardsOf[brapiID].insert(board);
    }
    lock.unlock();
    if (m_listener)
        m_listener(boards);
    return ServiceReply::Ok({{"scores", {{"results", results}, {"leaderboardIDs", ids}}}});
}
