// How long the double's bank keeps match purses and how many: settled ones are forgotten after a
// week, unsettled ones refund their stakes then and are kept a week more, and a new match beyond
// the cap is refused. The bank keeps no medallions: what a purse pays is its answer to a report.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Http/BankService.h"
#include "Http/ServiceDatabase.h"
#include "Http/UserStore.h"

namespace
{
constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

class BankPurseLimits : public ::testing::Test
{
protected:
    BankPurseLimits()
    {
        m_bank.SetArenaRooms(nlohmann::json::array({{{"name", "Arena_Bronze"}, {"entryCost", 25}, {"payout", 45}}}));
    }
    std::string Stake(const std::string& player, const std::string& match)
    {
        return m_bank.StakeMatch({{"matchID", match}, {"game", 0}, {"room", "Arena_Bronze"}}, player).errorType;
    }
    SUserReply Settle(const std::string& player, const std::string& match, const std::string& outcome)
    {
        return m_bank.SettleMatch({{"matchID", match}, {"game", 0}, {"outcome", outcome}}, player);
    }
    // What the purse answers it paid the player for this word; -1 when it refused the report.
    int64_t Paid(const std::string& player, const std::string& match, const std::string& outcome)
    {
        const SUserReply reply = Settle(player, match, outcome);
        EXPECT_EQ(reply.errorType, "");
        if (!reply.errorType.empty())
            return -1;
        EXPECT_TRUE(reply.data["purse"]["settled"].get<bool>());
        return reply.data["purse"]["paid"].get<int64_t>();
    }
    // Whether the stored purse is settled, read without a report (which would count as a change).
    bool StoredSettled(const std::string& match)
    {
        const nlohmann::json record = nlohmann::json::parse(m_database.Record("purse", match + "#0"), nullptr, false);
        return record.is_object() && record.value("settled", false);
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
    EXPECT_EQ(Paid("ann", "paid", "won"), 45);
    ASSERT_EQ(Stake("ann", "open"), "");
    ASSERT_EQ(Stake("cat", "open"), "");
    ASSERT_TRUE(Settle("ann", "open", "won").errorType.empty());
    ASSERT_EQ(Stake("bob", "alone"), "");
    ASSERT_EQ(StoredPurses(), 3u);

    // A day short of a week: a new match's stake keeps them all, the open ones still open.
    m_now += CBankService::kPurseKeepMs - kDayMs;
    ASSERT_EQ(Stake("cat", "new-1"), "");
    EXPECT_EQ(StoredPurses(), 4u);
    EXPECT_FALSE(StoredSettled("open"));
    EXPECT_FALSE(StoredSettled("alone"));

    // A week after their last change the settled one goes; the unsettled ones refund every stake
    // and stay, so the players' late words learn it.
    m_now += kDayMs;
    ASSERT_EQ(Stake("ann", "new-2"), "");
    EXPECT_EQ(StoredPurses(), 4u) << "open, alone, new-1 and new-2";
    EXPECT_TRUE(StoredSettled("open"));
    EXPECT_TRUE(StoredSettled("alone"));
    EXPECT_EQ(Paid("cat", "open", "lost"), 25) << "a late concession is a refund now, not a pot";
    EXPECT_EQ(Paid("ann", "open", "won"), 25);
    EXPECT_EQ(Paid("bob", "alone", "lost"), 25);

    // A forgotten purse takes no report, and a reload finds the refunds as they were.
    EXPECT_EQ(Settle("ann", "paid", "won").errorType, "ERR_PERMISSION_DENIED");
    m_bank.Load();
    EXPECT_EQ(Settle("ann", "new-2", "draw").errorType, "");
    EXPECT_EQ(Paid("bob", "alone", "lost"), 25);
    EXPECT_EQ(Settle("ann", "paid", "won").errorType, "ERR_PERMISSION_DENIED");

    // Another week on, the refunded purses are forgotten as settled ones; new-1, never settled, refunds.
    m_now += CBankService::kPurseKeepMs;
    ASSERT_EQ(Stake("cat", "new-3"), "");
    EXPECT_EQ(StoredPurses(), 2u) << "new-1 and new-3";
    EXPECT_EQ(Settle("bob", "alone", "lost").errorType, "ERR_PERMISSION_DENIED");
    EXPECT_EQ(Paid("cat", "new-1", "won"), 25);
}

TEST_F(BankPurseLimits, BeyondTheCapANewMatchIsRefusedAndNothingIsRecorded)
{
    m_bank.SetMaxPursesForTests(2);
    ASSERT_EQ(Stake("ann", "m-1"), "");
    ASSERT_EQ(Stake("bob", "m-2"), "");
    EXPECT_EQ(Stake("cat", "m-3"), "ERR_SERVICE_UNAVAILABLE");
    EXPECT_EQ(Settle("cat", "m-3", "won").errorType, "ERR_PERMISSION_DENIED") << "the refused stake holds no purse";
    EXPECT_EQ(StoredPurses(), 2u);
    // A purse already kept still takes its second player.
    EXPECT_EQ(Stake("cat", "m-1"), "");
    // A week on, the two unsettled purses refund and are kept for their players' words: still full.
    m_now += CBankService::kPurseKeepMs;
    EXPECT_EQ(Stake("cat", "m-3"), "ERR_SERVICE_UNAVAILABLE");
    EXPECT_EQ(Paid("cat", "m-1", "lost"), 25) << "m-1 was never settled: cat's stake came back";
    // Once they are forgotten there is room again.
    m_now += CBankService::kPurseKeepMs;
    EXPECT_EQ(Stake("cat", "m-3"), "");
}
