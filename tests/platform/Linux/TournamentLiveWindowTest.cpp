// In the real window: the tournament screen on a running tournament shows its live bracket; a
// result that arrives through the channel advances the winner, and a decided final celebrates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Objects/UserInterface/Tournament/TournamentBracketPlayer.h"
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
protected:
    // The menu up and idle, and the signed-in player's id.
    void BringUpTheMenu()
    {
        ASSERT_NO_FATAL_FAILURE(BringUpMenu());
        me = LocalPlayer();
    }

    // A started tournament created by the player with the first round seated as given.
    Tournament::STournamentData Record(const std::vector<std::string>& seats, const std::vector<std::string>& players)
    {
        Tournament::STournamentData record("K7Q2M");
        record.creator = me;
        record.rules.creatorIsPlayer = true;
        record.rules.maxPlayers = static_cast<int32_t>(seats.size());
        record.rules.minPlayers = 2;
        record.rules.initialLives = 100;
        record.rules.roundLimit = 30;
        record.rules.matchWindow = 300000;
        record.state.startAt = 1000;
        record.players = players;
        size_t rounds = 0;
        for (size_t count = seats.size(); count > 1; count /= 2)
            ++rounds;
        record.rules.maps.assign(rounds, "park");
        for (size_t e = 0; e < rounds; ++e)
        {
            Tournament::SBracketRound round;
            round.round = static_cast<int32_t>(e);
            for (size_t m = 0; m < (seats.size() >> (e + 1)); ++m)
            {
                Tournament::SMatchupData matchup;
                if (e == 0)
                    matchup.players = {seats[2 * m], seats[2 * m + 1]};
                matchup.maps.resize(1);
                round.matchups.push_back(matchup);
            }
            record.bracket.rounds.push_back(round);
        }
        return record;
    }

    // The tournament screen on the record, answered from it whenever the screen reads it again,
    // until its live page has come in.
    CTournamentScreen_LiveArea* OpenLive(Tournament::STournamentData& record)
    {
        CEventManager* events = Menu()->m_pEventManager;
        Tournament::STournamentData* answer = &record;
        Tournament::ScreenRequests().getData =
            [events, answer](CEventManager*, eREACH_Availability, Tournament::STournamentData)
        {
            events->SendEvent(std::make_unique<Tournament::UpdateTournamentResultEvent>(
                true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, *answer));
            return true;
        };
        Tournament::ScreenRequests().requestStats = [events](CGameSystemPointers*, const std::string& id)
        {
            SPlayerStats stats(id);
            stats.Name = id == "p2" ? "Bob" : id == "p3" ? "Cleo the Magnificent" : id == "p4" ? "Dan" : id;
            events->SendEvent(std::make_unique<CPlayerStatsReceivedEvent>(true, "", stats, ""));
        };
        screenData = std::make_unique<STournamentScreenData>(nullptr);
        screenData->publicData.id = record.id;
        screenData->publicData.creator = me;
        screenData->publicData.tournamentVersion = Tournament::Settings::GetTournamentVersion();
        screenData->publicData.matchmakingVersion = LegacyNet::GetMatchmakingVersionString();
        screenData->returnScreen = "MainMenuScreen";
        screenData->pollInterval = 5.0f;
        CQuibsBaseScreen* screen =
            GetScreenForParadigm("TournamentScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr)
            return nullptr;
        Menu()->Load(screen, screenData.get(), -1.0f, 0);
        tournament = dynamic_cast<CTournamentScreen*>(screen);
        auto page = [this] { return dynamic_cast<CTournamentScreen_LiveArea*>(tournament->GetCurrentSubScreen()); };
        const bool in = RunUntil([&] { return page() != nullptr && page()->ReadyForInput(); }, 900);
        EXPECT_TRUE(in) << "the live page never came in";
        return in ? page() : nullptr;
    }

    using CTournamentWindowFixture::Shoot;
    // The next presented frame, kept under the name when screenshots are asked for.
    std::vector<unsigned char> Shoot(const std::string& name)
    {
        std::vector<unsigned char> frame;
        Shoot(name, frame, 0.0);
        return frame;
    }

    std::string me;
    CTournamentScreen* tournament = nullptr;
    std::unique_ptr<STournamentScreenData> screenData;
};
} // namespace

