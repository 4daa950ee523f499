// The public statistics record the profile fills for display and upload.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"

namespace
{
TEST(PlayerProfileV1PlayerStatsTest, TheRecordCarriesThePublicValuesAndNoSocialIds)
{
    CProfileOperationsWorld world;
    CPlayerProfileV1& p = world.Profile();
    p.Name = "Zed";
    p.LeaderboardCountryCode = "DE";
    p.Avatar = 7;
    p.UseSocialAvatar = false;
    p.AddWins(3, "w", 3, false, false);
    p.AddLosses(2, "l", 0, true);
    p.AddWholeTournamentWins(1, "t", 0);
    p.BattleScore = 1234, p.Medallions = 56, p.MedallionWinsTotal = 78, p.MedallionWinsWeekly = 9;
    NBadges::SBadgeWinData badge;
    badge.id = "b1";
    p.BadgesList = {badge};

    for (bool withSocialIds : {false, true})
    {
        const SPlayerStats stats = p.GetPlayerStats(withSocialIds);
        EXPECT_EQ(stats.BRID, "") << "nobody is signed in";
        EXPECT_EQ(stats.Name, "Zed");
        EXPECT_EQ(stats.CountryCode, "DE");
        EXPECT_EQ(stats.Avatar, 7u);
        EXPECT_EQ(stats.MatchmakingVersion,
                  static_cast<int>(LegacyNet::MatchmakingVersionMajor() * 100 + LegacyNet::MatchmakingVersionMinor()));
        EXPECT_EQ(stats.Wins, 3u);
        EXPECT_EQ(stats.WinsCard, 3u);
        EXPECT_EQ(stats.TournamentLosses, 2u);
        EXPECT_EQ(stats.TournamentLossesStandard, 2u);
        EXPECT_EQ(stats.WholeTournamentWinsStandard, 1u);
        EXPECT_EQ(stats.CurrentWinStreak, 3u);
        EXPECT_EQ(stats.BestWinStreak, 3u);
        EXPECT_EQ(stats.Battlescore, 1234u);
        EXPECT_EQ(stats.MedallionsCurrent, 56u);
        EXPECT_EQ(stats.MedallionWinsTotal, 78u);
        EXPECT_EQ(stats.MedallionWinsWeekly, 9u);
        ASSERT_EQ(stats.Badges.size(), 1u);
        EXPECT_EQ(stats.Badges[0].id, "b1");
        EXPECT_EQ(stats.GuildID, "");
        EXPECT_TRUE(stats.UseSocialAvatar) << "published as true whatever the profile holds";
        EXPECT_EQ(stats.FBID + stats.GCID + stats.GPID + stats.STID, "");
    }
}
} // namespace
