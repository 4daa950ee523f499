#include "Game/Objects/Waves/QuibWave.h"

#include <gtest/gtest.h>

#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "tests/Game/Objects/Waves/WaveSide.h"
#include "tests/Support/CaptureLog.h"

namespace
{
constexpr uint32_t kRed = QT_Red;
constexpr uint32_t kBlue = QT_Blue;

SWaveInfo Wave(uint32_t type, uint32_t count, float start, float duration)
{
    SWaveInfo info;
    info.Type = type;
    info.Count = count;
    info.StartTime = start;
    info.Duration = duration;
    return info;
}

class QuibWaveTest : public ::testing::Test
{
protected:
    // Steps the wave, recording the side's time, until it has spawned everything or the time is up.
    void Run(CQuibWave& wave, float step, double until)
    {
        while (side.time < until)
        {
            side.time += step;
            wave.Process(CWaveSide::Step(step));
        }
    }

    CWaveSide side;
};

TEST_F(QuibWaveTest, QuibsSpawnOneIntervalApartAfterTheStartTime)
{
    CQuibWave wave(0, Wave(kRed, 4, 2.0f, 8.0f), side.world.pointers.get(), nullptr);
    EXPECT_FLOAT_EQ(wave.GetInterval(), 2.0f);
    Run(wave, 0.5f, 14.0);
    EXPECT_EQ(side.SpawnTimes(), (std::vector<double>{4.0, 6.0, 8.0, 10.0}));
    EXPECT_EQ(wave.GetRemaining(), 0u);
    for (const CWaveSide::SSpawn& spawn : side.spawns)
        EXPECT_EQ(spawn.type, kRed);
}

TEST_F(QuibWaveTest, AModifierAppliesInEveryStepThatStartsWithTimeLeft)
{
    CQuibWave wave(0, Wave(kRed, 10, 0.0f, 10.0f), side.world.pointers.get(), nullptr);
    wave.AddModifier({0.5f, 1.0f, 7});
    std::vector<size_t> modifiers;
    for (int i = 0; i < 5; ++i)
    {
        side.time += 0.5;
        wave.Process(CWaveSide::Step(0.5f));
        modifiers.push_back(wave.GetModifiers().size());
    }
    EXPECT_EQ(side.SpawnTimes(), (std::vector<double>{0.5, 1.0, 1.5, 2.5}));
    EXPECT_EQ(modifiers, (std::vector<size_t>{1, 1, 1, 0, 0}));
}

TEST_F(QuibWaveTest, AtMostOneQuibSpawnsPerStepAndTheTimerKeepsTheBacklog)
{
    CQuibWave wave(0, Wave(kRed, 8, 0.0f, 2.0f), side.world.pointers.get(), nullptr);
    side.time += 1.0;
    wave.Process(CWaveSide::Step(1.0f));
    EXPECT_EQ(side.spawns.size(), 1u);
    EXPECT_FLOAT_EQ(wave.GetTimer(), 0.75f);
    Run(wave, 1.0f, 8.0);
    EXPECT_EQ(side.SpawnTimes(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(QuibWaveTest, AWaveOfNoQuibsLogsOnceAndNeverSpawns)
{
    CCaptureLog log;
    CQuibWave wave(0, Wave(kRed, 0, 0.0f, 5.0f), side.world.pointers.get(), nullptr);
    Run(wave, 0.5f, 10.0);
    EXPECT_TRUE(side.spawns.empty());
    size_t errors = 0;
    for (const std::string& line : log.lines)
        errors += line.find("Wave has been told to spawn 0 quibs") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, 1u);
}

TEST_F(QuibWaveTest, RemoveModifierDropsOnlyTheFirstOfAKey)
{
    CQuibWave wave(0, Wave(kRed, 1, 0.0f, 1.0f), nullptr, nullptr);
    wave.AddModifier({0.5f, 1.0f, 3});
    wave.AddModifier({0.25f, 2.0f, 4});
    wave.AddModifier({0.75f, 3.0f, 3});
    wave.RemoveModifier(3);
    ASSERT_EQ(wave.GetModifiers().size(), 2u);
    EXPECT_EQ(wave.GetModifiers()[0].key, 4);
    EXPECT_EQ(wave.GetModifiers()[1].intervalMultiplier, 0.75f);
    wave.RemoveModifier(9);
    EXPECT_EQ(wave.GetModifiers().size(), 2u);
}

TEST_F(QuibWaveTest, RoundWavesCountTheirSpawnsAndSentWavesDoNot)
{
    CQuibWave natural(0, Wave(kRed, 2, 0.0f, 1.0f), side.world.pointers.get(), nullptr);
    natural.SpawnQuib();
    natural.SpawnQuib();
    natural.SpawnQuib(); // nothing left
    EXPECT_EQ(side.quibs.GetSpawnCounter(), 2u);

    SWaveInfo sentInfo = Wave(kBlue, 1, 0.0f, 1.0f);
    sentInfo.IsSent = true;
    CQuibWave sent(5, sentInfo, side.world.pointers.get(), nullptr);
    sent.SpawnQuib();
    EXPECT_EQ(side.quibs.GetSpawnCounter(), 2u);
    ASSERT_EQ(side.spawns.size(), 3u);
    EXPECT_FALSE(side.spawns[0].sent);
    EXPECT_TRUE(side.spawns[2].sent);
    EXPECT_EQ(side.spawns[2].type, kBlue);
}

TEST_F(QuibWaveTest, CamoRegrowthAndFreeplayComeWithTheQuib)
{
    SWaveInfo info = Wave(kRed, 2, 0.0f, 1.0f);
    info.IsCamo = true;
    info.IsRegen = true;
    info.IsSent = true; // no adjustments that could change the flags
    CQuibWave wave(0, info, side.world.pointers.get(), nullptr);
    wave.SpawnQuib();
    ASSERT_EQ(side.spawns.size(), 1u);
    EXPECT_TRUE(side.spawns[0].camo);
    EXPECT_TRUE(side.spawns[0].regen);
    const CQuib* first = side.quibs.GetQuibs().back();
    EXPECT_FALSE(first->IsStatusEffectPresent(QSE_Freeplay));

    side.profile.m_CurrentRound = side.rules.GetInfo().TargetRound + 1;
    wave.SpawnQuib();
    EXPECT_TRUE(side.quibs.GetQuibs().back()->IsStatusEffectPresent(QSE_Freeplay));
}

} // namespace
