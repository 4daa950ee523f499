// The texts of a tower tile: the price as its owner's availability state shows it, and the
// held count with its cap.
#include "Game/Objects/UserInterface/TowerTileTexts.h"

#include <gtest/gtest.h>

TEST(TowerTileTextsTest, APriceIsWrittenOnlyWhenItChangesFromTheLastShown)
{
    CTowerTileTexts texts;
    texts.UpdateCost(0);
    EXPECT_EQ(texts.GetCostText(), "?") << "a first price of 0 keeps the question mark";
    texts.UpdateCost(280);
    EXPECT_EQ(texts.GetCostText(), "$280");
    texts.UpdateCost(0);
    EXPECT_EQ(texts.GetCostText(), "$0");
}

TEST(TowerTileTextsTest, TheAvailabilityStateColoursOrHidesThePrice)
{
    struct SCase
    {
        int state;
        bool shown;
        CRGBA colour;
    };
    const SCase cases[] = {
        {CTowerTileTexts::eAvailable, true, CRGBA(255, 255, 255, 255)},
        {CTowerTileTexts::eNotAvailable, true, CRGBA(255, 0, 0, 255)},
        {CTowerTileTexts::eNotAllowed, false, CRGBA(255, 255, 255, 255)},
        {CTowerTileTexts::eHidden, false, CRGBA(255, 255, 255, 255)},
        {CTowerTileTexts::eUndecided, true, CRGBA(255, 255, 255, 255)},
    };
    for (const SCase& row : cases)
    {
        CTowerTileTexts texts;
        texts.SetAvailability(row.state);
        EXPECT_EQ(texts.IsCostShown(), row.shown) << row.state;
        if (row.shown)
        {
            EXPECT_EQ(texts.GetCostColour(), row.colour) << row.state;
        }
    }
}

TEST(TowerTileTextsTest, AHeldCountPastTheCapShowsTheCapAndAPlus)
{
    EXPECT_EQ(CTowerTileTexts::FormatHeldCount(51), "50+");
    EXPECT_EQ(CTowerTileTexts::FormatHeldCount(50), "50");
    EXPECT_EQ(CTowerTileTexts::FormatHeldCount(0), "0");
}
