// The match and the opponent at the end: disconnects and their popup, and the match's length for
// matchmaking.

#include "tests/Game/Screens/Generic/Game/GameScreenEndFixture.h"

TEST_F(GameScreenEnd, TheDisconnectPopupOpensForThePlayerWhoDroppedFirstAndHearsLaterDrops)
{
    struct SCase
    {
        const char* name;
        std::vector<int> dropsBeforeOpening;
        int shownPlayer;
        const char* message;
    };
    const SCase cases[] = {
        {"the opponent drops", {1}, 1, CDisconnectScreen::kOpponentAway},
        {"the local player drops", {0}, 0, CDisconnectScreen::kLocalAway},
        // The helper then counts the local player away too; the popup still names the opponent.
        {"the opponent, then the local player", {1, 0}, 1, CDisconnectScreen::kOpponentAway},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        world.helper.Reset();
        CGameScreen* screen = Open(CGameScreenWorld::OfflinePacket());
        ASSERT_NE(screen, nullptr);
        if (CBaseScreen* own = screen->GetScreenRecursive("GameHudScreen"))
        {
            screen->RemoveScreen(own);
            own->Uninit();
            delete own;
        }
        CEndTestHud* hud = AddHud();
        for (const int player : row.dropsBeforeOpening)
            screen->OnDisconnect(player);
        EXPECT_EQ(screen->GetPopupQueue().GetSize(), 1u) << "one popup waits, whoever dropped after the first";
        EXPECT_TRUE(screen->IsGamePaused());

        world.Frames(1);
        auto* popup = hud->GetScreenRecursive<CDisconnectScreen>("DisconnectScreen");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetDisconnectedPlayer(), row.shownPlayer);
        EXPECT_EQ(popup->GetMessageText()->GetText(), row.message);
        EXPECT_TRUE(screen->GetPopupQueue().IsEmpty());
    }
}

TEST_F(GameScreenEnd, ALocalDropWhileThePopupIsOpenReachesItAndTheHostsResumeClosesIt)
{
    CGameScreen* screen = Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    if (CBaseScreen* own = screen->GetScreenRecursive("GameHudScreen"))
    {
        screen->RemoveScreen(own);
        own->Uninit();
        delete own;
    }
    CEndTestHud* hud = AddHud();
    screen->OnDisconnect(1);
    world.Frames(1);
    auto* popup = hud->GetScreenRecursive<CDisconnectScreen>("DisconnectScreen");
    ASSERT_NE(popup, nullptr);

    // The open popup is told; nothing more is queued.
    screen->OnDisconnect(0);
    EXPECT_TRUE(screen->GetPopupQueue().IsEmpty());
    EXPECT_EQ(popup->GetMessageText()->GetText(), CDisconnectScreen::kLocalAway);

    // Both back: the host resumes, the popup closes and no disconnect popup is left waiting.
    world.helper.OnReconnect(0);
    SDisconnectHostResume resume;
    resume.time = 3.0;
    screen->HandleDisconnectHostResume(1, resume);
    EXPECT_TRUE(popup->IsCloseRequested());
    EXPECT_TRUE(screen->GetPopupQueue().IsEmpty());
}

TEST_F(GameScreenEnd, TheMatchLengthGoesToMatchmakingFromTheHostOrWhenTheOtherSideIsGone)
{
    struct SCase
    {
        const char* what;
        int localSide;
        bool secondPlayerGone;
        size_t reports;
    };
    const SCase cases[] = {
        {"the host", 0, false, 1},
        {"the guest with both players there", 1, false, 0},
        {"the guest once the other side is gone", 1, true, 1},
    };
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.playerIndex = row.localSide;
        CGameScreen* screen = Open(packet);
        ASSERT_NE(screen, nullptr) << row.what;
        if (row.secondPlayerGone)
            world.helper.OnDisconnect(1);
        world.Profile(row.localSide)->m_TimePlayed = 12.5;
        CEventRecorder<MatchmakingEvents::CSetMatchDurationEvent> durations(&world.events);
        SendLost(CLostGameEvent::OutOfLives);
        ASSERT_EQ(durations.seen.size(), row.reports) << row.what;
        if (row.reports > 0)
        {
            EXPECT_EQ(durations.seen[0].m_Milliseconds, 12500u) << row.what << ": game time in milliseconds";
        }
    }
}
