// The in-game screen around its match: the skins and decals the players bring, the game id, the
// boosts counted for the bank, the loading screen's waiting caption, the window minimised or
// closed in a live match, the countdown after a reconnect, the match's analytics and its sounds.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Data/BankData.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/Waves/QuibWave.h"
#include "Game/Settings/AnalyticsSettings.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BlankScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "tests/Support/AnalyticsRecorder.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Game/Audio/FakeAudio.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"
#include "tests/Game/Objects/Replays/RecordingBytes.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"

namespace
{
// A skin list read from JSON records, as the game reads the skin folders.
class CLifecycleSkinList : public CProjectileSkinDataList
{
public:
    explicit CLifecycleSkinList(const nlohmann::json& records) { RebuildCache(records.get<JSONArray>(), true); }
};

SGameScreenPacket LifecyclePacket()
{
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.networked = true;
    packet.privateMatch = false;
    packet.matchData.matchId = "match-9";
    return packet;
}

class GameScreenLifecycle : public ::testing::Test
{
protected:
    GameScreenLifecycle()
    {
        CGameScreen::ResetGameIdCounter();
        world.bag.m_pNetworkQueue = &queue;
        root.CopyFrom(world.bag);
    }
    ~GameScreenLifecycle() override
    {
        CloseRoot();
        delete world.screen;
        world.screen = nullptr;
        world.bag.m_pNetworkQueue = nullptr;
        world.bag.m_pProjectileSkins = nullptr;
        world.bag.m_pBankData = nullptr;
    }

    // The match under a screen root, as the loading screen leaves it; the root owns it.
    CGameScreen* OpenUnderRoot(const SGameScreenPacket& packet)
    {
        CGameScreen* screen = world.Open(packet);
        world.screen = nullptr;
        if (screen != nullptr)
            root.Load(screen, nullptr, 0.0f, {});
        return screen;
    }
    void CloseRoot()
    {
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
    // Something waiting to go to the opponent: a disconnection with cleared queues drops it.
    void QueueMessage()
    {
        queue.Send(LegacyNet::CPlayerDefeatedMessage(LegacyNet::CPlayerDefeatedMessage::eDefeated, false));
    }

    CAnalyticsRecorder analytics{"match-test", {AnalyticsEventGroups::Gameplay}};
    CGameScreenWorld world;
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    CBaseScreen root{"Root"};
};
} // namespace

TEST_F(GameScreenLifecycle, EachSideWearsItsPlayersDecalAndSkinUntilTheMatchIsOver)
{
    CLifecycleSkinList skins(nlohmann::json::array(
        {{{"ID", "Gilded"},
          {"DisplayName", "Gilded"},
          {"ProjectileMap", {{"tack", {{"Prefix", "gilded_"}, {"Name", "tack"}, {"Location", "InGame"}}}}}},
         {{"ID", "Steel"},
          {"DisplayName", "Steel"},
          {"ProjectileMap", {{"dart", {{"Prefix", "steel_"}, {"Name", "dart"}, {"Location", "InGame"}}}}}}}));
    world.bag.m_pProjectileSkins = &skins;
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.players[0].decal = "decal_star";
    packet.players[0].projectileSkin = "Gilded";
    packet.players[0].skinParts = {"Steel"};
    packet.players[1].decal = "decal_skull";
    CGameScreen* screen = world.Open(packet);
    ASSERT_NE(screen, nullptr);

    // The decals: a side's own quibs wear its player's, the ones sent to it the other's.
    const CQuibManager* own = screen->GetSidePointers(0)->m_pQuibManager;
    const CQuibManager* other = screen->GetSidePointers(1)->m_pQuibManager;
    EXPECT_EQ(own->m_OwnDecal, "decal_star");
    EXPECT_EQ(own->m_OpponentDecal, "decal_skull");
    EXPECT_EQ(other->m_OwnDecal, "decal_skull");
    EXPECT_EQ(other->m_OpponentDecal, "decal_star");

    // The skin with its part on the local side's weapons; the opponent brought none.
    const SProjectileSkinInfo* worn = world.weapons.m_pActiveSkin;
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->projectileMap.at("tack").prefix, "gilded_");
    EXPECT_EQ(worn->projectileMap.at("dart").prefix, "steel_");
    EXPECT_EQ(screen->GetSidePointers(1)->m_pWeaponFactory->m_pActiveSkin, nullptr);

