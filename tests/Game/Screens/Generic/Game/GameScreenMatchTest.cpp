// The in-game screen as a match is played on it: the sides each kind of packet builds, the
// fixed steps, the host's rounds, sudden death, the loading handshake, disconnects and what the
// opponent's client reports through the delegate.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Events/SuddenDeathEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/UpdateMatchEvent.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Objects/Game/CommandQueueGameController.h"
#include "Game/Objects/Game/GhostGameController.h"
#include "Game/Objects/Game/NetworkGameController.h"
#include "Game/Objects/Game/PlayerGameController.h"
#include "Game/Objects/Rounds/Round.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Objects/UserInterface/LiveStatsDisplay.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Screens/Generic/Game/InGameBorders.h"
#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"
#include "Game/Screens/Generic/Game/RemoteSideBag.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
enum class eDriver
{
    None,
    Player,
    Network,
    CommandQueue,
    Ghost,
};

eDriver DriverOf(const CGameController* controller)
{
    if (controller == nullptr)
        return eDriver::None;
    if (dynamic_cast<const CCommandQueueGameController*>(controller) != nullptr)
        return eDriver::CommandQueue;
    if (dynamic_cast<const CGhostGameController*>(controller) != nullptr)
        return eDriver::Ghost;
    if (dynamic_cast<const CPlayerGameController*>(controller) != nullptr)
        return eDriver::Player;
    if (dynamic_cast<const CNetworkGameController*>(controller) != nullptr)
        return eDriver::Network;
    return eDriver::None;
}

class GameScreenMatch : public ::testing::Test
{
protected:
    GameScreenMatch() { CGameScreen::ResetGameIdCounter(); }
    CGameScreenWorld world;
};
} // namespace

namespace
{
// Opens the screen with the application's pointers, as loading it under the screen manager hands
// them over, so its assets reach the world's texture manager.
CGameScreen* OpenWithAppPointers(CGameScreenWorld& world, const SGameScreenPacket& packet)
{
    delete world.screen;
    world.screen = dynamic_cast<CGameScreen*>(GetScreenForParadigm("GameScreen", UIParadigm_Tablet, &world.bag));
    if (world.screen == nullptr)
        return nullptr;
    world.screen->CopyFrom(world.bag);
    world.screen->Init(new SGameScreenPacket(packet));
    return world.screen;
}
} // namespace

TEST_F(GameScreenMatch, TheMatchHoldsItsSheetsWhileOpenAndGivesThemBackOnLeaving)
{
    // Every sheet but one the pack has; the missing one is logged and the match is built anyway.
    const std::vector<std::string> sheets = {"park",   "InGame", "in_game_hud",  "upgrade_icons", "in_game_pop_ups",
                                             "towers", "quibs",  "Decals/Skull", "Decals/Star"};
    for (const std::string& sheet : sheets)
        ASSERT_NE(world.textures.AddTexture(sheet, 4, 4), nullptr);

    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.players[0].decal = "Skull";
    packet.players[1].decal = "Star";
    CCaptureLog log;
    CGameScreen* screen = OpenWithAppPointers(world, packet);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->GetSideGame(0), nullptr);
    EXPECT_NE(screen->GetSideGame(1), nullptr);
    EXPECT_TRUE(log.HasLineContaining("\"InGame_Moabs\""));
    // The HUD the match loads holds its own sheet beside the match's, and gives it back when it
    // goes itself.
    const auto hudHolds = [](const std::string& sheet) { return sheet == "in_game_hud" ? 1 : 0; };
    for (const std::string& sheet : sheets)
        EXPECT_EQ(world.textures.GetRefCount(sheet), 1 + hudHolds(sheet)) << sheet;

    screen->Uninit();
    for (const std::string& sheet : sheets)
        EXPECT_EQ(world.textures.GetRefCount(sheet), hudHolds(sheet)) << sheet;
}

TEST_F(GameScreenMatch, ADecalBothPlayersShareIsHeldOnceAndAnEmptyOneIsNotAsked)
{
    ASSERT_NE(world.textures.AddTexture("Decals/Skull", 4, 4), nullptr);
    for (const std::string& second : {std::string("Skull"), std::string()})
    {
        SCOPED_TRACE("second decal \"" + second + "\"");
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.players[0].decal = "Skull";
        packet.players[1].decal = second;
        CCaptureLog log;
        ASSERT_NE(OpenWithAppPointers(world, packet), nullptr);
        EXPECT_EQ(world.textures.GetRefCount("Decals/Skull"), 1);
        EXPECT_FALSE(log.HasLineContaining("\"Decals/\""));
    }
}

TEST_F(GameScreenMatch, EachKindOfPacketBuildsBothSidesWithTheirBagsAndControllers)
{
    auto clients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    struct SCase
    {
        const char* name;
        int localSide;
        JSONObject rules;
        std::array<eDriver, 2> drivers;
        bool ghostRefused;
    };
    const SCase cases[] = {
        {"offline match, local side 0", 0, {}, {eDriver::Player, eDriver::Network}, false},
        {"local side 1: side 1 on the screen's bag", 1, {}, {eDriver::Network, eDriver::Player}, false},
        {"rules naming a controller",
         0,
         {{"Rules", {{"UseGameController", "Scripted"}}}},
         {eDriver::Player, eDriver::CommandQueue},
         false},
        {"rules naming a controller, in a ghost match",
         0,
         {{"Rules", {{"UseGameController", "Scripted"}, {"GhostModeGame", true}}}},
         {eDriver::Player, eDriver::CommandQueue},
         false},
        {"ghost match without replays",
         0,
         {{"Rules", {{"GhostModeGame", true}}}},
         {eDriver::Player, eDriver::None},
         true},
        {"ghost match with its recording",
         0,
         {{"Rules", {{"GhostModeGame", true}}}},
         {eDriver::Player, eDriver::Ghost},
         false},
        {"sandbox", 0, {{"Rules", {{"SandboxGame", 1}}}}, {eDriver::Player, eDriver::Network}, false},
        {"spectating", CGameScreen::kNoLocalSide, {}, {eDriver::Network, eDriver::Network}, false},
    };
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(row.localSide);
        packet.additionalRules = row.rules;
        if (row.localSide == CGameScreen::kNoLocalSide || row.drivers[1] == eDriver::Ghost)
            packet.spectateClients = clients;
        CCaptureLog log;
        CGameScreen* screen = world.Open(packet);
        ASSERT_NE(screen, nullptr) << row.name;

        for (int side = 0; side < 2; ++side)
        {
            CGameSystemPointers* bag = screen->GetSidePointers(side);
            ASSERT_NE(bag, nullptr) << row.name << " side " << side;
            ASSERT_NE(screen->GetSideGame(side), nullptr) << row.name << " side " << side;
            EXPECT_EQ(screen->GetSideGame(side)->GetGameSystemPointers(), bag) << row.name;
            EXPECT_EQ(DriverOf(screen->GetController(side)), row.drivers[side]) << row.name << " side " << side;
            // The sides' start unloads their bags; each still reaches the match it plays in.
            EXPECT_EQ(bag->m_pMatchSides, screen) << row.name << " side " << side;
            if (side == row.localSide)
            {
                EXPECT_EQ(bag, &world.bag) << row.name << ": the local side plays on the screen's bag";
                EXPECT_EQ(screen->GetSideGame(side)->GetSimulationType(), CGame::Local) << row.name;
                continue;
            }
            // A remote side: a bag, event bus and profile of its own, the profile never saved.
            EXPECT_NE(bag, &world.bag) << row.name;
            EXPECT_NE(bag->m_pEventManager, &world.events) << row.name;
            ASSERT_NE(bag->m_pPlayerProfile, nullptr) << row.name;
            EXPECT_NE(bag->m_pPlayerProfile, &world.profile) << row.name;
            EXPECT_EQ(bag->m_pPlayerProfile->GetSaveFileName(), "ProfileFake.save") << row.name;
            EXPECT_FALSE(bag->m_pPlayerProfile->CanSave) << row.name;
            EXPECT_TRUE(bag->m_pTowerManager->IsRemote()) << row.name;
            EXPECT_NE(bag->m_pTowerFactory, &world.towers) << row.name << ": the remote side has its own clone";
            EXPECT_EQ(screen->GetSideGame(side)->GetSimulationType(), CGame::Remote) << row.name;
        }
        EXPECT_EQ(log.HasLineContaining("ghost opponent needs its replay"), row.ghostRefused) << row.name;
        if (row.localSide == CGameScreen::kNoLocalSide)
        {
            // Watching, the screen's bag shows side 0's profile, rules and map.
            EXPECT_EQ(world.bag.m_pGameProfile, screen->GetSidePointers(0)->m_pGameProfile);
            EXPECT_EQ(world.bag.m_pGameRules, screen->GetSidePointers(0)->m_pGameRules);
            EXPECT_EQ(world.bag.m_pMap, screen->GetSidePointers(0)->m_pMap);
            EXPECT_NE(world.bag.m_pMap, nullptr);
        }
    }
}

