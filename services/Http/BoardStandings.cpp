#include "Http/BoardStandings.h"

#include <algorithm>

#include "Http/ApiServer.h"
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
} // namespace

CBoardStandings::CBoardStandings(CBoardScoreService& boards, CFileStore& files) : m_boards(boards), m_files(files) {}

void CBoardStandings::Register(CApiServer& server)
{
    server.AddSessionOperation("/leaderboard/ranks/multi", [this](const nlohmann::json& request, const std::string&)
                               { return RanksMulti(request); });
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
        const CBoardScoreService::BoardEntries entries = m_boards.EntriesOf(board);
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

void CBoardStandings::PublishBoards(const std::vector<std::string>& boardIDs)
{
    std::lock_guard<std::mutex> lock(m_publishMutex);
    for (const std::string& board : boardIDs)
    {
        const std::vector<SRow> rows = SortedRows(m_boards.EntriesOf(board));
        nlohmann::json equal = nlohmann::json::array();
        for (size_t i = 0; i < rows.size() && i < kTopRows; ++i)
            equal.push_back({{"userID", rows[i].account},
                             {"score", rows[i].score},
                             {"isNew", false},
                             {"metadata", rows[i].metadata}});
        const nlohmann::json file = {
            {"scores",
             {{"above", nlohmann::json::array()}, {"equal", std::move(equal)}, {"below", nlohmann::json::array()}}}};
        m_files.SetSignedPublicFile(TopListPath(board),
                                    file.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}