    screen->Uninit();
    EXPECT_EQ(world.weapons.m_pActiveSkin, nullptr) << "the menus see the plain projectiles again";
}

TEST_F(GameScreenLifecycle, GameIdsCountOnFromTheProfilesCounter)
{
    world.profile.LatestGameID = 41;
    CGameScreen* first = world.Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameId(), 42u);
    CGameScreen* second = world.Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetGameId(), 43u);
    EXPECT_EQ(world.profile.LatestGameID, 43u) << "the profile saves the counter for the next run";
}

// A restart is a new process: its own counter starts again, so only the saved profile carries the
// count from one run to the next.
TEST_F(GameScreenLifecycle, GameIdsKeepCountingAcrossARestartFromTheSavedProfile)
{
    CProfileTestWorld files;
    std::unique_ptr<CPlayerProfileV1> firstRun = files.MakeProfile();
    world.bag.m_pPlayerProfile = firstRun.get();
    for (const uint64_t expected : {1u, 2u})
    {
        CGameScreen* match = world.Open(CGameScreenWorld::OfflinePacket());
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(match->GetGameId(), expected) << "the first run's matches";
    }
    delete world.screen;
    world.screen = nullptr;
    ASSERT_TRUE(firstRun->Save(files.m_pFileIO.get(), nullptr));

    // The next run loads the file into a fresh record, as the program does at start-up.
    CGameScreen::ResetGameIdCounter();
    std::unique_ptr<CPlayerProfileV1> nextRun = files.MakeProfile();
    ASSERT_TRUE(nextRun->Load(files.m_pFileIO.get(), true)) << "the saved profile did not load";
    nextRun->Apply();
    world.bag.m_pPlayerProfile = nextRun.get();
    CGameScreen* match = world.Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetGameId(), 3u) << "the next run's first match";
    delete world.screen;
    world.screen = nullptr;
    world.bag.m_pPlayerProfile = &world.profile;
}

TEST_F(GameScreenLifecycle, TwoTowerBoostsAndOneQuibBoostReachTheBankAsTwoAndOne)
{
    CBankData bank(false);
    world.bag.m_pBankData = &bank;
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);

    screen->ActivateTowerBoost(0, 0, false);
    screen->ActivateTowerBoost(0, 0, false);
    screen->ActivateQuibBoost(0);
    EXPECT_EQ(screen->GetTowerBoostsFired(), 2u);
    EXPECT_EQ(screen->GetQuibBoostsFired(), 1u);

    screen->SendBankData();
    EXPECT_EQ(bank.GetGlobalValue("BOOSTS_TOWER"), 2);
    EXPECT_EQ(bank.GetGlobalValue("BOOSTS_QUIB"), 1);
}

TEST_F(GameScreenLifecycle, TheBanksOnlineDataIsAskedForAtTheSecondFourthNinthAndEleventhRoundsOnly)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    // From the match's first round, whichever round its modes start on.
    screen->GetSidePointers(0)->m_pRoundManager->SetCurrentRound(0);
    std::vector<int> asked;
    for (int i = 0; i < 12; ++i)
    {
        // A fresh bank each round tells which round asked.
        CBankData bank(false);
        world.bag.m_pBankData = &bank;
        screen->StartRound();
        if (bank.IsOnlineDataRequested())
            asked.push_back(static_cast<int>(world.Profile(0)->m_CurrentRound));
        world.bag.m_pBankData = nullptr;
    }
    ASSERT_EQ(world.Profile(0)->m_CurrentRound, 12);
    EXPECT_EQ(asked, (std::vector<int>{2, 4, 9, 11}));
}

