// The spectator HUD over a watched recording: the speed button's steps and hold, the slow-down near
// the end, the like that is committed at most once per cooldown, quitting, the greyed live
// buttons, the dimming overlays and the end-of-match panels.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorLikeMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorUnlikeMessage.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Events/ChangeSimulationSpeedEvent.h"
#include "Game/Events/MoveToMainMenuEvent.h"
#include "Game/Events/OpenClanChatEvent.h"
#include "Game/Events/PlayerConnectionEvents.h"
#include "Game/Events/StopSpectatingEvent.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Screens/Generic/Game/SpectatorHudScreen.h"
#include "Game/Screens/Generic/Game/SpectatorTowerLoadoutScreen.h"
#include "Game/Screens/Generic/Menu/SharePopup.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Objects/Replays/RecordingBytes.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

class SpectatorHudScreenTest : public ::testing::Test
{
protected:
    SpectatorHudScreenTest()
    {
        CGameScreen::ResetGameIdCounter();
        world.bag.m_pInput = &input;
        world.bag.m_pTransitions = &transitions;
        world.bag.UpdatePointers();
    }

    // A recording of both players on "park", watched as a replay (or live). Its last records come
    // recordedSeconds after the game's start, by default as long as the match's duration.
    CSpectatorHudScreen* Watch(int mode = Replays::CSpectateClient::eSpectateMode_Replay, uint64_t durationMS = 600000,
                               const std::function<void(SGameScreenPacket&)>& adjust = {},
                               double recordedSeconds = -1.0)
    {
        std::vector<SRecordedMessage> records = RecordedPreGame(0, 10.0, "host", "park");
        for (SRecordedMessage& record : RecordedPreGame(1, 10.0, "guest", "park"))
            records.push_back(std::move(record));
        const double end = 10.0 + (recordedSeconds >= 0.0 ? recordedSeconds : static_cast<double>(durationMS) / 1000.0);
        records.push_back(RecordedTick(0, end));
        records.push_back(RecordedTick(1, end));
        auto clients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
        (*clients)[1].SetPlayerID(1);
        for (Replays::CSpectateClient& client : *clients)
            client.SetSpectateMode(mode);
        auto replay = std::make_shared<Replays::CReplay>();
        replay->bytes = WriteRecording(records);
        EXPECT_TRUE(Replays::CSpectateClient::DigestReplay(clients, replay));
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(CGameScreen::kNoLocalSide);
        packet.spectateClients = clients;
        packet.matchData.matchId = "MATCH01";
        packet.matchMetadata.durationMS = durationMS;
        packet.players[0].stats.BRID = "host-id";
        packet.players[1].stats.BRID = guestId;
        packet.players[1].stats.Name = "Guest";
        if (adjust)
            adjust(packet);
        // Opened with the engine's pointers a screen manager would give it.
        delete world.screen;
        world.screen = dynamic_cast<CGameScreen*>(GetScreenForParadigm("GameScreen", UIParadigm_Tablet, &world.bag));
        if (world.screen == nullptr)
            return nullptr;
        world.screen->CopyFrom(world.bag);
        world.screen->Init(new SGameScreenPacket(packet));
        world.Frames(1);
        return world.screen->GetScreenRecursive<CSpectatorHudScreen>("SpectatorHudScreen");
    }
    void Press(CSpectatorHudScreen* hud, const std::string& name, int mode = BUTTON_MODE_CLICK)
    {
        CBaseButton* button = hud->GetColumnButton(name);
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, static_cast<eButtonMode>(mode), nullptr);
        if (button == nullptr)
        {
            // The popups' buttons are only names to the HUD.
            CSpriteChangeButton named(nullptr, name, CVec2(), nullptr, "", false);
            hud->ButtonPressed(&named, cb);
            return;
        }
        hud->ButtonPressed(button, cb);
    }
    // Frames of the HUD alone, so the watched match does not move on.
    void HudFrames(CSpectatorHudScreen* hud, int frames, float delta = kFrame)
    {
        for (int i = 0; i < frames; ++i)
        {
            SGameTime time;
            time.fDeltaTime = delta;
            if (world.bag.m_pTransitions != nullptr)
                world.bag.m_pTransitions->ProcessTransitions(delta);
            hud->Process(time);
        }
    }
    std::vector<float> Speeds() const
    {
        std::vector<float> speeds;
        for (const CChangeSimulationSpeedEvent& event : speedLog.seen)
            speeds.push_back(event.m_fSpeed);
        return speeds;
    }
    std::vector<std::string> LikeValues() const
    {
        std::vector<std::string> values;
        for (const CProfileAnalytics::SEvent& event : analytics.Named("LMOLike"))
            values.push_back(event.pairs.at("value"));
        return values;
    }

    std::string guestId = "guest-id";
    CProfileAnalytics analytics;
    // The input and the tween table outlive the match's buttons and tweens.
    CInput input;
    CTransitions transitions;
    CGameScreenWorld world;
    CEventRecorder<CChangeSimulationSpeedEvent> speedLog{&world.events};
};
} // namespace

