// The tutorial match's rounds: they start at the tutorial's first round, and each ends only when
// every quib it spawned has left the board; the next round follows the host's announcement.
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

TEST(TutorialRounds, TheFirstRoundIsRoundOneAndARoundEndsOnlyOnceItsQuibsAreGone)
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
        t.world.Frames(1, 0.1f);
    }
    ASSERT_GE(roundsStarted(), 3) << "the tutorial's rounds do not follow one another";

    // Started, ended, started, ended, started: rounds 1, 1, 2, 2, 3.
    ASSERT_GE(log.entries.size(), 5u);
    const std::vector<std::pair<bool, int>> expected = {{true, 1}, {false, 1}, {true, 2}, {false, 2}, {true, 3}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(log.entries[i].started, expected[i].first);
        EXPECT_EQ(log.entries[i].round, expected[i].second);
    }
    for (size_t i : {size_t{1}, size_t{3}})
    {
        SCOPED_TRACE("the end of round " + std::to_string(log.entries[i].round));
        const CTutorialRoundLog::SEntry& ended = log.entries[i];
        const CTutorialRoundLog::SEntry& started = log.entries[i - 1];
        const CTutorialRoundLog::SEntry& next = log.entries[i + 1];
        EXPECT_TRUE(ended.finishedSpawning);
        EXPECT_EQ(ended.roundQuibsOnBoard, 0u) << "the round ended with its quibs still on the board";
        // The round lasted longer than its spawning: its quibs had to cross the board first.
        EXPECT_GT(started.duration, 0.0f);
        EXPECT_GT(ended.time - started.time, static_cast<double>(started.duration) + 1.0);
        // With no opponent report, the next round follows the local end by the host's 4.5 s.
        EXPECT_NEAR(next.time - ended.time, 4.5, 0.2);
    }
}
