#include "Game/Factories/GameSetupFactory.h"

#include <gtest/gtest.h>

#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class GameSetupChain : public ::testing::Test
{
protected:
    GameSetupChain() { factory.SetGameSystemPointers(world.pointers.get()); }

    void WriteMode(const std::string& path, const nlohmann::json& setup)
    {
        nlohmann::json mode = {{"Rules", nlohmann::json::object()}};
        if (!setup.is_null())
            mode["Setup"] = setup;
        world.Write("Assets/JSON/GameModeDefinitions/" + path, mode);
    }

    SGameSetup* ReadChain(const std::vector<std::string>& paths)
    {
        SGameSetup* last = nullptr;
        for (const std::string& path : paths)
        {
            last = factory.GetInfo(path);
            factory.m_pBaseInfo = last;
        }
        return last;
    }

    CDefinitionWorld world;
    CGameSetupFactory factory;
};
} // namespace

TEST_F(GameSetupChain, NoBaseAndNoKeysGivesTheDefaults)
{
    CCaptureLog log;
    WriteMode("Default/Default.mode", nlohmann::json());
    const SGameSetup* setup = ReadChain({"Default/Default.mode"});
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->Health, 150);
    EXPECT_FLOAT_EQ(setup->Money, 650.0f);
    EXPECT_FLOAT_EQ(setup->MoneyModifier, 1.0f);
    EXPECT_EQ(setup->StartRound, 10);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(GameSetupChain, LaterRoundFilesAndInventoryComeFirstAndTowersLast)
{
    const nlohmann::json tower = {{"Type", "MortarTower"}, {"Position", {10.5, 20}}, {"Upgrades", {1, 2}}};
    WriteMode("Default/Default.mode", {{"RoundFiles", {"Rounds/A.rounds"}},
                                       {"Inventory", {{{"Type", "ZiriroRive"}, {"Amount", 2}}}},
                                       {"Towers", {tower}},
                                       {"Health", 100}});
    WriteMode("Modes/Private.mode",
              {{"RoundFiles", {"Rounds/B.rounds", "Rounds/C.rounds"}},
               {"Inventory", {{{"Type", "MortarTower"}, {"Amount", -3}}, {{"Type", "GlueGunner"}}}},
               {"Towers", {{{"Type", "GlueGunner"}, {"Position", {1, 2}}, {"Upgrades", {0, 0}}}}},
               {"Money", 900}});
    const SGameSetup* setup = ReadChain({"Default/Default.mode", "Modes/Private.mode"});
    ASSERT_NE(setup, nullptr);

    EXPECT_EQ(setup->RoundFiles, (std::vector<std::string>{"Rounds/B.rounds", "Rounds/C.rounds", "Rounds/A.rounds"}));
    const uint64_t mortar = world.towers.StringToFlag(0, "MortarTower");
    const uint64_t ziriro = world.towers.StringToFlag(0, "ZiriroRive");
    EXPECT_EQ(setup->Inventory, (SGameSetup::tTowerAmounts{{mortar, 0}, {ziriro, 2}}));
    ASSERT_EQ(setup->Towers.size(), 2u);
    EXPECT_EQ(setup->Towers[0].Type, "MortarTower");
    EXPECT_EQ(setup->Towers[0].Position, (std::vector<double>{10.5, 20}));
    EXPECT_EQ(setup->Towers[0].Upgrades, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(setup->Towers[1].Type, "GlueGunner");
    EXPECT_EQ(setup->Health, 100);
    EXPECT_FLOAT_EQ(setup->Money, 900.0f);
}

TEST_F(GameSetupChain, ModeWithoutSetupKeepsThePreviousRecordSilently)
{
    CCaptureLog log;
    WriteMode("Default/Default.mode", {{"StartRound", 3}, {"RoundFiles", {"Rounds/A.rounds"}}});
    WriteMode("Modes/Private.mode", nlohmann::json());
    const SGameSetup* first = ReadChain({"Default/Default.mode"});
    ASSERT_NE(first, nullptr);
    const SGameSetup* second = ReadChain({"Modes/Private.mode"});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second, *first);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(GameSetupChain, TowerWithoutUpgradesStopsTheReadingBeforeRoundFiles)
{
    CCaptureLog log;
    WriteMode("Default/Default.mode", {{"Towers",
                                        {{{"Type", "GlueGunner"}, {"Position", {1, 2}}, {"Upgrades", {0, 0}}},
                                         {{"Type", "MortarTower"}, {"Position", {1, 2}}}}},
                                       {"RoundFiles", {"Rounds/A.rounds"}}});
    const SGameSetup* setup = ReadChain({"Default/Default.mode"});
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(setup->Towers.size(), 1u);
    EXPECT_EQ(setup->Towers[0].Type, "GlueGunner");
    EXPECT_TRUE(setup->RoundFiles.empty());
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(GameSetupChain, InstantiateCopiesAndRefusesNone)
{
    WriteMode("Default/Default.mode", {{"Health", 7}});
    SGameSetup* setup = ReadChain({"Default/Default.mode"});
    ASSERT_NE(setup, nullptr);
    std::unique_ptr<SGameSetup> copy(factory.Instantiate(setup));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), setup);
    EXPECT_EQ(copy->Health, 7);
    CCaptureLog log;
    EXPECT_EQ(factory.Instantiate(nullptr), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Instantiate given NULL pointer"));
}
