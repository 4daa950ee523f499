// The base of the in-match HUD: the room it reads, the lives it writes, the sandbox's look, the
// block counts and the tutorial lock that share input with the screens below, and its reactions
// to the match's events.
#include "Game/Screens/Generic/Game/GameHudScreen.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include <cmath>
#include <memory>

#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/UserInterface/ScaledBar.h"
#include "tests/Game/Screens/Generic/Game/GameHudWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class GameHudScreenTest : public ::testing::Test
{
protected:
    CGameHudWorld world;
};

// The reason of a loss the HUD sends: a surrender's is Quit.
int HudLossReason(const CLostGameEvent& event)
{
    return event.m_Reason;
}
} // namespace

TEST_F(GameHudScreenTest, AMatchWithoutAKnownRoomGetsTheStandardHudAndALog)
{
    struct SCase
    {
        const char* name;
        const char* room;
    };
    const SCase cases[] = {{"no room", ""}, {"an unknown room", "NoSuchRoom"}};
    for (const SCase& row : cases)
    {
        world.packet.roomName = row.room;
        world.rules[0].GetInfo().UseCustomInGameHUD = true;
        CCaptureLog log;
        auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
        EXPECT_EQ(hud->GetRoomImageIndex(), -1) << row.name;
        EXPECT_FALSE(hud->IsCustomHud()) << row.name;
        EXPECT_TRUE(log.HasLineContaining("found no room")) << row.name;
        // The HUD is built all the same.
        ASSERT_NE(hud->GetNameText(1), nullptr) << row.name;
        EXPECT_EQ(hud->GetNameText(1)->GetText(), "Brannock") << row.name;
    }
}

TEST_F(GameHudScreenTest, LivesReadInThousandsAndMillions)
{
    struct SCase
    {
        int lives;
        const char* text;
    };
    const SCase cases[] = {{999, "999"}, {1000, "1k"}, {25999, "25k"}, {2500000, "2M"}, {0, "0"}, {-3, "-3"}};
    for (const SCase& row : cases)
        EXPECT_EQ(CGameHudScreen::FormatLives(row.lives), row.text) << row.lives;

    auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
    world.profiles[1].m_Health = 1000;
    hud->Process(SGameTime());
    EXPECT_EQ(hud->GetLivesText(1)->GetText(), "1k");
}

TEST_F(GameHudScreenTest, AMatchOpenedWithAPlainPacketShowsTheOpponentsLivesInsideItsBar)
{
    world.packet.showOpponentLives = SGameScreenPacket().showOpponentLives;
    world.profiles[1].m_Health = 120;
    auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
    ASSERT_NE(hud->GetLivesText(1), nullptr);
    EXPECT_EQ(hud->GetLivesText(1)->GetText(), "120");
    EXPECT_TRUE(hud->GetLivesText(1)->m_bVisible);
    // Right-aligned 7 points inside the right bar's outer edge, beyond the name at 45.
    const CBasePositionableObject* bar = hud->GetLivesBarBackground(1);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(hud->GetLivesText(1)->GetX(), bar->GetX() - 7.0f);
    EXPECT_EQ(hud->GetLivesText(1)->GetAlignmentX(), SPRITE_ALIGNMENT_RIGHT);
    EXPECT_GT(hud->GetLivesText(1)->GetX(), hud->GetNameText(1)->GetX());
}