TEST_F(SpectatorHudScreenTest, ClicksStepTheSpeedAndShiftReachesTheFastestWhileAHeldSecondGoesBackToNormal)
{
    CSpectatorHudScreen* hud = Watch();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->IsLive());

    // 1x, 2x, 5x, 10x and round to 1x again.
    for (const float expected : {2.0f, 5.0f, 10.0f, 1.0f, 2.0f, 5.0f, 10.0f})
    {
        Press(hud, "SpeedToggle");
        EXPECT_FLOAT_EQ(hud->GetSpeed(), expected);
    }
    EXPECT_EQ(Speeds(), (std::vector<float>{2, 5, 10, 1, 2, 5, 10}));
    // Shift from 10x: the fiftyfold step.
    input.KeyPressed(SPECIAL_KEY_SHIFT);
    Press(hud, "SpeedToggle");
    EXPECT_FLOAT_EQ(hud->GetSpeed(), 50.0f);
    input.KeyReleased(SPECIAL_KEY_SHIFT);
    Press(hud, "SpeedToggle");
    EXPECT_FLOAT_EQ(hud->GetSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(world.screen->GetSpectateSpeed(), 1.0f) << "the in-game screen plays at the HUD's speed";

    // Up to 5x, then held for a second: back to 1x, and the click ending the hold does nothing.
    Press(hud, "SpeedToggle");
    Press(hud, "SpeedToggle");
    ASSERT_FLOAT_EQ(hud->GetSpeed(), 5.0f);
    for (int i = 0; i < 70; ++i)
    {
        Press(hud, "SpeedToggle", BUTTON_MODE_HELD_INSIDE);
        HudFrames(hud, 1);
    }
    EXPECT_FLOAT_EQ(hud->GetSpeed(), 1.0f);
    Press(hud, "SpeedToggle");
    EXPECT_FLOAT_EQ(hud->GetSpeed(), 1.0f) << "the release of the hold";
    Press(hud, "SpeedToggle");
    EXPECT_FLOAT_EQ(hud->GetSpeed(), 2.0f);
}

// The end is the recording's last record, not the match's duration: the relay records on past the
// match clock, and a duration longer than the recording never slows it.
TEST_F(SpectatorHudScreenTest, TheNearEndIsTimedFromTheRecordingsLastRecord)
{
    struct SCase
    {
        uint64_t durationMS;
        double recordedSeconds;
        bool nearEndAfterTenAndAHalf;
    };
    const SCase cases[] = {{600000, 40.0, true}, {40000, 600.0, false}, {40000, 40.0, true}};
    for (const SCase& row : cases)
    {
        CSpectatorHudScreen* hud =
            Watch(Replays::CSpectateClient::eSpectateMode_Replay, row.durationMS, {}, row.recordedSeconds);
        ASSERT_NE(hud, nullptr);
        HudFrames(hud, 1);
        EXPECT_FALSE(hud->IsNearEnd()) << row.recordedSeconds;
        world.Profile(0)->m_TimePlayed = 10.5;
        HudFrames(hud, 1);
        EXPECT_EQ(hud->IsNearEnd(), row.nearEndAfterTenAndAHalf)
            << "duration " << row.durationMS << " ms, recorded " << row.recordedSeconds << " s";
    }
}