TEST_F(GameScreenMatch, WhatTheRemoteSideSharedAnswersToTheScreensBagOnceTheMatchHasGone)
{
    // The gifting manager and the disconnect helper outlive every match: a sign-in after one
    // stamps the inbox through the gifting manager's bag.
    CGiftingManager gifting;
    world.bag.m_pGiftingManager = &gifting;
    world.bag.UpdatePointers();
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket(0));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetSidePointers(1), &world.bag) << "no remote side's bag to test";
    world.Frames(3);

    delete world.screen;
    world.screen = nullptr;
    EXPECT_EQ(gifting.m_pGamePointers, &world.bag);
    EXPECT_EQ(world.helper.m_pGamePointers, &world.bag);
    world.bag.m_pGiftingManager = nullptr;
}

TEST_F(GameScreenMatch, ScreensBuiltInARowTakeConsecutiveGameIds)
{
    CGameScreen first(&world.bag);
    CGameScreen second(&world.bag);
    EXPECT_EQ(second.GetGameId(), first.GetGameId() + 1);
}

TEST_F(GameScreenMatch, AMatchStartsWithItsSendSwitchesClearAndItsWaveIdsFromOne)
{
    // A first match sends a wave and leaves the toggles on.
    CGameScreen* first = world.Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(first, nullptr);
    SQuibSetInfo set;
    set.Type = 7;
    set.QuibType = 2048;
    set.Quantity = 8;
    set.Cost = 1.0f;
    world.Profile(0)->SetMoney(100.0);
    ASSERT_TRUE(CQuibSpawningScreen::SendQuibs(set, world.bag, *first->GetSideGame(1), false, false, 1.0f, nullptr));
    ASSERT_EQ(CQuibSpawningScreen::GetNextWaveId(), 2u);
    CQuibSpawningScreen::s_bCamoEnabled = true;
    CQuibSpawningScreen::s_bRegenEnabled = true;

    // The next match numbers its waves from 1 again, with both toggles off.
    world.Open(CGameScreenWorld::OfflinePacket());
    EXPECT_FALSE(CQuibSpawningScreen::s_bCamoEnabled);
    EXPECT_FALSE(CQuibSpawningScreen::s_bRegenEnabled);
    EXPECT_EQ(CQuibSpawningScreen::GetNextWaveId(), 1u);
    EXPECT_EQ(CQuibSpawningScreen::GetNextSelfWaveId(), 1u);
}

TEST_F(GameScreenMatch, AnOfflineMatchStartsAtOnceAndItsFirstRoundAfterTheInitialDelay)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    EXPECT_FALSE(screen->HasStarted());
    EXPECT_TRUE(screen->IsReady()) << "no live opponent to wait for";
    const int start = world.bag.m_pRoundManager->GetCurrentRound();
    world.Frames(1);
    ASSERT_TRUE(screen->HasStarted());
    ASSERT_EQ(screen->GetRoundTimers().size(), 1u);
    const int delay = screen->GetGameRules()->GetInfo().InitialRoundDelay;
    EXPECT_EQ(screen->GetRoundTimers()[0].round, start + 1);

    world.Frames(delay * 60 - 2);
    EXPECT_EQ(world.bag.m_pRoundManager->GetCurrentRound(), start);
    world.Frames(3);
    EXPECT_EQ(world.bag.m_pRoundManager->GetCurrentRound(), start + 1);
    EXPECT_EQ(screen->GetSidePointers(1)->m_pRoundManager->GetCurrentRound(), start + 1) << "both sides play it";
}

TEST_F(GameScreenMatch, AFrameRunsItsScaledStepsUpToSix)
{
    struct SCase
    {
        const char* name;
        float delta;
        float multiplier;
        int steps;
    };
    const SCase cases[] = {
        {"half a second runs six steps and drops the rest", 0.5f, 1.0f, 6},
        {"a frame of two steps", 2.0f / 60.0f, 1.0f, 2},
        {"a multiplier of 2 doubles them", 2.0f / 60.0f, 2.0f, 4},
        {"a multiplier of 2 still runs six at most", 0.1f, 2.0f, 6},
    };
    for (const SCase& row : cases)
    {
        CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
        world.Frames(1); // starts the match
        screen->SetProcessMultiplier(row.multiplier);
        const double before = world.Profile(0)->m_TimePlayed;
        world.Frames(1, row.delta);
        EXPECT_NEAR(world.Profile(0)->m_TimePlayed - before, row.steps / 60.0, 1e-6) << row.name;
        EXPECT_NEAR(world.Profile(1)->m_TimePlayed - before, row.steps / 60.0, 1e-6) << row.name;
    }
}

TEST_F(GameScreenMatch, RoundTimersStartOneRoundAndDiscardRoundsAlreadyReached)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    world.Frames(1);

    // Two announcements of the next round already due: one round starts.
    const int next = world.bag.m_pRoundManager->GetCurrentRound() + 1;
    SHostStartingARound announcement;
    announcement.startTime = -1.0;
    announcement.round = next;
    screen->HandleHostStartingARound(1, announcement);
    screen->HandleHostStartingARound(1, announcement);
    world.Frames(1);
    EXPECT_EQ(world.bag.m_pRoundManager->GetCurrentRound(), next);

    // A timer of a round already reached goes without starting one.
    screen->HandleHostStartingARound(1, announcement);
    world.Frames(1);
    EXPECT_EQ(world.bag.m_pRoundManager->GetCurrentRound(), next);
    for (const CGameScreen::SRoundTimer& timer : screen->GetRoundTimers())
        EXPECT_GT(timer.round, next);
}

