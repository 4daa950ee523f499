// The ghost opponent's own lives: escapes, life steal, capped gifts, its finished rounds, and the
// recorded player's lives and results that it does not follow.
#include "Game/Objects/Game/GhostGameController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/Events/LostGameEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Objects/Multiplayer/NetworkEventDelegate.h"
#include "tests/Game/Objects/Game/GameSideWorld.h"

namespace
{
// What the ghost reports to the in-game screen.
class CGhostDelegate : public INetworkEventDelegate
{
public:
    void HandleActivatedTowerBoost(int, const SOpponentActivatedTowerBoost&) override {}
    void HandleActivatedTowerMegaBoost(int, const SOpponentActivatedTowerMegaBoost&) override {}
    void HandleActivatedQuibBoost(int, const SOpponentActivatedQuibBoost&) override {}
    void HandleDied(int side) override { died.push_back(side); }
    void HandleDisconnected(int) override { ++others; }
    void HandleDisconnectGone(int) override { ++others; }
    void HandleSurrendered(int, const SOpponentSurrendered&) override { ++others; }
    void HandleHostStartingARound(int, const SHostStartingARound&) override { ++others; }
    void HandleRoundComplete(int side, const SOpponentRoundComplete& payload) override
    {
        rounds.push_back({side, payload.round});
    }
    void HandleGameNetTick(int, const LegacyNet::CGameNetTickMessage&) override { ++others; }
    void HandleDisconnectHostResume(int, const SDisconnectHostResume&) override { ++others; }
    void HandleLoaded(int, const SOpponentLoaded&) override { ++others; }
    void HandleSentQuibWave(int, const SOpponentSentQuibWave&) override {}
    void HandleDeclaredEmptyRegions(int, const SOpponentDeclaredEmptyRegions&) override {}
    void HandleDeclaredLoadout(int, const SOpponentDeclaredLoadout&) override {}
    void HandleRoundLimitHit(int, const SOpponentRoundLimitHit&) override { ++others; }

    std::vector<int> died;
    std::vector<std::pair<int, int32_t>> rounds;
    int others = 0;
};

class GhostGame : public ::testing::Test
{
protected:
    explicit GhostGame(int lives = 3)
    {
        world.WriteMode({{"HealthLimit", 100}}, {{"Health", lives}, {"Money", 100.0}, {"StartRound", 1}});
        world.Build(CGame::Remote);
        ghost.Initialise(world.game.get());
        ghost.RegisterGlobalObservers(&replay);
        lost.Subscribe(&world.events);
        lives_.Subscribe(&replay);
    }

    int Lives() { return world.Profile().m_Health; }

    CGameSideWorld world;
    CEventManager replay; // the bus the recording's events come out on
    CGhostDelegate delegate;
    CGhostGameController ghost{1, &delegate};
    CEventRecorder<CLostGameEvent> lost;
    struct SLivesHeard : CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>
    {
        void HandleEvent(CGameNetworkEvent<eNET_OpponentSyncRetrieved>* event) override
        {
            lives.push_back(static_cast<const SOpponentSyncRetrieved*>(event->m_pPayload)->lives);
        }
        std::vector<int32_t> lives;
    } lives_;
};
} // namespace

TEST_F(GhostGame, AQuibOfMoreLivesThanLeftEndsTheGhostAtZeroOnce)
{
    CQuib* quib = world.AddQuib(true, 5);
    world.events.SendEvent(std::make_unique<CQuibEscapedEvent>(quib));
    EXPECT_EQ(Lives(), 0);
    EXPECT_EQ(delegate.died, std::vector<int>{1});
    ASSERT_EQ(lost.seen.size(), 1u);
    EXPECT_EQ(lost.seen[0].m_Reason, CLostGameEvent::OutOfLives);
    // A further escape in the same step changes nothing.
    world.events.SendEvent(std::make_unique<CQuibEscapedEvent>(quib));
    EXPECT_EQ(Lives(), 0);
    EXPECT_EQ(delegate.died.size(), 1u);
    EXPECT_EQ(lost.seen.size(), 1u);
    EXPECT_EQ(lives_.lives, std::vector<int32_t>{0});
}

