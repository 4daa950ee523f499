#include "Game/Factories/GameRuleFactory.h"

#include <gtest/gtest.h>

#include "Game/Factories/RuleSetDataList.h"
#include "Game/Objects/Rules/GameRules.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A pair of layered modes read through one factory, as a side sets up its rules.
class GameRuleChain : public ::testing::Test
{
protected:
    GameRuleChain()
    {
        world.pointers->m_pRuleSetDataList = &ruleSets;
        factory.SetGameSystemPointers(world.pointers.get());
    }

    void WriteMode(const std::string& path, const nlohmann::json& rules)
    {
        world.Write("Assets/JSON/GameModeDefinitions/" + path, nlohmann::json{{"Rules", rules}});
    }

    // Reads the chain and answers its last record.
    SGameRulesInfo* ReadChain(const std::vector<std::string>& paths)
    {
        SGameRulesInfo* last = nullptr;
        for (const std::string& path : paths)
        {
            last = factory.GetInfo(path);
            factory.m_pBaseInfo = last;
        }
        return last;
    }

    CDefinitionWorld world;
    CRuleSetDataList ruleSets;
    CGameRuleFactory factory;
};

const nlohmann::json kDefaultRules = {
    {"TargetRound", 40},
    {"PriceModifier", 1.25},
    {"LockedTowers", {"ZiriroRive"}},
    {"BlockedSpecialties", {"SpecA", "SpecB"}},
    {"LockedUpgrades", {{{"Type", "TowerA"}, {"Upgrades", {2, 3}}}, {{"Type", "TowerB"}, {"Upgrades", {4, 1}}}}},
    {"QuibsForcedCamo", {"Red"}},
    {"Reward", {{"WinMedallions", 12}}}};
} // namespace

TEST_F(GameRuleChain, ASecondModeWithOneKeyChangesOnlyThatKey)
{
    WriteMode("Default/Default.mode", kDefaultRules);
    WriteMode("Modes/Private.mode", {{"AllowPause", true}});
    const SGameRulesInfo* first = ReadChain({"Default/Default.mode"});
    ASSERT_NE(first, nullptr);
    const SGameRulesInfo* second = ReadChain({"Modes/Private.mode"});
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    EXPECT_FALSE(first->AllowPause);
    EXPECT_TRUE(second->AllowPause);
    SGameRulesInfo expected = *first;
    expected.AllowPause = true;
    EXPECT_EQ(*second, expected);
    EXPECT_EQ(second->TargetRound, 40);
    EXPECT_EQ(second->WinMedallions, 12u);
}

TEST_F(GameRuleChain, FlagSetsAddListsReplaceAndLockedUpgradesMergePerTower)
{
    WriteMode("Default/Default.mode", kDefaultRules);
    WriteMode("Modes/Private.mode", {{"LockedTowers", {"MortarTower"}},
                                     {"BlockedSpecialties", {"SpecC"}},
                                     {"LockedUpgrades", {{{"Type", "TowerA"}, {"Upgrades", {0, 1}}}}}});
    const SGameRulesInfo* rules = ReadChain({"Default/Default.mode", "Modes/Private.mode"});
    ASSERT_NE(rules, nullptr);

    const uint64_t ziriro = world.towers.StringToFlag(0, "ZiriroRive");
    const uint64_t fifth = world.towers.StringToFlag(0, "MortarTower");
    ASSERT_NE(ziriro, 0u);
    EXPECT_EQ(rules->LockedTowers, ziriro | fifth);
    EXPECT_EQ(rules->BlockedSpecialties, std::vector<std::string>{"SpecC"});
    ASSERT_EQ(rules->LockedUpgrades.size(), 2u);
    EXPECT_EQ(rules->LockedUpgrades.at("TowerA"), SGameRulesInfo::tUpgradeLimits(0, 1));
    EXPECT_EQ(rules->LockedUpgrades.at("TowerB"), SGameRulesInfo::tUpgradeLimits(4, 1));
}

TEST_F(GameRuleChain, LevelOffsetsFillSlotsFromBitOneAndStayInsideTheTable)
{
    WriteMode("Default/Default.mode", {{"QuibLevelOffsets", {2, 3}}});
    WriteMode("Modes/Long.mode", {{"QuibLevelOffsets", nlohmann::json(std::vector<int>(20, -1))}});
    const SGameRulesInfo* first = ReadChain({"Default/Default.mode"});
    ASSERT_NE(first, nullptr);
    const CGameRules rules(*first);
    EXPECT_EQ(rules.GetQuibLevelOffset(1), 0);
    EXPECT_EQ(rules.GetQuibLevelOffset(2), 2);
    EXPECT_EQ(rules.GetQuibLevelOffset(4), 3);
    EXPECT_EQ(rules.GetQuibLevelOffset(8), 0);

    const SGameRulesInfo* longer = ReadChain({"Modes/Long.mode"});
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(longer->QuibLevelOffsets[0], 0);
    EXPECT_EQ(longer->QuibLevelOffsets[14], -1);
}

