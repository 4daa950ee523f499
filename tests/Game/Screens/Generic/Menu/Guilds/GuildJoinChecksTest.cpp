// What stands between a player and joining or applying to a clan, first reason first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Profile/GuildJoinInfo.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Guilds/JoinGuildAction.h"

namespace
{
constexpr uint64_t kHourMS = 3600000;
constexpr uint64_t kNow = 1000 * kHourMS;

class GuildJoinChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NGuild::SSettings::ResetToDefaults();
        NGuild::SStorage::ResetToDefaults();
    }
    void TearDown() override
    {
        NGuild::SSettings::ResetToDefaults();
        NGuild::SStorage::ResetToDefaults();
    }

    static NGuild::SGuildInfo Clan(const std::string& id)
    {
        NGuild::SGuildInfo guild;
        guild.sGuildID = id;
        guild.sGuildName = "Clan " + id;
        return guild;
    }

    CPlayerProfileV1 profile;
};
} // namespace

TEST_F(GuildJoinChecksTest, AKickedPlayerWaitsOutTheTimeOutForThatClanOnly)
{
    // Removed from g1 47 hours ago, with the default 48 hours.
    profile.Guilds = {SGuildJoinInfo{"g1", "Clan g1", kNow - 100 * kHourMS, kNow - 47 * kHourMS, false, false}};
    EXPECT_EQ(GuildJoinRefusal(profile, Clan("g1"), kNow, false),
              "You cannot join a clan you have recently been kicked from.");
    EXPECT_EQ(GuildJoinRefusal(profile, Clan("g1"), kNow, true),
              "You cannot apply to a clan you have recently been kicked from.");
    EXPECT_EQ(GuildJoinRefusal(profile, Clan("g2"), kNow, false), "") << "another clan is open to him";
    EXPECT_EQ(GuildJoinRefusal(profile, Clan("g1"), kNow + 2 * kHourMS, false), "") << "after 49 hours";

    // Leaving by choice is no removal.
    profile.Guilds.front().left = true;
    EXPECT_EQ(GuildJoinRefusal(profile, Clan("g1"), kNow, false), "");
}

TEST_F(GuildJoinChecksTest, AJoinTooSoonAfterTheLastAndAMissingBadgeAreRefused)
{
    NGuild::SStorage::uiLastJoinMS = kNow - 30000;
    EXPECT_EQ(GuildJoinRefusal(profile, Clan("g1"), kNow, false),
              "Please wait before attempting to join another clan.");
    EXPECT_EQ(GuildJoinRefusal(profile, Clan("g1"), kNow, true), "Please wait before applying to another clan.");
    EXPECT_EQ(GuildJoinRefusal(profile, Clan("g1"), kNow + 30000, false), "") << "the minute has passed";

    NGuild::SGuildInfo picky = Clan("g3");
    picky.sMetadata.MinBadge.id = "top_100";
    picky.sMetadata.MinBadge.maxRank = 100;
    EXPECT_EQ(GuildJoinRefusal(profile, picky, kNow + 30000, false),
              "You do not have the minimum badge needed to join this clan.");
    NBadges::SBadgeWinData regional;
    regional.type = "REGION";
    regional.rank = 3;
    profile.BadgesList.push_back(regional);
    EXPECT_FALSE(MeetsGuildMinimumBadge(profile, picky)) << "only world badges count";
    NBadges::SBadgeWinData world;
    world.type = "WORLD";
    world.rank = 100;
    profile.BadgesList.push_back(world);
    EXPECT_TRUE(MeetsGuildMinimumBadge(profile, picky));
    picky.sMetadata.MinBadge.id = "no_badge";
    picky.sMetadata.MinBadge.maxRank = 1;
    profile.BadgesList.clear();
    EXPECT_TRUE(MeetsGuildMinimumBadge(profile, picky));
}
