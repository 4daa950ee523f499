// test-labels: threads
#include "ModuleServices.h"

#include "BuildInfo.h"

#include <cstdint>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageTournament.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleTournament.h"
#include "Http/OpenSeasonService.h"
#include "Http/TournamentBracketOutcome.h"
#include "tests/Support/TempDir.h"

// The seasonal opens as the double runs them from the published schedule: entering pays the band
// in force from the player's open tokens, a refused entry gives back what the player spent on it,
// and the players of an open come back in the view, through the game's own tournament module.
namespace
{
constexpr int64_t kHourMs = 60LL * 60 * 1000;

int64_t NowMs()
{
    return static_cast<int64_t>(std::time(nullptr)) * 1000;
}

nlohmann::json Band(int64_t start, int64_t end, int percent, int64_t cost)
{
    return {{"startTime", start}, {"endTime", end}, {"percent", percent}, {"cost", cost}};
}

// An open of the season "S1" with the given window, first-stage field and bands, whose heats' winners
// meet in a final.
nlohmann::json Open(const std::string& id, int64_t start, int64_t end, int players, nlohmann::json bands)
{
    return {{"id", id},
            {"startTime", start},
            {"endTime", end},
            {"stages", {{{"maxPlayerCount", players}}, {{"maxPlayerCount", 2}}}},
            {"stagedEntry", std::move(bands)}};
}

class OpenSeasonServiceTest : public ModuleServicesTest
{
protected:
    std::vector<std::string> DoubleArguments() override
    {
        const int64_t now = NowMs();
        const int64_t day = 24 * kHourMs;
        const nlohmann::json opens = {
            // Running: two heats of four, 8 places, the band lets 25% of them in at 5 tokens.
            Open("O1", now - day, now + day, 4, {Band(now - day, now + day, 25, 5)}),
            // Running with every place open, at 3 tokens.
            Open("O2", now - day, now + day, 4, {Band(now - day, now + day, 100, 3)}),
            Open("Later", now + kHourMs, now + day, 8, {Band(now - day, now + day, 100, 3)}),
            Open("NoBand", now - day, now + day, 8, {Band(now - day, now - kHourMs, 100, 3)}),
            Open("NoCost", now - day, now + day, 8,
                 {{{"startTime", now - day}, {"endTime", now + day}, {"percent", 100}}}),
        };
        const nlohmann::json document = {
            {"settings", nlohmann::json::object()},
            {"events",
             {{{"id", "S1"},
               {"type", "keshb_brseason"},
               {"start", now - day},
               {"end", now + day},
               {"metadata", {{"opens", opens}}}},
              // Its end is not after its start: the game ignores it, and so does the double.
              {{"id", "Broken"},
               {"type", "keshb_brseason"},
               {"start", now + day},
               {"end", now - day},
               {"metadata",
                {{"opens", {Open("B1", now - day, now + day, 8, {Band(now - day, now + day, 100, 1)})}}}}}}},
        };
        const std::string path = data / "settings.json";
        std::ofstream(path) << document.dump();
        data.WriteFile("double/.keep", "");
        return {"--server-settings", path, "--app-id", "2", "--sku-id", "43", "--data-dir", data / "double"};
    }

    BRModuleTournament* Tournament() { return Modules()->Tournament(); }

