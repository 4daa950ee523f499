#include "Framework/NewFramework/Social/FacebookInterface.h"

#include <gtest/gtest.h>

TEST(FacebookInterfaceTest, TheSocialNetworkIsUnsupportedAndNobodyIsSignedIn)
{
    CFacebookInterface social;
    EXPECT_FALSE(social.FacebookSupported());
    EXPECT_FALSE(social.IsLoggedIn());
    EXPECT_EQ(social.GetPublicPlayerName(), " ");
    EXPECT_EQ(social.GetLocalPlayerId(), "");
    EXPECT_EQ(social.GetPrivateGameID(), "fb_");
    EXPECT_EQ(social.GetInterfaceType(), PRIVATE_GAME_FACEBOOK);
    EXPECT_EQ(social.GetInterfaceTag(), "fb_");
    EXPECT_TRUE(social.GetFriendData().empty());
    int called = 0;
    social.Login(true, [&called](int) { ++called; });
    social.CreateSession("id", [&called](int) { ++called; });
    EXPECT_EQ(called, 0);
}

TEST(FacebookInterfaceTest, PlayerDetailsKeepTheIdAsPassed)
{
    CFacebookInterface social;
    struct SCase
    {
        const char* id;
        bool valid;
    };
    const SCase cases[] = {{"fb_42", true}, {"steam_1", false}, {"f", false}, {"fb_", true}};
    for (const SCase& c : cases)
    {
        const SPrivateGameReqData details = social.GetPlayerDetails(c.id);
        EXPECT_EQ(details.playerId, c.id);
        EXPECT_EQ(details.playerName, " ");
        EXPECT_EQ(details.interfaceType, PRIVATE_GAME_FACEBOOK);
        EXPECT_EQ(social.IsPlayerIDValid(c.id), c.valid) << c.id;
    }
}