TEST_F(SpectatorHudScreenTest, NearTheEndOfAReplayTheSpeedDropsOnceAndOnlyTwoStepsStay)
{
    // A 40-second recording: 30 s before its end comes after 10 s of play.
    CSpectatorHudScreen* hud = Watch(Replays::CSpectateClient::eSpectateMode_Replay, 40000);
    ASSERT_NE(hud, nullptr);
    Press(hud, "SpeedToggle");
    Press(hud, "SpeedToggle");
    ASSERT_FLOAT_EQ(hud->GetSpeed(), 5.0f);
    ASSERT_NE(hud->GetDurationText(), nullptr);
    HudFrames(hud, 1);
    EXPECT_EQ(hud->GetDurationText()->GetText(), "[00:40]");
    EXPECT_FALSE(hud->IsNearEnd());

    world.Profile(0)->m_TimePlayed = 10.5;
    speedLog.seen.clear();
    HudFrames(hud, 3);
    EXPECT_TRUE(hud->IsNearEnd());
    EXPECT_FLOAT_EQ(hud->GetSpeed(), 1.0f);
    EXPECT_EQ(Speeds(), std::vector<float>{1.0f}) << "dropped once, not every frame";
    // Only 1x and 2x now, Shift or not.
    input.KeyPressed(SPECIAL_KEY_SHIFT);
    for (const float expected : {2.0f, 1.0f, 2.0f})
    {
        Press(hud, "SpeedToggle");
        EXPECT_FLOAT_EQ(hud->GetSpeed(), expected);
    }
}

TEST_F(SpectatorHudScreenTest, ALiveMatchGreysTheReplayButtonsAndReadsLive)
{
    CSpectatorHudScreen* hud = Watch(Replays::CSpectateClient::eSpectateMode_Live);
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->IsLive());
    for (const char* name : {"Restart", "SpeedToggle", "PlayPause"})
    {
        ASSERT_NE(hud->GetColumnButton(name), nullptr) << name;
        EXPECT_TRUE(hud->GetColumnButton(name)->IsDisabled()) << name;
    }
    for (const char* name : {"Quit", "Like"})
    {
        ASSERT_NE(hud->GetColumnButton(name), nullptr) << name;
        EXPECT_FALSE(hud->GetColumnButton(name)->IsDisabled()) << name;
    }
    HudFrames(hud, 1);
    ASSERT_NE(hud->GetDurationText(), nullptr);
    EXPECT_EQ(hud->GetDurationText()->GetText(), "[LIVE]");
}

TEST_F(SpectatorHudScreenTest, LikesAreCommittedAtOnceThenAtMostOncePerCooldownAndAtTheClose)
{
    Replays::Settings::fLikeCooldown = 10.0f;
    CSpectatorHudScreen* hud = Watch();
    ASSERT_NE(hud, nullptr);
    ASSERT_FALSE(hud->GetCommittedLike());

    // Like, then unlike within the cooldown: the like at once, the unlike when it ends.
    Press(hud, "Like");
    HudFrames(hud, 1);
    EXPECT_TRUE(hud->GetCommittedLike());
    EXPECT_TRUE(world.profile.IsReplayLiked("MATCH01"));
    Press(hud, "Like");
    HudFrames(hud, 60);
    EXPECT_EQ(LikeValues(), std::vector<std::string>{"1"});
    HudFrames(hud, 12, 1.0f);
    EXPECT_EQ(LikeValues(), (std::vector<std::string>{"1", "-1"}));
    EXPECT_FALSE(world.profile.IsReplayLiked("MATCH01"));

    // Like, unlike, like within the next cooldown: already committed as wanted, nothing more.
    HudFrames(hud, 11, 1.0f);
    const size_t before = LikeValues().size();
    Press(hud, "Like");
    HudFrames(hud, 1);
    ASSERT_EQ(LikeValues().size(), before + 1);
    Press(hud, "Like");
    Press(hud, "Like");
    HudFrames(hud, 12, 1.0f);
    EXPECT_EQ(LikeValues().size(), before + 1);

    // A change still waiting when the screen closes is committed then.
    Press(hud, "Like");
    HudFrames(hud, 1);
    Press(hud, "Like");
    const size_t pending = LikeValues().size();
    hud->Uninit();
    EXPECT_EQ(LikeValues().size(), pending + 1);
}

