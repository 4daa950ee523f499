#include "Game/Factories/RoundFactory.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Rounds/Round.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Waves/QuibWave.h"
#include "Game/Utilities/ProcessClock.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Round files read with the side's rules in the bag.
class RoundFiles : public ::testing::Test
{
protected:
    RoundFiles()
    {
        world.pointers->m_pGameRules = &rules;
        factory.SetGameSystemPointers(world.pointers.get());
    }

    static nlohmann::json Wave(const std::string& quib, unsigned count, double start, double duration,
                               bool regen = false)
    {
        return {{"Quib", quib},   {"IsCamo", false},    {"IsRegen", regen},
                {"Count", count}, {"StartTime", start}, {"Duration", duration}};
    }

    std::vector<SRoundInfo>* Read(const nlohmann::json& file)
    {
        return factory.GetInfo(JSONObject(file.get<JSONObject>()), "Rounds/Test.rounds");
    }

    CDefinitionWorld world;
    CGameRules rules;
    CRoundFactory factory;
};

// The freeplay generator alone: no quib definitions are needed to draw rounds.
class Freeplay : public ::testing::Test
{
protected:
    Freeplay() : bag(IBasePointers()) { bag.m_pGameRules = &rules; }
    ~Freeplay() override
    {
        bag.Nullify();
        CLogging::DestroySingleton();
    }

    std::unique_ptr<CRoundFactory> MakeFactory(uint32_t seed)
    {
        auto factory = std::make_unique<CRoundFactory>();
        factory->SetGameSystemPointers(&bag);
        factory->Seed(seed);
        return factory;
    }

    // The waves of a round as text, to compare and digest.
    static std::string Describe(const CRound& round)
    {
        std::string text;
        for (const auto& wave : round.GetWaves())
        {
            const SWaveInfo& info = wave->GetInfo();
            text += StringHelper::Format("%u,%u,%d,%d,%.9g,%.9g;", info.Type, info.Count, info.IsCamo, info.IsRegen,
                                         static_cast<double>(info.StartTime), static_cast<double>(info.Duration));
        }
        return text;
    }

    CGameRules rules;
    CGameSystemPointers bag;
};
} // namespace

TEST_F(RoundFiles, IndexedRoundsLeaveGapsThatBuildNoRound)
{
    const nlohmann::json file = {{"Rounds",
                                  {{{"Round", 0}, {"Hint", "first"}, {"Waves", {Wave("Red", 10, 0, 5)}}},
                                   {{"Round", 5}, {"Hint", "fifth"}, {"Waves", {Wave("Blue", 3, 1, 2)}}},
                                   {{"Hint", "appended"}, {"Waves", nlohmann::json::array()}}}}};
    std::vector<SRoundInfo>* rounds = Read(file);
    ASSERT_NE(rounds, nullptr);
    ASSERT_EQ(rounds->size(), 7u);
    EXPECT_EQ((*rounds)[6].Hint, "appended");

    for (uint32_t round = 1; round <= 4; ++round)
    {
        factory.m_CurrentRound = round;
        EXPECT_EQ(factory.Instantiate(rounds), nullptr) << round;
    }
    factory.m_CurrentRound = 7;
    EXPECT_EQ(factory.Instantiate(rounds), nullptr);
    factory.m_CurrentRound = 5;
    std::unique_ptr<CRound> fifth(factory.Instantiate(rounds));
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->m_Hint, "fifth");
    ASSERT_EQ(fifth->GetWaves().size(), 1u);
    EXPECT_EQ(fifth->GetWaves()[0]->GetInfo().Type, 4u);
}