TEST_F(TournamentLiveWindowTest, AnEightPlayerBracketWithByesRendersAndAdvancesWhenAResultArrives)
{
    BringUpTheMenu();
    // Eight slots, two of them byes; the first round's first matchup is the player's, still to play.
    const std::vector<std::string> seats = {me,   "p2", "p3", Tournament::kDummyPlayerId,
                                            "p4", "p5", "p6", Tournament::kDummyPlayerId};
    Tournament::STournamentData record = Record(seats, {me, "p2", "p3", "p4", "p5", "p6"});
    record.rules.maps = {"park", "Harbour", "Meadow"};
    // The byes are decided: p3 and p6 go through.
    for (int m : {1, 3})
    {
        Tournament::SMatchupData& bye = record.bracket.rounds[0].matchups[static_cast<size_t>(m)];
        bye.maps[0].result = {EResult::TR_BYE, EResult::TR_FORFEIT};
        record.bracket.rounds[1].matchups[static_cast<size_t>(m / 2)].players[1] = bye.players[0];
    }
    CTournamentScreen_LiveArea* page = OpenLive(record);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetMatchups().size(), 3u);
    CTournamentBracketPlayer* byeWinner = page->GetMatchups()[1][0]->players[1];
    ASSERT_TRUE(RunUntil([&] { return byeWinner->GetState() == CTournamentBracketPlayer::Filled; }, 300))
        << "the bye's winner waits in the second round";
    EXPECT_EQ(page->GetMatchups()[0][1]->players[1]->GetState(), CTournamentBracketPlayer::Empty);

    RunForGameSeconds(0.5, 300);
    Shoot("tournament_live");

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
    RunForGameSeconds(2.5, 1500);
    Shoot("tournament_live_advanced");
}

