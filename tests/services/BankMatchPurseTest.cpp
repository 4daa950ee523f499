// test-labels: threads
#include <fstream>
#include <map>

#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"

#include "ModuleServices.h"

// Arena fees recorded against a match by the double's bank, which keeps no medallions: each purse
// answers what it paid each player, the pot only to the player the other conceded to; ladder and
// room board scores set through the client's leaderboard module.
namespace
{
// Board ids hold colons, which a query keeps only escaped.
std::string EncodeColons(const std::string& id)
{
    std::string encoded;
    for (const char c : id)
        encoded += c == ':' ? std::string("%3A") : std::string(1, c);
    return encoded;
}

// Token events of the rooms: the largest running multiplier of a room counts.
nlohmann::json PurseTokenEvents()
{
    const auto event = [](const char* id, uint32_t multiplier, const nlohmann::json& rooms, int64_t end)
    {
        return nlohmann::json{{"type", "keshb_multiplierOpenTokens"},
                              {"id", id},
                              {"start", 0},
                              {"end", end},
                              {"rewards", nlohmann::json::array()},
                              {"metadata", {{"multiplier", multiplier}, {"rooms", rooms}}}};
    };
    const int64_t later = 32503680000000; // the year 3000
    return nlohmann::json::array({event("double", 2, {{"Arena_Tokens", true}, {"Arena_Vast", true}}, later),
                                  event("triple", 3, {{"Arena_Tokens", true}, {"Arena_Plain", false}}, later),
                                  event("ended", 9, {{"Arena_Tokens", true}, {"Arena_Plain", true}}, 1000),
                                  // Entries that do not read are skipped, never fatal.
                                  {{"type", 5}},
                                  {{"type", "keshb_multiplierOpenTokens"}, {"metadata", "x9"}},
                                  {{"type", "keshb_multiplierOpenTokens"},
                                   {"start", 0},
                                   {"end", later},
                                   {"metadata", {{"multiplier", -9}, {"rooms", {{"Arena_Plain", true}}}}}},
                                  "not an event"});
}

class BankMatchPurseTest : public ModuleServicesTest
{
protected:
    std::vector<std::string> DoubleArguments() override
    {
        std::ofstream((settings.Path() / "settings.json").string()) << nlohmann::json{
            {"settings",
             {{"Rooms",
               {{{"name", "Arena_Bronze"}, {"entryCost", 25}, {"payout", 45}},
                {{"name", "Arena_Free"}, {"entryCost", 0}, {"payout", 10}},
                {{"name", "Arena_Broken"}, {"entryCost", -5}, {"payout", 10}},
                {{"name", "Arena_Tokens"}, {"entryCost", 0}, {"payout", 10}, {"tokens", 5}},
                {{"name", "Arena_Plain"}, {"entryCost", 0}, {"payout", 10}, {"tokens", 4}},
                {{"name", "Arena_Vast"}, {"entryCost", 0}, {"payout", 10}, {"tokens", 1500000000}}}}}},
            {"events", PurseTokenEvents()}};
        return {"--server-settings", (settings.Path() / "settings.json").string()};
    }