TEST_F(GameScreenLifecycle, WaitingForTheOpponentShowsTheLoadingScreensWaitingCaption)
{
    auto* loading = new CTransitionScreen(nullptr);
    root.Load(loading, nullptr, -20.0f, {});
    ASSERT_FALSE(loading->IsWaitingText());
    CGameScreen* screen = OpenUnderRoot(LifecyclePacket());
    ASSERT_NE(screen, nullptr);

    screen->IsReady();
    EXPECT_TRUE(loading->IsWaitingText());
}

TEST_F(GameScreenLifecycle, MinimisingALiveMatchDisconnectsTheLocalPlayer)
{
    struct SCase
    {
        const char* what;
        bool networked;
        bool opponentLoaded;
        bool disconnects;
        bool forcedLoss;
    };
    const SCase cases[] = {
        {"before the opponent has loaded", true, false, true, true},
        {"in a running match", true, true, true, false},
        {"with no live opponent", false, false, false, false},
    };
    for (const SCase& row : cases)
    {
        world.helper.Reset();
        SGameScreenPacket packet = LifecyclePacket();
        packet.networked = row.networked;
        CGameScreen* screen = OpenUnderRoot(packet);
        ASSERT_NE(screen, nullptr) << row.what;
        if (row.opponentLoaded)
            screen->HandleLoaded(1, SOpponentLoaded());
        QueueMessage();

        screen->ApplicationWillResignActive();

        EXPECT_EQ(!world.helper.IsConnected(0), row.disconnects) << row.what;
        EXPECT_EQ(world.helper.m_bForceLoss, row.forcedLoss) << row.what;
        EXPECT_EQ(queue.PendingSendMessageCount() == 0, row.disconnects) << row.what;
        EXPECT_EQ(screen->IsGamePaused(), row.disconnects) << "the match waits behind the disconnect popup";
        if (row.disconnects)
        {
            EXPECT_EQ(world.tracker.GetOutcome(), row.forcedLoss ? "Force Loss" : "Reconnecting") << row.what;
        }
        queue.Clear();
        CloseRoot();
    }
}

TEST_F(GameScreenLifecycle, ClosingTheProgramInALiveMatchLosesItAsADisconnection)
{
    CGameScreen* screen = OpenUnderRoot(LifecyclePacket());
    ASSERT_NE(screen, nullptr);
    QueueMessage();

    screen->ApplicationWillTerminate();

    EXPECT_EQ(queue.PendingSendMessageCount(), 0u);
    EXPECT_TRUE(screen->IsFinalised());
    EXPECT_FALSE(screen->HasWon());
    ASSERT_EQ(screen->GetPopupQueue().GetSize(), 1u);
    const auto* lost = dynamic_cast<const CLostGameEvent*>(screen->GetPopupQueue().Top());
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->m_Reason, CLostGameEvent::Disconnected);

    // Once the match is over, closing changes nothing more.
    screen->ApplicationWillTerminate();
    EXPECT_EQ(screen->GetPopupQueue().GetSize(), 1u);
}

TEST_F(GameScreenLifecycle, AReconnectShowsTheHudsCountdownAndBlocksTheHudUntilTheMatchResumes)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    auto* hud = screen->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    ASSERT_NE(hud, nullptr);
    world.Frames(2);
    screen->OnDisconnect(1);
    ASSERT_TRUE(screen->IsGamePaused());

    SDisconnectHostResume resume;
    resume.time = 3.0;
    screen->HandleDisconnectHostResume(1, resume);

    ASSERT_NE(hud->GetCountdownText(), nullptr);
    EXPECT_TRUE(hud->GetCountdownText()->m_bVisible);
    EXPECT_EQ(hud->GetCountdownText()->GetText(), "3");
    EXPECT_NE(hud->GetScreenRecursive<CBlankScreen>("BlankScreen"), nullptr) << "the HUD takes no input meanwhile";

    // The countdown runs out: the match resumes and the HUD answers again.
    world.Frames(4 * 60);
    EXPECT_FALSE(screen->IsGamePaused());
    EXPECT_LT(screen->GetResumeCountdown(), 0.0f);
    hud->Process(SGameTime());
    EXPECT_EQ(hud->GetCountdownText()->GetText(), "0");
    hud->Process(SGameTime());
    EXPECT_FALSE(hud->GetCountdownText()->m_bVisible);
    SGameTime frame;
    frame.fDeltaTime = 1.0f / 60.0f;
    for (int pass = 0; pass < 3 && hud->GetScreenRecursive("BlankScreen") != nullptr; ++pass)
    {
        hud->_ProcessVector(frame);
        hud->_Cleanup();
    }
    EXPECT_EQ(hud->GetScreenRecursive("BlankScreen"), nullptr);
}