// The final is decided while the page is shown: the winner's banner stamps in, the plaque pops up
// large with the winner's name, confetti burst from both sides and rain from the top, then the
// plaque settles at the bottom of the panel with its sparkle and the "WINNER" label.
TEST_F(TournamentLiveWindowTest, AFinalDecidedWhileThePageIsShownCelebratesTheWinner)
{
    BringUpTheMenu();
    Tournament::STournamentData record = Record({me, "p2", "p3", "p4"}, {me, "p2", "p3", "p4"});
    // Both semi-finals played; the final between the player and Cleo is under way.
    for (size_t m = 0; m < 2; ++m)
    {
        Tournament::SMatchupMapData& map = record.bracket.rounds[0].matchups[m].maps[0];
        map.matchId = "SEMI" + std::to_string(m);
        map.hasStarted = true;
        map.result = {EResult::TR_WIN, EResult::TR_LOSS};
    }
    Tournament::SMatchupData& final = record.bracket.rounds[1].matchups[0];
    final.players = {me, "p3"};
    final.maps[0].matchId = "FINAL";
    final.maps[0].hasStarted = true;
    final.maps[0].state = Tournament::EMatchupState::TMS_Matching;
    CTournamentScreen_LiveArea* page = OpenLive(record);
    ASSERT_NE(page, nullptr);
    CTournamentBracketPlayer* winner = page->GetMatchups()[1][0]->players[1];
    ASSERT_TRUE(RunUntil([&] { return winner->GetState() == CTournamentBracketPlayer::Active; }, 300))
        << "the final is under way";
    EXPECT_FALSE(page->GetWinnerPlaque()->m_bVisible);
    RunForGameSeconds(0.5, 300);
    Shoot("tournament_final_live");

    // Cleo wins the final; the next read of the channel carries it.
    final.maps[0].state = Tournament::EMatchupState::TMS_Complete;
    final.maps[0].result = {EResult::TR_LOSS, EResult::TR_WIN};
    record.state.completed = true;
    tournament->TriggerUpdate();
    ASSERT_TRUE(RunUntil([&] { return winner->GetState() == CTournamentBracketPlayer::Won; }, 600))
        << "the result never reached the final";
    CTransitionHelper* tweens = page->GetTransitionHelper();
    ASSERT_TRUE(RunUntil([&] { return tweens->GetGroupIsActive(page->GetPlaqueSettleGroup()); }, 600))
        << "the plaque never popped up";
    EXPECT_EQ(page->GetWinnerName()->GetText().rfind("Cleo", 0), 0u) << page->GetWinnerName()->GetText();
    EXPECT_GT(page->GetWinnerPlaque()->GetScale().x, 1.9f) << "large in the middle";
    EXPECT_GT(page->GetShake(), 0.0f);
    RunForGameSeconds(0.1, 60);
    Shoot("tournament_final_plaque");
    const auto raining = [&]
    {
        for (const PARTICLES::CParticleEmitter* emitter : page->GetTopConfetti())
        {
            if (emitter->HasAliveParticles())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(RunUntil(raining, 900)) << "no confetti rain";
    RunForGameSeconds(0.7, 400);
    Shoot("tournament_final_confetti");

    ASSERT_TRUE(RunUntil([&] { return page->GetWinnerLabel()->m_bVisible; }, 1500)) << "no WINNER label";
    RunForGameSeconds(0.7, 400);
    EXPECT_NEAR(page->GetWinnerPlaque()->GetScale().x, 1.0f, 0.01f) << "settled";
    Shoot("tournament_final_settled");
}

// The widest bracket: sixteen seats in four rounds. Every round title stands inside the panel's
// frame, clear of its top border, and every slot clear of its side and bottom borders.
TEST_F(TournamentLiveWindowTest, ASixteenSeatBracketStandsInsideThePanelsFrame)
{
    BringUpTheMenu();
    std::vector<std::string> seats = {me};
    for (int i = 2; i <= 16; ++i)
        seats.push_back("p" + std::to_string(i));
    Tournament::STournamentData record = Record(seats, seats);
    CTournamentScreen_LiveArea* page = OpenLive(record);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetMatchups().size(), 4u);
    ASSERT_TRUE(RunUntil(
        [&] { return page->GetMatchups()[0][0]->players[1]->GetState() == CTournamentBracketPlayer::Filled; }, 300));
    std::vector<unsigned char> frame;
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_live_16", frame));

    // The panel's inside: its size less the frame's corners.
    CNineSlice* panel = page->GetPanelBackground();
    ASSERT_NE(panel, nullptr);
    const CSprite* topCorner = panel->GetPiece(NINE_SLICE_TOP_LEFT);
    const CSprite* bottomCorner = panel->GetPiece(NINE_SLICE_BOTTOM_LEFT);
    ASSERT_TRUE(topCorner != nullptr && bottomCorner != nullptr);
    const CVec3 centre = panel->GetAbsoluteXYZ();
    const float innerTop = centre.y - panel->GetH() * 0.5f + std::abs(topCorner->GetH());
    const float innerBottom = centre.y + panel->GetH() * 0.5f - std::abs(bottomCorner->GetH());
    const float innerHalfWidth = panel->GetW() * 0.5f - std::abs(topCorner->GetW());
    ASSERT_EQ(page->GetRoundTitles().size(), 7u);
    for (CTextObject* title : page->GetRoundTitles())
    {
        // A title hangs above its point (bottom-aligned).
        const float top = title->GetAbsoluteXYZ().y - std::abs(title->GetH());
        EXPECT_GE(top, innerTop) << title->GetText() << " reaches into the top border";
    }
    for (const auto& round : page->GetMatchups())
    {
        for (CPlayerMatchup* matchup : round)
        {
            for (CTournamentBracketPlayer* slot : matchup->players)
            {
                const CVec3 at = slot->GetAbsoluteXYZ();
                EXPECT_LT(at.y + std::abs(slot->GetH()) * 0.5f, innerBottom)
                    << slot->GetBRID() << "'s slot reaches into the bottom border";
                EXPECT_LT(std::abs(at.x - centre.x) + std::abs(slot->GetW()) * 0.5f, innerHalfWidth)
                    << slot->GetBRID() << "'s slot reaches into a side border";
            }
        }
    }
}