    // The double's own grant of open tokens, as its rewards make them.
    void GrantTokens(const SDoublePlayer& player, int64_t amount)
    {
        const nlohmann::json grant = {{"holder", player.brapiID},
                                      {"wallet", "BR_OPEN"},
                                      {"currency", "Tokens"},
                                      {"amount", amount},
                                      {"reason", "test reward"}};
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/bank/grant", grant.dump(), "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    int64_t Tokens(const SDoublePlayer& player)
    {
        auto [status, reply] =
            Call("/bank/balances", {{"accountHolder", player.brapiID}, {"wallets", {"BR_OPEN"}}}, player.session);
        EXPECT_EQ(status, 200) << reply.dump();
        const nlohmann::json currencies = reply["wallets"]["BR_OPEN"]["currencies"];
        return currencies.contains("Tokens") ? currencies["Tokens"].get<int64_t>() : 0;
    }

    // The game's pay-in: the price spent from the open tokens before the join is sent.
    void Spend(const SDoublePlayer& player, int64_t amount)
    {
        auto [status, reply] =
            Call("/bank/update", {{"accountHolder", player.brapiID}, {"wallets", {{"BR_OPEN", {{"Tokens", -amount}}}}}},
                 player.session);
        ASSERT_EQ(status, 200) << reply.dump();
    }

    SServiceOutcome<BRResponseTournamentSeasonOpenJoin> Join(const SDoublePlayer& player, const std::string& open)
    {
        PlayAs(player);
        SServiceOutcome<BRResponseTournamentSeasonOpenJoin> outcome;
        Tournament()->Join({"S1", open, 10, 50}, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }

    BRResponseTournamentSeasonOpen View(const std::string& season, const std::string& open)
    {
        SServiceOutcome<BRResponseTournamentSeasonOpenView> outcome;
        Tournament()->View({season, open}, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        EXPECT_FALSE(outcome.error.has_value()) << outcome.error->m_sReason;
        return outcome.response.open;
    }

    // What a plain search of the tournament index finds for the query, at most 100.
    nlohmann::json Search(const SDoublePlayer& player, const std::string& query)
    {
        auto [status, reply] = Call("/utility/es/search",
                                    {{"index", "tournaments"},
                                     {"hint", "test"},
                                     {"query", query},
                                     {"limit", 100},
                                     {"offset", 0},
                                     {"options", nlohmann::json::object()}},
                                    player.session);
        EXPECT_EQ(status, 200) << reply.dump();
        return reply.is_object() && reply.contains("results") ? reply["results"] : nlohmann::json::array();
    }

    static std::set<std::string> IdsOf(const nlohmann::json& results)
    {
        std::set<std::string> ids;
        for (const nlohmann::json& result : results)
            ids.insert(result.value("id", std::string()));
        return ids;
    }

    // The reasons of the player's ledger entries of open tokens, oldest first.
    std::vector<std::string> TokenLedger(const SDoublePlayer& player)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/_double/bank/ledger?holder=" + player.brapiID);
        std::vector<std::string> reasons;
        if (!result)
            return reasons;
        for (const nlohmann::json& entry : nlohmann::json::parse(result->body))
        {
            if (entry["currency"] == "Tokens")
                reasons.push_back(entry["reason"].get<std::string>() + " " +
                                  std::to_string(entry["change"].get<int64_t>()));
        }
        return reasons;
    }
};
} // namespace

TEST_F(OpenSeasonServiceTest, AJoinPaysTheBandInForceOnceAndTheViewListsThePlayer)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    GrantTokens(ann, 12);

    const auto joined = Join(ann, "O1");
    ASSERT_FALSE(joined.error.has_value()) << joined.error->m_sReason;
    EXPECT_TRUE(joined.response.success);
    EXPECT_EQ(Tokens(ann), 7) << "the band's 5 tokens, not a price of the request's";

    const BRResponseTournamentSeasonOpen open = View("S1", "O1");
    EXPECT_TRUE(open.loaded);
    EXPECT_EQ(open.maximumPlayers, 8u) << "two heats of four: the product of the stages' fields";
    // Its stages' tournaments: two heats of four, whose winners meet in the final.
    ASSERT_EQ(open.stages.size(), 2u);
    EXPECT_EQ(open.stages[0].tournaments.size(), 2u);
    EXPECT_EQ(open.stages[1].tournaments.size(), 1u);
    ASSERT_EQ(open.players.size(), 1u);
    EXPECT_EQ(open.players[0].userID, ann.brapiID);
    EXPECT_EQ(open.players[0].displayName, "Ann");
    EXPECT_EQ(open.players[0].status, "joined");

    const auto again = Join(ann, "O1");
    ASSERT_TRUE(again.error.has_value());
    EXPECT_EQ(again.error->m_sTypeText, "ERR_TOURNAMENT_OPEN_ALREADY_JOINED");
    EXPECT_EQ(Tokens(ann), 7) << "a second entry takes nothing";
    EXPECT_EQ(View("S1", "O1").players.size(), 1u);
}

TEST_F(OpenSeasonServiceTest, ThePriceTheGameSpentBeforeJoiningIsTheEntryNotASecondCharge)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    GrantTokens(ann, 12);
    Spend(ann, 3);
    EXPECT_EQ(Tokens(ann), 9);
    const auto joined = Join(ann, "O2");
    ASSERT_FALSE(joined.error.has_value()) << joined.error->m_sReason;
    EXPECT_TRUE(joined.response.success);
    EXPECT_EQ(Tokens(ann), 9) << "the 3 spent were the price";
}

TEST_F(OpenSeasonServiceTest, ARefusedJoinTakesNothingAndGivesBackWhatWasSpentOnItOnce)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const SDoublePlayer cat = MakePlayer("Cat");
    GrantTokens(ann, 5);
    GrantTokens(bob, 5);
    GrantTokens(cat, 5);
    ASSERT_TRUE(Join(ann, "O1").response.success);
    ASSERT_TRUE(Join(bob, "O1").response.success);

    // A quarter of the eight places are taken: the band lets nobody else in.
    Spend(cat, 5);
    const auto full = Join(cat, "O1");
    ASSERT_TRUE(full.error.has_value());
    EXPECT_EQ(full.error->m_sTypeText, "ERR_TOURNAMENT_OPEN_FULL");
    EXPECT_FALSE(full.response.success);
    EXPECT_EQ(Tokens(cat), 5) << "the double gave the spent price back";
    const auto fullAgain = Join(cat, "O1");
    ASSERT_TRUE(fullAgain.error.has_value());
    EXPECT_EQ(Tokens(cat), 5) << "refunded once: a second refusal has nothing to give back";
    const std::vector<std::string> ledger = TokenLedger(cat);
    ASSERT_EQ(ledger.size(), 3u);
    EXPECT_EQ(ledger[1], "spent by the holder -5");
    EXPECT_EQ(ledger[2], "Refund. Failed to join Season S1 Open O1. Error: The open is full 5");
}