TEST_F(GameScreenMatch, AnnouncementInThePastGivesTheSmallestTimer)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket(1));
    SHostStartingARound announcement;
    announcement.startTime = -30.0;
    announcement.round = 4;
    screen->HandleHostStartingARound(0, announcement);
    ASSERT_FALSE(screen->GetRoundTimers().empty());
    EXPECT_FLOAT_EQ(screen->GetRoundTimers().back().delay, 0.0001f);
    EXPECT_EQ(screen->GetRoundTimers().back().round, 4);
}

TEST_F(GameScreenMatch, TheOpponentsRoundMessagesReachTheScreenThroughItsController)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket(1));
    const auto receive = [this](const SNetworkEventData& payload)
    {
        CNetworkEventWriter writer;
        payload.Serialise(writer);
        CNetworkMessage message;
        message.Add("GE");
        message.Add(std::string(writer.GetBytes().begin(), writer.GetBytes().end()));
        const LegacyNet::CGameNetTickMessage tick;
        return NetworkMessageTranslator(&world.events, message, tick);
    };
    SHostStartingARound announcement;
    announcement.startTime = world.Profile(1)->m_TimePlayed + 7.5;
    announcement.round = 42;
    announcement.seed = 99;
    ASSERT_TRUE(receive(announcement));
    ASSERT_FALSE(screen->GetRoundTimers().empty());
    EXPECT_EQ(screen->GetRoundTimers().back().round, 42);
    EXPECT_FLOAT_EQ(screen->GetRoundTimers().back().delay, 7.5f);

    SOpponentRoundLimitHit hit;
    hit.lives = 33;
    ASSERT_TRUE(receive(hit));
    EXPECT_EQ(screen->GetRoundLimitLives(0), 33);
}

TEST_F(GameScreenMatch, AddingATimerKeepsOnlyTheSoonerForARound)
{
    std::vector<CGameScreen::SRoundTimer> timers;
    CGameScreen::AddTimer(timers, {.delay = 5.0f, .elapsed = 0.0f, .round = 2});
    CGameScreen::AddTimer(timers, {.delay = 9.0f, .elapsed = 1.0f, .round = 2}); // 8 s left: later
    CGameScreen::AddTimer(timers, {.delay = 3.0f, .elapsed = 0.0f, .round = 2}); // sooner
    CGameScreen::AddTimer(timers, {.delay = 20.0f, .elapsed = 0.0f, .round = 3});
    ASSERT_EQ(timers.size(), 3u);
    EXPECT_FLOAT_EQ(timers[1].delay, 3.0f);
    EXPECT_EQ(timers[2].round, 3);
}

TEST_F(GameScreenMatch, TheHostAnnouncesTheNextRoundAfterDurationRoundAndTenSeconds)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    world.Frames(1);
    for (int pass = 0; pass < 3; ++pass)
    {
        world.sent.clear();
        screen->StartRound();
        const int round = world.bag.m_pRoundManager->GetCurrentRound();
        const std::vector<SHostStartingARound> sent = world.Sent<SHostStartingARound>();
        ASSERT_EQ(sent.size(), 1u) << "round " << round;
        const CRound* played = world.bag.m_pRoundManager->GetRound();
        const double duration = played != nullptr ? played->GetDuration() : 0.0;
        EXPECT_EQ(sent[0].round, round + 1);
        EXPECT_NEAR(sent[0].startTime - world.Profile(0)->m_TimePlayed, duration + round + 10.0, 1e-4)
            << "round " << round;
        EXPECT_EQ(sent[0].seed, world.bag.m_pRoundFactory->m_Seed);
    }
}

TEST_F(GameScreenMatch, TheGuestsRoundCompleteBringsTheHostsNextRoundToFourSeconds)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    world.Frames(1);
    screen->StartRound();
    screen->StartRound();
    const int round = world.bag.m_pRoundManager->GetCurrentRound();
    world.sent.clear();

    SOpponentRoundComplete complete;
    complete.round = round + 5; // not the opponent side's round: nothing
    screen->HandleRoundComplete(1, complete);
    EXPECT_TRUE(world.Sent<SHostStartingARound>().empty());

    complete.round = round;
    screen->HandleRoundComplete(1, complete);
    const std::vector<SHostStartingARound> sent = world.Sent<SHostStartingARound>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].round, round + 1);
    EXPECT_NEAR(sent[0].startTime - world.Profile(0)->m_TimePlayed, 4.0, 1e-6);
}

TEST_F(GameScreenMatch, ReSeedingGivesTowersTheMinimalStandardSequenceAcrossBothSides)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    std::vector<CBaseTower*> placed;
    for (const int side : {0, 0, 1})
    {
        CGameSystemPointers* bag = screen->GetSidePointers(side);
        CBaseTower* tower = bag->m_pTowerFactory->Construct("RodoDiridi.tower");
        ASSERT_NE(tower, nullptr);
        tower->SetGameSystemPointers(bag);
        bag->m_pTowerManager->Add(tower);
        placed.push_back(tower);
    }
    screen->ReSeedTowers(0);
    EXPECT_EQ(placed[0]->m_RandomSeed, 16807u);
    EXPECT_EQ(placed[1]->m_RandomSeed, 282475249u);
    EXPECT_EQ(placed[2]->m_RandomSeed, 1622650073u);
}

TEST_F(GameScreenMatch, SuddenDeathCountsDownAndSendsTheLocalLivesOnce)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    world.Frames(1);
    screen->GetGameRules()->GetInfo().SuddenDeathRound = 2;
    CEventRecorder<CSuddenDeathEvent> shown(&world.events);
    CRoundStartedEvent started(3);
    bool handled = false;
    screen->HandleEvent(&started, handled);
    world.Profile(0)->m_Health = 80;

    world.Frames(60 * 8);
    std::vector<std::string> texts;
    for (const CSuddenDeathEvent& event : shown.seen)
        texts.push_back(event.m_Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    const std::vector<SOpponentRoundLimitHit> hits = world.Sent<SOpponentRoundLimitHit>();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].lives, 80);
    EXPECT_EQ(screen->GetRoundLimitLives(0), 80);
}