TEST_F(GameScreenLifecycle, APlayedMatchReportsItsStartItsPowersItsRoundsAndItsDrops)
{
    Analytics::Settings::ResetToDefaults();
    SGameScreenPacket packet = LifecyclePacket();
    packet.players[1].stats.BRID = "opponent-id";
    CCaptureLog log;
    CGameScreen* screen = world.Open(packet);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(log.HasLineContaining("StartGame. Map:park | Towers:RodoDiridi, ")) << "the start is not logged";
    EXPECT_TRUE(log.HasLineContaining(", BombTower, none | Ruleset: ")) << "the start's towers are not logged";

    const auto start = analytics.Named("startGame");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].pairs.at("game_id"), std::to_string(screen->GetGameId()));
    EXPECT_EQ(start[0].pairs.at("game_type"), "Assault");
    EXPECT_EQ(start[0].pairs.at("map_name"), "park");
    EXPECT_EQ(start[0].pairs.at("tower_one"), "RodoDiridi");
    EXPECT_EQ(start[0].pairs.at("tower_three"), "BombTower");
    EXPECT_EQ(start[0].pairs.at("tower_random"), "none");
    EXPECT_EQ(start[0].pairs.at("opponent"), "opponent-id");
    EXPECT_EQ(start[0].pairs.at("match_id"), "match-9");
    EXPECT_EQ(start[0].destinations, 2u);
    const auto powers = analytics.Named("powerLoadout");
    ASSERT_EQ(powers.size(), 1u);
    EXPECT_EQ(powers[0].pairs.at("powers"), "TrackPower_RedHotSpikes,TowerPower_Boost,QuibPower_Boost");
    EXPECT_EQ(powers[0].pairs.at("tower_power"), "TowerPower_Boost");
    EXPECT_EQ(powers[0].pairs.at("sabotage_power"), "NONE");
    EXPECT_TRUE(analytics.Named("highTierPlay").empty());
    EXPECT_TRUE(analytics.Named("tournamentPlay").empty());

    screen->StartRound();
    const auto rounds = analytics.Named("roundStarted");
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].pairs.at("round"), std::to_string(world.Profile(0)->m_CurrentRound));
    EXPECT_EQ(rounds[0].pairs.at("game_mode"), "Assault");
    EXPECT_EQ(rounds[0].pairs.at("private_match"), "0");
    EXPECT_EQ(rounds[0].destinations, 2u);

    world.helper.Reset();
    screen->OnDisconnect(0);
    screen->OnDisconnect(0);
    EXPECT_EQ(analytics.Named("disconnectedGame").size(), 1u) << "a drop already counted is not reported again";
}