TEST_F(RoundFiles, ShortDurationsBecomeATenthOfASecondScaled)
{
    SGameRulesInfo info;
    info.QuibSpawnGapMul = 2.0f;
    info.QuibSpawnTimeMul = 3.0f;
    CGameRules scaled(info);
    world.pointers->m_pGameRules = &scaled;
    std::vector<SRoundInfo>* rounds =
        Read({{"Rounds", {{{"Hint", ""}, {"Waves", {Wave("Red", 4, 2, 0), Wave("Red", 4, 1, 5)}}}}}});
    ASSERT_NE(rounds, nullptr);
    ASSERT_EQ(rounds->size(), 1u);
    ASSERT_EQ((*rounds)[0].Waves.size(), 2u);
    EXPECT_FLOAT_EQ((*rounds)[0].Waves[0].Duration, 0.1f * 2.0f * 3.0f);
    EXPECT_FLOAT_EQ((*rounds)[0].Waves[0].StartTime, 6.0f);
    EXPECT_FLOAT_EQ((*rounds)[0].Waves[1].Duration, 30.0f);
}

TEST_F(RoundFiles, WavesWithoutQuibsOrWithNegativeTimesAreRefused)
{
    CCaptureLog log;
    std::vector<SRoundInfo>* rounds = Read(
        {{"Rounds", {{{"Hint", ""}, {"Waves", {Wave("Red", 0, 0, 5), Wave("Red", 2, -1, 5), Wave("Red", 2, 0, 5)}}}}}});
    ASSERT_NE(rounds, nullptr);
    ASSERT_EQ(rounds->size(), 1u);
    EXPECT_EQ((*rounds)[0].Waves.size(), 1u);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(RoundFiles, MissingKeyKeepsTheRoundsBefore)
{
    CCaptureLog log;
    nlohmann::json broken = Wave("Red", 2, 0, 1);
    broken.erase("IsCamo");
    std::vector<SRoundInfo>* rounds = Read(
        {{"Rounds", {{{"Hint", "kept"}, {"Waves", {Wave("Red", 2, 0, 1)}}}, {{"Hint", "lost"}, {"Waves", {broken}}}}}});
    ASSERT_NE(rounds, nullptr);
    ASSERT_EQ(rounds->size(), 1u);
    EXPECT_EQ((*rounds)[0].Hint, "kept");
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(RoundFiles, InstantiateWithoutListLogs)
{
    CCaptureLog log;
    EXPECT_EQ(factory.Instantiate(nullptr), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Instantiate received NULL pointer"));
}

TEST_F(RoundFiles, RulesAdjustWaves)
{
    struct SCase
    {
        const char* name;
        uint32_t type;
        int offset;
        uint32_t expected;
    };
    const SCase cases[] = {
        {"ZUD +2 reaches ZEZU", 8192, 2, 16384}, {"Blue -3 stops at Red", 4, -3, 2},
        {"ZEZU +1 stays", 16384, 1, 16384},      {"Red +1 is Blue", 2, 1, 4},
        {"unknown type stays 0", 0, 0, 0},
    };
    for (const SCase& row : cases)
    {
        SGameRulesInfo info;
        if (row.type != 0)
            info.QuibLevelOffsets[static_cast<size_t>(std::bit_width(row.type) - 1)] = static_cast<int8_t>(row.offset);
        CGameRules adjusted(info);
        world.pointers->m_pGameRules = &adjusted;
        SWaveInfo wave;
        wave.Type = row.type;
        factory.ModifyWave(wave);
        EXPECT_EQ(wave.Type, row.expected) << row.name;
    }

    SGameRulesInfo info;
    info.DisableRegenQuibs = true;
    info.QuibsForcedCamo = 4;
    CGameRules forced(info);
    world.pointers->m_pGameRules = &forced;
    SWaveInfo wave;
    wave.Type = 4;
    wave.IsRegen = true;
    factory.ModifyWave(wave);
    EXPECT_TRUE(wave.IsCamo);
    EXPECT_FALSE(wave.IsRegen);
}

TEST_F(Freeplay, SeedKeepsTheStateInRange)
{
    auto factory = MakeFactory(0);
    EXPECT_EQ(factory->m_RandomState, 1u);
    factory->Seed(2147483647u);
    EXPECT_EQ(factory->m_RandomState, 1u);
    factory->Seed(2147483648u);
    EXPECT_EQ(factory->m_RandomState, 1u);
}

namespace
{
uint32_t g_FreeplayClock = 0;
uint32_t ReadFreeplayClock()
{
    return g_FreeplayClock;
}
} // namespace

TEST_F(Freeplay, ANewFactoryIsSeededFromTheProcessClockSeam)
{
    // Two factories built at the same clock reading draw the same freeplay; another reading
    // draws another.
    ProcessClock::SetReader(&ReadFreeplayClock);
    g_FreeplayClock = 4242;
    CRoundFactory first;
    CRoundFactory second;
    g_FreeplayClock = 4243;
    CRoundFactory later;
    ProcessClock::SetReader(nullptr);

    EXPECT_EQ(first.m_Seed, 4242u);
    EXPECT_EQ(first.m_RandomState, 4242u);
    EXPECT_EQ(later.m_Seed, 4243u);
    std::string text[3];
    CRoundFactory* factories[3] = {&first, &second, &later};
    for (int i = 0; i < 3; ++i)
    {
        factories[i]->SetGameSystemPointers(&bag);
        factories[i]->m_CurrentRound = 43;
        std::unique_ptr<CRound> round(factories[i]->ConstructFreeplayRound());
        text[i] = Describe(*round);
    }
    EXPECT_EQ(text[0], text[1]);
    EXPECT_NE(text[0], text[2]);
}

TEST_F(Freeplay, WaveCountGrowsEveryFiveLevels)
{
    auto factory = MakeFactory(99);
    factory->m_CurrentRound = 43;
    std::unique_ptr<CRound> first(factory->ConstructFreeplayRound());
    EXPECT_EQ(first->GetWaves().size(), 3u);
    factory->m_CurrentRound = 48;
    std::unique_ptr<CRound> sixth(factory->ConstructFreeplayRound());
    EXPECT_EQ(sixth->GetWaves().size(), 4u);
}

TEST_F(Freeplay, RoundsBelowTheFirstCountAsTheFirst)
{
    auto low = MakeFactory(7);
    auto first = MakeFactory(7);
    low->m_CurrentRound = 12;
    first->m_CurrentRound = 43;
    std::unique_ptr<CRound> a(low->ConstructFreeplayRound());
    std::unique_ptr<CRound> b(first->ConstructFreeplayRound());
    EXPECT_EQ(a->GetWaves().size(), 3u);
    EXPECT_EQ(Describe(*a), Describe(*b));
}

TEST_F(Freeplay, EqualSeedsGiveEqualRoundsAndASharedSeedJoinsTheSequence)
{
    auto host = MakeFactory(12345);
    auto guest = MakeFactory(12345);
    for (uint32_t round = 43; round <= 50; ++round)
    {
        host->m_CurrentRound = guest->m_CurrentRound = round;
        std::unique_ptr<CRound> a(host->ConstructFreeplayRound());
        std::unique_ptr<CRound> b(guest->ConstructFreeplayRound());
        EXPECT_EQ(Describe(*a), Describe(*b)) << round;
    }
    auto late = MakeFactory(1);
    late->Seed(host->m_Seed);
    host->m_CurrentRound = late->m_CurrentRound = 51;
    std::unique_ptr<CRound> a(host->ConstructFreeplayRound());
    std::unique_ptr<CRound> b(late->ConstructFreeplayRound());
    EXPECT_EQ(Describe(*a), Describe(*b));
}

TEST_F(Freeplay, GoldenDigestOfRounds43To60)
{
    CCaptureLog log;
    auto factory = MakeFactory(20261214);
    std::string text;
    for (uint32_t round = 43; round <= 60; ++round)
    {
        factory->m_CurrentRound = round;
        std::unique_ptr<CRound> built(factory->ConstructFreeplayRound());
        text += Describe(*built) + "|";
    }
    EXPECT_EQ(HashHelper::ValueToHexString(GetCRCFromDataUint32(text.data(), text.size())), "5d0ea57e") << text;
}