TEST_F(GameHudScreenTest, TheSignalStandsInsideTheLocalBarAndShowsThePingInBars)
{
    struct SPing
    {
        double ms;
        float time;
    };
    for (const SPing& row : {SPing{0.0, 2.0f}, SPing{249.0, 2.0f}, SPing{250.0, 1.0f}, SPing{999.0, 1.0f},
                             SPing{1000.0, 0.0f}, SPing{60000.0, 0.0f}})
        EXPECT_FLOAT_EQ(CGameHudScreen::GetSignalTimeForPing(row.ms), row.time) << row.ms;

    struct SCase
    {
        int localSide;
        float inward;
    };
    for (const SCase& row : {SCase{0, 1.0f}, SCase{1, -1.0f}})
    {
        world.data.localSide = row.localSide;
        auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
        CCompoundSprite* signal = hud->GetSignalIcon();
        ASSERT_NE(signal, nullptr) << row.localSide;
        const CBasePositionableObject* bar = hud->GetLivesBarBackground(row.localSide);
        ASSERT_NE(bar, nullptr);
        const float width = signal->GetW();
        EXPECT_FLOAT_EQ(signal->GetX(), std::round(bar->GetX() + row.inward * (7.0f + width * 0.5f))) << row.localSide;
        // The local name and lives moved inward by 1.2 icon widths; the other side's did not.
        EXPECT_FLOAT_EQ(hud->GetNameText(row.localSide)->GetX(),
                        std::round(std::round(bar->GetX() + row.inward * 45.0f) + row.inward * 1.2f * width))
            << row.localSide;
        const CBasePositionableObject* other = hud->GetLivesBarBackground(1 - row.localSide);
        EXPECT_FLOAT_EQ(hud->GetNameText(1 - row.localSide)->GetX(), std::round(other->GetX() - row.inward * 45.0f))
            << row.localSide;
        // This world reads no layouts, so the bars' time is watched where the pack's layout is
        // drawn (the content check and the window tests).
    }
}

TEST_F(GameHudScreenTest, TheBarsFillAsLivesOverTheirMaximumOfAtLeast150)
{
    // Side 0 starts below 150, side 1 above it: each bar is full at its own start.
    world.profiles[0].m_Health = 100;
    world.profiles[1].m_Health = 300;
    auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
    EXPECT_EQ(hud->GetLivesMaximum(0), 150);
    EXPECT_EQ(hud->GetLivesMaximum(1), 300);

    struct SCase
    {
        const char* name;
        int lives;
        float target; // of the full width, on the tablet
    };
    const SCase cases[] = {{"start below 150", 100, 100.0f / 150.0f * 1.05f},
                           {"negative", -20, 0.0f},
                           {"above the maximum", 400, 1.05f},
                           {"at the maximum", 150, 1.05f}};
    for (const SCase& row : cases)
    {
        world.profiles[0].m_Health = row.lives;
        hud->Process(SGameTime());
        EXPECT_FLOAT_EQ(hud->GetLivesBarTarget(0), row.target) << row.name;
    }
}

TEST_F(GameHudScreenTest, ThePhoneBarFillsToItsWidthAndNoFurther)
{
    auto* hud = world.Load<CRecordingPhoneHud>(UIParadigm_Phone);
    world.profiles[0].m_Health = 1000;
    hud->Process(SGameTime());
    EXPECT_FLOAT_EQ(hud->GetLivesBarTarget(0), 1.0f);
}

TEST_F(GameHudScreenTest, TheSandboxShowsSandboxModeInPlaceOfTheOpponentAndNoLivesBars)
{
    world.rules[0].GetInfo().SandboxGame = 1;
    auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);

    ASSERT_NE(hud->GetNameText(1), nullptr);
    EXPECT_EQ(hud->GetNameText(1)->GetText(), "SANDBOX MODE");
    EXPECT_FALSE(hud->GetNameText(0)->m_bVisible);
    for (int side = 0; side < 2; ++side)
    {
        ASSERT_NE(hud->GetLivesBar(side), nullptr) << side;
        EXPECT_FALSE(hud->GetLivesBar(side)->m_bVisible) << side;
        EXPECT_FALSE(hud->GetLivesText(side)->m_bVisible) << side;
    }
    EXPECT_FALSE(hud->GetLivesBarBackground(0)->m_bVisible);

    // In a played match the names stay and the bars show.
    world.rules[0].GetInfo().SandboxGame = 0;
    auto* played = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
    EXPECT_EQ(played->GetNameText(1)->GetText(), "Brannock");
    EXPECT_TRUE(played->GetLivesBar(0)->m_bVisible);
}