TEST_F(OpenSeasonServiceTest, JoinsTheDoubleRefuses)
{
    struct SCase
    {
        const char* open;
        int64_t tokens;
        const char* error;
    };
    const SCase cases[] = {
        {"Nowhere", 10, "ERR_TOURNAMENT_OPEN_NOT_FOUND"},
        {"Later", 10, "ERR_TOURNAMENT_OPEN_CLOSED"},  // the open has not started
        {"NoBand", 10, "ERR_TOURNAMENT_OPEN_CLOSED"}, // its only band has ended
        {"NoCost", 10, "ERR_TOURNAMENT_OPEN_CLOSED"}, // a band that names no price sells nothing
        {"O2", 2, "ERR_BANK_INSUFFICIENT_FUNDS"},     // 3 tokens due
    };
    int made = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.open);
        const SDoublePlayer player = MakePlayer("P" + std::to_string(++made));
        GrantTokens(player, c.tokens);
        const auto joined = Join(player, c.open);
        ASSERT_TRUE(joined.error.has_value());
        EXPECT_EQ(joined.error->m_sTypeText, c.error);
        EXPECT_EQ(Tokens(player), c.tokens);
    }
    EXPECT_FALSE(View("S1", "Nowhere").loaded);
    EXPECT_FALSE(View("Broken", "B1").loaded) << "a season the game ignores is not run";
}

