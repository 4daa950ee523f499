// In the real window: a received private-match invitation as the card over the menu (both
// players, the club room's title, Accept and Decline inside the window) and as the bar that
// slides down from the top edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using match_window::CMenuWindowFixture;
using match_window::DrawnBox;
using match_window::SDrawnBox;

class InviteReceivedWindowTest : public CMenuWindowFixture
{
protected:
    // Opens the invitation to the named room in the form asked for and waits until it is shown.
    CPrivateGameInviteReceivedScreen* Open(const std::string& roomName, bool bar)
    {
        CGameSystemPointers* bag = Menu()->GetGamePointers();
        const RoomInfo* room = bag->m_pRoomDataList->GetInfo(roomName, false);
        EXPECT_NE(room, nullptr) << roomName;
        if (room == nullptr)
            return nullptr;
        SPrivateGameInviteReceivedData data;
        data.matchID = "M0000000042";
        data.roomIndex = room->index;
        data.notificationBar = bar;
        data.invite.matchID = data.matchID;
        data.invite.inviterIDs.BRID = "inviter-window";
        data.invite.matchmakingVersion = LegacyNet::GetMatchmakingVersionString();
        data.invite.inviterStats = SPlayerStats("inviter-window");
        data.invite.inviterStats.Name = "Ann";
        CQuibsBaseScreen* screen = GetScreenForParadigm("PrivateGameInviteReceivedScreen", UIParadigm_Tablet, bag);
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr)
            return nullptr;
        Menu()->Load(screen, &data, bar ? -20.0f : -10.0f, 0);
        auto* invite = dynamic_cast<CPrivateGameInviteReceivedScreen*>(screen);
        EXPECT_NE(invite, nullptr);
        if (invite == nullptr)
            return nullptr;
        EXPECT_TRUE(RunUntil([&] { return invite->GetSubState() == SUBSTATE_SHOWN; }, 900)) << "never slid in";
        RunForGameSeconds(0.33, 200);
        return invite;
    }

    static bool Inside(const SDrawnBox& box)
    {
        const auto w = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
        const auto h = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
        return box.left >= 0.0f && box.top >= 0.0f && box.right <= w && box.bottom <= h;
    }
};
} // namespace

TEST_F(InviteReceivedWindowTest, TheCardShowsBothPlayersTheClubTitleAndItsButtonsInsideTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CPrivateGameInviteReceivedScreen* card = Open("Arena_Club", false);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->AreStatsShown());
    EXPECT_EQ(card->GetInviterName(), "Ann");
    EXPECT_EQ(card->GetTitleText(), "CLUB BATTLE ARENA GAME!");
    EXPECT_EQ(card->GetInviteLineText(), "Has invited you to a");
    ASSERT_NE(card->GetAcceptButton(), nullptr);
    const SDrawnBox accept = DrawnBox(*card->GetAcceptButton());
    EXPECT_TRUE(Inside(accept)) << accept.left << "," << accept.top << " " << accept.right << "," << accept.bottom;
    Screenshot("invite_received_card");
    card->ActOnButton("Decline");
    EXPECT_TRUE(
        RunUntil([&] { return Screens()->GetScreenRecursive("PrivateGameInviteReceivedScreen") == nullptr; }, 900))
        << "the declined card never went";
}

TEST_F(InviteReceivedWindowTest, TheBarSlidesDownToTheTopEdgeWithTheInviterAndItsLine)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CPrivateGameInviteReceivedScreen* bar = Open("Arena_Bronze", true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetInviterName(), "Ann");
    EXPECT_EQ(bar->GetInviteLineText(), "Has invited you to a game");
    // Fully shown, the root is back at the top: the bar hangs inside the window.
    EXPECT_NEAR(bar->GetRoot()->GetXY().y, 0.0f, 0.5f);
    Screenshot("invite_received_bar");
}
