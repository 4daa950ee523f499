// The sandbox HUD's power list: a free-use button for every power of the filtered category.
#include "Game/Screens/Generic/Game/SandboxHud.h"

#include <gtest/gtest.h>

#include "Game/Objects/UI/PowerButton.h"
#include "tests/Game/Objects/UI/PowerButtonWorld.h"

namespace
{
class SandboxHudTest : public ::testing::Test
{
protected:
    SandboxHudTest()
    {
        // The sandbox player plays the second side, which tracks the sandbox's powers.
        world.rules[1].GetInfo().SandboxGame = 1;
        world.Define(38, ePowerCategory_Tower, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Self, 2, 1);
        world.Define(41, ePowerCategory_Tower, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Self, 2, 1);
        world.Define(24, ePowerCategory_Quib, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Opponent, 2, 1);
        world.profiles[1].m_PowerTrackers.clear();
    }
    CSandboxHud* LoadHud()
    {
        auto* hud = new CSandboxHud(world.bags[1].get());
        SSandboxHudData data;
        data.firstSide = world.bags[0].get();
        data.secondSide = world.bags[1].get();
        world.screen->Load(hud, &data, 0.0f, {});
        return hud;
    }

    CPowerButtonWorld world;
};
} // namespace

TEST_F(SandboxHudTest, TheFilterCyclesTheCategoriesWithoutEconomy)
{
    CSandboxHud* hud = LoadHud();
    std::vector<uint64_t> seen = {hud->GetPowerCategory()};
    for (int step = 0; step < 4; ++step)
    {
        hud->AdvancePowerCategory();
        seen.push_back(hud->GetPowerCategory());
    }
    EXPECT_EQ(seen, (std::vector<uint64_t>{2, 3, 4, 5, 2}));
}

TEST_F(SandboxHudTest, EveryPowerOfTheCategoryIsUsedFreelyOnTheSandboxSide)
{
    CSandboxHud* hud = LoadHud();
    hud->AdvancePowerCategory(); // Tower

    const std::vector<CPowerButton*>& buttons = hud->GetPowerButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->GetName(), "Power_38");
    EXPECT_EQ(buttons[1]->GetName(), "Power_41");
    EXPECT_EQ(world.profiles[1].m_PowerTrackers.size(), 2u);

    CPowerButtonWorld::Click(*buttons[1]);

    // The given boost fires on the sandbox side, and the use is not counted.
    ASSERT_EQ(world.screen->fired.size(), 1u);
    EXPECT_EQ(world.screen->fired[0].power, 41u);
    EXPECT_EQ(world.screen->fired[0].firingSide, 1);
    EXPECT_EQ(world.profiles[1].m_PowerTrackers[41].uses, 0);
    EXPECT_EQ(world.profiles[1].m_PowerTrackers[41].RemainingUses(), 2);
}