TEST_F(OpenSeasonServiceTest, TheViewListsTheOpensStageTournamentsWithEveryKeyTheGameRequires)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const int64_t now = NowMs();
    // Tournaments listed in the index under an open: the stage and the index in it from "open".
    const auto list = [&](const std::string& open, int stage, int index, nlohmann::json extra)
    {
        nlohmann::json payload = {{"creator", ann.brapiID},
                                  {"open", {{"seasonId", "S1"}, {"openId", open}, {"stage", stage}, {"index", index}}}};
        payload.update(extra);
        // A player cannot list one under the open; the services do.
        EXPECT_EQ(
            Call("/utility/es/create", {{"index", "tournaments"}, {"payload", payload}}, ann.session).second["type"],
            "ERR_PERMISSION_DENIED");
        httplib::Client control("127.0.0.1", services.HttpPort());
        const auto listed = control.Post("/_double/es/tournaments", payload.dump(), "application/json");
        EXPECT_TRUE(listed && listed->status == 200);
        const nlohmann::json reply = listed ? nlohmann::json::parse(listed->body, nullptr, false) : nlohmann::json();
        return reply.is_object() ? reply["document"].value("id", std::string()) : std::string();
    };
    // The double's own: two tournaments of four in the first stage, whose winners meet in the final.
    const BRResponseTournamentSeasonOpen own = View("S1", "O2");
    ASSERT_EQ(own.stages.size(), 2u);
    ASSERT_EQ(own.stages[0].tournaments.size(), 2u);
    ASSERT_EQ(own.stages[1].tournaments.size(), 1u);
    const std::string final = own.stages[1].tournaments[0].id;
    for (const BRResponseTournamentSeasonOpenStageTournament& heat : own.stages[0].tournaments)
    {
        EXPECT_EQ(heat.nextTournament, final);
        EXPECT_EQ(heat.tournamentState, "WaitingForStartTime") << "the schedule sets no start";
        EXPECT_EQ(heat.playerCount, 0u);
    }
    EXPECT_EQ(own.stages[1].tournaments[0].nextTournament, "");
    // Further ones, in the places after the double's own. Stage 0's twelfth is listed first; it
    // has ended and names the final.
    const std::string second = list(
        "O2", 0, 11,
        {{"completed", true},
         {"playerCount", 8},
         {"startAt", now - kHourMs},
         {"open", {{"seasonId", "S1"}, {"openId", "O2"}, {"stage", 0}, {"index", 11}, {"nextTournament", "final"}}}});
    // Stage 0's eleventh, started and running, without a player count or a next tournament.
    const std::string first = list("O2", 0, 10, {{"completed", false}, {"startAt", now - kHourMs}});
    // Stage 1's, not started, with no keys but its place.
    const std::string last = list("O2", 1, 10, nlohmann::json::object());
    // Not of this open, or past its two stages: left out.
    list("O1", 0, 10, {{"completed", false}});
    list("O2", 2, 0, {{"completed", false}});
    list("O2", -1, 0, {{"completed", false}});

    // Every key is in each tournament of the double's answer.
    const auto [status, raw] =
        Call("/tournament/season/open/view", {{"seasonID", "S1"}, {"openID", "O2"}}, ann.session);
    ASSERT_EQ(status, 200) << raw.dump();
    const nlohmann::json stages = raw["open"]["stages"];
    ASSERT_EQ(stages.size(), 2u) << "one list per scheduled stage";
    for (const nlohmann::json& stage : stages)
        for (const nlohmann::json& tournament : stage)
            for (const char* key : {"id", "completed", "nextTournament", "startAt", "tournamentState", "playerCount"})
                EXPECT_TRUE(tournament.contains(key)) << key << " in " << tournament.dump();

    // And the game reads them all, by their index in the stage.
    PlayAs(ann);
    const BRResponseTournamentSeasonOpen open = View("S1", "O2");
    ASSERT_EQ(open.stages.size(), 2u);
    ASSERT_EQ(open.stages[0].tournaments.size(), 4u);
    ASSERT_EQ(open.stages[1].tournaments.size(), 2u);
    EXPECT_EQ(open.stages[0].tournaments[0].id, own.stages[0].tournaments[0].id);
    EXPECT_EQ(open.stages[0].tournaments[1].id, own.stages[0].tournaments[1].id);
    const BRResponseTournamentSeasonOpenStageTournament& running = open.stages[0].tournaments[2];
    EXPECT_EQ(running.id, first) << "by their index in the stage";
    EXPECT_FALSE(running.completed);
    EXPECT_EQ(running.nextTournament, "");
    EXPECT_EQ(running.playerCount, 0u);
    EXPECT_EQ(running.tournamentState, "Active");
    const BRResponseTournamentSeasonOpenStageTournament& ended = open.stages[0].tournaments[3];
    EXPECT_EQ(ended.id, second);
    EXPECT_TRUE(ended.completed);
    EXPECT_EQ(ended.nextTournament, "final");
    EXPECT_EQ(ended.playerCount, 8u);
    EXPECT_EQ(ended.startAt, static_cast<uint64_t>(now - kHourMs));
    EXPECT_EQ(ended.tournamentState, "Complete");
    EXPECT_EQ(open.stages[1].tournaments[0].id, final);
    const BRResponseTournamentSeasonOpenStageTournament& waiting = open.stages[1].tournaments[1];
    EXPECT_EQ(waiting.id, last);
    EXPECT_EQ(waiting.startAt, 0u);
    EXPECT_EQ(waiting.tournamentState, "WaitingForStartTime");
    // Another open's view has only its own: the double's two and one heat, and the one listed.
    const BRResponseTournamentSeasonOpen other = View("S1", "O1");
    ASSERT_EQ(other.stages.size(), 2u);
    EXPECT_EQ(other.stages[0].tournaments.size(), 3u);
    EXPECT_EQ(other.stages[1].tournaments.size(), 1u);
}

TEST_F(OpenSeasonServiceTest, LeavingTakesThePlayerOutAndEntriesOutliveARestart)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    GrantTokens(ann, 6);
    GrantTokens(bob, 6);
    ASSERT_TRUE(Join(ann, "O2").response.success);
    ASSERT_TRUE(Join(bob, "O2").response.success);

    services.Stop();
    ASSERT_TRUE(services.Start(std::string(), DoubleArguments()));
    SBREndpointSettings settings;
    settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
    BREndpoints::SetSettings(settings);
    BRResponseTournamentSeasonOpen open = View("S1", "O2");
    ASSERT_EQ(open.players.size(), 2u);
    EXPECT_EQ(open.players[0].userID, ann.brapiID) << "in the order they entered";
    EXPECT_EQ(open.players[0].score, 0u);
    EXPECT_EQ(open.players[1].userID, bob.brapiID);
    EXPECT_EQ(open.players[1].score, 1u);

    PlayAs(ann);
    SServiceOutcome<BRResponseTournamentSeasonOpenLeave> left;
    Tournament()->Leave({"S1", "O2"}, Into(left));
    ASSERT_TRUE(Await(left));
    ASSERT_FALSE(left.error.has_value()) << left.error->m_sReason;
    EXPECT_TRUE(left.response.success);
    EXPECT_EQ(left.response.currentState, "left");
    EXPECT_EQ(Tokens(ann), 3) << "leaving gives nothing back";
    open = View("S1", "O2");
    ASSERT_EQ(open.players.size(), 1u);
    EXPECT_EQ(open.players[0].userID, bob.brapiID);

    SServiceOutcome<BRResponseTournamentSeasonOpenLeave> again;
    Tournament()->Leave({"S1", "O2"}, Into(again));
    ASSERT_TRUE(Await(again));
    EXPECT_FALSE(again.response.success);
    EXPECT_EQ(again.response.currentState, "none");
}

