// The sandbox HUD over a sandbox match: rounds on demand and held sends.
#include <gtest/gtest.h>

#include "Game/Events/RoundEndedEvent.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Screens/Generic/Game/SandboxHud.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"

namespace
{
class SandboxHudMatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGameScreen::ResetGameIdCounter();
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.gameModeNames.back() = "Modes/Sandbox.mode";
        game = world.Open(packet);
        ASSERT_NE(game, nullptr);
        hud = game->GetScreenRecursive<CSandboxHud>("SandboxHud");
        ASSERT_NE(hud, nullptr) << "a sandbox match loads the sandbox HUD";
    }
    int SecondSideRound() const { return game->GetSidePointers(1)->m_pRoundManager->GetCurrentRound(); }
    size_t LocalQuibs() const { return world.quibManager.GetQuibs().size(); }
    void Frames(int count, float delta)
    {
        SGameTime time;
        time.fDeltaTime = delta;
        for (int i = 0; i < count; ++i)
            hud->Process(time);
    }

    CGameScreenWorld world;
    CGameScreen* game = nullptr;
    CSandboxHud* hud = nullptr;
};
} // namespace

TEST_F(SandboxHudMatch, OnlyRoundsOneToNinetyNineStart)
{
    const int before = SecondSideRound();
    for (const char* text : {"0", "100", "abc", ""})
    {
        hud->UpdateRoundText(text);
        hud->StartSandboxRound();
        EXPECT_FALSE(hud->IsRoundRunning()) << text;
        EXPECT_EQ(SecondSideRound(), before) << text;
    }
    hud->UpdateRoundText(" 12abc");
    hud->StartSandboxRound();
    EXPECT_TRUE(hud->IsRoundRunning());
    EXPECT_EQ(SecondSideRound(), 12);

    // Another press waits for the round to end.
    hud->UpdateRoundText("20");
    hud->StartSandboxRound();
    EXPECT_EQ(SecondSideRound(), 12);
    world.events.SendEvent(new CRoundEndedEvent(12));
    EXPECT_FALSE(hud->IsRoundRunning());
    hud->StartSandboxRound();
    EXPECT_EQ(SecondSideRound(), 20);
}

TEST_F(SandboxHudMatch, AHeldRedSendRepeatsAfterItsHoldADivuNever)
{
    SQuibSetInfo red;
    red.QuibType = 1;
    red.Quantity = 1;
    hud->SendQuibs(&red);
    const size_t one = LocalQuibs();
    ASSERT_GE(one, 1u) << "a click spawns one quib";

    hud->HoldQuibSet(&red);
    EXPECT_TRUE(hud->IsAutoSending());
    // 0.75 s of 1/100 s frames: still within the hold.
    Frames(75, 0.01f);
    EXPECT_EQ(LocalQuibs(), one);
    // From 0.8 s on, one about every 0.05 s (at most one a frame): 0.8 to 1.3 s gives about ten.
    Frames(55, 0.01f);
    EXPECT_GE(LocalQuibs() - one, 8u);
    EXPECT_LE(LocalQuibs() - one, 11u);
    hud->ReleaseQuibSet();
    const size_t released = LocalQuibs();
    Frames(100, 0.01f);
    EXPECT_EQ(LocalQuibs(), released);

    SQuibSetInfo divu;
    divu.QuibType = 4096;
    hud->HoldQuibSet(&divu);
    EXPECT_FALSE(hud->IsAutoSending());
    Frames(200, 0.01f);
    EXPECT_EQ(LocalQuibs(), released);
}
