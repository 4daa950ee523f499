// The lobby's rules record: its defaults, the free-energy test and the selectable tracks.
#include "Game/Objects/Matchmaking/LobbyRules.h"

#include <gtest/gtest.h>

namespace
{
TEST(LobbyRulesTest, DefaultsCostEnergy)
{
    const CLobbyRules rules{SLobbyRulesInfo()};
    EXPECT_FALSE(rules.IsFreeEnergyMode());
    EXPECT_EQ(rules.Countdown, 30);
    EXPECT_EQ(rules.MaxLotteryRolls, -1);
    EXPECT_EQ(rules.LoadoutType, "Towers");
    EXPECT_EQ(rules.GetRandomTowerSlotInfo(2).MinCost, -1);
}

TEST(LobbyRulesTest, FreeEnergyModeLooksOnlyAtTheActionsTheRulesAllow)
{
    const struct
    {
        bool lottery, skip, spy;
        int32_t roll, reroll, skipCost, spyCost;
        bool free;
    } rows[] = {
        {false, false, false, 9, 9, 9, 9, true},  // nothing allowed
        {true, false, false, 0, 0, 9, 9, true},   // a free lottery
        {true, false, false, 0, 1, 0, 0, false},  // a paid re-roll
        {false, true, false, 0, 0, -1, 0, true},  // a negative skip cost is free
        {false, false, true, 0, 0, 0, -1, false}, // a negative spy cost is not
        {false, false, true, 0, 0, 0, 0, true},
    };
    for (const auto& row : rows)
    {
        SLobbyRulesInfo values;
        values.CanRollLottery = row.lottery;
        values.CanSkipMap = row.skip;
        values.CanSpy = row.spy;
        values.CostToRollLottery = row.roll;
        values.CostToRerollLottery = row.reroll;
        values.CostToSkipMap = row.skipCost;
        values.CostToSpy = row.spyCost;
        values.CostToQuit = 50;
        EXPECT_EQ(CLobbyRules(values).IsFreeEnergyMode(), row.free)
            << row.lottery << row.skip << row.spy << " " << row.roll << " " << row.reroll << " " << row.skipCost << " "
            << row.spyCost;
    }
}

TEST(LobbyRulesTest, SelectableTracksAreAllUntilOneIsNamedAndAreAddedOnce)
{
    CLobbyRules rules{SLobbyRulesInfo()};
    EXPECT_TRUE(rules.IsTrackInSelectableList(""));
    EXPECT_TRUE(rules.IsTrackInSelectableList("Glade"));
    rules.SetTrackSelectable("Glade");
    rules.SetTrackSelectable("Glade");
    EXPECT_EQ(rules.SelectableTracksCount(), 1);
    EXPECT_TRUE(rules.IsTrackInSelectableList("Glade"));
    EXPECT_FALSE(rules.IsTrackInSelectableList("glade"));
    EXPECT_FALSE(rules.IsTrackInSelectableList("Dunes"));
}
} // namespace