TEST_F(GameScreenMatch, TheRoundLimitDecidesByLivesCappedAtTheStartingHealth)
{
    struct SCase
    {
        const char* name;
        int local;
        int opponent;
        bool lost;
        bool tie;
    };
    const SCase cases[] = {
        {"fewer lives lose", 80, 120, true, false},
        {"both above the starting health tie", 150, 170, false, true},
        {"no lives on either side decide nothing", 0, 0, false, false},
        {"more lives wait for the opponent's own loss", 120, 80, false, false},
    };
    for (const SCase& row : cases)
    {
        CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
        world.Frames(1);
        screen->GetGameRules()->GetInfo().SuddenDeathRound = 2;
        screen->GetGameRules()->GetInfo().StartingHealth = 150;
        CEventRecorder<CSuddenDeathEvent> shown(&world.events);
        CEventRecorder<CLostGameEvent> lost(&world.events);
        CRoundStartedEvent started(3);
        bool handled = false;
        screen->HandleEvent(&started, handled);
        world.Profile(0)->m_Health = row.local;
        world.Frames(60 * 7);
        SOpponentRoundLimitHit hit;
        hit.lives = row.opponent;
        screen->HandleRoundLimitHit(1, hit);
        world.Frames(2);

        ASSERT_EQ(lost.seen.size(), row.lost ? 1u : 0u) << row.name;
        if (row.lost)
        {
            EXPECT_EQ(lost.seen[0].m_Reason, 5) << row.name;
        }
        const bool tie = !shown.seen.empty() && shown.seen.back().m_Text == "TIE!\nSUDDEN DEATH";
        EXPECT_EQ(tie, row.tie) << row.name;
        if (row.tie)
        {
            EXPECT_EQ(world.Profile(0)->m_Health, 1) << row.name;
        }
    }
}

TEST_F(GameScreenMatch, ASpectatorShowsTheCountdownButSendsNothing)
{
    // A recording, so that the match plays on without streams to keep behind.
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(CGameScreen::kNoLocalSide);
    packet.spectateClients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    for (Replays::CSpectateClient& client : *packet.spectateClients)
        client.SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Replay);
    CGameScreen* screen = world.Open(packet);
    world.Frames(1);
    screen->GetGameRules()->GetInfo().SuddenDeathRound = 2;
    CEventRecorder<CSuddenDeathEvent> shown(&world.events);
    CRoundStartedEvent started(3);
    bool handled = false;
    screen->HandleEvent(&started, handled);
    world.Frames(60 * 8);
    EXPECT_EQ(shown.seen.size(), 5u);
    EXPECT_TRUE(world.sent.empty());
}

TEST_F(GameScreenMatch, EachSidesProfileKnowsItsSideAndBothSayTheyAreWatchedWhenSpectating)
{
    struct SCase
    {
        int localSide;
        std::array<int, 2> sideIndex;
    };
    for (const SCase& row : {SCase{0, {0, 1}}, SCase{1, {0, 1}}, SCase{CGameScreen::kNoLocalSide, {2, 2}}})
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(row.localSide);
        if (row.localSide == CGameScreen::kNoLocalSide)
        {
            packet.spectateClients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
            for (Replays::CSpectateClient& client : *packet.spectateClients)
                client.SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Replay);
        }
        CGameScreen* screen = world.Open(packet);
        for (int side = 0; side < 2; ++side)
        {
            const CGameSystemPointers* bag = screen->GetSidePointers(side);
            ASSERT_NE(bag, nullptr);
            ASSERT_NE(bag->m_pPlayerProfile, nullptr);
            EXPECT_EQ(bag->m_pPlayerProfile->SideIndex, row.sideIndex[static_cast<size_t>(side)])
                << "local side " << row.localSide << ", side " << side;
        }
    }
}

TEST_F(GameScreenMatch, ALocalGameAheadOfTheOpponentsTickIsSlowed)
{
    struct SCase
    {
        double excess;
        float speed;
    };
    for (const SCase& row :
         {SCase{1.0, 0.75f}, SCase{2.0, 0.1f}, SCase{5.0, 0.1f}, SCase{0.04, 1.0f}, SCase{-3.0, 1.0f}})
    {
        CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
        world.Frames(1);
        world.Frames(600); // ten seconds of match time
        const double now = world.Profile(0)->m_TimePlayed;
        const LegacyNet::CGameNetTickMessage tick(now - row.excess, 0, 1.0f, 1, 500.0, 250.0);
        screen->HandleGameNetTick(1, tick);
        EXPECT_NEAR(screen->GetProcessMultiplier(), row.speed, 1e-5) << "excess " << row.excess;
        EXPECT_NEAR(world.Profile(0)->m_SimulationSpeedFactor, row.speed, 1e-5) << "excess " << row.excess;
        EXPECT_DOUBLE_EQ(world.Profile(1)->GetMoney(), 500.0);
    }
}

TEST_F(GameScreenMatch, AnOpponentsTickOutOfRangeIsLoggedAndDropped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const LegacyNet::CGameNetTickMessage ticks[] = {
        {1.0, 0, 1.0f, 1, nan, 10.0},
        {1.0, 0, 1.0f, 1, 10.0, inf},
        {nan, 0, 1.0f, 1, 10.0, 10.0},
        {-1.0, 0, 1.0f, 1, 10.0, 10.0},
        {1.0, 4000000000u, 1.0f, 1, 10.0, 10.0},
        {1.0, 0, 1.0f, 4000000000u, 10.0, 10.0},
        {1.0, 0, 1.0f, 1, 1e300, 10.0},
    };
    for (const LegacyNet::CGameNetTickMessage& tick : ticks)
    {
        CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
        const double money = world.Profile(1)->GetMoney();
        CCaptureLog log;
        screen->HandleGameNetTick(1, tick);
        EXPECT_TRUE(log.HasLineContaining("tick out of range is dropped"));
        EXPECT_DOUBLE_EQ(world.Profile(1)->GetMoney(), money);
        EXPECT_FLOAT_EQ(screen->GetProcessMultiplier(), 1.0f);
    }
}

TEST_F(GameScreenMatch, WavesAndLoadoutsNamingWhatThisClientDoesNotKnowAreDropped)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    CCaptureLog log;
    SOpponentSentQuibWave wave;
    wave.setType = 3; // in range, but two flags: no send set's
    screen->HandleSentQuibWave(1, wave);
    EXPECT_TRUE(log.HasLineContaining("unknown send set 3"));
    EXPECT_TRUE(world.bag.m_pRoundManager->GetSendQueue().empty()) << "nothing was queued";
    wave.setType = 0;
    screen->HandleSentQuibWave(1, wave);
    EXPECT_TRUE(log.HasLineContaining("Invalid quib wave (0) when playing"));
    screen->HandleSentQuibWave(7, wave);

    SOpponentDeclaredLoadout loadout;
    loadout.towers = {"RodoDiridi", "NoSuchTower"};
    screen->HandleDeclaredLoadout(1, loadout);
    EXPECT_EQ(screen->GetPacket().players[1].towers, (std::vector<std::string>{"RodoDiridi"}));
    EXPECT_TRUE(log.HasLineContaining("unknown tower \"NoSuchTower\""));
}

TEST_F(GameScreenMatch, TheSameEarlyCamoWaveIsReportedOnce)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    screen->GetGameRules()->GetInfo().CamoUnlockRound = 1000;
    const uint32_t type = static_cast<uint32_t>(world.quibSets.StringToFlag(0, "BlueGroup1"));
    ASSERT_NE(type, 0u) << "the shipped send set \"BlueGroup1\"";
    ASSERT_NE(world.quibSets.GetQuibSetInfo(type), nullptr);
    SOpponentSentQuibWave wave;
    wave.setType = type;
    wave.camo = true;
    CCaptureLog log;
    wave.waveId = 1;
    screen->HandleSentQuibWave(1, wave);
    wave.waveId = 2;
    screen->HandleSentQuibWave(1, wave);
    size_t reports = 0;
    for (const std::string& line : log.lines)
        reports += line.find("receivedQuibWave") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1u);
    EXPECT_EQ(screen->GetReportedEarlyWaves().count("Camo"), 1u);
}

