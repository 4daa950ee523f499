// Unlocked towers, tiers, decals and features, seen flags, new items and the advertisement timer.
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Loc/Loc.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class PlayerProfileV1UnlocksTest : public ::testing::Test
{
protected:
    CPlayerProfileV1& Profile() { return world.Profile(); }

    CProfileOperationsWorld world;
};

TEST_F(PlayerProfileV1UnlocksTest, UnlockingATowerTwiceKeepsOneAndLockingRemovesIt)
{
    Profile().UnlockTower(128, true);
    Profile().UnlockTower(128, true);
    EXPECT_EQ(std::count(Profile().UnlockedTowers.begin(), Profile().UnlockedTowers.end(), 128ull), 1);
    EXPECT_FALSE(Profile().IsTowerLocked(128));
    Profile().UnlockTower(128, false);
    EXPECT_TRUE(Profile().IsTowerLocked(128));
    EXPECT_EQ(Profile().UnlockedTowers.size(), 5u) << "the starting towers stay";
}

TEST_F(PlayerProfileV1UnlocksTest, UnlockingTheCobraTowerAddsItsFeatureForGood)
{
    Profile().UnlockTower(0x400000, true);
    EXPECT_TRUE(Profile().IsFeaturePurchased("CobraTower"));
    Profile().UnlockTower(0x400000, true);
    EXPECT_EQ(Profile().Premiums.count("CobraTower"), 1u);
    Profile().UnlockTower(0x400000, false);
    EXPECT_TRUE(Profile().IsTowerLocked(0x400000));
    EXPECT_TRUE(Profile().IsFeaturePurchased("CobraTower"));

    Profile().UnlockTower(0x200000, true);
    EXPECT_EQ(Profile().Premiums.size(), 1u) << "no other tower is a feature";
}

TEST_F(PlayerProfileV1UnlocksTest, TowerTypeZeroIsRefusedWithAnAssertion)
{
    CCaptureLog log;
    const auto towers = Profile().UnlockedTowers;
    const auto tiers = Profile().UnlockedTowerUpgrades;
    Profile().UnlockTower(0, true);
    Profile().UnlockTowerUpgrade(0, 3);
    EXPECT_EQ(Profile().UnlockedTowers, towers);
    EXPECT_EQ(Profile().UnlockedTowerUpgrades, tiers);
    EXPECT_TRUE(Profile().IsTowerLocked(0));
    EXPECT_TRUE(log.HasLineContaining("Bad tower type Unlock in"));
    EXPECT_TRUE(log.HasLineContaining("Bad tower type Unlock Upgrade"));
}

