// The blueprint of a player joining someone else's private match, and the road of a match joined
// by its code to the listening screen.
#include "Game/Objects/Invites/PrivateMatchBlueprint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Invites/InvitesListener.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
// A listening screen that records the matches joined by code.
class CJoinRecorder : public Invites::Listener
{
public:
    bool ShouldHandlePrivateMatchInvite() override { return false; }
    bool ShouldShowToastNotification() override { return false; }
    void HandlePrivateMatchAccepted(const CPrivateMatchInvite&, const CMatchmakingBlueprint&, const RoomInfo&) override
    {
    }
    void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite&, eInviteError) override {}
    void HandlePrivateMatchJoined(const std::string& matchID, const CMatchmakingBlueprint& blueprint) override
    {
        matches.push_back(matchID);
        blueprints.push_back(blueprint);
    }
    std::vector<std::string> matches;
    std::vector<CMatchmakingBlueprint> blueprints;
};

class PrivateMatchBlueprintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IBasePointers base;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->Own(bag->m_OwnedEventManager, std::make_unique<CEventManager>()); // the bag owns it
        profile.CanSave = false;
        profile.Name = "Ann";
        profile.BattleScore = 1234;
        profile.ActiveTowerSkins = {"gold"};
        bag->m_pPlayerProfile = &profile;
    }
    void TearDown() override
    {
        bag->m_pPlayerProfile = nullptr;
        bag.reset();
    }

    CPlayerProfileV1 profile;
    std::unique_ptr<CGameSystemPointers> bag;
};
} // namespace

TEST_F(PrivateMatchBlueprintTest, ThePrivateBlueprintNamesNoRoomOrModeAndCarriesThePlayer)
{
    const CMatchmakingBlueprint blueprint = Invites::BuildPrivateMatchmakingBlueprint(bag.get());
    EXPECT_EQ(blueprint.gameMode, 6) << "one past the last mode: the host's match decides";
    EXPECT_TRUE(blueprint.privateMatch);
    EXPECT_FALSE(blueprint.creator);
    EXPECT_FALSE(blueprint.rematch);
    EXPECT_EQ(blueprint.roomCRC, 0u);
    EXPECT_EQ(blueprint.roomIndex, 0u);
    EXPECT_EQ(blueprint.roomName, "");
    EXPECT_EQ(blueprint.roomIcon, "");
    EXPECT_EQ(blueprint.chosenMap, "");
    EXPECT_TRUE(blueprint.bracketPosition.IsNone());
    EXPECT_EQ(blueprint.playerName, "Ann");
    EXPECT_EQ(blueprint.battleScore, 1234u);
    EXPECT_EQ(blueprint.towerSkins, std::vector<std::string>{"gold"});
}

TEST_F(PrivateMatchBlueprintTest, AMatchJoinedByCodeReachesTheListenerWithThePrivateBlueprintOnlyWhileItListens)
{
    CJoinRecorder listener;
    bag->m_pEventManager->SendEvent(std::make_unique<MatchmakingEvents::CPrivateMatchJoinedEvent>("M0000000003"));
    EXPECT_TRUE(listener.matches.empty()) << "not listening yet";
    listener.ListenForInvites(bag.get());
    bag->m_pEventManager->SendEvent(std::make_unique<MatchmakingEvents::CPrivateMatchJoinedEvent>("M0000000004"));
    ASSERT_EQ(listener.matches, std::vector<std::string>{"M0000000004"});
    EXPECT_EQ(listener.blueprints[0].gameMode, 6);
    EXPECT_TRUE(listener.blueprints[0].privateMatch);
    listener.ListenForInvites(nullptr);
    bag->m_pEventManager->SendEvent(std::make_unique<MatchmakingEvents::CPrivateMatchJoinedEvent>("M0000000005"));
    EXPECT_EQ(listener.matches.size(), 1u) << "a screen that stopped listening hears nothing";
}