TEST_F(GameScreenMatch, MatchDetailsAreDeclaredOnce)
{
    CEventRecorder<MatchmakingEvents::CUpdateMatchEvent> updates(&world.events);
    NBadges::SBadgeWinData ladder;
    ladder.type = "LADDER_RATING";
    ladder.rank = 12;
    world.profile.BadgesList = {ladder};
    world.profile.AddInventoryTower(0x200000000ull); // a farmer of each kind, two of the first
    world.profile.AddInventoryTower(0x200000000ull);
    world.profile.AddInventoryTower(0x400000000ull);
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    screen->SendLoadedEvent();
    screen->UpdateMatchMetadata();
    EXPECT_EQ(world.CountSent(eNET_OpponentLoaded), 1u);
    EXPECT_EQ(world.CountSent(eNET_OpponentDeclaredLoadout), 1u);
    // The farmers complete what a watcher's copy of the player needs before the match shows.
    const std::vector<SOpponentDeclaredRazeviFarmers> farmers = world.Sent<SOpponentDeclaredRazeviFarmers>();
    ASSERT_EQ(farmers.size(), 1u);
    EXPECT_EQ(farmers[0].razeviFarmers, 2u);
    EXPECT_EQ(farmers[0].dodaRerozos, 1u);

    // Matchmaking hears the local player's part of the record once.
    ASSERT_EQ(updates.seen.size(), 1u);
    const MatchmakingEvents::CUpdateMatchEvent& update = updates.seen[0];
    EXPECT_EQ(update.m_sMap, "park");
    EXPECT_EQ(update.m_iPrestige, 12);
    EXPECT_EQ(update.m_Loadout, (std::vector<std::string>{"RodoDiridi", "TackTower", "BombTower"}));
    EXPECT_EQ(update.m_Powers,
              (std::vector<std::string>{"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost"}));
    EXPECT_TRUE(update.m_Hand.empty());

    // Without a ladder placing the prestige is the largest value.
    world.profile.BadgesList.clear();
    CGameScreen* again = world.Open(CGameScreenWorld::OfflinePacket());
    again->UpdateMatchMetadata();
    ASSERT_EQ(updates.seen.size(), 2u);
    EXPECT_EQ(updates.seen[1].m_iPrestige, std::numeric_limits<int64_t>::max());
}

TEST_F(GameScreenMatch, ALiveMatchWhoseQueueNeverConnectedStartsAsAForcedLoss)
{
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.networked = true;
    CGameScreen* screen = world.Open(packet);
    screen->StartLoading();
    EXPECT_TRUE(screen->IsReady());
    EXPECT_TRUE(world.helper.m_bForceLoss);
    screen->OnDisconnect(1);
    ASSERT_FALSE(world.tracker.GetReports().empty());
    EXPECT_EQ(world.tracker.GetReports().back().state, "Force Loss");
}

TEST_F(GameScreenMatch, AnOfflineMatchWaitsForNoOneButALiveOneForTheOpponentsLoadedEvent)
{
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.networked = true;
    CGameScreen* screen = world.Open(packet);
    world.Frames(3);
    EXPECT_FALSE(screen->HasStarted()) << "a live match waits for the opponent";
    SOpponentLoaded loaded;
    loaded.loadedSeen = true;
    CGameNetworkEvent<eNET_OpponentLoaded> event(&loaded);
    screen->StartLoading();
    world.events.SendEvent(&world.events, std::make_unique<CGameNetworkEvent<eNET_OpponentLoaded>>(&loaded));
    EXPECT_TRUE(screen->HasOpponentLoaded());
    world.Frames(1);
    EXPECT_TRUE(screen->HasStarted());
}

// The faster side's first word can be lost while the other is still in its lobby: whatever the
// loading screen's state, a side that has announced itself answers an unconfirmed word, and one
// that has not yet carries the confirmation in its own announcement.
TEST_F(GameScreenMatch, AnUnconfirmedLoadedWordIsAnsweredWhileStillLoading)
{
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.networked = true;
    CGameScreen* announced = world.Open(packet);
    announced->StartLoading();
    announced->IsReady();
    ASSERT_EQ(world.CountSent(eNET_OpponentLoaded), 1u);
    announced->HandleLoaded(1, SOpponentLoaded());
    std::vector<SOpponentLoaded> words = world.Sent<SOpponentLoaded>();
    ASSERT_EQ(words.size(), 2u) << "the opponent never hears that this side loaded";
    EXPECT_FALSE(words[0].loadedSeen);
    EXPECT_TRUE(words[1].loadedSeen);
    SOpponentLoaded confirmed;
    confirmed.loadedSeen = true;
    announced->HandleLoaded(1, confirmed);
    EXPECT_EQ(world.CountSent(eNET_OpponentLoaded), 2u) << "a confirmed word needs no answer";

    world.sent.clear();
    CGameScreen* silent = world.Open(packet);
    silent->StartLoading();
    silent->HandleLoaded(1, SOpponentLoaded());
    EXPECT_EQ(world.CountSent(eNET_OpponentLoaded), 0u) << "nothing was announced yet to confirm";
    silent->IsReady();
    words = world.Sent<SOpponentLoaded>();
    ASSERT_EQ(words.size(), 1u);
    EXPECT_TRUE(words[0].loadedSeen);
}

TEST_F(GameScreenMatch, TwoDisconnectReportsOfTheOpponentGiveOnePopupReportAndPause)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    CEventRecorder<CDisconnectGameEvent> popups(&world.events);
    screen->HandleDisconnected(1);
    screen->HandleDisconnected(1);
    EXPECT_EQ(popups.seen.size(), 1u);
    EXPECT_EQ(world.tracker.GetReports().size(), 1u);
    EXPECT_TRUE(screen->IsGamePaused());
    EXPECT_FALSE(world.helper.IsConnected(1));
}

TEST_F(GameScreenMatch, TheFirstOutcomeOfAMatchHolds)
{
    struct SCase
    {
        const char* name;
        bool firstWon;
        bool secondWon;
    };
    for (const SCase& row :
         {SCase{"lost, then won", false, true}, SCase{"won, then lost", true, false}, SCase{"won twice", true, true}})
    {
        CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
        CEventRecorder<CWonGameEvent> won(&world.events);
        CEventRecorder<CLostGameEvent> lost(&world.events);
        CEventManager::SendEvent(&world.events, row.firstWon
                                                    ? std::unique_ptr<IEvent>(std::make_unique<CWonGameEvent>(0, 0, 0))
                                                    : std::make_unique<CLostGameEvent>(CLostGameEvent::OutOfLives));
        CEventManager::SendEvent(&world.events, row.secondWon
                                                    ? std::unique_ptr<IEvent>(std::make_unique<CWonGameEvent>(0, 0, 0))
                                                    : std::make_unique<CLostGameEvent>(CLostGameEvent::OutOfLives));
        EXPECT_TRUE(screen->IsOutcomeSettled()) << row.name;
        EXPECT_EQ(screen->HasWon(), row.firstWon) << row.name;
        EXPECT_EQ(won.seen.size() + lost.seen.size(), 1u) << row.name << ": the second result reaches no one";
    }
}