    int64_t Held(const SDoublePlayer& player, const char* currency)
    {
        PlayAs(player);
        SServiceOutcome<BRResponseBankBalances> outcome;
        BRMessageBankBalances balances{player.brapiID, {"BR_OPEN"}};
        Modules()->Bank()->GetBalances(balances, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        const auto& wallets = outcome.response.wallets.wallets;
        if (wallets.count("BR_OPEN") == 0 || !wallets.at("BR_OPEN").currencies.contains(currency))
            return 0;
        return wallets.at("BR_OPEN").currencies.at(currency).get<int64_t>();
    }

    SServiceOutcome<BRResponseBankMatchStake> StakeAnswer(const SDoublePlayer& player, const std::string& room,
                                                          const std::string& match = "m-1", uint64_t game = 0)
    {
        const std::string matchID = MatchFor(match, player);
        PlayAs(player);
        SServiceOutcome<BRResponseBankMatchStake> outcome;
        BRMessageBankMatchStake message{matchID, game, room};
        Modules()->Bank()->StakeMatch(message, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }

    // The error type of a stake ("" when it was taken).
    std::string Stake(const SDoublePlayer& player, const std::string& room, const std::string& match = "m-1",
                      uint64_t game = 0)
    {
        const auto outcome = StakeAnswer(player, room, match, game);
        return outcome.error ? outcome.error->m_sTypeText : std::string();
    }

    // The error type of a report ("" when it was answered).
    std::string Refusal(const SServiceOutcome<BRResponseBankMatchSettle>& outcome)
    {
        return outcome.error ? outcome.error->m_sTypeText : std::string();
    }

    SServiceOutcome<BRResponseBankMatchSettle> Settle(const SDoublePlayer& player, const std::string& outcomeText,
                                                      const std::string& match = "m-1", uint64_t game = 0)
    {
        PlayAs(player);
        SServiceOutcome<BRResponseBankMatchSettle> outcome;
        const auto known = m_matchIDs.find(match);
        BRMessageBankMatchSettle message{known == m_matchIDs.end() ? match : known->second, game, outcomeText};
        Modules()->Bank()->SettleMatch(message, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }

    // The match-maker's match behind a test's label (only its players stake): made by the first
    // player to stake on it, joined by the next; a third finds it full. A label too long for a
    // match id is sent as it stands.
    std::string MatchFor(const std::string& label, const SDoublePlayer& player)
    {
        if (label.size() > 128)
            return label;
        const auto found = m_matchIDs.find(label);
        if (found != m_matchIDs.end())
        {
            Call("/matchmaking/join", {{"matchID", found->second}}, player.session);
            return found->second;
        }
        auto [status, created] =
            Call("/matchmaking/create",
                 {{"bucket", "purse"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}}, player.session);
        EXPECT_EQ(status, 200);
        const std::string id = created.is_object() ? created.value("matchID", label) : label;
        m_matchIDs[label] = id;
        return id;
    }

    CTempDir settings;
    std::map<std::string, std::string> m_matchIDs; // by the test's label
};

TEST_F(BankMatchPurseTest, PlayersWhoseMedallionsAreAllInTheirProfilesStakeAPaidRoomsFee)
{
    // The game spends the fee from the profile; the bank holds no medallions to take it from.
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    ASSERT_EQ(Stake(ann, "Arena_Bronze"), "");
    ASSERT_EQ(Stake(bob, "Arena_Bronze"), "");
    auto conceded = Settle(bob, "lost");
    ASSERT_FALSE(conceded.error.has_value()) << conceded.error->m_sTypeText;
    EXPECT_TRUE(conceded.response.purse.settled);
    EXPECT_EQ(conceded.response.purse.paid, 0);
    auto claim = Settle(ann, "won");
    ASSERT_FALSE(claim.error.has_value()) << claim.error->m_sTypeText;
    EXPECT_EQ(claim.response.purse.paid, 45);
}

TEST_F(BankMatchPurseTest, ThePotGoesOnlyWhereTheResultIsConceded)
{
    // Ann and Bob each stake 25 in a room whose pot is 45. What each was paid is the purse's answer
    // to the player's last word; a player who said nothing claims the win once the purse settled,
    // and is not asked while it waits (-1).
    const struct
    {
        const char* name;
        std::vector<std::pair<int, const char*>> reports; // 0 Ann, 1 Bob
        bool settled;
        int64_t annPaid;
        int64_t bobPaid;
    } rows[] = {
        {"the loser concedes", {{1, "lost"}}, true, 45, 0},
        {"the winner claims first, the loser concedes after", {{0, "won"}, {1, "lost"}}, true, 45, 0},
        {"a claim alone pays nothing", {{0, "won"}}, false, 0, -1},
        {"two claims are a dispute: nothing is paid", {{0, "won"}, {1, "won"}}, false, 0, 0},
        {"a claim against a draw waits", {{0, "won"}, {1, "draw"}}, false, 0, 0},
        {"both call it a draw: each stake comes back", {{0, "draw"}, {1, "draw"}}, true, 25, 25},
        {"the first concession settles it; a later one changes nothing", {{0, "lost"}, {1, "lost"}}, true, 0, 45},
    };
    int match = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const SDoublePlayer ann = MakePlayer("Ann");
        const SDoublePlayer bob = MakePlayer("Bob");
        const std::string id = "m-" + std::to_string(++match);
        ASSERT_EQ(Stake(ann, "Arena_Bronze", id), "");
        ASSERT_EQ(Stake(bob, "Arena_Bronze", id), "");
        bool settled = false;
        std::map<int, const char*> said;
        for (const auto& [who, outcome] : row.reports)
        {
            auto answer = Settle(who == 0 ? ann : bob, outcome, id);
            ASSERT_EQ(Refusal(answer), "");
            settled = answer.response.purse.settled;
            said[who] = outcome;
        }
        EXPECT_EQ(settled, row.settled);
        const auto paid = [&](int who) -> int64_t
        {
            if (said.count(who) == 0 && !settled)
                return -1;
            auto answer = Settle(who == 0 ? ann : bob, said.count(who) != 0 ? said[who] : "won", id);
            EXPECT_EQ(Refusal(answer), "");
            EXPECT_EQ(answer.response.purse.settled, row.settled) << "a repeated word changes nothing";
            return answer.response.purse.paid;
        };
        EXPECT_EQ(paid(0), row.annPaid);
        EXPECT_EQ(paid(1), row.bobPaid);
    }
}

TEST_F(BankMatchPurseTest, EachPlayerStakesOnceAndReportsOnceAndASettledPurseTakesNothingMore)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const SDoublePlayer cat = MakePlayer("Cat");
    ASSERT_EQ(Stake(ann, "Arena_Bronze"), "");
    auto again = StakeAnswer(ann, "Arena_Bronze");
    ASSERT_FALSE(again.error.has_value()) << "a repeated stake is answered";
    EXPECT_EQ(again.response.purse.staked, 25) << "the fee is recorded once";
    ASSERT_EQ(Stake(bob, "Arena_Bronze"), "");
    EXPECT_EQ(Stake(cat, "Arena_Bronze"), "ERR_PERMISSION_DENIED") << "a match has two players";

    EXPECT_EQ(Refusal(Settle(cat, "won")), "ERR_PERMISSION_DENIED") << "only a player who staked reports";
    auto conceded = Settle(bob, "lost");
    ASSERT_FALSE(conceded.error.has_value());
    EXPECT_TRUE(conceded.response.purse.settled);
    EXPECT_EQ(conceded.response.purse.paid, 0);

    // The winner's own claim, again and again, is answered with what it was paid, once.
    for (int i = 0; i < 2; ++i)
    {
        auto claim = Settle(ann, "won");
        ASSERT_FALSE(claim.error.has_value());
        EXPECT_EQ(claim.response.purse.paid, 45);
    }
    EXPECT_EQ(Refusal(Settle(bob, "won")), "ERR_BANK_ALREADY_REPORTED") << "no change of mind";
    EXPECT_EQ(Settle(bob, "lost").response.purse.paid, 0);

    // The next game of the lobby (a rematch) is a purse of its own: Ann's stake alone comes back.
    EXPECT_EQ(Stake(ann, "Arena_Bronze", "m-1", 1), "");
    auto rematch = Settle(ann, "won", "m-1", 1);
    ASSERT_EQ(Refusal(rematch), "");
    EXPECT_TRUE(rematch.response.purse.settled);
    EXPECT_EQ(rematch.response.purse.paid, 25);
}

TEST_F(BankMatchPurseTest, APurseTheOtherPlayerNeverPaidIntoRefundsItsOneStakeAndCloses)
{
    // Bob's game could not pay the fee from his profile, so he never staked.
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    ASSERT_EQ(Stake(ann, "Arena_Bronze"), "");

    // Ann's claim finds nobody who could have lost the pot: her stake comes back.
    auto claim = Settle(ann, "won");
    ASSERT_EQ(Refusal(claim), "");
    EXPECT_TRUE(claim.response.purse.settled);
    EXPECT_EQ(claim.response.purse.paid, 25);
    EXPECT_EQ(Stake(bob, "Arena_Bronze"), "ERR_BANK_PURSE_CLOSED");
    EXPECT_EQ(Refusal(Settle(bob, "lost")), "ERR_PERMISSION_DENIED") << "a refused stake is not recorded";
}

TEST_F(BankMatchPurseTest, FeesAndPotsComeFromThePublishedRoomsNeverFromTheRequest)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    EXPECT_EQ(Stake(ann, "Arena_Gold"), "ERR_INVALID_REQUEST") << "an unknown room";
    EXPECT_EQ(Stake(ann, "Arena_Broken"), "ERR_INVALID_REQUEST") << "a room with a negative fee is not used";
    EXPECT_EQ(Stake(ann, ""), "ERR_INVALID_REQUEST");
    EXPECT_EQ(Stake(ann, "Arena_Bronze", std::string(129, 'm')), "ERR_INVALID_REQUEST");
    EXPECT_EQ(Refusal(Settle(ann, "draw")), "ERR_PERMISSION_DENIED") << "no refused stake was recorded";
    EXPECT_EQ(StakeAnswer(ann, "Arena_Bronze").response.purse.staked, 25) << "the room's own fee";