// While watching, matchmaking is asked each frame to announce a pending invitation; not while a
// question stands over the match, nor once the screen is on its way to another.
TEST_F(SpectatorHudScreenTest, InvitationsAreAskedForWhileWatchingButNotOverAQuestionOrOnTheWayOut)
{
    CSpectatorHudScreen* hud = Watch();
    ASSERT_NE(hud, nullptr);
    CEventRecorder<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent> asked{&world.events};
    HudFrames(hud, 2);
    EXPECT_EQ(asked.seen.size(), 2u);

    Press(hud, "Quit");
    ASSERT_NE(hud->GetScreen("ConfirmationScreen"), nullptr);
    asked.seen.clear();
    HudFrames(hud, 2);
    EXPECT_TRUE(asked.seen.empty()) << "asked over the quit question";

    CSpectatorHudScreen* leaving = Watch();
    ASSERT_NE(leaving, nullptr);
    CMoveToMainMenuEvent leave("");
    world.events.SendEvent(leave);
    ASSERT_EQ(leaving->GetNextScreen(), "MainMenuScreen");
    asked.seen.clear();
    HudFrames(leaving, 2);
    EXPECT_TRUE(asked.seen.empty()) << "asked on the way to the menu";
}

TEST_F(SpectatorHudScreenTest, QuittingAPausedReplayAndCancellingKeepsItPausedARunningOneResumes)
{
    struct SCase
    {
        const char* name;
        bool pausedFirst;
    };
    for (const SCase& row : {SCase{"paused", true}, SCase{"running", false}})
    {
        SCOPED_TRACE(row.name);
        CSpectatorHudScreen* hud = Watch();
        ASSERT_NE(hud, nullptr);
        if (row.pausedFirst)
            Press(hud, "PlayPause");
        ASSERT_EQ(hud->IsPaused(), row.pausedFirst);
        Press(hud, "Quit");
        EXPECT_TRUE(hud->IsPaused()) << "the question pauses the replay";
        CBaseScreen* question = hud->GetScreen("ConfirmationScreen");
        ASSERT_NE(question, nullptr);
        Press(hud, "ConfirmNo_Quit");
        EXPECT_EQ(hud->IsPaused(), row.pausedFirst);
        EXPECT_FLOAT_EQ(world.screen->GetSpectateSpeed(), row.pausedFirst ? 0.0f : 1.0f);
    }
}

TEST_F(SpectatorHudScreenTest, ASecondBreakOfOneConnectionDimsOnceAndTheEndKeepsTheDimForItsPanel)
{
    CSpectatorHudScreen* hud = Watch();
    ASSERT_NE(hud, nullptr);
    world.events.SendEvent(std::make_unique<CPlayerDisconnectedEvent>(1));
    world.events.SendEvent(std::make_unique<CPlayerDisconnectedEvent>(1));
    EXPECT_NE(hud->GetDisconnectMessage(1), nullptr);
    EXPECT_EQ(hud->GetMapFadeCount(1), 1) << "a message replaced, not a second dimming";
    EXPECT_EQ(hud->GetMapFadeCount(0), 0);

    // The match ends on that side: the message goes, the panel dims the side instead.
    world.events.SendEvent(std::make_unique<CStopSpectatingEvent>(0, 0, 0, CStopSpectatingEvent::eEnd_SideDied));
    EXPECT_EQ(hud->GetDisconnectMessage(1), nullptr);
    EXPECT_EQ(hud->GetMapFadeCount(1), 1);
    EXPECT_NE(hud->GetOutcomePanel(1), nullptr);
    // A later break on a side that shows its end is ignored.
    world.events.SendEvent(std::make_unique<CPlayerDisconnectedEvent>(1));
    EXPECT_EQ(hud->GetDisconnectMessage(1), nullptr);
    EXPECT_EQ(hud->GetMapFadeCount(1), 1);
    world.events.SendEvent(std::make_unique<CPlayerReconnectedEvent>(1));
    EXPECT_EQ(hud->GetMapFadeCount(1), 1);
}