TEST_F(GameScreenLifecycle, AWaveSentBeforeItsKindUnlocksIsReportedOnceByItsQuibName)
{
    CGameScreen* screen = world.Open(LifecyclePacket());
    ASSERT_NE(screen, nullptr);
    // The strongest send set the factory knows unlocks latest: sent in round 1 it is early.
    const SQuibSetInfo* late = nullptr;
    for (uint32_t bit = 0; bit < 26; ++bit)
    {
        if (world.quibSets.FlagToString(0, 1u << bit).empty())
            continue;
        const SQuibSetInfo* set = world.quibSets.GetQuibSetInfo(1u << bit);
        if (set != nullptr && set->Type == (1u << bit) && (late == nullptr || set->UnlockRound > late->UnlockRound))
            late = set;
    }
    ASSERT_NE(late, nullptr);
    ASSERT_GT(late->UnlockRound, 3u);
    world.Profile(0)->m_CurrentRound = 1;
    SOpponentSentQuibWave wave;
    wave.setType = late->Type;
    wave.waveId = 1;
    screen->HandleSentQuibWave(1, wave);
    wave.waveId = 2;
    screen->HandleSentQuibWave(1, wave);

    const auto reported = analytics.Named("receivedQuibWave");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].pairs.at("type"), world.quibs.FlagToString(CQuibFactory::eCategory_QuibType, late->QuibType));
    EXPECT_EQ(reported[0].pairs.at("count"), std::to_string(late->Quantity));
    EXPECT_EQ(reported[0].pairs.at("current_round"), "1");
    EXPECT_EQ(reported[0].pairs.at("quib_round_reducers"), "0");
    EXPECT_EQ(reported[0].destinations, 2u);

    // The sender takes its first wave back: the side it was sent to drops that one only.
    const CRoundManager* target = screen->GetSidePointers(0)->m_pRoundManager;
    const size_t queued = target->GetSendQueue().size();
    ASSERT_GE(queued, 2u);
    SOpponentRemovedQuibWave removed;
    removed.waveId = 1;
    screen->HandleRemovedQuibWave(1, removed);
    ASSERT_EQ(target->GetSendQueue().size(), queued - 1);
    for (const auto& left : target->GetSendQueue())
        EXPECT_NE(left->GetId(), 1u);
}

TEST_F(GameScreenLifecycle, AMatchPlaysOnItsOwnSoundsAndLeavesTheMenusSoundsBehindIt)
{
    // The application's sound effects, over a player that loads nothing from disk.
    CFakeSoundPlayer sounds;
    world.bag.m_pSoundManager = &sounds;
    struct SForget
    {
        CGameScreenWorld& world;
        ~SForget()
        {
            CApp::m_gameTime = SGameTime();
            C_GameSFXManager::DestroyInstance();
            world.bag.m_pSoundManager = nullptr;
        }
    } forget{world};
    C_GameSFXManager::DestroyInstance();
    C_GameSFXManager* effects = C_GameSFXManager::Instance();
    effects->SetGamePointers(&world.bag);
    effects->SetSFXEnabled(true);
    effects->PreLoadAll(SFX_FILE_MENU, true);
    ASSERT_TRUE(effects->GetEffects().size() <= SFX_NEW_ROUND || !effects->GetEffects()[SFX_NEW_ROUND].initialised);
    CApp::m_gameTime.dTotalTime = 100.0;

    CGameScreen* screen = OpenUnderRoot(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    ASSERT_GT(effects->GetEffects().size(), static_cast<size_t>(SFX_NEW_ROUND));
    const C_GameSFXManager::sSFXType& round = effects->GetEffects()[SFX_NEW_ROUND];
    ASSERT_TRUE(round.initialised) << "the match's table is loaded with the match";
    ASSERT_FALSE(round.variants.empty());
    ASSERT_NE(round.variants[0], nullptr);
    const unsigned roundSound = round.variants[0]->sourceId;

    screen->StartRound();
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), roundSound), 1) << "a round starts with its sound";

    // Leaving gives the menu its sounds back and drops the match's.
    UnloadFromRoot(root, screen);
    ASSERT_EQ(root.GetScreenRecursive("GameScreen"), nullptr);
    EXPECT_FALSE(effects->GetEffects()[SFX_NEW_ROUND].initialised);
    EXPECT_TRUE(effects->GetEffects()[SFX_PLAYER_FOUND].initialised);
}

