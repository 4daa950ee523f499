// The in-game screen and recorded or watched streams: a challenge played against a recorded ghost
// to its end, and the pace a watched match is played at to stay behind its live streams.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Events/SpectatorCatchUpEvents.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Objects/Game/GhostGameController.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Game/Objects/Replays/RecordingBytes.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using SPaceIn = CGameScreen::SSpectatePace;
using SPaceOut = CGameScreen::SSpectateStep;

constexpr float kStreamFrame = 1.0f / 60.0f;

// Two replaying clients read from the records; both must come out ready.
Replays::tSharedSpectateClients DigestForScreen(const std::vector<SRecordedMessage>& records, int mode)
{
    auto clients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    (*clients)[1].SetPlayerID(1);
    for (Replays::CSpectateClient& client : *clients)
        client.SetSpectateMode(mode);
    auto replay = std::make_shared<Replays::CReplay>();
    replay->bytes = WriteRecording(records);
    EXPECT_TRUE(Replays::CSpectateClient::DigestReplay(clients, replay));
    return clients;
}

// Both players on "park", ready at 10 s on the recording's clock.
std::vector<SRecordedMessage> PreGameOfBoth()
{
    std::vector<SRecordedMessage> records = RecordedPreGame(0, 10.0, "host", "park");
    for (SRecordedMessage& record : RecordedPreGame(1, 10.0, "recorded-guest", "park"))
        records.push_back(std::move(record));
    return records;
}

SMatchMetadata AssaultMetadata()
{
    SMatchMetadata metadata;
    metadata.modeName = "Assault";
    metadata.ruleSet = "Default";
    metadata.playerTowers = {{{"RodoDiridi", "TackTower", "BombTower"}, {"RodoDiridi", "TackTower", "BombTower"}}};
    metadata.playerPowers = {{{"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost"}, {}}};
    return metadata;
}

class GameScreenStreams : public ::testing::Test
{
protected:
    GameScreenStreams() { CGameScreen::ResetGameIdCounter(); }
    CGameScreenWorld world;
};
} // namespace

