#include "Http/BoardStandings.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

#include <httplib.h>

#include "Http/ApiServer.h"
#include "Http/BoardKeys.h"
#include "Http/BoardScoreService.h"
#include "Http/FileStore.h"
#include "Http/ServiceReplies.h"

namespace
{
struct SRow
{
    std::string account;
    int64_t score = 0;
    std::string metadata;
};

nlohmann::json RowsJson(const std::vector<SRow>& rows)
{
    nlohmann::json list = nlohmann::json::array();
    for (const SRow& row : rows)
        list.push_back({{"userID", row.account}, {"score", row.score}, {"isNew", false}, {"metadata", row.metadata}});
    return list;
}

std::string FileText(nlohmann::json equal)
{
    nlohmann::json file = {
        {"scores",
         {{"above", nlohmann::json::array()}, {"equal", std::move(equal)}, {"below", nlohmann::json::array()}}}};
    return file.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Highest first; equal scores by account id, so every reader sees one order.
std::vector<SRow> SortedRows(const CBoardScoreService::BoardEntries& board)
{
    std::vector<SRow> rows;
    rows.reserve(board.size());
    for (const auto& [account, entry] : board)
        rows.push_back({account, entry.score, entry.metadata});
    std::stable_sort(rows.begin(), rows.end(), [](const SRow& a, const SRow& b) { return a.score > b.score; });
    return rows;
}

// A compiled clan board's entries as the clan lists show it: every clan there is, 0 for one
// without keys, none for a clan that is gone.
CBoardScoreService::BoardEntries ClanEntries(const CBoardScoreService::BoardEntries& scored,
                                             const std::vector<std::string>& clanIDs)
{
    CBoardScoreService::BoardEntries entries;
    for (const std::string& clan : clanIDs)
    {
        const auto found = scored.find(clan);
        entries.emplace(clan, found == scored.end() ? CBoardScoreService::SBoardEntry{} : found->second);
    }
    return entries;
}
} // namespace

CBoardStandings::CBoardStandings(CBoardScoreService& boards, CFileStore& files) : m_boards(boards), m_files(files) {}

void CBoardStandings::Register(CApiServer& server)
{
    server.AddSessionOperation("/leaderboard/ranks/multi", [this](const nlohmann::json& request, const std::string&)
                               { return RanksMulti(request); });
    if (!server.HasTestControls())
        return;
    server.Server().Post("/_double/leaderboard/publish-delay",
                         [this](const httplib::Request& request, httplib::Response& response)
                         {
                             const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
                             const nlohmann::json ms = body.is_object() ? body.value("ms", nlohmann::json()) : nullptr;
                             if (!ms.is_number_integer() || ms.get<int64_t>() < 0 || ms.get<int64_t>() > 1000)
                             {
                                 response.status = 400;
                                 return;
                             }
                             m_publishDelayMs = ms.get<int>();
                             response.set_content("{}", "application/json");
                         });
}

SUserReply CBoardStandings::RanksMulti(const nlohmann::json& request)
{
    const auto queries = request.find("ranks");
    if (queries == request.end() || !queries->is_array() || queries->size() > kMaxQueries)
        return ServiceReply::BadRequest("The request needs ranks: a list of at most 32 queries");
    nlohmann::json results = nlohmann::json::object();
    for (const nlohmann::json& query : *queries)
    {
        std::string asked;
        const auto users = query.is_object() ? query.find("userIDs") : query.end();
        if (!query.is_object() || !ServiceReply::ReadText(query, "leaderboardID", asked) || asked.empty() ||
            asked.size() > CBoardScoreService::kMaxBoardIDLength || users == query.end() || !users->is_array() ||
            users->size() > kMaxUsers)
            return ServiceReply::BadRequest("Each query needs a leaderboardID and at most 100 userIDs");
        const std::string board = m_boards.ResolveBoard(asked);
        CBoardScoreService::BoardEntries entries = m_boards.EntriesOf(board);
        if (m_heldScores)
            for (const auto& [account, score] : m_heldScores(board))
                entries.emplace(account, CBoardScoreService::SBoardEntry{score, std::string()});
        nlohmann::json ranks = nlohmann::json::array();
        for (const nlohmann::json& user : *users)
        {
            if (!user.is_string())
                return ServiceReply::BadRequest("Every user id must be a text");
            int64_t rank = -1;
            int64_t score = -1;
            const auto own = entries.find(user.get<std::string>());
            if (own != entries.end())
            {
                score = own->second.score;
                rank = std::count_if(entries.begin(), entries.end(),
                                     [score](const auto& other) { return other.second.score > score; });
            }
            ranks.push_back({{"rank", rank},
                             {"total", entries.size()},
                             {"score", score},
                             {"userID", user},
                             {"leaderboardID", board}});
        }
        results[asked] = {{"leaderboardID", board}, {"ranks", std::move(ranks)}};
    }
    return ServiceReply::Ok({{"ranks", {{"results", std::move(results)}}}});
}

std::string CBoardStandings::TopListPath(const std::string& boardID) const
{
    return "storage/static/appdocs/" + std::to_string(m_appID.load()) + "/leaderboards/" + boardID + ".json";
}

void CBoardStandings::SetAwardBands(const nlohmann::json& bandsByKind, const nlohmann::json& specialEvents)
{
    // The game reads the boundaries as 32-bit numbers; a band without one ends the list.
    const auto boundariesOf = [](const nlohmann::json& bands)
    {
        std::vector<int64_t> boundaries;
        for (const nlohmann::json& band : bands.is_array() ? bands : nlohmann::json::array())
        {
            const auto value = band.is_object() ? band.find("banding") : band.end();
            if (!band.is_object() || value == band.end() || !value->is_number_integer() || value->get<int64_t>() < 0 ||
                value->get<int64_t>() > INT32_MAX)
                break;
            boundaries.push_back(value->get<int64_t>());
        }
        return boundaries;
    };
    std::map<std::string, std::vector<int64_t>> ranks;
    if (bandsByKind.is_object())
    {
        for (const auto& [kind, bands] : bandsByKind.items())
        {
            if (bands.is_array())
                ranks[kind] = boundariesOf(bands);
        }
    }
    for (const nlohmann::json& event : specialEvents.is_array() ? specialEvents : nlohmann::json::array())
    {
        if (!event.is_object() || event.value("type", nlohmann::json()) != "keshb_ladderSeason" ||
            !event.contains("metadata") || !event["metadata"].is_object())
            continue;
        const nlohmann::json& metadata = event["metadata"];
        if (!metadata.contains("SeasonId") || !metadata["SeasonId"].is_string() || !metadata.contains("Banding"))
            continue;
        // The first season of an id wins, as the game finds it first.
        ranks.emplace("ladder:" + metadata["SeasonId"].get<std::string>() + ":Rating",
                      boundariesOf(metadata["Banding"]));
    }
    std::lock_guard<std::mutex> lock(m_bandsMutex);
    m_bandRanks = std::move(ranks);
}

std::string CBoardStandings::BandKindOf(const std::string& boardID)
{
    std::vector<std::string> parts = BoardKeys::SplitKey(boardID);
    if (parts.size() == 3 && parts[0] == "ladder" && parts[2] == "Rating")
        return "ladder_rating";
    if (parts.size() >= 2 && parts[0] == "season")
        return std::string();
    if (!parts.empty() && parts[0] == "guild")
    {
        // "guild:compiled:<template>:<week>[:<kind>]" or "guild:agg:raw:<template>:<week>[:<kind>]:<clan>".
        size_t first = 0;
        if (parts.size() >= 4 && parts[1] == "compiled")
            first = 2;
        else if (parts.size() >= 6 && parts[1] == "agg" && parts[2] == "raw")
        {
            first = 3;
            parts.pop_back();
        }
        else
            return std::string();
        const size_t rest = parts.size() - first;
        if (rest == 2)
            return "guild_overall";
        if (rest == 3 && parts[first + 2] == "Standard")
            return "guild_standard";
        if (rest == 3 && parts[first + 2] == "Card")
            return "guild_card";
        if (rest == 3 && parts[first + 2] == "Club")
            return "guild_club";
        return std::string();
    }
    if (parts.size() == 2)
        return "global";
    if (parts.size() == 3)
        return "local";
    return std::string();
}

std::map<std::string, std::string> CBoardStandings::BoardFiles(const std::string& board)
{
    std::map<std::string, std::string> files;
    const CBoardScoreService::BoardEntries entries = m_boards.EntriesOf(board);
    const std::vector<SRow> rows = SortedRows(entries);
    const std::vector<SRow> listed =
        CBoardScoreService::IsCompiledBoard(board) && m_clanIDs ? SortedRows(ClanEntries(entries, m_clanIDs())) : rows;
    const auto first = [&listed](size_t most)
    {
        return std::vector<SRow>(listed.begin(),
                                 listed.begin() + static_cast<std::ptrdiff_t>(std::min(most, listed.size())));
    };
    const std::string path = TopListPath(board);
    const std::string stem = path.substr(0, path.size() - 5); // without ".json"
    files[path] = FileText(RowsJson(first(kTopRows)));
    files[stem + "_ranks.json"] = FileText(RowsJson(first(kRankRows)));

    std::vector<int64_t> boundaries;
    {
        std::lock_guard<std::mutex> bandsLock(m_bandsMutex);
        auto found = m_bandRanks.find(board);
        if (found == m_bandRanks.end())
            found = m_bandRanks.find(BandKindOf(board));
        if (found == m_bandRanks.end() || BandKindOf(board).empty())
            return files;
        boundaries = found->second;
    }
    // The player at each boundary, as far as the board reaches; the game pairs them in order.
    std::vector<SRow> atBoundaries;
    for (const int64_t rank : boundaries)
    {
        if (static_cast<size_t>(rank) >= rows.size())
            break;
        atBoundaries.push_back(rows[static_cast<size_t>(rank)]);
    }
    nlohmann::json file = nlohmann::json::parse(FileText(RowsJson(atBoundaries)));
    file["map"] = {{"bandings", boundaries}};
    files[stem + "_bandings.json"] = file.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return files;
}

void CBoardStandings::PublishBoards(const std::vector<std::string>& boardIDs)
{
    // Each board under its own lock (one of a few, by its name): a player's many boards never
    // hold back another player's one.
    for (const std::string& board : boardIDs)
    {
        std::lock_guard<std::mutex> lock(m_publishMutexes[std::hash<std::string>()(board) % m_publishMutexes.size()]);
        if (const int delayMs = m_publishDelayMs; delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // A compiled clan board is made at each read (a stored copy would miss the clans founded
        // since), so none is kept.
        const bool madeAtRead = CBoardScoreService::IsCompiledBoard(board) && m_clanIDs;
        for (const auto& [path, data] : BoardFiles(board))
        {
            if (madeAtRead)
                m_files.RemovePublicFile(path);
            else
                m_files.SetSignedPublicFile(path, data);
        }
    }
}

std::string CBoardStandings::UnpublishedFile(const std::string& path)
{
    // "storage/static/appdocs/<app>/leaderboards/<board>[_ranks|_bandings].json" of a board no
    // score has reached yet: the files an empty board would have.
    const std::string folder = TopListPath(std::string());
    const std::string suffix = ".json";
    if (path.size() <= folder.size() ||
        path.compare(0, folder.size() - suffix.size(), folder, 0, folder.size() - suffix.size()) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::string();
    std::string board = path.substr(folder.size() - suffix.size(), path.size() - folder.size());
    for (const char* kind : {"_bandings", "_ranks"})
    {
        const std::string ending = kind;
        if (board.size() > ending.size() && board.compare(board.size() - ending.size(), ending.size(), ending) == 0)
        {
            board.resize(board.size() - ending.size());
            break;
        }
    }
    const bool wellFormed = !board.empty() && board.size() <= kMaxBoardIDLength &&
                            std::all_of(board.begin(), board.end(),
                                        [](char c)
                                        {
                                            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                   (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':';
                                        });
    if (!wellFormed)
        return std::string();
    const std::map<std::string, std::string> files = BoardFiles(board);
    const auto found = files.find(path);
    return found == files.end() ? std::string() : found->second;
}
