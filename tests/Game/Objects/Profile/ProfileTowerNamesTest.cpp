// The profile names tower types through the tower factory's table.
#include "Game/Objects/Profile/ProfileTowerNames.h"

#include <gtest/gtest.h>

#include "Game/Factories/TowerFactory.h"

TEST(ProfileTowerNames, NamesComeFromTheTowerTableBothWays)
{
    CTowerFactory towers(nullptr);
    CProfileTowerNames names(&towers);
    EXPECT_EQ(names.FlagToString(4), "TackTower");
    EXPECT_EQ(names.StringToFlag("TackTower"), 4u);
    EXPECT_EQ(names.StringToFlag(names.FlagToString(1ull << 5)), 1ull << 5);
    EXPECT_EQ(names.FlagToString(0), "INVALID");
    EXPECT_EQ(names.StringToFlag("NoSuchTower"), 0u);
}

TEST(ProfileTowerNames, WithoutAFactoryNothingIsNamed)
{
    CProfileTowerNames names(nullptr);
    EXPECT_EQ(names.FlagToString(4), "INVALID");
    EXPECT_EQ(names.StringToFlag("TackTower"), 0u);
}