    // A free room's pot is the service's to give, still only on the other player's concession.
    ASSERT_EQ(Stake(ann, "Arena_Free", "free-1"), "");
    ASSERT_EQ(Stake(bob, "Arena_Free", "free-1"), "");
    auto restaked = StakeAnswer(bob, "Arena_Bronze", "free-1");
    ASSERT_FALSE(restaked.error.has_value()) << "already staked: answered as it stands";
    EXPECT_EQ(restaked.response.purse.staked, 0) << "the free room's fee, not the one the request names";
    auto conceded = Settle(bob, "lost", "free-1");
    ASSERT_EQ(Refusal(conceded), "");
    EXPECT_EQ(conceded.response.purse.paid, 0);
    EXPECT_EQ(Settle(ann, "won", "free-1").response.purse.paid, 10);
}

TEST_F(BankMatchPurseTest, ScoresLandOnTheLadderAndRoomBoardsOnlyForTheCaller)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    PlayAs(ann);
    const auto submit = [this](std::vector<BRMessageLeaderboardSetMultiScore> scores)
    {
        SServiceOutcome<BRResponseLeaderboardSetMulti> outcome;
        BRMessageLeaderboardSetMulti message{std::move(scores)};
        Modules()->Leaderboard()->SetMulti(message, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    };
    const auto board = [this](const std::string& id)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get(("/_double/leaderboard/board?leaderboardID=" + EncodeColons(id)).c_str());
        return result && result->status == 200 ? nlohmann::json::parse(result->body) : nlohmann::json();
    };