TEST_F(PlayerProfileV1UnlocksTest, UpgradeTiersOnlyRise)
{
    Profile().UnlockTowerUpgrade(128, 3);
    Profile().UnlockTowerUpgrade(128, 1);
    struct Case
    {
        unsigned long long tower;
        uint32_t tier;
        bool locked;
    } const cases[] = {{128, 3, false}, {128, 2, false}, {128, 4, true}, {256, 0, true},
                       {256, 1, true},  {2, 2, false},   {2, 3, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Profile().IsTowerUpgradeLocked(c.tower, c.tier), c.locked) << c.tower << " tier " << c.tier;
}

TEST_F(PlayerProfileV1UnlocksTest, DecalsAndFeaturesAreSets)
{
    EXPECT_TRUE(Profile().IsDecalLocked("Skull"));
    Profile().UnlockDecal("Skull");
    Profile().UnlockDecal("Skull");
    EXPECT_FALSE(Profile().IsDecalLocked("Skull"));
    EXPECT_TRUE(Profile().IsDecalLocked("skull")) << "names are case-sensitive";
    EXPECT_EQ(Profile().Decals.size(), 1u);

    Profile().SetFeaturePurchased("PowerCell", true);
    EXPECT_TRUE(Profile().IsFeaturePurchased("PowerCell"));
    Profile().SetFeaturePurchased("PowerCell", false);
    EXPECT_FALSE(Profile().IsFeaturePurchased("PowerCell"));
}

TEST_F(PlayerProfileV1UnlocksTest, EventsAndEventGiftsShareTheOfferSetUnderTheirPrefixes)
{
    Profile().SetSeenEvent("17", true);
    EXPECT_TRUE(Profile().HasSeenEvent("17"));
    EXPECT_TRUE(Profile().IsOfferSeen_Initial("EventID_17"));
    EXPECT_FALSE(Profile().HasReceivedEventGift("17"));
    Profile().SetReceivedEventGift("17", true);
    EXPECT_TRUE(Profile().IsOfferSeen_Initial("EventGiftID_17"));
    Profile().SetSeenEvent("17", false);
    EXPECT_FALSE(Profile().HasSeenEvent("17"));
    EXPECT_TRUE(Profile().HasReceivedEventGift("17"));

    Profile().SetOfferSeen_24HRemain("Sale", true);
    EXPECT_TRUE(Profile().IsOfferSeen_24HRemain("Sale"));
    EXPECT_FALSE(Profile().IsOfferSeen_Initial("Sale"));
}

TEST_F(PlayerProfileV1UnlocksTest, HelpListsAppendOnceAndRemoveTheFirst)
{
    Profile().SetSeenScreenHelp("Lobby", true);
    Profile().SetSeenScreenHelp("Store", true);
    Profile().SetSeenScreenHelp("Lobby", true);
    EXPECT_EQ(Profile().ViewedScreenHelp, (std::vector<std::string>{"Lobby", "Store"}));
    Profile().SetSeenScreenHelp("Lobby", false);
    Profile().SetSeenScreenHelp("Absent", false);
    EXPECT_FALSE(Profile().HasSeenScreenHelp("Lobby"));
    EXPECT_TRUE(Profile().HasSeenScreenHelp("Store"));
}

TEST_F(PlayerProfileV1UnlocksTest, FeaturesHaveThreeStates)
{
    struct Step
    {
        const char* action;
        bool knows, hasSeen, knowsAndSeen;
    };
    const Step steps[] = {{"none", false, true, false}, {"to see", true, false, false}, {"seen", true, true, true}};
    for (const Step& step : steps)
    {
        if (std::string(step.action) == "to see")
            Profile().AddNewFeatureToSee("Clans");
        else if (std::string(step.action) == "seen")
            Profile().SeenNewFeature("Clans");
        EXPECT_EQ(Profile().KnowsAboutFeature("Clans"), step.knows) << step.action;
        EXPECT_EQ(Profile().HasSeenFeature("Clans"), step.hasSeen) << step.action;
        EXPECT_EQ(Profile().KnowsAboutAndHasSeenFeature("Clans"), step.knowsAndSeen) << step.action;
    }
    Profile().AddFeature("Clans", false);
    EXPECT_FALSE(Profile().HasSeenFeature("Clans")) << "AddFeature overwrites";
}

TEST_F(PlayerProfileV1UnlocksTest, NewItemsCountWithTheUnseenPowerFeatures)
{
    CPlayerProfileV1& p = Profile();
    EXPECT_FALSE(p.HasNewItemsToView());
    p.AddNewItemToSee("TackTower", 0);
    p.AddNewItemToSee("TackTower", 2);
    p.AddNewItemToSee("TackTower", 2);
    p.AddNewFeatureToSee("POWERS_ECONOMY_FEATURE");
    p.AddFeature("POWERS_SABOTAGE_FEATURE", true);
    EXPECT_EQ(p.GetNewItemsToViewCount(), 3u);
    EXPECT_TRUE(p.HasNewItemsToView());
    EXPECT_TRUE(p.HasNewItemToView("TackTower", 2));
    EXPECT_FALSE(p.HasNewItemToView("TackTower", 1));

    p.SeenNewItem("TackTower", 0);
    p.SeenNewItem("TackTower", 2);
    EXPECT_EQ(p.New.count("TackTower"), 0u) << "an item with nothing left drops out";
    p.SeenNewItem("Unknown", 1);
    EXPECT_EQ(p.GetNewItemsToViewCount(), 1u);
    EXPECT_TRUE(p.HasNewItemsToView());
    p.SeenNewFeature("POWERS_ECONOMY_FEATURE");
    EXPECT_FALSE(p.HasNewItemsToView());
}

TEST_F(PlayerProfileV1UnlocksTest, TimeLimitItemsAnswerZeroWhenUnknown)
{
    EXPECT_EQ(Profile().GetTimeLimitItemFirstSeen("Offer"), 0);
    Profile().SetTimeLimitItemFirstSeen("Offer", 1700000000);
    Profile().SetTimeLimitItemFirstSeen("Offer", 1700000500);
    EXPECT_EQ(Profile().GetTimeLimitItemFirstSeen("Offer"), 1700000500);
}

TEST_F(PlayerProfileV1UnlocksTest, FullscreenAdvertisementWaitsForTheComingLocalMidnight)
{
    struct Case
    {
        const char* zone;
        const char* when; // local wall clock
        int64_t now;      // the same moment as calendar time
        int64_t midnight; // the coming local midnight as calendar time
    } const cases[] = {
        // 2024-03-15 23:59 UTC and 00:01 UTC
        {"UTC0", "23:59", 1710547140, 1710547200},
        {"UTC0", "00:01", 1710460860, 1710547200},
        // 2024-01-31 23:00 at UTC-5: the next day is in February
        {"EST5", "23:00 Jan 31", 1706760000, 1706763600},
        // 2024-12-31 12:00 at UTC+9: the next day is in the next year
        {"JST-9", "12:00 Dec 31", 1735614000, 1735657200},
        // 2024-03-09 12:00 in New York, the day before clocks go forward: midnight is still UTC-5
        {"EST5EDT,M3.2.0,M11.1.0", "12:00 Mar 9", 1710003600, 1710046800},
        // 2024-03-10 12:00 in New York, on summer time: midnight is UTC-4
        {"EST5EDT,M3.2.0,M11.1.0", "12:00 Mar 10", 1710086400, 1710129600},
    };
    for (const Case& c : cases)
    {
        CScopedTimeZone zone(c.zone);
        world.m_clock.SetCalendarTime(c.now);
        EXPECT_EQ(Profile().UpdateFullscreenAdTime(), c.midnight) << c.zone << " " << c.when;
        EXPECT_EQ(Profile().AdTimer, c.midnight) << c.zone << " " << c.when;
        EXPECT_FALSE(Profile().CheckFullscreenAdTime()) << c.zone << " " << c.when;
        world.m_clock.SetCalendarTime(c.midnight);
        EXPECT_FALSE(Profile().CheckFullscreenAdTime()) << "not before the moment has passed";
        world.m_clock.SetCalendarTime(c.midnight + 1);
        EXPECT_TRUE(Profile().CheckFullscreenAdTime()) << c.zone << " " << c.when;
    }
}

TEST_F(PlayerProfileV1UnlocksTest, ANewRecordMayShowAnAdvertisementAtOnce)
{
    EXPECT_EQ(Profile().AdTimer, 0);
    EXPECT_TRUE(Profile().CheckFullscreenAdTime());
}
} // namespace

