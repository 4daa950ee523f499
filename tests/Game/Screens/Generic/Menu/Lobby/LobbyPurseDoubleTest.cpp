// test-labels: threads
// Two players' lobbies in a paid room against the services double, whose bank keeps no medallions:
// the fee leaves the profile and is staked in the bank's purse, the pot is paid by the purse on the
// loser's word, and each profile ends where the purse's answers put it. Ladder scores of the lobby
// reach the double's boards.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include <string>
#include <tuple>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/BankPurseDouble.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"

namespace
{
// An application whose network is reachable.
class CLobbyReachableApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return REACH_REACHABLE; }
};

using PurseDouble::CSessionPurse;
using PurseDouble::SPursePlayer;

class LobbyPurseDoubleTest : public PurseDouble::CBankPurseDouble
{
};

TEST_F(LobbyPurseDoubleTest, EachProfileEndsWhereThePursesAnswersPutItWhoeverLeavesTheLobby)
{
    // The host starts with 100 in the profile, the guest with the row's; neither bank holds any.
    // The room takes 25 and pays 45.
    const struct
    {
        const char* name;
        uint64_t guestStart;
        bool hostLeaves;
        int64_t hostEnd;
        int64_t guestEnd;
    } rows[] = {
        {"the guest leaves: the host wins the pot", 100, false, 120, 75},
        {"the host leaves: the guest wins the pot", 100, true, 75, 120},
        // The guest's profile cannot pay the fee, so the guest never stakes and the host, whose
        // opponent never paid in, gets its stake back instead of a pot.
        {"the guest's profile cannot pay the fee", 10, false, 100, 10},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const SPursePlayer hostAccount = MakePlayer("Host", 0);
        const SPursePlayer guestAccount = MakePlayer("Guest", 0);
        CSessionPurse hostPurse(hostAccount.session, inFlight);
        CSessionPurse guestPurse(guestAccount.session, inFlight);
        CLobbyScreenWorld host(25, 45);
        CLobbyScreenWorld guest(25, 45);
        const std::string matchID = MakeMatch(hostAccount, &guestAccount);
        for (auto [world, purse, opponent] :
             {std::tuple{&host, &hostPurse, uint8_t{1}}, std::tuple{&guest, &guestPurse, uint8_t{0}}})
        {
            const bool guestSide = world == &guest;
            world->profile.Medallions = guestSide ? row.guestStart : 100;
            world->screen.SetPurseForTests(purse);
            SLobbyScreenData* record = world->Record(opponent);
            record->matchData.matchId = matchID;
            world->Open(record);
            // One client signs as one player at a time: each call is answered before the next.
            EXPECT_EQ(world->screen.ChargeEntry(), world->profile.Medallions >= 25);
            ASSERT_TRUE(Settle());
            EXPECT_FALSE(world->screen.TakeEntryRefusal()) << "the purse took every fee it was asked";
        }
        const bool guestPaid = row.guestStart >= 25;
        EXPECT_EQ(guest.Lobby().entryCharged, guestPaid);

        // The one who leaves gives up the pot; the other's lobby sees the opponent forfeit.
        CLobbyScreenWorld& leaver = row.hostLeaves ? host : guest;
        CLobbyScreenWorld& stayer = row.hostLeaves ? guest : host;
        if (leaver.Lobby().entryCharged)
            leaver.screen.AwardPayout(false);
        ASSERT_TRUE(Settle());
        stayer.screen.AwardPayout(true);
        ASSERT_TRUE(Settle());

        EXPECT_EQ(static_cast<int64_t>(host.profile.Medallions), row.hostEnd);
        EXPECT_EQ(static_cast<int64_t>(guest.profile.Medallions), row.guestEnd);
        // The purse's record: each staker's profile is its start, less the fee, plus what it paid.
        const char* hostWord = row.hostLeaves ? "lost" : "won";
        const char* guestWord = row.hostLeaves ? "won" : "lost";
        EXPECT_EQ(100 - 25 + PursePaid(hostAccount, matchID, hostWord), row.hostEnd);
        if (guestPaid)
        {
            EXPECT_EQ(static_cast<int64_t>(row.guestStart) - 25 + PursePaid(guestAccount, matchID, guestWord),
                      row.guestEnd);
        }
        else
        {
            EXPECT_EQ(PursePaid(guestAccount, matchID, guestWord), -1) << "a fee never paid was never staked";
        }
        EXPECT_EQ(BankMedallions(hostAccount), 0) << "the purse pays no bank medallions";
        EXPECT_EQ(BankMedallions(guestAccount), 0);
    }
}

