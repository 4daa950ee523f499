// The sandbox HUD's power list: a free-use button for every power of the filtered category.
#include "Game/Screens/Generic/Game/SandboxHud.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "tests/Game/Objects/UserInterface/PowerButtonWorld.h"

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

TEST_F(SandboxHudTest, TheSecondSidesCashNeverStaysBelowTheFloor)
{
    CSandboxHud* hud = LoadHud();
    world.profiles[0].SetMoney(5.0);
    SGameTime time;
    time.fDeltaTime = 1.0f / 60.0f;
    for (double money : {0.0, 299999.0, 300000.0, 750000.0})
    {
        world.profiles[1].SetMoney(money);
        hud->Process(time);
        EXPECT_GE(world.profiles[1].GetMoney(), CSandboxHud::kEndlessCash) << money;
        if (money >= CSandboxHud::kEndlessCash)
        {
            EXPECT_DOUBLE_EQ(world.profiles[1].GetMoney(), money) << "a full purse is left alone";
        }
    }
    EXPECT_DOUBLE_EQ(world.profiles[0].GetMoney(), 5.0) << "only the second side is topped up";
}

TEST_F(SandboxHudTest, RoundStringsReadOnlyTheirLeadingDigits)
{
    struct SCase
    {
        const char* text;
        long round;
    };
    const SCase cases[] = {{"0", 0},      {"100", 100}, {"abc", 0},    {"", 0},
                           {"12abc", 12}, {" 7", 7},    {"  +42", 42}, {"99999999999999999999", 1001}};
    for (const SCase& row : cases)
    {
        const long round = CSandboxHud::ParseRound(row.text);
        if (row.round > 1000)
        {
            EXPECT_GT(round, 99) << "a huge number stays out of range: " << row.text;
        }
        else
        {
            EXPECT_EQ(round, row.round) << row.text;
        }
    }
}

TEST_F(SandboxHudTest, FourAbilitiesMakeTheBarFourWideWithItsArrowsOff)
{
    CSandboxHud* hud = LoadHud();
    CUIList* list = hud->GetAbilityList();
    ASSERT_NE(list, nullptr);
    SGameTime time;
    time.fDeltaTime = 1.0f / 60.0f;
    struct SCase
    {
        int items;
        float width;
        bool arrows;
    };
    for (const SCase& row : {SCase{4, 144.0f, false}, SCase{5, 180.0f, true}, SCase{7, 180.0f, true}})
    {
        list->DeleteItems(true);
        for (int i = 0; i < row.items; ++i)
            list->AddItem(new CUIListItem(CVec2(0.0f, 0.0f)));
        hud->Process(time);
        EXPECT_FLOAT_EQ(list->GetW(), row.width) << row.items;
        EXPECT_EQ(hud->GetAbilityLeft()->IsDisabled(), !row.arrows) << row.items;
        EXPECT_EQ(hud->GetAbilityRight()->IsDisabled(), !row.arrows) << row.items;
    }
}