// The welcome message counts as seen while the stored text equals text 125 of the current language.
TEST(PlayerProfileV1WelcomeTest, TheWelcomeIsSeenOnlyWhileItsTextIsUnchanged)
{
    CGraphicsResources resources;
    resources.WriteFile(
        "Assets/Loc/Languages.xml",
        R"(<Languages><L lang="en" file="English">English</L><L lang="fr" file="French">Francais</L></Languages>)");
    std::string english;
    std::string french;
    for (int number = 0; number < 125; ++number)
        english += "<T id=\"LOC_FILL" + std::to_string(number) + "\">x</T>";
    english += R"(<T id="LOC_WELCOME">Welcome to season two</T>)";
    french += R"(<T id="LOC_WELCOME">Bienvenue</T>)";
    resources.WriteFile("Assets/Loc/English.xml",
                        "<LocData><Language><IDS>" + english + "</IDS></Language><FontDefinitions/></LocData>");
    resources.WriteFile("Assets/Loc/French.xml",
                        "<LocData><Language><IDS>" + french + "</IDS></Language><FontDefinitions/></LocData>");
    CLoc loc(resources.FileIO());
    ASSERT_EQ(loc.GetText(125u), "Welcome to season two");

    CProfileOperationsWorld world;
    CPlayerProfileV1& profile = world.Profile();
    EXPECT_FALSE(profile.HasSeenWelcomeScreen()) << "no texts: never seen";
    world.bag.m_pLoc = &loc;
    EXPECT_FALSE(profile.HasSeenWelcomeScreen());
    profile.LastWelcomeSeen = "Welcome to season two";
    EXPECT_TRUE(profile.HasSeenWelcomeScreen());

    // Another language shows another text under the same number: unseen until it is stored.
    ASSERT_TRUE(loc.LoadLanguage("fr", false));
    ASSERT_TRUE(loc.SetLanguage("fr", false));
    EXPECT_FALSE(profile.HasSeenWelcomeScreen());
    profile.LastWelcomeSeen = "Bienvenue";
    EXPECT_TRUE(profile.HasSeenWelcomeScreen());
    world.bag.m_pLoc = nullptr;
}
