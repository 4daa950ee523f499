// How long the double's bank keeps match purses and how many: settled ones are forgotten after a
// week, unsettled ones give their stakes back then, and a new match beyond the cap is refused.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Http/BankService.h"
#include "Http/ServiceDatabase.h"
#include "Http/UserStore.h"

namespace
{
class BankPurseLimits : public ::testing::Test
{
protected:
    BankPurseLimits()
    {
        m_bank.SetArenaRooms(nlohmann::json::array({{{"name", "Arena_Bronze"}, {"entryCost", 25}, {"payout", 45}}}));
        for (const char* player : {"ann", "bob", "cat"})
        {
            std::string refusal;
            EXPECT_TRUE(m_bank.Grant(player, "BR_OPEN", "medallions", 100, "test reward", refusal)) << refusal;
        }
    }
    std::string Stake(const std::string& player, const std::string& match)
    {
        return m_bank.StakeMatch({{"matchID", match}, {"game", 0}, {"room", "Arena_Bronze"}}, player).errorType;
    }
    SUserReply Settle(const std::string& player, const std::string& match, const std::string& outcome)
    {
        return m_bank.SettleMatch({{"matchID", match}, {"game", 0}, {"outcome", outcome}}, player);
    }
    int64_t Medallions(const std::string& player)
    {
        const auto ledger = m_database.Ledger(player);
        return ledger.empty() ? 0 : ledger.back().balance;
    }
    size_t StoredPurses() { return m_database.Records("purse").size(); }

    int64_t m_now = 1'700'000'000'000;
    CServiceDatabase m_database;
    CUserStore m_users{m_database, [this] { return m_now; }};
    CBankService m_bank{m_users, m_database, [this] { return m_now; }};
};
} // namespace

TEST_F(BankPurseLimits, AWeekOldPurseIsForgottenAndAnUnsettledOneGivesItsStakesBack)
{
    // "paid": settled, the pot with ann; "open": both staked, only a claim came; "alone": bob alone.
    ASSERT_EQ(Stake("ann", "paid"), "");
    ASSERT_EQ(Stake("bob", "paid"), "");
    ASSERT_TRUE(Settle("bob", "paid", "lost").errorType.empty());
    ASSERT_EQ(Stake("ann", "open"), "");
    ASSERT_EQ(Stake("cat", "open"), "");
    ASSERT_TRUE(Settle("ann", "open", "won").errorType.empty());
    ASSERT_EQ(Stake("bob", "alone"), "");
    EXPECT_EQ(Medallions("ann"), 100 - 25 + 45 - 25);
    EXPECT_EQ(Medallions("bob"), 50);
    EXPECT_EQ(Medallions("cat"), 75);
    ASSERT_EQ(StoredPurses(), 3u);

    // A day short of a week: a new match's stake keeps them all.
    m_now += CBankService::kPurseKeepMs - 24LL * 60 * 60 * 1000;
    ASSERT_EQ(Stake("cat", "new-1"), "");
    EXPECT_EQ(StoredPurses(), 4u);
    EXPECT_EQ(Medallions("ann"), 95);

    // A week after their last change the three go; the unsettled stakes come back, the paid pot stays.
    m_now += 24LL * 60 * 60 * 1000;
    ASSERT_EQ(Stake("ann", "new-2"), "");
    EXPECT_EQ(StoredPurses(), 2u) << "new-1 and new-2";
    EXPECT_EQ(Medallions("ann"), 95 + 25 - 25);
    EXPECT_EQ(Medallions("bob"), 50 + 25);
    EXPECT_EQ(Medallions("cat"), 75 - 25 + 25);
    EXPECT_EQ(m_database.Ledger("cat").back().reason, "match expired refund open#0");

    // A forgotten purse takes no report, and a reload finds none of them.
    EXPECT_EQ(Settle("cat", "open", "lost").errorType, "ERR_PERMISSION_DENIED");
    EXPECT_EQ(Medallions("ann"), 95);
    m_bank.Load();
    EXPECT_EQ(Settle("ann", "new-2", "draw").errorType, "");
    EXPECT_EQ(Settle("bob", "alone", "lost").errorType, "ERR_PERMISSION_DENIED");
}

TEST_F(BankPurseLimits, BeyondTheCapANewMatchIsRefusedAndNothingIsTaken)
{
    m_bank.SetMaxPursesForTests(2);
    ASSERT_EQ(Stake("ann", "m-1"), "");
    ASSERT_EQ(Stake("bob", "m-2"), "");
    EXPECT_EQ(Stake("cat", "m-3"), "ERR_SERVICE_UNAVAILABLE");
    EXPECT_EQ(Medallions("cat"), 100);
    // A purse already kept still takes its second player.
    EXPECT_EQ(Stake("cat", "m-1"), "");
    EXPECT_EQ(Medallions("cat"), 75);
    // Once the old ones expire there is room again.
    m_now += CBankService::kPurseKeepMs;
    EXPECT_EQ(Stake("cat", "m-3"), "");
    EXPECT_EQ(Medallions("cat"), 75 + 25 - 25) << "m-1 was never settled: cat's stake came back";
}
