// A paid match's result told to its purse: once, again on a timer while the bank cannot be reached
// and never past the limit, and the pot credited at the match's end replaced by what the bank paid.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Match/MatchPurseReport.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"

namespace
{
// Holds each report's answer until the test gives it.
class CHeldPurse : public ILobbyPurse
{
public:
    struct SCall
    {
        std::string matchID;
        int32_t game = 0;
        std::string outcome;
        std::function<void(bool, bool, int64_t)> done;
    };
    void Stake(const std::string&, int32_t, const std::string&, std::function<void(bool)> done) override { done(true); }
    void Settle(const std::string& matchID, int32_t game, const std::string& outcome,
                std::function<void(bool, bool, int64_t)> done) override
    {
        calls.push_back({matchID, game, outcome, std::move(done)});
    }
    std::vector<SCall> calls;
};

struct MatchPurseReportTest : ::testing::Test
{
    CHeldPurse purse;
    std::vector<int64_t> corrections;
    CMatchPurseReport report{purse, "match-7", 1, [this](int64_t amount) { corrections.push_back(amount); }};
};

TEST_F(MatchPurseReportTest, TheSettlementReplacesTheCreditedPotByWhatTheBankPaid)
{
    const struct
    {
        const char* name;
        const char* outcome;
        int64_t credit;
        bool settled;
        int64_t paid;
        std::vector<int64_t> corrections;
    } rows[] = {
        {"the pot as credited", "won", 45, true, 45, {}},
        {"the stake alone when the opponent never paid in", "won", 45, true, 25, {-20}},
        {"a loss pays nothing", "lost", 0, true, 0, {}},
        {"waiting for the other player's word keeps the credit", "won", 45, false, 0, {}},
        {"a pot the local result did not credit", "lost", 0, true, 45, {45}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CHeldPurse held;
        std::vector<int64_t> seen;
        CMatchPurseReport one(held, "match-7", 1, [&](int64_t amount) { seen.push_back(amount); });
        one.Report(row.outcome, row.credit);
        ASSERT_EQ(held.calls.size(), 1u);
        EXPECT_EQ(held.calls[0].matchID, "match-7");
        EXPECT_EQ(held.calls[0].game, 1);
        EXPECT_EQ(held.calls[0].outcome, row.outcome);
        held.calls[0].done(true, row.settled, row.paid);
        EXPECT_TRUE(one.IsAnswered());
        EXPECT_EQ(seen, row.corrections);
    }
}

TEST_F(MatchPurseReportTest, OnlyTheFirstResultIsReported)
{
    report.Report("lost", 0);
    report.Report("won", 45);
    ASSERT_EQ(purse.calls.size(), 1u);
    EXPECT_EQ(purse.calls[0].outcome, "lost");
    purse.calls[0].done(true, true, 0);
    report.Report("won", 45);
    report.Process(CMatchPurseReport::kRetrySeconds * 2);
    EXPECT_EQ(purse.calls.size(), 1u);
}

TEST_F(MatchPurseReportTest, AFailedReportIsSentAgainAfterTheTimerAndGivenUpAtTheLimit)
{
    report.Report("won", 45);
    for (int attempt = 1; attempt < CMatchPurseReport::kMaxAttempts; ++attempt)
    {
        ASSERT_EQ(purse.calls.size(), static_cast<size_t>(attempt));
        purse.calls.back().done(false, false, 0);
        report.Process(CMatchPurseReport::kRetrySeconds * 0.6f);
        EXPECT_EQ(purse.calls.size(), static_cast<size_t>(attempt)) << "not before the timer ran out";
        report.Process(CMatchPurseReport::kRetrySeconds * 0.6f);
    }
    ASSERT_EQ(purse.calls.size(), static_cast<size_t>(CMatchPurseReport::kMaxAttempts));
    for (const CHeldPurse::SCall& call : purse.calls)
        EXPECT_EQ(call.outcome, "won") << "every attempt carries the same word";
    purse.calls.back().done(false, false, 0);
    EXPECT_TRUE(report.HasGivenUp());
    report.Process(CMatchPurseReport::kRetrySeconds * 10);
    EXPECT_EQ(purse.calls.size(), static_cast<size_t>(CMatchPurseReport::kMaxAttempts));
    EXPECT_TRUE(corrections.empty());
}

TEST_F(MatchPurseReportTest, AnAnswerAfterTheReportIsGoneIsDropped)
{
    std::function<void(bool, bool, int64_t)> late;
    bool corrected = false;
    {
        CHeldPurse held;
        CMatchPurseReport gone(held, "match-8", 0, [&](int64_t) { corrected = true; });
        gone.Report("won", 45);
        late = held.calls.at(0).done;
    }
    late(true, true, 25); // a settlement that would correct by -20
    EXPECT_FALSE(corrected);
}
} // namespace