TEST_F(GameHudScreenTest, BlockCountsNeverFallBelowZero)
{
    auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
    hud->ChangeBlockButtonSelectionCount(2);
    hud->ChangeBlockButtonSelectionCount(-5);
    EXPECT_EQ(hud->GetBlockButtonSelectionCount(), 0);
    hud->ChangeBlockButtonSelectionCount(1);
    EXPECT_EQ(hud->GetBlockButtonSelectionCount(), 1);

    hud->ChangeBlockTowerSelectionCount(2);
    hud->ChangeBlockTowerSelectionCount(-5);
    EXPECT_EQ(hud->GetBlockTowerSelectionCount(), 0);
    hud->ChangeBlockTowerSelectionCount(1);
    EXPECT_TRUE(hud->IsTowerSelectionBlocked());
}

TEST_F(GameHudScreenTest, ATutorialLockLetsOnlyItsButtonAndQuitThrough)
{
    auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
    hud->m_sAllowedButton = "Towers";
    CSpriteButton rules(&world.input, "Rules", CVec2(), nullptr, false);
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    hud->ButtonPressed(&rules, cb);
    EXPECT_FALSE(hud->WasInputHandled());
    EXPECT_TRUE(hud->opened.empty());

    hud->ButtonPressed(hud->GetQuitButton(), cb);
    ASSERT_EQ(hud->opened.size(), 1u);
    EXPECT_EQ(hud->opened[0].title, "SURRENDER?");
}

TEST_F(GameHudScreenTest, TheConfirmationsAskToQuitInTheSandboxAndToSurrenderElsewhere)
{
    struct SCase
    {
        int sandbox;
        bool tutorial;
        const char* screen;
        const char* title;
    };
    const SCase cases[] = {{0, false, "ConfirmationScreen", "SURRENDER?"},
                           {1, false, "ConfirmationScreen", "QUIT?"},
                           {0, true, "TutorialQuitConfirmationScreen", ""}};
    for (const SCase& row : cases)
    {
        world.rules[0].GetInfo().SandboxGame = row.sandbox;
        world.rules[0].GetInfo().LoadTutorialScreens = row.tutorial;
        auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
        hud->ShowSurrenderConfirmation();
        ASSERT_EQ(hud->opened.size(), 1u) << row.screen;
        EXPECT_EQ(hud->opened[0].name, row.screen);
        EXPECT_EQ(hud->opened[0].title, row.title);
    }
}

TEST_F(GameHudScreenTest, YesSurrendersOnceAndNotAfterTheMatchHasEnded)
{
    CEventRecorder<CLostGameEvent, int> surrenders{&world.events[0], HudLossReason};
    auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
    CSpriteButton yes(&world.input, "ConfirmYes", CVec2(), nullptr, false);
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    hud->ButtonPressed(&yes, cb);
    EXPECT_EQ(surrenders.seen, std::vector<int>{CLostGameEvent::Quit}) << "exactly one loss event per surrender";

    const size_t heard = surrenders.seen.size();
    world.profiles[0].m_bGameOver = true;
    hud->Quit("");
    EXPECT_EQ(surrenders.seen.size(), heard);
}

TEST_F(GameHudScreenTest, ARequestToLeaveAsksToSurrenderAndRemembersWhereToGo)
{
    auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
    CMoveToMainMenuEvent leave("");
    bool handled = false;
    hud->HandleEvent(&leave, handled);
    EXPECT_EQ(hud->GetQuitDestination(), "MainMenuScreen");
    ASSERT_EQ(hud->opened.size(), 1u);
    EXPECT_EQ(hud->opened[0].suffix, "_QuitToTournament");

    CSpriteButton no(&world.input, "ConfirmNo_QuitToTournament", CVec2(), nullptr, false);
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    hud->ButtonPressed(&no, cb);
    EXPECT_EQ(hud->GetQuitDestination(), "");
}

