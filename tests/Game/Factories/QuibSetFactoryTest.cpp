#include "Game/Factories/QuibSetFactory.h"

#include <gtest/gtest.h>

#include "Game/Objects/Rules/GameRules.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

TEST(QuibSetUnlockRound, OffsetMultiplierAndReducers)
{
    struct SCase
    {
        int offset;
        float multiplier;
        unsigned reduction;
        unsigned unlock;
        uint32_t expected;
    };
    const SCase cases[] = {
        {0, 1.5f, 2, 7, 8},  // 10 - 2
        {-5, 1.0f, 0, 3, 0}, // a negative base is 0
        {2, 1.0f, 20, 5, 0}, // more reducers than rounds: 0, never wrapped
        {2, 1.0f, 0, 0, 2},  // a set without an unlock round takes the offset alone
        {0, 0.5f, 0, 9, 4},  // truncated
    };
    for (const SCase& row : cases)
    {
        SGameRulesInfo info;
        info.QuibUnlockRoundOffset = row.offset;
        info.QuibUnlockRoundMultiplier = row.multiplier;
        const CGameRules rules(info);
        EXPECT_EQ(SQuibSetInfo::CalculateUnlockRound(rules, row.reduction, row.unlock), row.expected)
            << row.offset << " " << row.multiplier << " " << row.reduction << " " << row.unlock;
    }
}

TEST(QuibSetFactory, ReadsTheFileOfTheTypeNameAndKeepsAPartialSetSilently)
{
    CDefinitionWorld world;
    CQuibSetFactory factory;
    world.pointers->m_pQuibSetFactory = &factory;
    factory.SetGameSystemPointers(world.pointers.get());
    world.Write("Assets/JSON/QuibSetDefinitions/RedGroup1.quibset", nlohmann::json{{"Type", "RedGroup1"},
                                                                                   {"QuibType", "Red"},
                                                                                   {"Quantity", 8},
                                                                                   {"Interval", 0.25},
                                                                                   {"Cost", 25},
                                                                                   {"IncomeChange", 1.5},
                                                                                   {"UnlockRound", 3}});
    world.Write("Assets/JSON/QuibSetDefinitions/BlueGroup1.quibset",
                nlohmann::json{{"Type", "BlueGroup1"}, {"QuibType", "Blue"}, {"Quantity", 4}, {"Interval", "fast"}});

    CCaptureLog log;
    const SQuibSetInfo* red = factory.GetQuibSetInfo(2);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Type, 2u);
    EXPECT_EQ(red->QuibType, 2u);
    EXPECT_EQ(red->Quantity, 8u);
    EXPECT_FLOAT_EQ(red->Interval, 0.25f);
    EXPECT_FLOAT_EQ(red->Cost, 25.0f);
    EXPECT_FLOAT_EQ(red->IncomeChange, 1.5f);
    EXPECT_EQ(red->UnlockRound, 3u);
    EXPECT_TRUE(factory.IsCached("RedGroup1.quibset"));

    const SQuibSetInfo* blue = factory.GetQuibSetInfo(8);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->Quantity, 4u);
    EXPECT_FLOAT_EQ(blue->Interval, 0.0f);
    EXPECT_EQ(blue->UnlockRound, 0u);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(factory.Instantiate(const_cast<SQuibSetInfo*>(blue)), nullptr);
    world.pointers->m_pQuibSetFactory = nullptr;
}

TEST(QuibSetFactory, ANegativeCountOrUnlockRoundRefusesTheSetInsteadOfWrappingRound)
{
    struct SCase
    {
        const char* file;
        const char* key;
        uint32_t type;
    };
    const SCase cases[] = {
        {"RedGroup1.quibset", "Quantity", 2},
        {"BlueGroup1.quibset", "UnlockRound", 8},
    };
    CDefinitionWorld world;
    CQuibSetFactory factory;
    world.pointers->m_pQuibSetFactory = &factory;
    factory.SetGameSystemPointers(world.pointers.get());
    for (const SCase& row : cases)
    {
        nlohmann::json set{{"Type", std::string(row.file).substr(0, std::string(row.file).find('.'))},
                           {"QuibType", "Red"},
                           {"Quantity", 8},
                           {"Cost", 25},
                           {"UnlockRound", 3}};
        set[row.key] = -3;
        world.Write(std::string("Assets/JSON/QuibSetDefinitions/") + row.file, set);

        CCaptureLog log;
        EXPECT_EQ(factory.GetQuibSetInfo(row.type), nullptr) << row.key;
        EXPECT_FALSE(factory.IsCached(row.file)) << row.key;
        bool named = false;
        for (const std::string& line : log.lines)
            named = named || (line.find(row.key) != std::string::npos && line.find("refused") != std::string::npos);
        EXPECT_TRUE(named) << row.key;
    }
    world.pointers->m_pQuibSetFactory = nullptr;
}