namespace
{
// The double as ./run starts it, publishing the pack's own settings.
class ShippedOpenSeasonTest : public OpenSeasonServiceTest
{
protected:
    std::vector<std::string> DoubleArguments() override
    {
        return {
            "--server-settings", std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json",
            "--app-id",          "2",
            "--sku-id",          "43"};
    }
};
} // namespace

TEST_F(ShippedOpenSeasonTest, TheShippedSeasonsOpenCanBeEnteredOnOneMachine)
{
    const BRResponseTournamentSeasonOpen open = View("OpenSeason1", "Open1");
    ASSERT_TRUE(open.loaded);
    EXPECT_EQ(open.maximumPlayers, 64u) << "eight heats of eight, as the game counts the places";
    const SDoublePlayer ann = MakePlayer("Ann");
    GrantTokens(ann, 5);
    PlayAs(ann);
    SServiceOutcome<BRResponseTournamentSeasonOpenJoin> joined;
    Tournament()->Join({"OpenSeason1", "Open1", 64, 100}, Into(joined));
    ASSERT_TRUE(Await(joined));
    ASSERT_FALSE(joined.error.has_value()) << joined.error->m_sReason;
    EXPECT_TRUE(joined.response.success);
    EXPECT_EQ(Tokens(ann), 0);
}

TEST_F(OpenSeasonServiceTest, AnOpensStageTournamentsAreListedOnlyWhileItRuns)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const int64_t now = NowMs();
    EXPECT_TRUE(Search(ann, "open.openId:Later").empty()) << "listed before the open starts";
    EXPECT_TRUE(View("S1", "Later").stages.empty());

    // Two hours on by the double's clock the open runs: two heats of eight and the final.
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", now + 2 * kHourMs}}));
    const nlohmann::json running = Search(ann, "open.openId:Later");
    EXPECT_EQ(running.size(), 3u);
    const std::set<std::string> ids = IdsOf(running);

    // Past its end (and its season's) none is listed, nor in the view's stages.
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", now + 2 * 24 * kHourMs}}));
    EXPECT_TRUE(Search(ann, "open.openId:Later").empty()) << "listed after the open ended";
    EXPECT_TRUE(Search(ann, "isOpen:true").empty()) << "no open runs now";

    // Back inside its window the same ones are listed again, no second set.
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", now + 2 * kHourMs}}));
    EXPECT_EQ(IdsOf(Search(ann, "open.openId:Later")), ids);
}

TEST_F(OpenSeasonServiceTest, TheStageTournamentsAreListedOnceAndOutliveARestart)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const std::set<std::string> before = IdsOf(Search(ann, "open.openId:O2"));
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(IdsOf(Search(ann, "open.openId:O2")), before) << "a second search lists no more";

    services.Stop();
    ASSERT_TRUE(services.Start(std::string(), DoubleArguments()));
    SBREndpointSettings settings;
    settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
    BREndpoints::SetSettings(settings);
    EXPECT_EQ(IdsOf(Search(ann, "open.openId:O2")), before) << "the restarted double lists the same ones";
    const BRResponseTournamentSeasonOpen open = View("S1", "O2");
    ASSERT_EQ(open.stages.size(), 2u);
    EXPECT_EQ(open.stages[0].tournaments.size(), 2u);
    EXPECT_EQ(open.stages[1].tournaments.size(), 1u);
}

