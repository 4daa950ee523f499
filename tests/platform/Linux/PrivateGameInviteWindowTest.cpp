// In the real window: the friend challenge screen, opened over the menu as the lobby opens it, with
// a friend service that knows five friends, draws its header, its rows (avatar, name, status and
// "Challenge!") and its buttons from the shipped sheets and fonts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Friends/BRFriendList.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/FriendUIListItem.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
// A signed-in social service with five friends, none of them with an account.
class CShownFriendService : public IFriendService
{
public:
    bool IsUserAuthenticated() const override { return true; }
    void AuthenticateUser() override {}
    std::string GetUserIdentifier() const override { return "token"; }
    bool CanInviteFriends() const override { return true; }
    void InviteFriends(const std::string& /*text*/) override {}
    void RefreshFriendInfo() const override {}
    bool IsFriendDataReady() const override { return true; }
    std::vector<std::string> Friends() const override { return {"1", "2", "3", "4", "5"}; }
    BRFriendInfo GetFriendInfo(const std::string& id) const override
    {
        static const char* const names[] = {"Ann", "Bo", "Cyrus", "Dee", "Eli"};
        BRFriendInfo info;
        info.service = "fb";
        info.providerIds["fb"] = "fb_" + id;
        info.name = names[(id[0] - '1') % 5];
        return info;
    }
};

class CShownFriendList : public BRFriendList
{
protected:
    BRSessionState GetSessionState() const override { return BRSessionStateOpen; }
    std::vector<std::string> GetSignedInProviders() const override { return {"fb"}; }
    void LinkService(eBRLoginService /*service*/) override {}
    void SearchKeys(const std::vector<std::string>& /*keys*/) override {}
};

// The screen signed in, its friends from the service above.
class CShownInviteScreen : public CPrivateGameInviteScreen
{
public:
    using CPrivateGameInviteScreen::CPrivateGameInviteScreen;

protected:
    BRSessionState GetSessionState() const override { return BRSessionStateOpen; }
    std::string GetSignedInUserID() const override { return "me"; }
    std::unique_ptr<BRFriendList> CreateFriendList() override
    {
        auto list = std::make_unique<CShownFriendList>();
        list->AddService(BRLOGIN_FACEBOOK, std::make_shared<CShownFriendService>(), "fb", "Facebook");
        return list;
    }
    SPlayerStats GetLocalPlayerStats() const override { return SPlayerStats("me"); }
};

class PrivateGameInviteWindowTest : public match_window::CMenuWindowFixture
{
};
} // namespace

TEST_F(PrivateGameInviteWindowTest, TheFriendsAreDrawnAsRowsUnderTheHeader)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    auto* screen = new CShownInviteScreen(Menu()->GetGamePointers());
    SPrivateGameInviteScreenData data;
    Screens()->Load(screen, &data, -10.0f, 0);
    ASSERT_TRUE(RunUntil([screen] { return screen->GetSubState() == CPrivateGameInviteScreen::eFriendList; }, 600));
    RunForGameSeconds(0.5, 300);
    ASSERT_EQ(screen->GetRows().size(), 5u);
    for (const CFriendUIListItem* row : screen->GetRows())
        EXPECT_TRUE(row->IsSelectable()) << row->GetStats().Name << " lies inside the list";

    const std::vector<unsigned char> frame = Screenshot("private_game_invite");
    ASSERT_FALSE(frame.empty());
    size_t lit = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        lit += frame[i] > 60 || frame[i + 1] > 60 || frame[i + 2] > 60 ? 1 : 0;
    EXPECT_GT(lit, static_cast<size_t>(match_window::PixelsForArea(frame, 500.0))) << "the rows and buttons are drawn";
}
