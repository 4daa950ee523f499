// The tournament service carrying one bracket map to its ready match: the ready checks while a
// requested match waits, the abandoned match of a joiner whose host replaced it, and the answer.
#include "Game/Objects/Tournaments/TournamentService.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenData.h"
#include "tests/Game/Objects/Matchmaking/MatchReadyChecks.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class CTournamentPinnedManager : public CMatchmakingManager
{
public:
    void Pin(MatchmakingState::eState state) { m_eCurrentState = state; }
};

class CFinishedCounter : public CObserver<MatchmakingEvents::CFinishedMatchEvent>
{
public:
    explicit CFinishedCounter(CEventManager* events) { Subscribe(events); }
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* /*event*/) override { ++count; }
    int count = 0;
};

class TournamentServiceMatchTest : public ::testing::Test
{
protected:
    TournamentServiceMatchTest()
    {
        bag.m_pEventManager = &events;
        bag.m_pMatchmakingManager = &manager;
        service = std::make_unique<Tournament::CService>(&bag);
        Tournament::CService::STournamentContext& ctx = service->GetRegularContext();
        ctx.record.id = "cup-1";
        ctx.position = {2, 1, 0, 0};
        ctx.hasMap = true;
    }
    ~TournamentServiceMatchTest() override
    {
        service.reset();
        bag.m_pEventManager = nullptr;
        bag.m_pMatchmakingManager = nullptr;
    }
    void Frames(int count)
    {
        SGameTime time;
        time.fDeltaTime = 0.05f;
        for (int i = 0; i < count; ++i)
            service->Process(time);
    }
    Tournament::CService::STournamentContext& Ctx() { return service->GetRegularContext(); }

    CEventManager events;
    CGameSystemPointers bag{IBasePointers()};
    CTournamentPinnedManager manager;
    std::unique_ptr<Tournament::CService> service;
    CMatchReadyCheckCounter checks{&events};
    CFinishedCounter finished{&events};
};
} // namespace

TEST_F(TournamentServiceMatchTest, ARequestedMatchIsCheckedEveryFrameUntilMatchmakingIsInGame)
{
    Frames(3);
    EXPECT_EQ(checks.Take(), 0) << "nothing requested yet";
    service->StartOrJoinMatch(Ctx());
    EXPECT_EQ(Ctx().pending.handOffStep, Tournament::CService::HANDOFF_REQUESTED);
    Frames(4);
    EXPECT_EQ(checks.Take(), 4);
    manager.Pin(MatchmakingState::eInGame);
    Frames(1);
    EXPECT_EQ(Ctx().pending.handOffStep, Tournament::CService::HANDOFF_IN_GAME);
    Frames(3);
    EXPECT_EQ(checks.Take(), 1) << "only the frame that saw the game";
    EXPECT_EQ(finished.count, 0);
}

TEST_F(TournamentServiceMatchTest, WithoutAMapToActOnNothingIsAskedAndThePendingMatchIsCleared)
{
    service->StartOrJoinMatch(Ctx());
    Ctx().hasMap = false;
    Frames(3);
    EXPECT_EQ(checks.count, 0);
    EXPECT_EQ(Ctx().pending.handOffStep, Tournament::CService::HANDOFF_NONE);
}

TEST_F(TournamentServiceMatchTest, AJoinerWhoseHostReplacedTheMatchLeavesItOnceAndJoinsTheNewOne)
{
    Ctx().position.side = 1;
    Ctx().mapMatchID = "m1";
    service->StartOrJoinMatch(Ctx());
    EXPECT_EQ(Ctx().pending.matchID, "m1");
    Frames(2);
    EXPECT_EQ(checks.Take(), 2);

    CCaptureLog log;
    Ctx().mapMatchID = "m2";
    Frames(3);
    EXPECT_EQ(finished.count, 1) << "the old match is abandoned once";
    EXPECT_EQ(checks.Take(), 0);
    EXPECT_EQ(Ctx().pending.matchID, "");
    EXPECT_EQ(Ctx().pending.handOffStep, Tournament::CService::HANDOFF_NONE);

    service->StartOrJoinMatch(Ctx());
    EXPECT_EQ(Ctx().pending.matchID, "m2");
    Frames(1);
    EXPECT_EQ(checks.Take(), 1);
}

TEST_F(TournamentServiceMatchTest, AJoinerThatHadNotRequestedYetAbandonsNothing)
{
    Ctx().position.side = 1;
    Ctx().pending.position = Ctx().position;
    Ctx().pending.matchID = "m1";
    Ctx().mapMatchID = "m2";
    Frames(2);
    EXPECT_EQ(finished.count, 0);
    EXPECT_EQ(checks.count, 0);
}

TEST_F(TournamentServiceMatchTest, TheReadyMatchOfTheRequestedTournamentPreparesItsLobby)
{
    CCaptureLog log;
    events.SendEvent(new MatchmakingEvents::CMatchReadyEvent(MakeMatchReadyEvent("m1", true, "Glade", "cup-1")));
    EXPECT_EQ(Ctx().lobbyData, nullptr) << "nothing was requested: not listening";
    MatchmakingEvents::CMatchReadyEvent early = MakeMatchReadyEvent("m1", true, "Glade", "cup-1");
    service->HandleEvent(&early);
    EXPECT_EQ(Ctx().lobbyData, nullptr) << "no match context";

    service->StartOrJoinMatch(Ctx());
    events.SendEvent(new MatchmakingEvents::CMatchReadyEvent(MakeMatchReadyEvent("m1", true, "Glade", "cup-2")));
    EXPECT_EQ(Ctx().lobbyData, nullptr) << "another tournament's match";
    events.SendEvent(new MatchmakingEvents::CMatchReadyEvent(MakeMatchReadyEvent("m1", true, "Glade", "cup-1")));
    ASSERT_NE(Ctx().lobbyData, nullptr);
    EXPECT_EQ(Ctx().lobbyData->mapName, "Glade");
    EXPECT_EQ(Ctx().lobbyData->tournament.id, "cup-1");
    EXPECT_EQ(Ctx().lobbyData->players[1].stats.Name, "Rival");

    int reports = 0;
    for (const std::string& line : log.lines)
        reports += line.find("Got Match Ready without a current matchmaking tournament") != std::string::npos ||
                   line.find("Got Match Ready for with mismatched ids") != std::string::npos;
    EXPECT_EQ(reports, 2);
}