TEST_F(GameHudScreenTest, ACountdownShowsRoundedUpAndHidesOnceBelowZero)
{
    auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
    float value = 2.2f;
    hud->ShowCountdown(&value);
    hud->Process(SGameTime());
    EXPECT_TRUE(hud->GetCountdownText()->m_bVisible);
    EXPECT_EQ(hud->GetCountdownText()->GetText(), "3");

    value = -0.1f;
    hud->Process(SGameTime());
    EXPECT_TRUE(hud->GetCountdownText()->m_bVisible);
    EXPECT_EQ(hud->GetCountdownText()->GetText(), "0");
    hud->Process(SGameTime());
    EXPECT_FALSE(hud->GetCountdownText()->m_bVisible);
}

TEST_F(GameHudScreenTest, AbilityListRectangleNarrowsAtTheOuterEnd)
{
    const RectStruct map{240.0f, 480.0f, 0.0f, 320.0f};
    struct SCase
    {
        int localSide;
        bool tablet;
        float left, right, bottom;
    };
    const SCase cases[] = {
        {0, true, 257.0f, 478.0f, 315.0f}, {1, true, 242.0f, 463.0f, 315.0f}, {0, false, 255.0f, 480.0f, 320.0f}};
    for (const SCase& row : cases)
    {
        const RectStruct rect =
            CGameHudScreen::ComputeAbilityListRect(map, row.localSide, row.tablet, 320.0f, 330.0f, 305.0f);
        EXPECT_FLOAT_EQ(rect.minX, row.left) << row.localSide << row.tablet;
        EXPECT_FLOAT_EQ(rect.maxX, row.right) << row.localSide << row.tablet;
        EXPECT_FLOAT_EQ(rect.minY, 160.0f);
        EXPECT_FLOAT_EQ(rect.maxY, row.bottom) << row.localSide << row.tablet;
    }
}

TEST_F(GameHudScreenTest, AWatchRequestAsksToSurrenderAndIsPassedOnOnlyOnYes)
{
    CEventRecorder<CLostGameEvent, int> surrenders{&world.events[0], HudLossReason};
    auto* hud = world.LoadQuiet<CRecordingTabletHud>(UIParadigm_Tablet);
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);

    // Two requests: the second replaces the first, and neither reaches anyone else yet.
    CEventRecorder<CWatchMatchEvent, std::string> later{[](const CWatchMatchEvent& event) { return event.m_sMatchId; }};
    world.events[0].SendEvent(std::make_unique<CWatchMatchEvent>("match-1", "link"));
    world.events[0].SendEvent(std::make_unique<CWatchMatchEvent>("match-2", "link"));
    ASSERT_EQ(hud->opened.size(), 2u);
    EXPECT_EQ(hud->opened[1].name, "ConfirmationScreen");
    EXPECT_EQ(hud->opened[1].title, "SURRENDER");
    EXPECT_EQ(hud->opened[1].suffix, "_WatchMatch");
    ASSERT_NE(hud->GetPendingWatch(), nullptr);
    EXPECT_EQ(hud->GetPendingWatch()->m_sMatchId, "match-2");

    // No forgets it without surrendering.
    CSpriteButton no(&world.input, "ConfirmNo_WatchMatch", CVec2(), nullptr, false);
    hud->ButtonPressed(&no, cb);
    EXPECT_EQ(hud->GetPendingWatch(), nullptr);
    EXPECT_TRUE(surrenders.seen.empty());

    // Yes gives the match up once and sends the request on, to be heard after the HUD.
    world.events[0].SendEvent(std::make_unique<CWatchMatchEvent>("match-3", "link"));
    CSpriteButton yes(&world.input, "ConfirmYes_WatchMatch", CVec2(), nullptr, false);
    hud->ButtonPressed(&yes, cb);
    EXPECT_EQ(surrenders.seen, std::vector<int>{CLostGameEvent::Quit});
    later.Subscribe(&world.events[0]);
    world.events[0].ProcessQueue();
    EXPECT_EQ(later.seen, std::vector<std::string>{"match-3"});
    later.Subscribe(nullptr);
}
