// In the real window: the tournament screen on a running eight-player tournament with byes shows
// its live bracket, and a result that arrives through the channel advances the winner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Objects/UI/Tournament/TournamentBracketPlayer.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/platform/Linux/TournamentWindowFixture.h"

namespace
{
using Tournament::EResult;
using tournament_window::CTournamentWindowFixture;

class TournamentLiveWindowTest : public CTournamentWindowFixture
{
};
} // namespace

TEST_F(TournamentLiveWindowTest, AnEightPlayerBracketWithByesRendersAndAdvancesWhenAResultArrives)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());

    const std::string me = LocalPlayer();
    // Eight slots, two of them byes; the first round's first matchup is the player's, still to play.
    Tournament::STournamentData record("K7Q2M");
    record.creator = me;
    record.rules.creatorIsPlayer = true;
    record.rules.maxPlayers = 8;
    record.rules.minPlayers = 2;
    record.rules.initialLives = 100;
    record.rules.roundLimit = 30;
    record.rules.maps = {"park", "Harbour", "Meadow"};
    record.rules.matchWindow = 300000;
    record.state.startAt = 1000;
    record.players = {me, "p2", "p3", "p4", "p5", "p6"};
    const std::vector<std::string> seats = {me,   "p2", "p3", Tournament::kDummyPlayerId,
                                            "p4", "p5", "p6", Tournament::kDummyPlayerId};
    for (int e = 0; e < 3; ++e)
    {
        Tournament::SBracketRound round;
        round.round = e;
        for (int m = 0; m < (4 >> e); ++m)
        {
            Tournament::SMatchupData matchup;
            if (e == 0)
                matchup.players = {seats[static_cast<size_t>(2 * m)], seats[static_cast<size_t>(2 * m + 1)]};
            matchup.maps.resize(1);
            round.matchups.push_back(matchup);
        }
        record.bracket.rounds.push_back(round);
    }
    // The byes are decided: p3 and p6 go through.
    for (int m : {1, 3})
    {
        Tournament::SMatchupData& bye = record.bracket.rounds[0].matchups[static_cast<size_t>(m)];
        bye.maps[0].result = {EResult::TR_BYE, EResult::TR_FORFEIT};
        record.bracket.rounds[1].matchups[static_cast<size_t>(m / 2)].players[1] = bye.players[0];
    }
    CEventManager* events = Menu()->m_pEventManager;
    Tournament::STournamentData* answer = &record;
    Tournament::ScreenRequests().getData =
        [events, answer](CEventManager*, eREACH_Availability, Tournament::STournamentData)
    {
        events->SendEvent(
            new Tournament::UpdateTournamentResultEvent(true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, *answer));
        return true;
    };
    Tournament::ScreenRequests().requestStats = [events](CGameSystemPointers*, const std::string& id)
    {
        SPlayerStats stats(id);
        stats.Name = id == "p2" ? "Bob" : id == "p3" ? "Cleo the Magnificent" : id == "p4" ? "Dan" : id;
        events->SendEvent(new CPlayerStatsReceivedEvent(true, "", stats, ""));
    };

    STournamentScreenData data(nullptr);
    data.publicData.id = record.id;
    data.publicData.creator = me;
    data.publicData.tournamentVersion = Tournament::Settings::GetTournamentVersion();
    data.publicData.matchmakingVersion = LegacyNet::GetMatchmakingVersionString();
    data.returnScreen = "MainMenuScreen";
    data.pollInterval = 5.0f;
    CQuibsBaseScreen* screen = GetScreenForParadigm("TournamentScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(screen, nullptr);
    Menu()->Load(screen, &data, -1.0f, 0);
    auto* tournament = dynamic_cast<CTournamentScreen*>(screen);
    ASSERT_TRUE(RunUntil(
        [&]
        {
            auto* page = dynamic_cast<CTournamentScreen_LiveArea*>(tournament->GetCurrentSubScreen());
            return page != nullptr && page->ReadyForInput();
        },
        900))
        << "the live page never came in";
    auto* page = dynamic_cast<CTournamentScreen_LiveArea*>(tournament->GetCurrentSubScreen());
    ASSERT_EQ(page->GetMatchups().size(), 3u);
    CTournamentBracketPlayer* byeWinner = page->GetMatchups()[1][0]->players[1];
    ASSERT_TRUE(RunUntil([&] { return byeWinner->GetState() == CTournamentBracketPlayer::Filled; }, 300))
        << "the bye's winner waits in the second round";
    EXPECT_EQ(page->GetMatchups()[0][1]->players[1]->GetState(), CTournamentBracketPlayer::Empty);

    std::vector<unsigned char> frame;
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_live", frame, 30));

    // The player's first map is won; the next read of the channel carries it.
    record.bracket.rounds[0].matchups[0].maps[0].matchId = "MATCH1";
    record.bracket.rounds[0].matchups[0].maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
    record.bracket.rounds[1].matchups[0].players[0] = me;
    tournament->TriggerUpdate();
    ASSERT_TRUE(RunUntil(
        [&] { return page->GetMatchups()[0][0]->players[0]->GetState() == CTournamentBracketPlayer::Won; }, 600))
        << "the result never reached the bracket";
    ASSERT_TRUE(RunUntil(
        [&] { return page->GetMatchups()[1][0]->players[0]->GetState() == CTournamentBracketPlayer::Filled; }, 600))
        << "the winner never advanced";
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_live_advanced", frame, 150));
}