TEST_F(GhostGame, EveryEscapeReportsTheLivesLeft)
{
    world.events.SendEvent(std::make_unique<CQuibEscapedEvent>(world.AddQuib(true, 1)));
    world.events.SendEvent(std::make_unique<CQuibEscapedEvent>(world.AddQuib(true, 1)));
    EXPECT_EQ(lives_.lives, (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(delegate.died.empty());
}

TEST_F(GhostGame, LifeStealNeverTakesTheGhostBelowOneAndAimsAtItsSlotOnly)
{
    struct SCase
    {
        int32_t lives;
        int32_t target;
        int32_t amount;
        int32_t after;
    };
    const SCase cases[] = {{3, 1, 4, 1}, {10, 1, 4, 6}, {1, 1, 4, 1}, {10, 0, 4, 10}, {2, 1, 1, 1}};
    CEventManager local;
    ghost.InitialiseOpponentEvents(nullptr);
    for (const SCase& row : cases)
    {
        world.Profile().m_Health = row.lives;
        // The steal is raised on the local player's game; here the ghost listens on the test's bus.
        CObserver<CAddLifeVampireEffect>& steal = ghost;
        steal.Subscribe(&local);
        local.SendEvent(std::make_unique<CAddLifeVampireEffect>(row.target, row.amount));
        EXPECT_EQ(Lives(), row.after) << row.lives << " lives, " << row.amount << " at slot " << row.target;
    }
}

TEST_F(GhostGame, ACappedGiftStopsAtTheRulesLimitAndAnUncappedOneGivesAll)
{
    struct SCase
    {
        bool capped;
        int32_t lives;
        int32_t amount;
        int32_t after;
    };
    const SCase cases[] = {{true, 95, 10, 100}, {false, 95, 10, 105}, {true, 50, 10, 60}};
    for (const SCase& row : cases)
    {
        world.Profile().m_Health = row.lives;
        world.events.SendEvent(std::make_unique<CGiveLivesEvent>(row.capped, row.amount));
        EXPECT_EQ(Lives(), row.after) << row.capped << " " << row.lives;
    }
}

TEST_F(GhostGame, ItsOwnFinishedRoundsAreReportedAndTheRecordedPlayersResultsAreNot)
{
    world.rounds.SetCurrentRound(4);
    world.events.SendEvent(std::make_unique<CRoundEndedEvent>(4));
    ASSERT_EQ(delegate.rounds.size(), 1u);
    EXPECT_EQ(delegate.rounds[0], std::make_pair(1, 4));

    // The recording's lives, rounds, death and disconnects reach nothing.
    SOpponentSyncRetrieved recordedLives;
    recordedLives.lives = 99;
    CGameNetworkEvent<eNET_OpponentSyncRetrieved> livesEvent(&recordedLives);
    SOpponentRoundComplete recordedRound;
    recordedRound.round = 9;
    CGameNetworkEvent<eNET_OpponentRoundComplete> roundEvent(&recordedRound);
    SNetworkEventData died(eNET_OpponentDied);
    CGameNetworkEvent<eNET_OpponentDied> diedEvent(&died);
    SNetworkEventData gone(eNET_OpponentDisconnectGone);
    CGameNetworkEvent<eNET_OpponentDisconnectGone> goneEvent(&gone);
    replay.SendEvent(livesEvent);
    replay.SendEvent(roundEvent);
    replay.SendEvent(diedEvent);
    replay.SendEvent(goneEvent);
    EXPECT_EQ(Lives(), 3);
    EXPECT_EQ(delegate.rounds.size(), 1u);
    EXPECT_TRUE(delegate.died.empty());
    EXPECT_EQ(delegate.others, 0);
}
