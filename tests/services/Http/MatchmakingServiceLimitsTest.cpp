// What one player may make the double's match-maker keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/MatchmakingService.h"
#include "Http/ServiceDatabase.h"
#include "Http/UserStore.h"

namespace
{
class MatchmakingLimits : public ::testing::Test
{
protected:
    SUserReply CreateAs(const std::string& account)
    {
        const nlohmann::json request = {
            {"bucket", "ranked"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}};
        return m_service.Create(request, account, account);
    }

    int64_t m_now = 1'700'000'000'000;
    CServiceDatabase m_database;
    CUserStore m_users{m_database, [this] { return m_now; }};
    CMatchmakingService m_service{m_users, [this] { return m_now; }};
};
} // namespace

TEST_F(MatchmakingLimits, ASignedInPlayerCannotOpenMatchesWithoutEnd)
{
    for (size_t i = 0; i < CMatchmakingService::kMaxOpenMatchesPerAccount; ++i)
        ASSERT_TRUE(CreateAs("ann").errorType.empty()) << i;
    const SUserReply refused = CreateAs("ann");
    EXPECT_EQ(refused.errorType, "ERR_MATCHMAKING_TOO_MANY_MATCHES");
    // "play" opens no match for it either, but another player is not held back.
    const SUserReply played = m_service.Play({{"bucket", "quick"}, {"score", 0}}, "ann");
    EXPECT_EQ(played.errorType, "ERR_MATCHMAKING_TOO_MANY_MATCHES");
    EXPECT_TRUE(CreateAs("bob").errorType.empty());
}

TEST_F(MatchmakingLimits, AMatchThePlayerLeftNoLongerCounts)
{
    std::string first;
    for (size_t i = 0; i < CMatchmakingService::kMaxOpenMatchesPerAccount; ++i)
    {
        const SUserReply made = CreateAs("ann");
        ASSERT_TRUE(made.errorType.empty()) << i;
        if (first.empty())
            first = made.data["matchID"].get<std::string>();
    }
    ASSERT_TRUE(m_service.Leave({{"matchID", first}}, "ann").errorType.empty());
    EXPECT_TRUE(CreateAs("ann").errorType.empty());
}

TEST_F(MatchmakingLimits, TheCreationsExpiryEndsOnlyTheWaitForPlayersNotAStartedMatch)
{
    std::vector<nlohmann::json> changed;
    m_service.SetMatchListener([&changed](const std::string&, const nlohmann::json& metadata,
                                          const std::vector<std::string>&, bool) { changed.push_back(metadata); });
    struct SCase
    {
        const char* what;
        bool started;
        const char* updateError; // after the expiry has passed
    };
    // A quick match's creation asks for 15 s; its players update the record long after, at the
    // lobby's end and the match's, and a watcher's search reads what they wrote.
    const SCase cases[] = {{"started", true, ""}, {"never started", false, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1"}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        const SUserReply made = m_service.Create(
            {{"bucket", "quick"}, {"maxPlayers", 2}, {"expiresIn", 15000}, {"metadata", nlohmann::json::object()}},
            std::string(), "ann");
        ASSERT_TRUE(made.errorType.empty());
        const std::string matchID = made.data["matchID"].get<std::string>();
        ASSERT_TRUE(m_service.Join({{"matchID", matchID}}, std::string(), "bob").errorType.empty());
        if (row.started)
        {
            ASSERT_TRUE(m_service.Start({{"matchID", matchID}}, "ann").errorType.empty());
            ASSERT_TRUE(m_service.Start({{"matchID", matchID}}, "bob").errorType.empty());
        }
        m_now += 60'000;
        changed.clear();
        const SUserReply updated =
            m_service.Update({{"matchID", matchID}, {"modify", {{"metadata.players.host.name", "setraw:Ann"}}}}, "ann");
        EXPECT_EQ(updated.errorType, row.updateError);
        if (row.started)
        {
            ASSERT_EQ(changed.size(), 1u) << "the record's index was not told";
            EXPECT_EQ(changed[0]["players"]["host"]["name"], "Ann");
        }
    }
}

// A relay ticket holds the match id and the player's checksum, and a TARN frame ends at the first
// "FN": an id or checksum holding it would leave that match unable ever to seat on that road.
TEST_F(MatchmakingLimits, NoMatchIdOrTicketChecksumHoldsTheTarnFramesEnd)
{
    // About one id in two hundred would hold it if drawn freely.
    for (int i = 0; i < 3000; ++i)
    {
        const SUserReply made = CreateAs("p" + std::to_string(i));
        ASSERT_TRUE(made.errorType.empty()) << i;
        const std::string id = made.data["matchID"].get<std::string>();
        const uint32_t checksum = made.data["ticketChecksum"].get<uint32_t>();
        const char bytes[] = {static_cast<char>(checksum & 0xFF), static_cast<char>(checksum >> 8 & 0xFF),
                              static_cast<char>(checksum >> 16 & 0xFF), static_cast<char>(checksum >> 24)};
        EXPECT_EQ(id.find("FN"), std::string::npos) << id;
        EXPECT_EQ(std::string(bytes, sizeof(bytes)).find("FN"), std::string::npos) << checksum;
    }
}