TEST_F(SpectatorHudScreenTest, ResultsThatDisagreeTurnTheWinnerIntoADefeatAndANamelessPlayerCannotBeFollowed)
{
    guestId.clear();
    CSpectatorHudScreen* hud = Watch();
    ASSERT_NE(hud, nullptr);
    world.events.SendEvent(std::make_unique<CStopSpectatingEvent>(0, -1, -1, CStopSpectatingEvent::eEnd_SideDied));
    EXPECT_EQ(hud->GetShownWinner(), 0);
    CBasePositionableObject* firstWinnerPanel = hud->GetOutcomePanel(0);
    ASSERT_NE(firstWinnerPanel, nullptr);
    ASSERT_NE(hud->GetOutcomePanel(1), nullptr);
    ASSERT_NE(hud->GetFollowButton(0), nullptr);
    ASSERT_NE(hud->GetFollowButton(1), nullptr);
    EXPECT_EQ(hud->GetFollowButton(0)->GetName(), "Follow_host-id");
    EXPECT_FALSE(hud->GetFollowButton(0)->IsDisabled());
    EXPECT_TRUE(hud->GetFollowButton(1)->IsDisabled()) << "a side without a player id";

    // The other side's result names the other winner: side 0 now shows a defeat, nobody won.
    world.events.SendEvent(std::make_unique<CStopSpectatingEvent>(1, -1, -1, CStopSpectatingEvent::eEnd_SideDied));
    EXPECT_EQ(hud->GetShownWinner(), -1);
    EXPECT_NE(hud->GetOutcomePanel(0), nullptr);
    EXPECT_EQ(hud->GetMapFadeCount(0), 2) << "each panel dims its side once";
    // Following from the panel.
    Press(hud, "Follow_host-id");
    EXPECT_TRUE(world.profile.GetIsFollowing("host-id"));
    Press(hud, "Follow_host-id");
    EXPECT_FALSE(world.profile.GetIsFollowing("host-id"));
}

TEST(SpectatorOutcomeDisplays, TheDefeatTextNamesHowTheSideLost)
{
    CGraphicsResources resources;
    resources.WriteFile("Assets/Loc/Languages.xml",
                        R"(<Languages><L lang="en" file="English">English</L></Languages>)");
    std::string english;
    for (int number = 0; number < 380; ++number)
        english += "<T id=\"LOC_" + std::to_string(number) + "\">text " + std::to_string(number) + "</T>";
    resources.WriteFile("Assets/Loc/English.xml",
                        "<LocData><Language><IDS>" + english + "</IDS></Language><FontDefinitions/></LocData>");
    CLoc loc(resources.FileIO());
    ASSERT_EQ(loc.GetText(372u), "text 372");
    struct SCase
    {
        CStopSpectatingEvent::eEndKind reason;
        int lives;
        const char* text;
    };
    const SCase cases[] = {
        {CStopSpectatingEvent::eEnd_SideDied, -1, "text 372"},
        {CStopSpectatingEvent::eEnd_SideDied, 3, "text 375"},
        {CStopSpectatingEvent::eEnd_SideSurrendered, 3, "text 373"},
        {CStopSpectatingEvent::eEnd_SideGone, -1, "text 374"},
        {CStopSpectatingEvent::eEnd_SpectatorLeft, -1, ""},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.text);
        CTransitions transitions;
        CTransitionHelper sequencer(&transitions, "test", nullptr);
        CBasePositionableObject panel;
        const int group =
            CreateDefeatDisplay(row.reason, row.lives, &loc, nullptr, &panel, &sequencer, nullptr, 0.0f, 0.1f);
        sequencer.Start(group, 1.0f, false);
        SGameTime time;
        time.fDeltaTime = 0.1f;
        for (int frame = 0; frame < 4; ++frame)
        {
            transitions.ProcessTransitions(0.1f);
            sequencer.Process(time);
        }
        const CTextObject* label = nullptr;
        for (const CBasePositionableObject& child : panel.GetChildren())
        {
            if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                label = text;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), row.text);
        panel.DeleteChildren();
    }
}