TEST_F(ShippedOpenSeasonTest, TheShippedOpensStageTournamentsAreFoundByAPlainSearchInTheirSeasonsTheme)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const nlohmann::json found = Search(ann, "isOpen:true");
    // The stages' counts are their tournaments' fields: sixty-four players in eight heats of eight,
    // whose winners play two semi-finals of four, whose winners meet in the final.
    ASSERT_EQ(found.size(), 11u);
    std::map<std::string, nlohmann::json> byId;
    std::map<std::pair<int, int>, std::string> byPlace;
    for (const nlohmann::json& summary : found)
    {
        byId[summary["id"].get<std::string>()] = summary;
        const nlohmann::json& open = summary["open"];
        byPlace[{open["stage"].get<int>(), open["index"].get<int>()}] = summary["id"].get<std::string>();
    }
    // Seats come in fours, so the final keeps two for byes.
    const int seats[] = {8, 4, 4};
    const int groups[] = {4, 2, 1};
    const int counts[] = {8, 2, 1};
    for (int stage = 0; stage < 3; ++stage)
        for (int index = 0; index < counts[stage]; ++index)
        {
            SCOPED_TRACE("stage " + std::to_string(stage) + " index " + std::to_string(index));
            ASSERT_TRUE(byPlace.contains({stage, index}));
            const nlohmann::json& summary = byId[byPlace[{stage, index}]];
            EXPECT_EQ(summary["creator"], "SYSTEM");
            EXPECT_EQ(summary["isOpen"], true);
            EXPECT_EQ(summary["isPublic"], true);
            EXPECT_EQ(summary["maxPlayerCount"], seats[stage]);
            EXPECT_EQ(summary["playerCount"], 0);
            EXPECT_EQ(summary["version"], 14);
            const nlohmann::json& open = summary["open"];
            EXPECT_EQ(open["openId"], "Open1");
            EXPECT_EQ(open["seasonId"], "OpenSeason1");
            EXPECT_EQ(open["groupSize"], groups[stage]);
            EXPECT_EQ(open["seasonThemeName"], "1") << "the card's theme sheet is br_open_ui_1";
            EXPECT_EQ(open["seasonDisplayName"], "Open Season One");
            EXPECT_EQ(open["version"], 4);
            const std::string next = stage < 2 ? byPlace[{stage + 1, index / groups[stage]}] : std::string();
            EXPECT_EQ(open["nextTournament"], next);
        }
    // The game's search of ordinary tournaments leaves them out, as it asks.
    EXPECT_TRUE(Search(ann, "isOpen:true AND (open.openId:\"\")").empty());
    // The view of the open lists the same ones, stage by stage.
    const BRResponseTournamentSeasonOpen open = View("OpenSeason1", "Open1");
    ASSERT_EQ(open.stages.size(), 3u);
    for (int stage = 0; stage < 3; ++stage)
    {
        ASSERT_EQ(open.stages[stage].tournaments.size(), static_cast<size_t>(counts[stage]));
        for (int index = 0; index < counts[stage]; ++index)
            EXPECT_EQ(open.stages[stage].tournaments[index].id, (byPlace[{stage, index}]));
    }
}

TEST_F(OpenSeasonServiceTest, EntrantsAreSeatedInTheFirstHeatWithASeatWhichStartsOnceFull)
{
    // O2's first stage: two heats of four, in the index by their place.
    std::vector<SDoublePlayer> players;
    for (int i = 0; i < 5; ++i)
    {
        players.push_back(MakePlayer("E" + std::to_string(i)));
        GrantTokens(players.back(), 3);
    }
    const auto heat = [&](int index)
    {
        for (const nlohmann::json& summary : Search(players[0], "open.openId:O2 AND open.stage:0"))
            if (summary["open"]["index"] == index)
                return summary;
        return nlohmann::json();
    };
    const std::string first = heat(0).value("id", std::string());
    const std::string second = heat(1).value("id", std::string());
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());

    // No player seats itself: a join on the heat's channel is the services' to make.
    const auto [joinStatus, joinReply] = Call("/pubsub/global/send",
                                              {{"channels", {"tournament_" + first}},
                                               {"messageData", {{"payload", players[4].brapiID}}},
                                               {"expiresIn", 604800000},
                                               {"type", 1002},
                                               {"isPublic", true}},
                                              players[4].session);
    EXPECT_NE(joinStatus, 200);
    EXPECT_EQ(joinReply.value("type", std::string()), "ERR_PUBSUB_PERMISSION_DENIED");

    ASSERT_TRUE(Join(players[0], "O2").response.success);
    nlohmann::json seated = heat(0);
    EXPECT_EQ(seated["playerCount"], 1);
    EXPECT_EQ(seated["playerIds"], nlohmann::json::array({players[0].brapiID}));
    EXPECT_EQ(seated["startAt"], 0) << "a heat with seats left waits";
    // The entrant's inbox names its heat, its open and its season.
    const auto [inboxStatus, inbox] =
        Call("/pubsub/user/read", {{"channel", "tournament_inbox"}, {"lastUpdated", 0}}, players[0].session);
    ASSERT_EQ(inboxStatus, 200);
    ASSERT_EQ(inbox["channel"]["messages"].size(), 1u);
    const nlohmann::json note =
        nlohmann::json::parse(inbox["channel"]["messages"][0]["messageData"]["payload"].get<std::string>());
    EXPECT_EQ(note, (nlohmann::json{{"tournamentID", first}, {"openID", "O2"}, {"seasonID", "S1"}}));

    // Three more fill the first heat, which starts; the fifth goes to the second.
    for (int i = 1; i < 5; ++i)
        ASSERT_TRUE(Join(players[i], "O2").response.success) << i;
    seated = heat(0);
    EXPECT_EQ(seated["playerCount"], 4);
    EXPECT_EQ(seated["isFull"], true);
    EXPECT_GT(seated["startAt"].get<uint64_t>(), 0u) << "a full heat of a stage without a start time starts";
    EXPECT_EQ(heat(1)["playerIds"], nlohmann::json::array({players[4].brapiID}));

    // Leaving the open before the heat starts gives its seat back; a started heat keeps its players.
    PlayAs(players[4]);
    SServiceOutcome<BRResponseTournamentSeasonOpenLeave> left;
    Tournament()->Leave({"S1", "O2"}, Into(left));
    ASSERT_TRUE(Await(left));
    EXPECT_TRUE(left.response.success);
    EXPECT_EQ(heat(1)["playerCount"], 0);
    EXPECT_EQ(heat(0)["playerCount"], 4);
    const BRResponseTournamentSeasonOpen open = View("S1", "O2");
    ASSERT_EQ(open.stages.size(), 2u);
    EXPECT_EQ(open.stages[0].tournaments[0].playerCount, 4u);
    EXPECT_EQ(open.stages[0].tournaments[0].tournamentState, "Active");
}