TEST_F(GameScreenMatch, TheBordersBandsAreAHundredPointsWideOutsideTheLayout)
{
    CInGameBorders borders(&world.bag);
    borders.Init(nullptr);
    ASSERT_NE(borders.GetLeftBand(), nullptr);
    ASSERT_NE(borders.GetRightBand(), nullptr);
    EXPECT_FLOAT_EQ(borders.GetLeftBand()->GetSize().x, 100.0f);
    EXPECT_FLOAT_EQ(borders.GetRightBand()->GetSize().x, 100.0f);
    EXPECT_FLOAT_EQ(borders.GetLeftBand()->GetSize().y, static_cast<float>(CGameScreenWorld::kHeight));
    // The left band ends at x = 0, the right one begins at x = W.
    EXPECT_FLOAT_EQ(borders.GetLeftBand()->GetXY().x, 0.0f);
    EXPECT_EQ(borders.GetLeftBand()->GetAlignmentX(), SPRITE_ALIGNMENT_RIGHT);
    EXPECT_FLOAT_EQ(borders.GetRightBand()->GetXY().x, static_cast<float>(CGameScreenWorld::kWidth));
    EXPECT_EQ(borders.GetRightBand()->GetAlignmentX(), SPRITE_ALIGNMENT_LEFT);
    borders.Uninit();
    EXPECT_EQ(borders.GetLeftBand(), nullptr);

    // With the edge sheet's frames known, the edges hang along the layout's sides from the top.
    CTexture* sheet = world.textures.AddTexture(CInGameBorders::kEdgeSheet, 48, 384);
    for (const char* name : {"in_game_edge_left", "in_game_edge_right"})
    {
        auto* record = new SSpriteInfo();
        record->pTexture = sheet;
        record->fW = 24.0f;
        record->fH = 384.0f;
        world.textures.AddSpriteInfoStruct(CInGameBorders::kEdgeSheet, name, record);
    }
    CInGameBorders framed(&world.bag);
    framed.CopyFrom(world.bag); // as loading it under the match does
    framed.Init(nullptr);
    ASSERT_NE(framed.GetLeftEdge(), nullptr);
    ASSERT_NE(framed.GetRightEdge(), nullptr);
    EXPECT_FLOAT_EQ(framed.GetLeftEdge()->GetXY().x, 0.0f);
    EXPECT_EQ(framed.GetLeftEdge()->GetAlignmentX(), SPRITE_ALIGNMENT_RIGHT);
    EXPECT_EQ(framed.GetLeftEdge()->GetAlignmentY(), SPRITE_ALIGNMENT_TOP);
    EXPECT_FLOAT_EQ(framed.GetRightEdge()->GetXY().x, static_cast<float>(CGameScreenWorld::kWidth));
    EXPECT_EQ(framed.GetRightEdge()->GetAlignmentX(), SPRITE_ALIGNMENT_LEFT);
    framed.Uninit();
    EXPECT_EQ(framed.GetLeftEdge(), nullptr);
}

TEST_F(GameScreenMatch, APacketWithoutTheForbiddenAreaFlagHatchesTheOpponentsHalf)
{
    struct SCase
    {
        int localSide;
        bool flag;
        bool hatched;
    };
    for (const SCase& row : {SCase{0, true, false}, SCase{0, false, true}, SCase{1, false, true}})
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(row.localSide);
        packet.forbiddenAreaOverlay = row.flag;
        CCaptureLog log;
        CGameScreen* screen = world.Open(packet);
        ASSERT_NE(screen, nullptr);
        CCompoundSprite* overlay = screen->GetForbiddenAreaOverlay();
        EXPECT_EQ(overlay != nullptr, row.hatched) << row.localSide << " " << row.flag;
        // This world reads no layouts: the overlay stands without its picture, and says so.
        EXPECT_EQ(log.HasLineContaining("do_not_cross_area"), row.hatched) << row.localSide << " " << row.flag;
        if (overlay == nullptr)
            continue;
        const CColouredQuad* opponent = screen->GetSideQuad(1 - row.localSide);
        EXPECT_FLOAT_EQ(overlay->GetX(), opponent->GetX()) << row.localSide;
        EXPECT_FLOAT_EQ(overlay->GetY(), opponent->GetY()) << row.localSide;
    }
}

TEST_F(GameScreenMatch, TheBackgroundCoversTheWholeScreenInCornflowerBlue)
{
    CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    CColouredQuad* background = screen->GetBackground();
    ASSERT_NE(background, nullptr);
    const float width = static_cast<float>(CGameScreenWorld::kWidth);
    const float height = static_cast<float>(CGameScreenWorld::kHeight);
    EXPECT_FLOAT_EQ(background->GetSize().x, width);
    EXPECT_FLOAT_EQ(background->GetSize().y, height);
    EXPECT_FLOAT_EQ(background->GetXY().x, width * 0.5f);
    EXPECT_FLOAT_EQ(background->GetXY().y, height * 0.5f);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(background->GetCornerColour(corner).rgba, CRGBA(100, 149, 237, 255).rgba) << corner;
}

TEST(GameScreenRules, RoomsShowTheirDisplayNames)
{
    struct SCase
    {
        const char* room;
        const char* shown;
    };
    for (const SCase& row : {SCase{"Holiday_Xmas_2", "Winter Wonderland"}, SCase{"SuperArena2", "Super Arena"},
                             SCase{"CardBattle_Private", ""}, SCase{"NewPlayerRoom", "New Player Room"}})
        EXPECT_EQ(CGameScreen::GetRoomDisplayName(row.room), row.shown) << row.room;
}

TEST_F(GameScreenMatch, ASecondSendQueueStandsAtTheLocalSidesEdgeWhenThePacketAsksForIt)
{
    struct SCase
    {
        bool asked;
        int localSide;
    };
    for (const SCase& row : {SCase{false, 0}, SCase{true, 0}, SCase{true, 1}})
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(row.localSide);
        packet.secondSendQueue = row.asked;
        CGameScreen* screen = world.Open(packet);
        auto* hud = dynamic_cast<CGameHudScreen*>(screen->GetScreen("GameHudScreen"));
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->GetSendQueue(), nullptr) << "the opponent's sends at the centre";
        if (!row.asked)
        {
            EXPECT_EQ(hud->GetSecondSendQueue(), nullptr);
            continue;
        }
        ASSERT_NE(hud->GetSecondSendQueue(), nullptr) << row.localSide;
        const RectStruct& play = hud->GetPlayRect();
        const float x = row.localSide == 1 ? play.minX + 15.0f : play.maxX - 15.0f;
        EXPECT_EQ(hud->GetSecondSendQueue()->GetXY(), CVec2(std::floor(x + 0.5f), 40.0f)) << row.localSide;
    }
}