TEST_F(SpectatorHudScreenTest, TheTowerLoadoutOpensUnderTheHudWithBothPlayersColumns)
{
    CSpectatorHudScreen* hud = Watch();
    ASSERT_NE(hud, nullptr);
    auto* loadout = dynamic_cast<CSpectatorTowerLoadoutScreen*>(hud->GetScreen("SpectatorTowerLoadoutScreen"));
    ASSERT_NE(loadout, nullptr) << "a match without cards shows the towers";
    EXPECT_EQ(hud->GetScreen("SpectatorCardLoadoutScreen"), nullptr);
    EXPECT_NE(loadout->GetColumn(0), nullptr);
    EXPECT_NE(loadout->GetColumn(1), nullptr);
    EXPECT_FALSE(loadout->IsLive());
}

namespace
{
// How many messages of the kind wait in the queue; they are taken out.
size_t TakeQueued(CLegacyNetworkQueue& queue, CNetworkMessage&& filter)
{
    const size_t before = queue.PendingSendMessageCount();
    queue.FilterSendQueue(&filter);
    return before - queue.PendingSendMessageCount();
}
} // namespace

TEST_F(SpectatorHudScreenTest, LikesReachTheRelayAsSLMAndSUMOnlyOnceItsQueueHasConnected)
{
    Replays::Settings::fLikeCooldown = 10.0f;
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    world.bag.m_pNetworkQueue = &queue;
    CSpectatorHudScreen* hud = Watch();
    ASSERT_NE(hud, nullptr);

    // Not connected yet: the like is kept, nothing goes to the relay.
    Press(hud, "Like");
    HudFrames(hud, 1);
    ASSERT_TRUE(hud->GetCommittedLike());
    EXPECT_EQ(queue.PendingSendMessageCount(), 0u);

    // Connected: the unlike waits for the cooldown, then goes as "SUM"; a like then goes as "SLM".
    queue.GetLegacyConnectionDelegate()->ConnectionStateChanged_(1, CLegacyNetConnectionManager::STATUS_CONNECTED);
    ASSERT_TRUE(queue.GetHasConnected());
    HudFrames(hud, 11, 1.0f);
    Press(hud, "Like");
    HudFrames(hud, 1);
    EXPECT_EQ(TakeQueued(queue, LegacyNet::CSpectatorUnlikeMessage()), 1u);
    Press(hud, "Like");
    HudFrames(hud, 1);
    EXPECT_EQ(TakeQueued(queue, LegacyNet::CSpectatorLikeMessage()), 0u) << "within the cooldown";
    HudFrames(hud, 11, 1.0f);
    EXPECT_EQ(TakeQueued(queue, LegacyNet::CSpectatorLikeMessage()), 1u);
    EXPECT_EQ(queue.PendingSendMessageCount(), 0u);
    hud->Uninit();
    delete world.screen;
    world.screen = nullptr;
    world.bag.m_pNetworkQueue = nullptr;
}

TEST_F(SpectatorHudScreenTest, TheWatcherCannotFollowThemself)
{
    BRManager::ResetForTests();
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    session->StoreAccessToken(BRAccessToken(BRMessageSession{"session-of-the-test", 4102444800000ull}));
    BRResponseUser user;
    user.brapiID = guestId;
    session->SetUserDetails(user);
    ASSERT_EQ(world.profile.GetPlayerStats(false).BRID, guestId);

    CSpectatorHudScreen* hud = Watch();
    ASSERT_NE(hud, nullptr);
    world.events.SendEvent(std::make_unique<CStopSpectatingEvent>(0, -1, -1, CStopSpectatingEvent::eEnd_SideDied));
    ASSERT_NE(hud->GetFollowButton(0), nullptr);
    ASSERT_NE(hud->GetFollowButton(1), nullptr);
    EXPECT_FALSE(hud->GetFollowButton(0)->IsDisabled());
    EXPECT_TRUE(hud->GetFollowButton(1)->IsDisabled()) << "the watcher's own side";
    delete world.screen;
    world.screen = nullptr;
    BRManager::ResetForTests();
}