TEST(OpenSeasonServicePlanTest, AnOpensPlacesAreTheProductOfItsStagesFieldsAsTheGameCountsThem)
{
    struct SCase
    {
        std::vector<uint64_t> stages;
        uint64_t places;
        std::vector<uint64_t> tournaments; // a stage
        std::vector<uint64_t> seats;       // a tournament of the stage
    };
    const SCase cases[] = {
        {{8, 4, 2}, 64, {8, 2, 1}, {8, 4, 4}}, // the shipped open
        {{64, 8, 2}, 1024, {16, 2, 1}, {64, 8, 4}},
        {{5, 5}, 25, {5, 1}, {8, 8}}, // fields short of their seats leave byes
        {{8, 5}, 40, {5, 1}, {8, 8}},
        {{4, 2}, 8, {2, 1}, {4, 4}},
        {{}, 0, {}, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(nlohmann::json(c.stages).dump());
        const std::vector<COpenSeasonService::SStagePlan> plan = COpenSeasonService::PlanStages(c.stages);
        EXPECT_EQ(COpenSeasonService::PlacesOf(plan), c.places);
        ASSERT_EQ(plan.size(), c.stages.size());
        for (size_t k = 0; k < plan.size(); ++k)
        {
            EXPECT_EQ(plan[k].field, c.stages[k]);
            EXPECT_EQ(plan[k].tournaments, c.tournaments[k]);
            EXPECT_EQ(plan[k].seats, c.seats[k]);
        }
    }
}

TEST_F(OpenSeasonServiceTest, AHeatsWinnerMovesOnToTheFinalAndIsToldSoWhichStartsOnceBothHeatsHaveEnded)
{
    // O2: two heats of four whose winners meet in the final. Eight entrants fill both heats, which start.
    std::vector<SDoublePlayer> players;
    for (int i = 0; i < 8; ++i)
    {
        players.push_back(MakePlayer("W" + std::to_string(i)));
        GrantTokens(players.back(), 3);
        ASSERT_TRUE(Join(players.back(), "O2").response.success) << i;
    }
    const auto tournament = [&](int stage, int index)
    {
        for (const nlohmann::json& summary : Search(players[0], "open.openId:O2"))
            if (summary["open"]["stage"] == stage && summary["open"]["index"] == index)
                return summary;
        return nlohmann::json();
    };
    const std::string final = tournament(1, 0).value("id", std::string());
    ASSERT_FALSE(final.empty());
    const auto byId = [&](const std::string& id)
    {
        for (const SDoublePlayer& player : players)
            if (player.brapiID == id)
                return player;
        return SDoublePlayer();
    };
    // The moves the player's progression channel lists, as (source, destination), oldest first.
    const auto moves = [&](const SDoublePlayer& player)
    {
        const auto [status, reply] =
            Call("/pubsub/global/read", {{"channel", "S1_O2_" + player.brapiID}, {"lastUpdated", 0}}, player.session);
        EXPECT_EQ(status, 200) << reply.dump();
        std::vector<std::pair<std::string, std::string>> list;
        for (const nlohmann::json& message : reply["channel"]["messages"])
        {
            EXPECT_EQ(message["type"], 1052);
            EXPECT_EQ(message["sender"], "SYSTEM");
            const nlohmann::json move =
                nlohmann::json::parse(message["messageData"]["payload"].get<std::string>(), nullptr, false);
            EXPECT_EQ(move["id"], player.brapiID);
            list.emplace_back(move["sourceTournament"], move["destinationTournament"]);
        }
        return list;
    };
    // Plays a started heat to its end by leaves: both second seats of the first round, then the
    // second finalist; its winner, the first matchup's first seat.
    const auto playOut = [&](int index)
    {
        const nlohmann::json heat = tournament(0, index);
        const std::string id = heat["id"];
        CTournamentBracketOutcome::SInput bracket;
        bracket.players = heat["playerIds"].get<std::vector<std::string>>();
        bracket.seed = heat["startAt"].get<uint64_t>();
        bracket.maxPlayers = 4;
        const auto seats = CTournamentBracketOutcome::SeatFirstRound(bracket);
        const auto leave = [&](const std::string& player, int round, int matchup)
        {
            const nlohmann::json position = {{"round", round}, {"match", matchup}, {"map", 0}, {"side", 1}};
            const nlohmann::json body = {{"id", player}, {"position", position.dump()}};
            const auto [status, reply] = Call("/pubsub/global/send",
                                              {{"channels", {"tournament_" + id}},
                                               {"messageData", {{"payload", body.dump()}}},
                                               {"expiresIn", 604800000},
                                               {"type", 1003},
                                               {"isPublic", true}},
                                              byId(player).session);
            EXPECT_EQ(status, 200) << reply.dump();
        };
        leave(seats[0][1], 0, 0);
        leave(seats[1][1], 0, 1);
        leave(seats[1][0], 1, 0);
        return std::make_pair(id, seats[0][0]);
    };
    ASSERT_GT(tournament(0, 0)["startAt"].get<uint64_t>(), 0u);
    ASSERT_GT(tournament(0, 1)["startAt"].get<uint64_t>(), 0u);

    // 1. The first heat ends: its winner is seated in the final, whose feeders have not all ended.
    const auto [firstHeat, firstWinner] = playOut(0);
    EXPECT_EQ(tournament(0, 0)["completed"], true);
    nlohmann::json seated = tournament(1, 0);
    EXPECT_EQ(seated["playerIds"], nlohmann::json::array({firstWinner}));
    EXPECT_EQ(seated["startAt"], 0) << "the final waits for the second heat";
    // Its progression lists the heat it was seated in and its move from there to the final; its
    // inbox names the final.
    const SDoublePlayer winner = byId(firstWinner);
    const std::vector<std::pair<std::string, std::string>> expected = {{"", firstHeat}, {firstHeat, final}};
    EXPECT_EQ(moves(winner), expected);
    const auto [inboxStatus, inbox] =
        Call("/pubsub/user/read", {{"channel", "tournament_inbox"}, {"lastUpdated", 0}}, winner.session);
    ASSERT_EQ(inboxStatus, 200);
    ASSERT_EQ(inbox["channel"]["messages"].size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(inbox["channel"]["messages"][0]["messageData"]["payload"].get<std::string>()),
              (nlohmann::json{{"tournamentID", final}, {"openID", "O2"}, {"seasonID", "S1"}}));
    // Those knocked out go nowhere: their progression keeps only their heat.
    const nlohmann::json firstHeatPlayers = tournament(0, 0)["playerIds"];
    ASSERT_EQ(firstHeatPlayers.size(), 4u);
    for (const nlohmann::json& id : firstHeatPlayers)
    {
        if (id == firstWinner)
            continue;
        EXPECT_EQ(moves(byId(id)).size(), 1u) << id;
    }

    // 2. No player posts a move, not even its own.
    const auto [forgedStatus, forged] = Call(
        "/pubsub/global/send",
        {{"channels", {"S1_O2_" + winner.brapiID}},
         {"messageData",
          {{"payload",
            nlohmann::json{{"id", winner.brapiID}, {"sourceTournament", final}, {"destinationTournament", "elsewhere"}}
                .dump()}}},
         {"expiresIn", 604800000},
         {"type", 1052},
         {"isPublic", true}},
        winner.session);
    EXPECT_NE(forgedStatus, 200);
    EXPECT_EQ(forged.value("type", std::string()), "ERR_PUBSUB_PERMISSION_DENIED");
    EXPECT_EQ(moves(winner).size(), 2u);

    // 3. The services restart: what the heats' channels hold is read back.
    services.Stop();
    ASSERT_TRUE(services.Start(std::string(), DoubleArguments()));
    SBREndpointSettings settings;
    settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
    BREndpoints::SetSettings(settings);
    EXPECT_EQ(moves(winner).size(), 2u) << "a restart posts no move again";

    // 4. The second heat ends: the final has both winners and starts.
    const auto [secondHeat, secondWinner] = playOut(1);
    seated = tournament(1, 0);
    EXPECT_EQ(seated["playerIds"], nlohmann::json::array({firstWinner, secondWinner}));
    EXPECT_GT(seated["startAt"].get<uint64_t>(), 0u) << "every heat feeding the final has ended";
    const std::vector<std::pair<std::string, std::string>> second = {{"", secondHeat}, {secondHeat, final}};
    EXPECT_EQ(moves(byId(secondWinner)), second);
    // And the game's view of the open shows it.
    const BRResponseTournamentSeasonOpen open = View("S1", "O2");
    ASSERT_EQ(open.stages.size(), 2u);
    EXPECT_TRUE(open.stages[0].tournaments[0].completed);
    EXPECT_TRUE(open.stages[0].tournaments[1].completed);
    EXPECT_EQ(open.stages[1].tournaments[0].playerCount, 2u);
    EXPECT_EQ(open.stages[1].tournaments[0].tournamentState, "Active");
}