TEST(GameScreenStreamRules, TheCatchUpRulePacesAWatchedMatchBehindItsStreams)
{
    struct SCase
    {
        const char* name;
        SPaceIn in;
        float speed;
        float advance;
        bool jump;
        bool catchingUp;
        bool sendCatchingUp;
        bool sendCaughtUp;
    };
    const auto pace = [](float playback, float latest, float frame)
    {
        SPaceIn in;
        in.playbackTime = playback;
        in.latest = latest;
        in.frameDelta = frame;
        in.candidateAdvance = frame;
        return in;
    };
    SPaceIn caughtUpFromSlow = pace(0.0f, 5.5f, kStreamFrame);
    caughtUpFromSlow.catchingUp = true;
    SPaceIn disconnect = pace(0.0f, 10.0f, kStreamFrame);
    disconnect.disconnectPending = true;
    disconnect.nextDisconnect = 0.01f;
    SPaceIn endedAndGone = pace(10.0f, 45.0f, kStreamFrame);
    endedAndGone.gameEndKnown = true;
    endedAndGone.gameEndTime = 40.0f;
    endedAndGone.bothConnected = false;
    SPaceIn endedFarBehind = pace(10.0f, 80.0f, kStreamFrame);
    endedFarBehind.gameEndKnown = true;
    endedFarBehind.gameEndTime = 78.0f;
    SPaceIn awayWithResume = pace(3.0f, 20.0f, kStreamFrame);
    awayWithResume.bothConnected = false;
    awayWithResume.resumePending = true;
    awayWithResume.nextResume = 12.0f;
    SPaceIn awayNothingPending = pace(3.0f, 20.0f, kStreamFrame);
    awayNothingPending.bothConnected = false;

    const SCase cases[] = {
        // The streams only 3 s ahead: the target is 5 s behind the newest message, so it waits.
        {"streams 3 s ahead", pace(0.0f, 3.0f, kStreamFrame), 0.0f, 0.0f, false, true, true, false},
        {"on pace", pace(0.0f, 6.5f, kStreamFrame), 1.0f, kStreamFrame, false, false, false, false},
        {"far behind: full speed, one frame's most", pace(0.0f, 20.0f, kStreamFrame), 20.0f, 0.25f, false, true, true,
         false},
        {"close: slows with the lead and has caught up", caughtUpFromSlow, 0.5f, 0.5f * kStreamFrame, false, false,
         false, true},
        {"a long frame takes half of what is left", pace(0.0f, 6.2f, 2.0f), 0.3f, 0.25f, false, false, false, false},
        {"a disconnect ahead is landed on exactly", disconnect, 0.6f, 0.01f, false, false, false, false},
        {"ended with a player gone: straight to the end", endedAndGone, 0.0f, 0.0f, true, false, false, false},
        {"ended, far behind the last message", endedFarBehind, 20.0f, 0.25f, false, true, true, false},
        {"a player away, the resume ahead", awayWithResume, 20.0f, 0.25f, false, true, true, false},
        {"a player away, nothing ahead", awayNothingPending, 0.5f, 0.5f * kStreamFrame, false, false, false, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        const SPaceOut step = CGameScreen::PaceSpectating(row.in);
        EXPECT_NEAR(step.speed, row.speed, 1e-4);
        EXPECT_NEAR(step.advance, row.advance, 1e-5);
        EXPECT_EQ(step.jumpToGameEnd, row.jump);
        EXPECT_EQ(step.catchingUp, row.catchingUp);
        EXPECT_EQ(step.sendCatchingUp, row.sendCatchingUp);
        EXPECT_EQ(step.sendCaughtUp, row.sendCaughtUp);
    }
}

TEST_F(GameScreenStreams, AWatchedLiveMatchOnlyThreeSecondsBehindItsStreamsWaitsAndSaysItIsCatchingUp)
{
    std::vector<SRecordedMessage> records = PreGameOfBoth();
    records.push_back({13.0, 0, LegacyNet::CGameNetTickMessage(3.0, 20, 1.0f, 1, 650.0, 250.0)});
    records.push_back({13.0, 1, LegacyNet::CGameNetTickMessage(3.0, 20, 1.0f, 1, 650.0, 250.0)});
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(CGameScreen::kNoLocalSide);
    packet.spectateClients = DigestForScreen(records, Replays::CSpectateClient::eSpectateMode_Live);
    CGameScreen* screen = world.Open(packet);
    ASSERT_NE(screen, nullptr);
    CEventRecorder<CSpectatorCatchingUpEvent> catching(&world.events);

    world.Frames(120);
    EXPECT_TRUE(screen->HasStarted());
    EXPECT_FLOAT_EQ(screen->GetPlaybackTime(), 0.0f);
    EXPECT_FLOAT_EQ(screen->GetPlaybackSpeed(), 0.0f);
    EXPECT_TRUE(screen->IsCatchingUp());
    EXPECT_EQ(catching.seen.size(), 1u) << "told once, not every frame";
    EXPECT_DOUBLE_EQ(world.Profile(0)->m_TimePlayed, 0.0) << "nothing is played ahead of the streams";
}

TEST_F(GameScreenStreams, ARecordingIsPlayedAtTheWatchSpeedWithoutCatchingUp)
{
    // A tick of player 0 at 1.5 s of the recording, reporting a game time the board is behind.
    std::vector<SRecordedMessage> records = PreGameOfBoth();
    records.push_back({11.5, 0, LegacyNet::CGameNetTickMessage(5.0, 20, 1.0f, 1, 650.0, 250.0)});
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(CGameScreen::kNoLocalSide);
    packet.spectateClients = DigestForScreen(records, Replays::CSpectateClient::eSpectateMode_Replay);
    CGameScreen* screen = world.Open(packet);
    ASSERT_NE(screen, nullptr);
    CEventRecorder<CSpectatorCatchingUpEvent> catching(&world.events);
    screen->SetSpectateSpeed(2.0f);

    world.Frames(1); // the start
    world.Frames(60);
    EXPECT_NEAR(screen->GetPlaybackTime(), 2.0f, 1e-3);
    EXPECT_FALSE(screen->IsCatchingUp());
    EXPECT_TRUE(catching.seen.empty());
    // Both boards followed the playback.
    EXPECT_NEAR(world.Profile(0)->m_TimePlayed, 2.0, 2.0 / 60.0);
    EXPECT_NEAR(world.Profile(1)->m_TimePlayed, 2.0, 2.0 / 60.0);
    EXPECT_EQ((*packet.spectateClients)[0].GetPendingCount(), 0u) << "the tick at 1.5 s has played";
}

TEST_F(GameScreenStreams, AGhostPacketPutsThePlayerOnSideZeroAgainstTheRecordedGuest)
{
    const Replays::tSharedSpectateClients clients =
        DigestForScreen(PreGameOfBoth(), Replays::CSpectateClient::eSpectateMode_Replay);
    SMatchMetadata metadata = AssaultMetadata();
    metadata.extraModes = {"NoPowers", ""};
    metadata.playerPowers[0] = {"RecordedHostsOwnPower"};
    world.profile.Name = "Local Hero";
    const SGameScreenPacket packet =
        CGameScreen::BuildGhostPacket("challenge-9", clients, metadata, &world.bag, 14, 150, 1000, 250, true, false);

    EXPECT_EQ(packet.playerIndex, 0);
    EXPECT_FALSE(packet.networked);
    EXPECT_FALSE(packet.privateMatch);
    EXPECT_TRUE(packet.forbiddenAreaOverlay);
    EXPECT_EQ(packet.matchData.matchId, "challenge-9");
    EXPECT_EQ(packet.mapName, "park");
    EXPECT_EQ(packet.gameMode, GM_Assault);
    EXPECT_EQ(packet.gameModeNames,
              (std::vector<std::string>{"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode",
                                        "Modes/NoPowers.mode", "Modes/Ghost.mode"}));
    EXPECT_EQ(packet.challengeTargetRound, 14u);
    EXPECT_EQ(packet.playerStartingLives, 150u);
    EXPECT_EQ(packet.opponentStartingLives, 1000u);
    EXPECT_EQ(packet.challengeReward, 250u);
    EXPECT_TRUE(packet.globalPowerCooldown);
    EXPECT_FALSE(packet.mayStartRoundsEarly);
    EXPECT_EQ(packet.spectateClients, clients);
    EXPECT_EQ(packet.players[1].stats.Name, CGameScreen::kGhostName);
    EXPECT_EQ(packet.players[1].stats.BRID, "recorded-guest");
    EXPECT_EQ(packet.players[1].towers, metadata.playerTowers[1]);
    EXPECT_EQ(packet.players[0].stats.Name, "Local Hero");
    // The player's powers are its own, never the recorded host's.
    for (const std::string& recorded : metadata.playerPowers[0])
        EXPECT_EQ(std::count(packet.players[0].powers.begin(), packet.players[0].powers.end(), recorded), 0)
            << recorded;
    EXPECT_EQ(packet.players[0].powers, CLobbyDataBuilder::SetupPowerLoadouts(&world.bag, nullptr, nullptr).powers);
    EXPECT_EQ(packet.players[0].towers, metadata.playerTowers[0]);
}

TEST_F(GameScreenStreams, AGhostWithoutARecordingReadIntoBothPlayersIsRefused)
{
    auto unread = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    for (const Replays::tSharedSpectateClients& clients : {Replays::tSharedSpectateClients(), unread})
    {
        CCaptureLog log;
        CGameScreen::EnterGhostGame("challenge-9", clients, AssaultMetadata(), &world.bag, 14, 150, 150, 100, true,
                                    false);
        EXPECT_TRUE(log.HasLineContaining("was not read into both players"));
    }
}

TEST_F(GameScreenStreams, AGhostMatchFollowsOnlyTheRecordedActionsAndEndsWithTheRecordedPlayersDefeat)
{
    // The recording: both ready at 10 s; the recorded guest sends a wave at 1 s of the match and
    // its recorded defeat is at 2 s.
    const uint32_t wave = static_cast<uint32_t>(world.quibSets.StringToFlag(0, "BlueGroup1"));
    ASSERT_NE(wave, 0u);
    std::vector<SRecordedMessage> records = PreGameOfBoth();
    SOpponentSentQuibWave sent;
    sent.setType = wave;
    sent.waveId = 77;
    records.push_back({11.0, 1, RecordedGameEvent(sent)});
    const std::unique_ptr<SNetworkEventData> died = CreateNetworkEventPayload(eNET_OpponentDied);
    ASSERT_NE(died, nullptr);
    records.push_back({12.0, 1, RecordedGameEvent(*died)});
    const Replays::tSharedSpectateClients clients =
        DigestForScreen(records, Replays::CSpectateClient::eSpectateMode_Replay);
    ASSERT_TRUE((*clients)[1].GetHasReceivedGameEndMessage()) << "the recording holds the guest's defeat";

    // The challenge: the player with lives to spare, the ghost with one.
    CGameScreen* screen = world.Open(CGameScreen::BuildGhostPacket("challenge-9", clients, AssaultMetadata(),
                                                                   &world.bag, 30, 100000, 1, 100, true, false));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsGhostMatch());
    ASSERT_NE(dynamic_cast<CGhostGameController*>(screen->GetController(1)), nullptr);
    EXPECT_EQ(world.Profile(1)->m_Health, 1);
    CEventRecorder<CWonGameEvent> won(&world.events);
    CEventRecorder<CLostGameEvent> lost(&world.events);
    CEventRecorder<CLostGameEvent> ghostLost(screen->GetSidePointers(1)->m_pEventManager);

    // The recorded wave reaches the player's side after its time, and not before.
    world.Frames(1); // the start
    world.Frames(54);
    EXPECT_TRUE(world.rounds.GetSendQueue().empty());
    world.Frames(12);
    ASSERT_EQ(world.rounds.GetSendQueue().size(), 1u);

    // The recorded defeat is not followed: the ghost plays on with its own life.
    world.Frames(90);
    EXPECT_FALSE(screen->GetSideGame(1)->m_bGameEnded);
    EXPECT_EQ(world.Profile(1)->m_Health, 1);
    EXPECT_TRUE(won.seen.empty());

    // Its own board's escapes end it, as the recorded player ended: the player wins, once.
    for (int second = 0; second < 300 && won.seen.empty(); ++second)
        world.Frames(60);
    ASSERT_EQ(won.seen.size(), 1u);
    EXPECT_EQ(won.seen[0].m_Reason, CWonGameEvent::OpponentLost);
    EXPECT_TRUE(lost.seen.empty());
    EXPECT_EQ(world.Profile(1)->m_Health, 0);
    ASSERT_EQ(ghostLost.seen.size(), 1u);
    EXPECT_EQ(ghostLost.seen[0].m_Reason, CLostGameEvent::OutOfLives);
    EXPECT_TRUE(screen->IsOutcomeSettled());
    EXPECT_TRUE(screen->HasWon());
}