TEST_F(GameScreenMatch, ALiveMatchShowsItsStatisticsBesideTheLocalBar)
{
    struct SCase
    {
        bool live;
        int localSide;
    };
    for (const SCase& row : {SCase{false, 0}, SCase{true, 0}, SCase{true, 1}})
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(row.localSide);
        packet.networked = row.live;
        CGameScreen* screen = world.Open(packet);
        auto* hud = dynamic_cast<CGameHudScreen*>(screen->GetScreen("GameHudScreen"));
        ASSERT_NE(hud, nullptr);
        if (!row.live)
        {
            EXPECT_EQ(hud->GetLiveStats(), nullptr);
            continue;
        }
        const CLiveStatsDisplay* stats = hud->GetLiveStats();
        ASSERT_NE(stats, nullptr) << row.localSide;
        const RectStruct& play = hud->GetPlayRect();
        EXPECT_EQ(stats->GetXY(), CVec2(row.localSide == 1 ? play.minX + 10.0f : play.maxX - 10.0f, 28.0f));
        EXPECT_EQ(stats->GetAlignment(), row.localSide == 1 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT);
        EXPECT_EQ(stats->GetKind(), 255u);
        EXPECT_EQ(stats->GetPointers(), screen->GetSidePointers(row.localSide));
    }
}

TEST(GameScreenRules, ThePresenceNamesTheModeAndTheRoom)
{
    struct SCase
    {
        int mode;
        bool ghost;
        const char* room;
        const char* modeText;
        const char* roomText;
    };
    const SCase cases[] = {
        {0, false, "Holiday_Xmas_2", "Assault", "Winter Wonderland"},
        {0, true, "SuperArena2", "Battle Challenge", "Super Arena"},
        {3, false, "SuperArena2", "Card Battle", "Super Arena"},
        {5, false, "SandboxRoom", "Sandbox", ""},
        {1, false, "NewPlayerRoom", "Assault", ""},
        {0, false, "Assault", "Assault", ""},
    };
    for (const SCase& row : cases)
    {
        const auto [mode, room] =
            CGameScreen::ComposePresenceTexts(CGameScreen::GetGameModeString(row.mode, row.ghost), row.room);
        EXPECT_EQ(mode, row.modeText) << row.room;
        EXPECT_EQ(room, row.roomText) << row.room;
    }
}

TEST(GameScreenRules, GameModesAreNamedAsTheProfileNamesThemClampedAtBothEnds)
{
    struct SCase
    {
        int mode;
        bool ghost;
        const char* name;
    };
    const SCase cases[] = {
        {0, false, "Assault"}, {3, false, "CardBattle"}, {5, false, "Sandbox"},        {-1, false, "Assault"},
        {6, false, "Sandbox"}, {42, false, "Sandbox"},   {2, true, "Challenge_Arena"}, {-7, true, "Challenge_Assault"},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CGameScreen::GetGameModeString(row.mode, row.ghost), row.name) << row.mode;
}

TEST_F(GameScreenMatch, ASandboxMatchTurnsTheStartAndPlayAnalyticsOffUntilItEnds)
{
    struct SCase
    {
        const char* name;
        JSONObject rules;
        bool reported;
    };
    const SCase cases[] = {
        {"sandbox", {{"Rules", {{"SandboxGame", 1}}}}, false},
        {"ordinary match", {}, true},
    };
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.additionalRules = row.rules;
        CGameScreen* screen = world.Open(packet);
        ASSERT_NE(screen, nullptr) << row.name;
        const AnalyticsEventGroups::CGroupSettingsContainer& groups = REZodedudad::Instance()->GetGroupSettings();
        EXPECT_EQ(groups.GetSettings(AnalyticsEventGroups::Global).m_bEnabled, row.reported) << row.name;
        EXPECT_EQ(groups.GetSettings(AnalyticsEventGroups::Gameplay).m_bEnabled, row.reported) << row.name;
        screen->Uninit();
        EXPECT_TRUE(groups.GetSettings(AnalyticsEventGroups::Global).m_bEnabled) << row.name;
        EXPECT_TRUE(groups.GetSettings(AnalyticsEventGroups::Gameplay).m_bEnabled) << row.name;
    }
}

TEST_F(GameScreenMatch, AMatchTellsThePresenceWhatIsPlayed)
{
    RichPresence::DestroyInstance();
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.roomName = "Holiday_Xmas_2";
    packet.ruleSetName = "Standard_Rules_With_A_Name_Longer_Than_Thirty_Two";
    world.Open(packet);
    const RichPresence::PresenceInfo& shown = RichPresence::Instance()->GetPresence();
    EXPECT_EQ(shown.mode, "Assault");
    EXPECT_EQ(shown.room, "Winter Wonderland");
    EXPECT_EQ(shown.map, "park");
    EXPECT_EQ(shown.ruleSet, "standard_rules_with_a_name_longe");
    EXPECT_TRUE(shown.inMatch);
    RichPresence::DestroyInstance();
}

TEST(GameScreenRules, MatchSettingsFallBackToTheirDefaults)
{
    struct SCase
    {
        const char* name;
        const char* settings;
        std::vector<float> thresholds;
        float wait;
    };
    const SCase cases[] = {
        {"no settings", "null", {60.0f, 480.0f}, 30.0f},
        {"empty block", R"({"network": {}, "matchmaking": {}})", {60.0f, 480.0f}, 30.0f},
        {"empty list", R"({"network": {"duration_update_thresholds": []}})", {60.0f, 480.0f}, 30.0f},
        {"unreadable entries only",
         R"({"network": {"duration_update_thresholds": ["a", null]}})",
         {60.0f, 480.0f},
         30.0f},
        {"given",
         R"({"network": {"duration_update_thresholds": [30, "x", 90.5]}, "matchmaking": {"wait_timer_reset_threshold": 12}})",
         {30.0f, 90.5f},
         12.0f},
    };
    for (const SCase& row : cases)
    {
        const CGameScreen::SMatchSettings read = CGameScreen::ReadMatchSettings(nlohmann::json::parse(row.settings));
        EXPECT_EQ(read.durationThresholds, row.thresholds) << row.name;
        EXPECT_FLOAT_EQ(read.waitTimerResetThreshold, row.wait) << row.name;
    }
}

TEST(GameScreenRules, TheMegaBoostDrawsFromItsSeedAlone)
{
    // Seeds 0 and 2^31 - 1 reduce to 0, which starts the sequence at 1.
    EXPECT_EQ(CGameScreen::StartMegaBoostDraws(0), 1u);
    EXPECT_EQ(CGameScreen::StartMegaBoostDraws(2147483647u), 1u);
    EXPECT_EQ(CGameScreen::StartMegaBoostDraws(5u), 5u);
    uint32_t state = 1;
    EXPECT_EQ(CGameScreen::NextMegaBoostDraw(state), 48271u);
    EXPECT_EQ(CGameScreen::NextMegaBoostDraw(state), 182605794u);

    // The pick repeats for one seed, whatever the process generator holds.
    const std::vector<bool> upgradable = {true, true, false, true, true, true};
    uint32_t first = CGameScreen::StartMegaBoostDraws(1234);
    std::srand(1);
    const std::vector<size_t> picked = CGameScreen::PickMegaBoostTowers(first, upgradable, 3);
    uint32_t second = CGameScreen::StartMegaBoostDraws(1234);
    std::srand(99);
    EXPECT_EQ(CGameScreen::PickMegaBoostTowers(second, upgradable, 3), picked);
    EXPECT_EQ(first, second) << "the path draws go on from the same point";
    EXPECT_LE(picked.size(), 3u);
    for (const size_t index : picked)
        EXPECT_TRUE(upgradable[index]);

    // No limit, or one as large as the list, takes every tower and draws nothing.
    uint32_t untouched = 77;
    EXPECT_EQ(CGameScreen::PickMegaBoostTowers(untouched, upgradable, 0).size(), upgradable.size());
    EXPECT_EQ(untouched, 77u);
}