    // The entry's fee comes off first (never below 0), the pot goes on.
    auto first = submit({{"ladder:S1:Rating", "DECREMENT", 25, "Ann", 1209600000, ""}});
    ASSERT_FALSE(first.error.has_value());
    EXPECT_EQ(board("ladder:S1:Rating"), nlohmann::json({{ann.brapiID, 0}}));
    auto second = submit({{"ladder:S1:Rating", "INCREMENT", 45, "Ann", 1209600000, ""},
                          {"WeeklyMedallions:{{EPOCH_WEEK}}", "INCREMENT", 45, "Ann", 1209600000, ""}});
    ASSERT_FALSE(second.error.has_value());
    EXPECT_EQ(board("ladder:S1:Rating"), nlohmann::json({{ann.brapiID, 45}}));
    ASSERT_EQ(second.response.results.count("WeeklyMedallions:{{EPOCH_WEEK}}"), 1u);
    EXPECT_EQ(second.response.results.at("WeeklyMedallions:{{EPOCH_WEEK}}").score, 45u);
    const std::string week = second.response.leaderboardIDs.at("WeeklyMedallions:{{EPOCH_WEEK}}");
    EXPECT_EQ(week.find("{{"), std::string::npos) << week;
    EXPECT_EQ(board(week), nlohmann::json({{ann.brapiID, 45}}));