TEST_F(SpectatorHudScreenTest, AnOpenTournamentsSemiFinalIsNamedUnderTheOpenAndTheHeaderTextsMoveDown)
{
    // The desktop's sheets, with the championship art of image index 0 ("championship_hud_01").
    const int32_t savedScale = CGlobalVariables::Instance()->deviceScale;
    CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    ASSERT_TRUE(world.textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    CRoomDataList rooms;
    const nlohmann::json room = {{"name", "Open Room"}, {"entryCost", 0},       {"payout", 0},    {"enabled", true},
                                 {"hidden", false},     {"RuleSet", "Default"}, {"ImageIndex", 0}};
    ASSERT_TRUE(rooms.RebuildCache(nlohmann::json::array({room}).get<JSONArray>(), true));
    world.bag.m_pRoomDataList = &rooms;

    struct SCase
    {
        eUserInterfaceParadigm paradigm;
        float roundDrop;
        float clockDrop;
        float durationDrop;
    };
    for (const SCase& row :
         {SCase{UIParadigm_Tablet, 17.0f, 16.0f, 12.0f}, SCase{UIParadigm_Phone, 19.5f, 17.5f, 16.0f}})
    {
        SCOPED_TRACE(row.paradigm == UIParadigm_Tablet ? "tablet" : "phone");
        CGlobalVariables::Instance()->uiParadigm = row.paradigm;
        std::array<float, 3> plain{};
        for (const bool open : {false, true})
        {
            CSpectatorHudScreen* hud = Watch(Replays::CSpectateClient::eSpectateMode_Replay, 600000,
                                             [open](SGameScreenPacket& packet)
                                             {
                                                 packet.roomName = "Open Room";
                                                 packet.tournament.id = "T1";
                                                 packet.tournament.rules.initialLives = 150;
                                                 if (!open)
                                                     return;
                                                 Tournament::STournamentOpenInfo& info = packet.tournament.open;
                                                 info.openId = "open-1";
                                                 info.seasonId = "season-1";
                                                 info.stage = 1;
                                                 info.index = 0;
                                                 info.groupSize = 4;
                                                 info.hudImageIndex = 0;
                                                 info.openDisplayName = "Spring Open";
                                             });
            ASSERT_NE(hud, nullptr);
            ASSERT_NE(hud->GetHeader(), nullptr);
            std::vector<std::string> texts;
            for (const CBasePositionableObject& child : hud->GetHeader()->GetChildren())
            {
                if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                    texts.push_back(text->GetText());
            }
            const bool semiFinal = std::find(texts.begin(), texts.end(), "SEMI FINAL") != texts.end();
            const bool name = std::find(texts.begin(), texts.end(), "SPRING OPEN") != texts.end();
            EXPECT_EQ(semiFinal, open);
            EXPECT_EQ(name, open);
            const std::array<float, 3> at{hud->GetRoundText()->GetY(), hud->GetClockText()->GetY(),
                                          hud->GetDurationText()->GetY()};
            if (!open)
            {
                plain = at;
                continue;
            }
            EXPECT_FLOAT_EQ(at[0] - plain[0], row.roundDrop);
            EXPECT_FLOAT_EQ(at[1] - plain[1], row.clockDrop);
            EXPECT_FLOAT_EQ(at[2] - plain[2], row.durationDrop);
        }
    }
    delete world.screen;
    world.screen = nullptr;
    world.bag.m_pRoomDataList = nullptr;
    CGlobalVariables::Instance()->uiParadigm = UIParadigm_Tablet;
    CGlobalVariables::Instance()->deviceScale = savedScale;
}

TEST_F(SpectatorHudScreenTest, TheSpeedButtonShowsItsOnLookAboveNormalSpeedAndItsPlainLookAtNormal)
{
    CSpectatorHudScreen* hud = Watch();
    ASSERT_NE(hud, nullptr);
    auto* button = dynamic_cast<CCompoundSpriteButton*>(hud->GetColumnButton("SpeedToggle"));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->GetParts().size(), 2u) << "the plain look and the on look";
    // A look is seen when it is shown and not faded out.
    const auto seen = [](CSprite* look) { return look->m_bVisible && look->GetCornerAlpha(SPRITE_CORNER_ALL) > 0.0f; };
    const auto shown = [&] { return std::array<bool, 2>{seen(button->GetParts()[0]), seen(button->GetParts()[1])}; };
    EXPECT_EQ(shown(), (std::array<bool, 2>{true, false}));

    for (const float speed : {2.0f, 5.0f, 10.0f})
    {
        Press(hud, "SpeedToggle");
        ASSERT_FLOAT_EQ(hud->GetSpeed(), speed);
        HudFrames(hud, 30);
        EXPECT_EQ(shown(), (std::array<bool, 2>{false, true})) << "at " << speed << "x";
    }
    Press(hud, "SpeedToggle");
    HudFrames(hud, 30);
    EXPECT_EQ(shown(), (std::array<bool, 2>{true, false})) << "back at 1x";
}

