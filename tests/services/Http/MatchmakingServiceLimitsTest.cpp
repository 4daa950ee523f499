// What one player may make the double's match-maker keep.
#include <gtest/gtest.h>

#include <string>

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
