// The public statistics record the profile fills for display and upload.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Social/PrivateGameInterface.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"

namespace
{
// A social service whose kind, tag, id and sign-in the test sets.
class CFakeService : public CPrivateGameInterface
{
public:
    CFakeService(int32_t type, std::string tag, std::string id, bool signedIn)
        : m_Type(type), m_Tag(std::move(tag)), m_Id(std::move(id)), m_bSignedIn(signedIn)
    {
    }
    bool IsLoggedIn() const override { return m_bSignedIn; }
    int32_t GetInterfaceType() const override { return m_Type; }
    std::string GetInterfaceTag() const override { return m_Tag; }
    std::string GetLocalPlayerId() const override { return m_Id; }

private:
    int32_t m_Type;
    std::string m_Tag, m_Id;
    bool m_bSignedIn;
};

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

TEST(PlayerProfileV1PlayerStatsTest, SignedInServicesFileTheirTaggedIdsByKindOnlyWhenAsked)
{
    CProfileOperationsWorld world;
    CFakeService steam(PRIVATE_GAME_STEAM, "steam_", "4242", true);
    CFakeService social(PRIVATE_GAME_FACEBOOK, "fb_", "99", true);
    CFakeService signedOut(PRIVATE_GAME_GOOGLE_PLAY, "gp_", "7", false);
    CFakeService unknownKind(3, "x_", "1", true);
    CPrivateGameManager services{{PRIVATE_GAME_STEAM, &steam},
                                 {PRIVATE_GAME_FACEBOOK, &social},
                                 {PRIVATE_GAME_GOOGLE_PLAY, &signedOut},
                                 {static_cast<ePrivateGameInterface>(3), &unknownKind},
                                 {PRIVATE_GAME_GAME_CENTER, nullptr}};
    world.bag.m_pPrivateGameManager = &services;

    const SPlayerStats with = world.Profile().GetPlayerStats(true);
    EXPECT_EQ(with.STID, "steam_4242");
    EXPECT_EQ(with.FBID, "fb_99");
    EXPECT_EQ(with.GPID, "") << "a signed-out service gives no id";
    EXPECT_EQ(with.GCID, "");
    EXPECT_EQ(with.BRID, "") << "a service of another kind is not the account id";

    const SPlayerStats without = world.Profile().GetPlayerStats(false);
    EXPECT_EQ(without.FBID + without.GCID + without.GPID + without.STID, "");
    world.bag.m_pPrivateGameManager = nullptr;
}
} // namespace