TEST_F(LobbyPurseDoubleTest, TheMatchIsToldThePurseOnlyWhenTheBankTookTheFee)
{
    const struct
    {
        const char* name;
        bool ownMatch; // else a match the player is no player of
        int32_t purseGame;
    } rows[] = {{"the bank took the fee", true, 0}, {"the bank refused it: not the player's match", false, -1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const SPursePlayer account = MakePlayer("Host", 0);
        const SPursePlayer stranger = MakePlayer("Stranger", 0);
        CSessionPurse purse(account.session, inFlight);
        CLobbyScreenWorld lobby(25, 45);
        lobby.profile.Medallions = 100;
        lobby.screen.SetPurseForTests(&purse);
        SLobbyScreenData* record = lobby.Record();
        record->matchData.matchId = MakeMatch(row.ownMatch ? account : stranger);
        lobby.Open(record);
        ASSERT_TRUE(lobby.screen.ChargeEntry());
        ASSERT_TRUE(Settle());
        EXPECT_EQ(lobby.Lobby().stakedPurseGame, row.purseGame);
        const RoomInfo* room = lobby.rooms.GetRoomByName("Arena_Bronze");
        ASSERT_NE(room, nullptr);
        const auto packet = CLobbyExits::BuildGamePacket(nullptr, lobby.Lobby(), nullptr, room);
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(packet->purseGame, row.purseGame);
        EXPECT_EQ(packet->matchData.matchId, lobby.Lobby().matchData.matchId);
    }
}

TEST_F(LobbyPurseDoubleTest, ALobbyWhoseFeeTheBankRefusesLeavesAsForAFeeItCannotPay)
{
    // The match-maker holds no such match: the bank refuses the stake.
    const SPursePlayer account = MakePlayer("Guest", 0);
    CSessionPurse purse(account.session, inFlight);
    CLobbyScreenWorld lobby(25, 45);
    lobby.profile.Medallions = 100;
    lobby.screen.SetPurseForTests(&purse);
    SLobbyScreenData* record = lobby.Record();
    record->matchData.matchId = "M00ZNOSUCH0";
    lobby.Open(record);
    lobby.Lobby().opponentLobbyLoaded = true;
    for (int i = 0; i < 80 && lobby.screen.GetModule() && lobby.screen.GetLastMessageTitle().empty(); ++i)
    {
        lobby.Frame(0.1f);
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(lobby.screen.GetLastMessageTitle(), "NOT ENOUGH MEDALLIONS!");
    EXPECT_EQ(lobby.profile.Medallions, 100u);
    EXPECT_FALSE(lobby.screen.HasGameStarted());
    EXPECT_EQ(PursePaid(account, "M00ZNOSUCH0", "lost"), -1) << "the refused fee was never staked";
}

TEST_F(LobbyPurseDoubleTest, TheLobbysLadderScoresArriveOnTheDoublesBoard)
{
    NLadder::SSeasonData season;
    season.sID = "S7";
    season.uEndTime = UINT64_MAX;
    NLadder::SSettings::Seasons = {season};
    NLadder::SSettings::iScoreMultiplier = 2;
    const SPursePlayer account = MakePlayer("Host", 100);
    CSessionPurse purse(account.session, inFlight);
    purse.Use(); // the scores go out under this player's session too
    CLobbyScreenWorld lobby(25, 45);
    lobby.profile.Medallions = 100;
    // Scores go out online, in a known week whose board is open.
    CLobbyReachableApp app;
    lobby.bag.m_pApp = &app;
    NLeaderboard::SSettings::bSettingsInitialised = true;
    BRManager::GetManager()->StoreServerTime(static_cast<int64_t>(std::time(nullptr)) * 1000);
    // The double takes scores only for the week it is in.
    const int64_t weekNumber = static_cast<int64_t>(std::time(nullptr)) / (7 * 24 * 3600);
    NLeaderboard::CCurrentLeaderboardIDEvent week(true, 0, "", "WeeklyMedallions:" + std::to_string(weekNumber));
    week.m_uUpdatedAtMS = static_cast<uint64_t>(BRManager::GetTimeMS());
    week.m_uRemainingMS = 3600000;
    lobby.profile.CurrentLeaderboard = week;
    lobby.screen.SetPurseForTests(&purse);
    lobby.Open(lobby.Record());
    ASSERT_TRUE(lobby.screen.ChargeEntry());
    ASSERT_TRUE(Settle());
    const auto ladder = [this]
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/_double/leaderboard/board?leaderboardID=ladder%3AS7%3ARating");
        return result && result->status == 200 ? nlohmann::json::parse(result->body) : nlohmann::json();
    };
    // The fee comes off the rating (not below 0); the forfeit's pot goes on, doubled.
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&] { return !ladder().empty(); }));
    EXPECT_EQ(ladder(), nlohmann::json({{account.brapiID, 0}}));
    purse.Use();
    lobby.screen.AwardPayout(true);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&] { return ladder().value(account.brapiID, 0) != 0; }));
    EXPECT_EQ(ladder(), nlohmann::json({{account.brapiID, 90}}));
    EXPECT_TRUE(NLeaderboard::FailedSubmissions().empty()) << "every score went out";
    lobby.bag.m_pApp = nullptr;
    NLeaderboard::SSettings::ResetToDefaults();
}
} // namespace
