#include <gtest/gtest.h>

#include "Framework/NewFramework/Utilities/Version.h"

TEST(Version, PartsGiveTheCombinedNumberAndText)
{
    const CVersion version(1, 2, 3);
    EXPECT_EQ(version.GetNumber(), 10203);
    EXPECT_EQ(version.ConstructIntVersion(), 10203u);
    EXPECT_EQ(version.GetText(), "1.2.3");
    EXPECT_EQ(version.ConstructStrVersionMajorMinor(), "1.2");
}

TEST(Version, NumberSplitsIntoPartsAndDropsAZeroPatchFromTheText)
{
    const CVersion version(10200);
    EXPECT_EQ(version.GetMajor(), 1);
    EXPECT_EQ(version.GetMinor(), 2);
    EXPECT_EQ(version.GetPatch(), 0);
    EXPECT_EQ(version.GetNumber(), 10200);
    EXPECT_EQ(version.GetText(), "1.2");

    CVersion changed;
    EXPECT_EQ(changed.GetText(), "");
    changed.SetVersion(30415);
    EXPECT_EQ(changed.GetText(), "3.4.15");
}

TEST(Version, PartsKeepOnlyTheirLowEightBits)
{
    const CVersion version(257, 2, 300);
    EXPECT_EQ(version.GetMajor(), 1);
    EXPECT_EQ(version.GetPatch(), 44);
    EXPECT_EQ(version.GetNumber(), 10244);
}

TEST(Version, EquivalenceComparesOnlyWhatIsAsked)
{
    const CVersion a(1, 2, 3), b(1, 2, 4), c(1, 3, 3), d(2, 2, 3);
    EXPECT_TRUE(a.IsEquivalent(b, false, true));
    EXPECT_FALSE(a.IsEquivalent(b, true, true));
    EXPECT_TRUE(a.IsEquivalent(c, false, false));
    EXPECT_FALSE(a.IsEquivalent(c, false, true));
    EXPECT_FALSE(a.IsEquivalent(d, false, false));
}