TEST_F(SpectatorHudScreenTest, TheShareButtonComesOnlyWithAWayToShareAndOpensThePopupWithTheWatchedMatch)
{
    Replays::Settings::ResetToDefaults();
    {
        CSpectatorHudScreen* hud = Watch();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->GetColumnButton("ShareReplay"), nullptr) << "every switch is off by default";
    }
    Replays::Settings::bSharingToCopyEnabled = true;
    struct SCase
    {
        const char* name;
        int mode;
        const char* state;
    };
    for (const SCase& row : {SCase{"replay", Replays::CSpectateClient::eSpectateMode_Replay, "finished"},
                             SCase{"live", Replays::CSpectateClient::eSpectateMode_Live, "live"}})
    {
        SCOPED_TRACE(row.name);
        CSpectatorHudScreen* hud = Watch(row.mode, 600000,
                                         [](SGameScreenPacket& packet)
                                         {
                                             packet.players[0].stats.Name = "Host";
                                             packet.players[0].towers = {"DartRazevi", "Boomerang"};
                                             packet.players[1].cards = {4, 9};
                                             packet.matchMetadata.modeName = "Assault";
                                             packet.matchMetadata.rulesIcon = "rulesIcon_Fast";
                                             packet.matchMetadata.tournamentId = "T-7";
                                         });
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->GetColumnButton("ShareReplay"), nullptr);
        Press(hud, "ShareReplay");
        auto* popup = dynamic_cast<CSharePopup*>(hud->GetScreen("SharePopup"));
        ASSERT_NE(popup, nullptr);
        const Replays::CReplayClanMessageData& record = popup->GetReplay();
        EXPECT_EQ(record.m_matchId, "MATCH01");
        EXPECT_EQ(record.m_state, row.state);
        EXPECT_EQ(record.m_map, "park");
        EXPECT_EQ(record.m_gameMode, "Assault");
        EXPECT_EQ(record.m_rulesIcon, "rulesIcon_Fast");
        EXPECT_EQ(record.m_tournamentId, "T-7");
        EXPECT_EQ(record.m_nameP1, "Host");
        EXPECT_EQ(record.m_nameP2, "Guest");
        EXPECT_EQ(record.m_loadoutP1, (std::vector<std::string>{"DartRazevi", "Boomerang"}));
        EXPECT_EQ(record.m_handP2, (std::vector<int32_t>{4, 9}));
    }
    Replays::Settings::ResetToDefaults();
}

TEST_F(SpectatorHudScreenTest, TheClanChatChosenInTheSharePopupLeavesForTheMenuWhichGetsTheEventAgain)
{
    Replays::Settings::bSharingToCopyEnabled = true;
    CSpectatorHudScreen* hud = Watch();
    Replays::Settings::ResetToDefaults();
    ASSERT_NE(hud, nullptr);
    CEventRecorder<COpenClanChatEvent> opened{&world.events};
    COpenClanChatEvent open;
    world.events.SendEvent(open);
    EXPECT_EQ(hud->GetNextScreen(), "MainMenuScreen");
    world.events.ProcessQueue();
    EXPECT_EQ(opened.seen.size(), 2u) << "the popup's own and the one queued for the menu";
}