TEST(GameScreenStreamRules, TheServersReplaySettingsPaceTheWatch)
{
    struct SCase
    {
        const char* name;
        nlohmann::json block;
        float latest;
        float speed;
        float advance;
    };
    const SCase cases[] = {
        {"the defaults, far behind", nlohmann::json::object(), 100.0f, 20.0f, 0.25f},
        {"a lower top speed and frame step", {{"max_speed", 2}, {"max_delta_time", 0.1}}, 100.0f, 2.0f, 0.1f},
        {"the default lead keeps a near stream at real time", nlohmann::json::object(), 10.0f, 1.0f, 0.25f},
        {"a shorter lead makes the same stream far", {{"spectate_lead_time", 2}}, 10.0f, 20.0f, 0.25f},
    };
    for (const SCase& row : cases)
    {
        Replays::Settings::ResetToDefaults();
        ASSERT_TRUE(Replays::Settings::ReadFromSKU(row.block, nullptr) || row.block.empty()) << row.name;
        CGameScreen::SSpectatePace pace;
        pace.frameDelta = 0.25f;
        pace.candidateAdvance = 0.25f;
        pace.latest = row.latest;
        const CGameScreen::SSpectateStep step = CGameScreen::PaceSpectating(pace);
        EXPECT_FLOAT_EQ(step.speed, row.speed) << row.name;
        EXPECT_FLOAT_EQ(step.advance, row.advance) << row.name;
    }
    Replays::Settings::ResetToDefaults();
}