TEST(GameScreenRules, TheBoostPathFollowsTheHintAndTheTierLimits)
{
    struct SCase
    {
        uint32_t p0;
        uint32_t p1;
        int hint;
        int fallback;
        int path;
    };
    const SCase cases[] = {
        {3, 3, -1, 0, -1}, {3, 3, -1, 1, -1}, {0, 0, -1, 1, 1}, {3, 2, -1, 1, 0}, {2, 3, -1, 0, 1},
        {4, 1, -1, 0, 1},  {1, 2, -2, 0, 1},  {1, 2, -3, 0, 0}, {2, 2, 0, 1, 0},  {4, 2, 0, 0, -1},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CGameScreen::GetTowerUpgradePathForTowerBoostActivation(row.p0, row.p1, row.hint, row.fallback),
                  row.path)
            << row.p0 << "/" << row.p1 << " hint " << row.hint << " fallback " << row.fallback;
}

TEST(GameScreenRules, KeysAreMedallionsOverTheKeyPrice)
{
    struct SCase
    {
        uint64_t medallions;
        uint64_t perKey;
        bool rematch;
        uint32_t keys;
    };
    for (const SCase& row :
         {SCase{250, 100, false, 2}, SCase{50, 100, false, 1}, SCase{250, 100, true, 0}, SCase{250, 0, false, 0}})
    {
        CCaptureLog log;
        EXPECT_EQ(CGameScreen::ComputeRewardKeys(row.medallions, row.perKey, row.rematch), row.keys)
            << row.medallions << " at " << row.perKey;
        EXPECT_EQ(log.HasLineContaining("price a key at 0"), row.perKey == 0);
    }
}

TEST(GameScreenRules, TheLowestLadderPlacingIgnoresOtherBadgesAndNegativePlacings)
{
    EXPECT_EQ(CGameScreen::LowestLadderPlacing({}), 9223372036854775807);
    NBadges::SBadgeWinData ladder;
    ladder.type = "LADDER_RATING";
    ladder.rank = -1;
    NBadges::SBadgeWinData other;
    other.type = "TOURNAMENT";
    other.rank = 1;
    EXPECT_EQ(CGameScreen::LowestLadderPlacing({ladder, other}), 9223372036854775807);
    NBadges::SBadgeWinData placed = ladder;
    placed.rank = 12;
    NBadges::SBadgeWinData better = ladder;
    better.rank = 4;
    EXPECT_EQ(CGameScreen::LowestLadderPlacing({placed, better, other}), 4);
}

TEST_F(GameScreenMatch, ALocalMegaBoostThatWouldSacrificeAroundATempleAsksFirstAndTellsTheOpponentOnlyOnTheAnswer)
{
    struct SCase
    {
        const char* name;
        bool accept;
        uint32_t templeTier; // path 0 of the temple after the answer
    };
    for (const SCase row : {SCase{"accepted", true, 4}, SCase{"cancelled", false, 3}})
    {
        world.sent.clear();
        CGameScreen* screen = world.Open(CGameScreenWorld::OfflinePacket());
        ASSERT_NE(screen, nullptr) << row.name;
        CGameSystemPointers* bag = screen->GetSidePointers(0);
        CBaseTower* temple = bag->m_pTowerFactory->Construct("RodoDiridi.tower");
        ASSERT_NE(temple, nullptr);
        temple->SetGameSystemPointers(bag);
        bag->m_pTowerManager->Add(temple);
        temple->m_bConfirmLevel4FirstUpgrade = true;
        temple->m_bCanUpgradeInMenu = true;
        temple->m_UpgradeLevels[0] = 3;
        temple->m_UpgradeLevels[1] = 0;
        world.bag.m_pGameRules->GetInfo().TowerBoostUpgradePath = 0;
        world.bag.m_pGameRules->GetInfo().TowerBoostUpgradeTowerCount = -1;

        screen->ActivateTowerMegaBoost(0, 1234, false);
        EXPECT_EQ(screen->GetPendingBoostTowers(), std::vector<CBaseTower*>{temple}) << row.name;
        EXPECT_EQ(world.CountSent(eNET_OpponentActivatedTowerMegaBoost), 0u)
            << row.name << ": nothing before the answer";

        SButtonCB cb;
        CInput input;
        CSpriteButton answer(&input, row.accept ? "ConfirmYes_TowerBoostConfirm" : "ConfirmNo_TowerBoostConfirm",
                             CVec2(), nullptr, false);
        screen->ButtonPressed(&answer, cb);
        EXPECT_TRUE(screen->GetPendingBoostTowers().empty()) << row.name;
        const auto sent = world.Sent<SOpponentActivatedTowerMegaBoost>();
        ASSERT_EQ(sent.size(), 1u) << row.name;
        EXPECT_EQ(sent[0].confirmed, row.accept) << row.name;
        EXPECT_EQ(sent[0].seed, 1234u) << row.name;
        EXPECT_EQ(temple->m_UpgradeLevels[0], row.templeTier) << row.name;
    }
}

// The round text shows the round the match plays first from the moment the HUD is up, not a 1
// that the first round's start then replaces: the shipped rules start at round 10, the tutorial's
// at round 1.
TEST_F(GameScreenMatch, TheHudShowsTheFirstRoundOfTheRulesBeforeItStarts)
{
    struct SCase
    {
        const char* what;
        const char* extraMode;
        const char* shown;
    };
    const SCase cases[] = {
        {"an ordinary match", nullptr, "Round 10"},
        {"the tutorial", "Modes/Tutorial.mode", "Round 1"},
    };
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        if (row.extraMode != nullptr)
            packet.gameModeNames.push_back(row.extraMode);
        CGameScreen* screen = world.Open(packet);
        ASSERT_NE(screen, nullptr) << row.what;
        auto* hud = screen->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
        ASSERT_NE(hud, nullptr) << row.what;
        ASSERT_NE(hud->GetRoundText(), nullptr) << row.what;
        EXPECT_EQ(hud->GetRoundText()->GetText(), row.shown) << row.what << ", before the first round";
        const int delay = screen->GetGameRules()->GetInfo().InitialRoundDelay;
        world.Frames(delay * 60 + 2);
        EXPECT_EQ(hud->GetRoundText()->GetText(), row.shown) << row.what << ", once the first round started";
    }
}