TEST_F(GameScreenLifecycle, AMatchAtTheTopOfTheLadderOrInATournamentIsCountedApart)
{
    CRoomDataList rooms;
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Summit", "gameMode": "Assault", "roomTypes": ["Extreme"]},
        {"name": "Lair", "gameMode": "Assault", "roomTypes": ["Boss"]},
        {"name": "Meadow", "gameMode": "Assault"}])"),
                       true);
    world.bag.m_pRoomDataList = &rooms;
    struct SCase
    {
        const char* room;
        bool privateMatch;
        const char* tournament;
        size_t highTier;
        size_t tournamentPlay;
    };
    const SCase cases[] = {
        {"Summit", false, "", 1, 0}, {"Lair", false, "", 1, 0},        {"Summit", true, "", 0, 0},
        {"Meadow", false, "", 0, 0}, {"Summit", false, "cup-1", 0, 1}, {"Meadow", true, "cup-1", 0, 1},
    };
    for (const SCase& row : cases)
    {
        analytics.events.clear();
        SGameScreenPacket packet = LifecyclePacket();
        packet.roomName = row.room;
        packet.privateMatch = row.privateMatch;
        packet.tournament.id = row.tournament;
        ASSERT_NE(world.Open(packet), nullptr);
        const std::string label = std::string(row.room) + (row.privateMatch ? " private" : "") + " " + row.tournament;
        const auto high = analytics.Named("highTierPlay");
        const auto cup = analytics.Named("tournamentPlay");
        EXPECT_EQ(high.size(), row.highTier) << label;
        EXPECT_EQ(cup.size(), row.tournamentPlay) << label;
        for (const auto& sent : high)
        {
            EXPECT_TRUE(sent.pairs.empty()) << label;
            EXPECT_EQ(sent.destinations, 16u) << label;
        }
        for (const auto& sent : cup)
        {
            EXPECT_TRUE(sent.pairs.empty()) << label;
            EXPECT_EQ(sent.destinations, 16u) << label;
        }
    }
    delete world.screen;
    world.screen = nullptr;
    world.bag.m_pRoomDataList = nullptr;
}

TEST_F(GameScreenLifecycle, ALiveMatchChecksItsTimingOnceAtEachRoundTheSettingsName)
{
    Analytics::Settings::ResetToDefaults();
    Analytics::Settings::vTimeCheckRounds = {2, 4};
    struct SReset
    {
        ~SReset() { Analytics::Settings::ResetToDefaults(); }
    } reset;
    CGameScreen* screen = world.Open(LifecyclePacket());
    ASSERT_NE(screen, nullptr);
    world.Frames(120);
    const double now = world.Profile(0)->m_TimePlayed;
    const auto tickAt = [&](int round, uint32_t opponentRound)
    {
        world.Profile(0)->m_CurrentRound = round;
        screen->HandleGameNetTick(1, LegacyNet::CGameNetTickMessage(now, 0, 1.0f, opponentRound, 50.0, 25.0));
    };

    tickAt(1, 1);
    EXPECT_TRUE(analytics.Named("roundTimeCheck").empty()) << "round 1 is not named";
    tickAt(2, 1);
    tickAt(2, 2);
    tickAt(3, 3);
    auto checks = analytics.Named("roundTimeCheck");
    ASSERT_EQ(checks.size(), 1u) << "each named round is checked once";
    EXPECT_EQ(checks[0].pairs.at("myRound"), "2");
    EXPECT_EQ(checks[0].pairs.at("opponentRound"), "1");
    EXPECT_EQ(checks[0].pairs.at("myGameTime"), std::to_string(static_cast<long long>(world.Profile(0)->m_TimePlayed)));
    EXPECT_EQ(checks[0].pairs.at("opponentGameTime"), std::to_string(static_cast<long long>(now)));
    EXPECT_EQ(checks[0].pairs.count("start_game_timestamp"), 1u);
    EXPECT_EQ(checks[0].pairs.count("start_game_server"), 1u);
    EXPECT_EQ(checks[0].pairs.count("game_duration"), 1u);
    EXPECT_EQ(checks[0].destinations, 2u);

    tickAt(4, 4);
    checks = analytics.Named("roundTimeCheck");
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1].pairs.at("myRound"), "4");
}

