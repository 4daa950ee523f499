// The tutorial match's rounds: they start at the tutorial's first round, a round ends only when
// every quib it spawned has left the board, and one still running is followed by the host's timer.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "tests/Game/Screens/Generic/Game/Tutorial/TutorialWorld.h"

namespace
{
// The local side's round starts and ends, with the state of the board when each came.
class CTutorialRoundLog : public CObserver<CRoundStartedEvent>, public CObserver<CRoundEndedEvent>
{
public:
    struct SEntry
    {
        bool started = false;
        int round = 0;
        double time = 0.0;
        size_t roundQuibsOnBoard = 0;
        bool finishedSpawning = false;
        float duration = 0.0f; // the round's spawning time
    };

    CTutorialRoundLog(CEventManager* events, const CGameScreenWorld& world) : m_World(world)
    {
        CObserver<CRoundStartedEvent>::Subscribe(events);
        CObserver<CRoundEndedEvent>::Subscribe(events);
    }
    ~CTutorialRoundLog() override
    {
        CObserver<CRoundStartedEvent>::Subscribe(nullptr);
        CObserver<CRoundEndedEvent>::Subscribe(nullptr);
    }
    void HandleEvent(CRoundStartedEvent* event) override { Add(true, event->m_Round); }
    void HandleEvent(CRoundEndedEvent* event) override { Add(false, event->m_Round); }

    std::vector<SEntry> entries;

private:
    void Add(bool started, int round)
    {
        SEntry entry;
        entry.started = started;
        entry.round = round;
        entry.time = m_World.total;
        entry.roundQuibsOnBoard = m_World.quibManager.GetNaturalList().size();
        entry.finishedSpawning = m_World.rounds.HasRoundFinishedSpawning();
        entry.duration = m_World.rounds.GetRoundDuration();
        entries.push_back(entry);
    }
    const CGameScreenWorld& m_World;
};
} // namespace

TEST(TutorialRounds, TheFirstRoundIsRoundOneAndTheNextFollowTheHostsTimerWhileQuibsRemain)
{
    CTutorialWorld t;
    ASSERT_NE(t.game, nullptr);
    ASSERT_NE(t.overlay, nullptr);
    CTutorialRoundLog log(&t.world.events, t.world);

    // The tips would hold the match; the player is taken to close each at once. Frames of a tenth
    // of a second (six fixed steps) until the third round has started, at most ten minutes.
    const auto roundsStarted = [&log]
    {
        int started = 0;
        for (const CTutorialRoundLog::SEntry& entry : log.entries)
            started += entry.started ? 1 : 0;
        return started;
    };
    for (int frame = 0; frame < 6000 && roundsStarted() < 3; ++frame)
    {
        if (t.game->IsGamePaused())
            t.game->ResumeGame();
        // The screen root owns the match here, so the frame goes to it straight.
        SGameTime time;
        time.fDeltaTime = 0.1f;
        t.world.total += 0.1;
        time.dTotalTime = t.world.total;
        t.game->Process(time);
    }
    ASSERT_GE(roundsStarted(), 3) << "the tutorial's rounds do not follow one another";

    // Rounds 1, 2 and 3 start in turn; a round that ends has no quib of its own left on the board.
    std::vector<const CTutorialRoundLog::SEntry*> starts;
    for (const CTutorialRoundLog::SEntry& entry : log.entries)
    {
        if (entry.started)
        {
            starts.push_back(&entry);
            continue;
        }
        EXPECT_TRUE(entry.finishedSpawning) << "round " << entry.round;
        EXPECT_EQ(entry.roundQuibsOnBoard, 0u) << "round " << entry.round << " ended with its quibs on the board";
    }
    ASSERT_GE(starts.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(starts[i]->round, static_cast<int>(i) + 1);
    // A round whose quibs are still on the board is followed by the host's timer: its duration,
    // its number and 10 s after its start.
    for (size_t i = 0; i + 1 < 3; ++i)
    {
        bool ended = false;
        for (const CTutorialRoundLog::SEntry& entry : log.entries)
            ended = ended || (!entry.started && entry.round == starts[i]->round);
        if (ended)
            continue;
        SCOPED_TRACE("after round " + std::to_string(starts[i]->round));
        EXPECT_GT(starts[i]->duration, 0.0f);
        EXPECT_NEAR(starts[i + 1]->time - starts[i]->time,
                    static_cast<double>(starts[i]->duration) + starts[i]->round + 10.0, 0.25);
    }
}