TEST_F(GameRuleChain, MistypedScalarIsSkippedAndShortLockedUpgradeStopsTheReading)
{
    CCaptureLog log;
    WriteMode("Default/Default.mode", {{"TargetRound", "40"},
                                       {"RewardKeysPerRoundMinRound", 5},
                                       {"LockedUpgrades", {{{"Type", "TowerA"}, {"Upgrades", {1}}}}},
                                       {"LockedTowers", {"ZiriroRive"}},
                                       {"QuibInitialHealthModifier", {{"Red", 2.0}}}});
    const SGameRulesInfo* rules = ReadChain({"Default/Default.mode"});
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->TargetRound, 75);
    EXPECT_EQ(rules->RewardKeysPerRoundMinRound, 0u); // inside "Reward" only
    EXPECT_EQ(rules->LockedTowers, 0u);
    EXPECT_TRUE(rules->QuibInitialHealthModifier.empty());
    EXPECT_TRUE(log.HasLineEndingWith("\"1\" No property or adjustment could be found at this index"))
        << ::testing::PrintToString(log.lines);
}

TEST_F(GameRuleChain, ModeWithoutRulesKeepsTheBaseAndLogs)
{
    CCaptureLog log;
    WriteMode("Default/Default.mode", kDefaultRules);
    world.Write("Assets/JSON/GameModeDefinitions/Modes/Empty.mode",
                nlohmann::json{{"Setup", nlohmann::json::object()}});
    const SGameRulesInfo* first = ReadChain({"Default/Default.mode"});
    ASSERT_NE(first, nullptr);
    const SGameRulesInfo first_copy = *first;
    const SGameRulesInfo* second = ReadChain({"Modes/Empty.mode"});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second, first_copy);
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(GameRuleChain, ServerObjectReplacesTheFileAndIsCachedUnderTheBareName)
{
    WriteMode("Modes/Private.mode", {{"TargetRound", 11}});
    const JSONObject settings =
        nlohmann::json::parse(R"({"gameRules":[{"name":"Private","rules":{"Rules":{"TargetRound":22}}}]})")
            .get<JSONObject>();
    ruleSets.SetServerSettings(&settings);
    ASSERT_NE(ruleSets.LoadRules("Private"), 0u);

    SGameRulesInfo* rules = factory.GetInfo("Modes/Private.mode");
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->TargetRound, 22);
    EXPECT_TRUE(factory.IsCached("Private"));
    EXPECT_EQ(factory.GetInfo("Modes/Private.mode"), rules);
}

TEST_F(GameRuleChain, RecordWithoutKeysAddsNoSpeedAndTheRulesScaleIncomeOnce)
{
    WriteMode("Default/Default.mode", {{"GiveCashAmount", 100}, {"GiveCashAmountModifier", 1.5}});
    const SGameRulesInfo* info = ReadChain({"Default/Default.mode"});
    ASSERT_NE(info, nullptr);
    std::unique_ptr<CGameRules> rules(factory.Instantiate(factory.m_pBaseInfo));
    ASSERT_NE(rules, nullptr);
    EXPECT_FLOAT_EQ(rules->GetQuibSpeedModifier(50), 0.0f);
    EXPECT_DOUBLE_EQ(rules->GetInfo().GiveCashAmount, 150.0);
    EXPECT_DOUBLE_EQ(info->GiveCashAmount, 100.0);
}

TEST_F(GameRuleChain, FillingTheBaseInPlaceLeavesOneOwnerPerRecord)
{
    WriteMode("Default/Default.mode", {{"TargetRound", 30}});
    WriteMode("Modes/Private.mode", {{"AllowPause", true}});
    SGameRulesInfo* first = ReadChain({"Default/Default.mode"});
    ASSERT_NE(first, nullptr);
    factory.m_bCopyBaseInfo = false;
    SGameRulesInfo* second = factory.GetInfo("Modes/Private.mode");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->AllowPause);
    EXPECT_EQ(*second, *first);
}

TEST(GameRuleFactory, BareModeNames)
{
    EXPECT_EQ(CGameRuleFactory::GetBareModeName("Modes/Private.mode"), "Private");
    EXPECT_EQ(CGameRuleFactory::GetBareModeName("Default/Default.mode"), "Default");
    EXPECT_EQ(CGameRuleFactory::GetBareModeName("Plain"), "Plain");
}

TEST(GameRules, InstantiateWithoutRecordLogs)
{
    {
        CCaptureLog log;
        CGameRuleFactory factory;
        EXPECT_EQ(factory.Instantiate(nullptr), nullptr);
        EXPECT_TRUE(log.HasLineEndingWith("Instantiate received NULL pointer"));
    }
    CLogging::DestroySingleton();
}

TEST(GameRules, LimitsAndHealthFactors)
{
    SGameRulesInfo info;
    info.MaxUpgradePath1 = 3;
    info.LockedUpgrades["TowerA"] = {2, 4};
    info.MaxNumberOfEachTower = 2;
    info.QuibInitialHealthModifier[4096] = 2.0f;
    const CGameRules rules(info);
    EXPECT_EQ(rules.GetMaxTowerPathUpgrade("TowerA", 0), 2);
    EXPECT_EQ(rules.GetMaxTowerPathUpgrade("TowerA", 1), 4);
    EXPECT_EQ(rules.GetMaxTowerPathUpgrade("TowerB", 0), 3);
    EXPECT_EQ(rules.GetMaxTowerPathUpgrade("TowerB", 1), -1);
    EXPECT_FALSE(rules.HasSpaceForTower(2, 2));
    EXPECT_TRUE(rules.HasSpaceForTower(1, 50));
    EXPECT_FLOAT_EQ(rules.GetQuibInitialHealthModifier(4096, 40), (1.0f + 10 * 0.05f) * 2.0f);
    EXPECT_FLOAT_EQ(rules.GetQuibInitialHealthModifier(2, 40), 1.0f);
}