    // Another player's score, or an unknown modifier, refuses the whole list.
    const struct
    {
        const char* name;
        BRMessageLeaderboardSetMultiScore bad;
        const char* error;
    } refused[] = {
        {"another player's score",
         {"ladder:S1:Rating", "INCREMENT", 500, "Ann", 0, bob.brapiID},
         "ERR_PERMISSION_DENIED"},
        {"an unknown modifier", {"ladder:S1:Rating", "DOUBLE", 500, "Ann", 0, ""}, "ERR_INVALID_REQUEST"},
        {"no board", {"", "INCREMENT", 500, "Ann", 0, ""}, "ERR_INVALID_REQUEST"},
    };
    for (const auto& row : refused)
    {
        SCOPED_TRACE(row.name);
        auto answer = submit({{"ladder:S1:Rating", "INCREMENT", 1, "Ann", 0, ""}, row.bad});
        ASSERT_TRUE(answer.error.has_value());
        EXPECT_EQ(answer.error->m_sTypeText, row.error);
        EXPECT_EQ(board("ladder:S1:Rating"), nlohmann::json({{ann.brapiID, 45}}));
    }
}

TEST_F(BankMatchPurseTest, AHeldStakeSurvivesARestartOfTheDouble)
{
    CTempDir data;
    services.Stop();
    ASSERT_TRUE(services.Start(data.Path(), DoubleArguments()));
    SBREndpointSettings endpoints;
    endpoints.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
    BREndpoints::SetSettings(endpoints);
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    ASSERT_EQ(Stake(ann, "Arena_Bronze"), "");
    ASSERT_EQ(Stake(bob, "Arena_Bronze"), "");

    services.Stop();
    ASSERT_TRUE(services.Start(data.Path(), DoubleArguments()));
    endpoints.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
    BREndpoints::SetSettings(endpoints);
    auto conceded = Settle(ann, "lost");
    ASSERT_EQ(Refusal(conceded), "");
    EXPECT_TRUE(conceded.response.purse.settled) << "both stakes were still held";
    EXPECT_EQ(conceded.response.purse.paid, 0);
    EXPECT_EQ(Settle(bob, "won").response.purse.paid, 45);

    // The payout survives a restart too.
    services.Stop();
    ASSERT_TRUE(services.Start(data.Path(), DoubleArguments()));
    endpoints.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
    BREndpoints::SetSettings(endpoints);
    EXPECT_EQ(Settle(bob, "won").response.purse.paid, 45);
}
} // namespace

TEST_F(BankMatchPurseTest, TheWinnerOfAPairingsFirstMatchGetsTheRoomsOpenTokensOnceWithThePot)
{
    const struct
    {
        const char* name;
        const char* room;
        uint64_t game;
        std::vector<std::pair<int, const char*>> reports; // 0 Ann, 1 Bob
        int64_t annTokens;
        int64_t bobTokens;
    } rows[] = {
        {"the loser concedes: the larger running multiplier, 3, scales 5", "Arena_Tokens", 0, {{1, "lost"}}, 15, 0},
        {"reported twice, paid once", "Arena_Tokens", 0, {{1, "lost"}, {0, "won"}, {1, "lost"}}, 15, 0},
        {"a rematch pays no tokens", "Arena_Tokens", 1, {{1, "lost"}}, 0, 0},
        {"a claim alone pays nothing", "Arena_Tokens", 0, {{0, "won"}}, 0, 0},
        {"a draw pays nothing", "Arena_Tokens", 0, {{0, "draw"}, {1, "draw"}}, 0, 0},
        {"an ended or unlisting event does not scale", "Arena_Plain", 0, {{0, "lost"}}, 0, 4},
        {"no tokens in the room", "Arena_Free", 0, {{1, "lost"}}, 0, 0},
        {"3 billion would leave the game's 32-bit count: none", "Arena_Vast", 0, {{1, "lost"}}, 0, 0},
    };
    int match = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const SDoublePlayer ann = MakePlayer("Ann");
        const SDoublePlayer bob = MakePlayer("Bob");
        const std::string id = "tokens-" + std::to_string(++match);
        ASSERT_EQ(Stake(ann, row.room, id, row.game), "");
        ASSERT_EQ(Stake(bob, row.room, id, row.game), "");
        for (const auto& [who, outcome] : row.reports)
            Settle(who == 0 ? ann : bob, outcome, id, row.game);
        EXPECT_EQ(Held(ann, "Tokens"), row.annTokens);
        EXPECT_EQ(Held(bob, "Tokens"), row.bobTokens);
    }
}