TEST_F(GameScreenLifecycle, TheMusicGoesQuietWhileTheMatchIsPausedAndComesBackOnResuming)
{
    struct SForget
    {
        ~SForget() { C_GameMusicManager::DestroyInstance(); }
    } forget;
    C_GameMusicManager::DestroyInstance();
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    C_GameMusicManager* music = C_GameMusicManager::Instance();
    EXPECT_FLOAT_EQ(music->m_fBaseLevel, 1.0f);
    screen->PauseGame(false);
    EXPECT_TRUE(screen->IsGamePaused());
    EXPECT_FLOAT_EQ(music->m_fBaseLevel, 0.25f);
    screen->ResumeGame();
    EXPECT_FALSE(screen->IsGamePaused());
    EXPECT_FLOAT_EQ(music->m_fBaseLevel, 1.0f);
}

TEST_F(GameScreenLifecycle, ASpectatorOfALiveMatchWhoseConnectionDropsIsPausedAndToldOnce)
{
    struct SCase
    {
        const char* what;
        int mode;
        bool told;
    };
    const SCase cases[] = {{"live", Replays::CSpectateClient::eSpectateMode_Live, true},
                           {"replay", Replays::CSpectateClient::eSpectateMode_Replay, false}};
    for (const SCase& row : cases)
    {
        std::vector<SRecordedMessage> records = RecordedPreGame(0, 10.0, "host", "park");
        for (SRecordedMessage& record : RecordedPreGame(1, 10.0, "guest", "park"))
            records.push_back(std::move(record));
        auto clients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
        (*clients)[1].SetPlayerID(1);
        for (Replays::CSpectateClient& client : *clients)
            client.SetSpectateMode(row.mode);
        auto replay = std::make_shared<Replays::CReplay>();
        replay->bytes = WriteRecording(records);
        ASSERT_TRUE(Replays::CSpectateClient::DigestReplay(clients, replay)) << row.what;
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(CGameScreen::kNoLocalSide);
        packet.spectateClients = clients;
        CGameScreen* screen = world.Open(packet);
        ASSERT_NE(screen, nullptr) << row.what;
        ASSERT_TRUE(screen->IsSpectating()) << row.what;
        CBaseScreen* hud = screen->GetScreenRecursive("SpectatorHudScreen");
        ASSERT_NE(hud, nullptr) << row.what;

        screen->OnDisconnect(0);
        screen->OnDisconnect(1);
        auto* alert = hud->GetScreenRecursive<CAlertScreen>("AlertScreen");
        EXPECT_EQ(alert != nullptr, row.told) << row.what;
        EXPECT_EQ(screen->IsGamePaused(), row.told) << row.what;
        if (alert == nullptr)
            continue;
        ASSERT_NE(alert->GetTitleText(), nullptr);
        EXPECT_FALSE(alert->GetTitleText()->GetText().empty()) << row.what;
        size_t alerts = 0;
        for (const CBaseScreen* child : hud->GetChildren())
            alerts += child->GetName() == "AlertScreen" ? 1 : 0;
        EXPECT_EQ(alerts, 1u) << "the second drop tells nothing more";
    }
}

TEST_F(GameScreenLifecycle, APausedMatchPaysNoIncomeUntilItResumes)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    world.Frames(1); // the start
    screen->PauseGame(false);
    ASSERT_TRUE(screen->IsGamePaused());
    const double paused = world.Profile(0)->GetMoney();
    world.Frames(60 * 20); // past three income intervals
    EXPECT_EQ(world.Profile(0)->GetMoney(), paused) << "income was paid while a tip stopped the clock";
    screen->ResumeGame();
    world.Frames(60 * 8);
    EXPECT_GT(world.Profile(0)->GetMoney(), paused) << "a resumed match earns again";
}
