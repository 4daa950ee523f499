#include "Game/Objects/Rounds/Round.h"

#include <memory>

#include <gtest/gtest.h>

#include "Game/Objects/Waves/QuibWave.h"
#include "tests/Game/Objects/Waves/WaveSide.h"
#include "tests/Support/CaptureLog.h"

namespace
{
SWaveInfo RoundWave(uint32_t type, uint32_t count, float start, float duration)
{
    SWaveInfo info;
    info.Type = type;
    info.Count = count;
    info.StartTime = start;
    info.Duration = duration;
    return info;
}

TEST(RoundTest, AnEmptyRoundLastsNothingAndHasFinished)
{
    CRound round;
    EXPECT_EQ(round.GetDuration(), 0.0f);
    EXPECT_TRUE(round.HasFinishedSpawning());
}

TEST(RoundTest, NullWavesAreIgnoredAndTheRBEAddsUp)
{
    CCaptureLog log;
    CRound round;
    round.AddWave(nullptr, 50);
    round.AddWave(std::make_unique<CQuibWave>(0, RoundWave(QT_Red, 3, 1.0f, 6.0f), nullptr, nullptr), 3);
    round.AddWave(std::make_unique<CQuibWave>(0, RoundWave(QT_Red, 0, 9.0f, 4.0f), nullptr, nullptr), 0);
    round.AddWave(std::make_unique<CQuibWave>(0, RoundWave(QT_Blue, 2, 0.0f, 2.0f), nullptr, nullptr), 4);
    EXPECT_EQ(round.GetWaves().size(), 3u);
    EXPECT_EQ(round.GetRBE(), 7u);
    EXPECT_FLOAT_EQ(round.GetDuration(), 13.0f);
}

TEST(RoundTest, WavesRunSideBySideUntilEveryOneHasSpawned)
{
    CWaveSide side;
    CCaptureLog log; // after the side, whose end takes the log down
    CRound round;
    round.AddWave(std::make_unique<CQuibWave>(0, RoundWave(QT_Red, 2, 0.0f, 2.0f), side.world.pointers.get(), nullptr),
                  2);
    round.AddWave(std::make_unique<CQuibWave>(0, RoundWave(QT_Blue, 1, 0.5f, 1.0f), side.world.pointers.get(), nullptr),
                  2);
    // A wave of no quibs does not hold up the end of spawning.
    round.AddWave(std::make_unique<CQuibWave>(0, RoundWave(QT_Red, 0, 0.0f, 9.0f), side.world.pointers.get(), nullptr),
                  0);
    std::vector<bool> finished;
    for (int i = 0; i < 4; ++i)
    {
        side.time += 0.5;
        round.Process(CWaveSide::Step(0.5f));
        finished.push_back(round.HasFinishedSpawning());
    }
    ASSERT_EQ(side.spawns.size(), 3u);
    EXPECT_EQ(side.SpawnTimes(), (std::vector<double>{1.0, 1.5, 2.0}));
    EXPECT_EQ(side.spawns[1].type, static_cast<uint32_t>(QT_Blue));
    EXPECT_EQ(finished, (std::vector<bool>{false, false, false, true}));
}
} // namespace
