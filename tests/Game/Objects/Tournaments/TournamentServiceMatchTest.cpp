// The tournament service handing the player's bracket map to matchmaking: the notice of the
// match, the host's create and the joiner's join, the ready checks while a requested match
// waits, the abandoned match of a joiner whose host replaced it, and the ready match's lobby.
#include "Game/Objects/Tournaments/TournamentService.h"

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/Tournaments/TournamentLogging.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Objects/Matchmaking/MatchReadyChecks.h"
#include "tests/Game/Objects/Tournaments/TournamentServiceWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventCounter.h"

namespace
{
using Tournament::CService;

class TournamentServiceMatchTest : public TournamentServiceWorld
{
protected:
    // The player's map in its match window, on the side given.
    void InWindow(int32_t side)
    {
        Ctx().record = Record(side, kServerTime - 1000);
        Ctx().publicData.id = "T1";
    }

    CMatchReadyCheckCounter checks{&events};
    CEventCounter<MatchmakingEvents::CFinishedMatchEvent> finished{&events};
    CBannerTaker banners{events};
    CEventRecorder<Tournament::PendingMatchupEvent> pending{events};
};
} // namespace

TEST_F(TournamentServiceMatchTest, TheNotificationIdOfAMapIsTheSameForBothSides)
{
    EXPECT_EQ(Tournament::GetNotificationIdForMatch("T1", {2, 1, 0, 0}), "T1:2:1:0");
    EXPECT_EQ(Tournament::GetNotificationIdForMatch("T1", {2, 1, 0, 1}), "T1:2:1:0");
    for (int32_t side : {0, 1})
    {
        SCOPED_TRACE(side);
        InWindow(side);
        Frames(1);
        EXPECT_EQ(Ctx().pending.position.round, 2);
        EXPECT_EQ(Ctx().pending.position.match, 1);
        EXPECT_EQ(Ctx().pending.position.map, 0);
        EXPECT_EQ(Ctx().pending.position.side, side);
    }
}

TEST_F(TournamentServiceMatchTest, TheHostCreatesTheMatchAndItIsCheckedEveryFrameUntilInGame)
{
    InWindow(0);
    CFakeTournamentScreen screen("T1");
    service->screens["TournamentScreen"] = &screen;
    manager.Pin(MatchmakingState::eIdle);
    Frames(1);
    EXPECT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_REQUESTED);
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eCreateMatch) << "the host asked matchmaking to create";
    EXPECT_TRUE(Ctx().pending.presentMarked);
    EXPECT_EQ(checks.Take(), 0) << "the request's own frame checks nothing yet";
    Frames(4);
    EXPECT_EQ(checks.Take(), 4);
    manager.Pin(MatchmakingState::eInGame);
    Frames(1);
    EXPECT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_IN_GAME);
    Frames(3);
    EXPECT_EQ(checks.Take(), 1) << "only the frame that saw the game";
    EXPECT_EQ(finished.count, 0);
}

TEST_F(TournamentServiceMatchTest, AJoinerWaitsForTheHostsMatchIdAndJoinsItOnce)
{
    InWindow(1);
    CFakeTournamentScreen screen("T1");
    service->screens["TournamentScreen"] = &screen;
    manager.Pin(MatchmakingState::eIdle);
    Frames(3);
    EXPECT_LT(Ctx().pending.handOffStep, CService::HANDOFF_REQUESTED) << "no match id yet";
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eIdle);

    Map().matchId = "M1";
    Frames(1);
    EXPECT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_REQUESTED);
    EXPECT_EQ(Ctx().pending.matchID, "M1");
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eJoinMatch);
    // Joining is idle-like for the service, but the same id is never joined twice.
    manager.Pin(MatchmakingState::eIdle);
    Frames(2);
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eIdle);
    EXPECT_EQ(checks.Take(), 2);
}

TEST_F(TournamentServiceMatchTest, AJoinerWhoseHostReplacedTheMatchLeavesItOnceAndJoinsTheNewOne)
{
    InWindow(1);
    CFakeTournamentScreen screen("T1");
    service->screens["TournamentScreen"] = &screen;
    Map().matchId = "M1";
    manager.Pin(MatchmakingState::eIdle);
    Frames(1);
    ASSERT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_REQUESTED);
    checks.Take();

    // The host posts another match: the old one is left once, the pending match starts afresh
    // with the player still present, and the new one is joined.
    Map().matchId = "M2";
    manager.Pin(MatchmakingState::eIdle);
    Frames(1);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(Ctx().pending.matchID, "M2");
    EXPECT_TRUE(Ctx().pending.presentMarked);
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eJoinMatch);
    Frames(2);
    EXPECT_EQ(finished.count, 1) << "left once";
}

TEST_F(TournamentServiceMatchTest, WithoutAMapToActOnNothingIsAskedAndThePendingMatchIsCleared)
{
    InWindow(0);
    CFakeTournamentScreen screen("T1");
    service->screens["TournamentScreen"] = &screen;
    manager.Pin(MatchmakingState::eIdle);
    Frames(1);
    ASSERT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_REQUESTED);
    CEventRecorder<CDiscardMenuPopupsEvent> discards(events);
    Ctx().record.state.completed = true;
    Frames(3);
    EXPECT_EQ(checks.count, 0);
    EXPECT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_NONE);
    EXPECT_EQ(discards.seen.size(), 1u) << "the popup of the match that went away is discarded";
}

TEST_F(TournamentServiceMatchTest, APlayerIsToldOncePerMapAndAResetArmsItAgain)
{
    // Early notice before the start, with no tournament screen: a banner and the event.
    Ctx().record = Record(0, kServerTime + 30000);
    Frames(3);
    EXPECT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_TOLD_EARLY);
    EXPECT_EQ(banners.count, 1);
    EXPECT_FLOAT_EQ(banners.duration, 10.0f);
    ASSERT_EQ(pending.seen.size(), 1u);
    EXPECT_TRUE(pending.seen[0].early);
    EXPECT_EQ(pending.seen[0].opponentName, "Player") << "no statistics of p2 yet";

    // In the window matchmaking is busy in another game: told again? Not for the same map.
    Map().startAt = kServerTime - 1000;
    manager.Pin(MatchmakingState::eInGame);
    Frames(2);
    EXPECT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_TOLD);
    EXPECT_EQ(banners.count, 1);
    EXPECT_EQ(pending.seen.size(), 1u);

    // The match id changing changes nothing either.
    Map().matchId = "M9";
    Frames(1);
    EXPECT_EQ(banners.count, 1);

    // A map reset arms the notice again.
    Map().resetCount = 1;
    Map().matchId.clear();
    Frames(1);
    EXPECT_EQ(banners.count, 2);
    EXPECT_EQ(pending.seen.size(), 2u);
}

TEST_F(TournamentServiceMatchTest, WithTheScreenOnThisTournamentNoBannerButTheEventStillGoesOut)
{
    InWindow(0);
    CFakeTournamentScreen watching("T1", true);
    service->screens["TournamentScreen"] = &watching;
    manager.Pin(MatchmakingState::eIdle);
    Frames(2);
    EXPECT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_TOLD) << "a watching screen starts no match";
    EXPECT_EQ(banners.count, 0);
    EXPECT_EQ(pending.seen.size(), 1u);
    EXPECT_FALSE(pending.seen[0].early);

    CFakeTournamentScreen other("T7", true);
    service->screens["TournamentScreen"] = &other;
    Map().resetCount = 1;
    Frames(1);
    EXPECT_EQ(banners.count, 1) << "a screen on another tournament does not hide the banner";
}

TEST_F(TournamentServiceMatchTest, AFullMatchAfterARequestIsAbandonedAndBeforeItOnlyCleared)
{
    InWindow(0);
    CCaptureLog log;
    events.SendEvent(std::make_unique<MatchmakingEvents::CMatchFullEvent>());
    EXPECT_EQ(finished.count, 0) << "nothing was requested";
    EXPECT_TRUE(log.HasLineContaining("[Tournaments] CMatchFullEvent"));

    CFakeTournamentScreen screen("T1");
    service->screens["TournamentScreen"] = &screen;
    manager.Pin(MatchmakingState::eIdle);
    Frames(1);
    ASSERT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_REQUESTED);
    events.SendEvent(std::make_unique<MatchmakingEvents::CMatchDoesNotExist>());
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(Ctx().pending.handOffStep, CService::HANDOFF_NONE);
    EXPECT_EQ(Ctx().pending.matchID, "");
}

TEST_F(TournamentServiceMatchTest, TheReadyMatchOfTheRequestedTournamentPreparesItsLobbyAndAnnouncesIt)
{
    CCaptureLog log;
    CEventRecorder<COpenMenuPopupEvent> popups(events);
    events.SendEvent(
        std::make_unique<MatchmakingEvents::CMatchReadyEvent>(MakeMatchReadyEvent("m1", true, "Glade", "T1")));
    EXPECT_EQ(Ctx().lobbyData, nullptr) << "nothing was requested: not listening";

    InWindow(0);
    CFakeTournamentScreen screen("T1");
    service->screens["TournamentScreen"] = &screen;
    manager.Pin(MatchmakingState::eIdle);
    Frames(1);
    events.SendEvent(
        std::make_unique<MatchmakingEvents::CMatchReadyEvent>(MakeMatchReadyEvent("m1", true, "Glade", "T2")));
    EXPECT_EQ(Ctx().lobbyData, nullptr) << "another tournament's match";
    EXPECT_TRUE(log.HasLineContaining("Got Match Ready for with mismatched ids"));
    events.SendEvent(
        std::make_unique<MatchmakingEvents::CMatchReadyEvent>(MakeMatchReadyEvent("m1", true, "Glade", "T1")));
    ASSERT_NE(Ctx().lobbyData, nullptr);
    EXPECT_EQ(Ctx().lobbyData->mapName, "Glade");
    EXPECT_EQ(Ctx().lobbyData->tournament.id, "T1");
    ASSERT_EQ(popups.seen.size(), 1u);
    EXPECT_EQ(popups.seen[0].sScreenName, "ConfirmationScreen");
    EXPECT_EQ(popups.seen[0].iDepth, -10);
    auto* data = dynamic_cast<SConfirmationScreenData*>(popups.seen[0].pScreenData.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->buttonNameSuffix, "_ActiveTournamentMatch");
    EXPECT_NE(data->message.find("Rival"), std::string::npos) << "the opponent's name from the ready match";
}

TEST_F(TournamentServiceMatchTest, AnArenaTournamentAssertsAndIsSetUpAsAssault)
{
    Tournament::STournamentData record = Record(0, kServerTime);
    record.rules.gameMode = GM_Arena;
    CCaptureLog log;
    CService::SetupTournamentRoom(record, &bag);
    EXPECT_TRUE(log.HasLineContaining("Invalid game mode selected"));
    const CMatchmakingBlueprint blueprint =
        Tournament::BuildMatchBlueprint(record, {1, 0, 0, 0}, true, 2, nullptr, &bag);
    EXPECT_EQ(blueprint.chosenMap, "Dune") << "one map per bracket round";
    EXPECT_TRUE(blueprint.creator);
    EXPECT_EQ(blueprint.networkType, 2);
    EXPECT_EQ(blueprint.tournament.id, "T1");
}

TEST_F(TournamentServiceMatchTest, TheTournamentRoomIsItsModesRoomWithTheSeasonsHudPictureOnlyInRange)
{
    CRoomDataList rooms;
    ASSERT_TRUE(rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Assault_Tournament", "gameMode": "Assault", "RuleSet": "Default", "ImageIndex": 3},
        {"name": "Defense_Tournament", "gameMode": "Defense", "RuleSet": "Default", "ImageIndex": 4},
        {"name": "Current_Tournament", "gameMode": "Assault", "RuleSet": "Default", "ImageIndex": 7}])"),
                                   true));
    bag.m_pRoomDataList = &rooms;
    CVornixSpecialEvents specials;
    TournamentSeason::CTournamentSeasonData schedule(nullptr);
    bag.m_pTournamentSeasonData = &schedule;
    const struct
    {
        eGameModes gameMode;
        int64_t hudImageIndex; // -1: not an open's tournament
        int32_t imageIndex;
        int32_t roomMode;
        const char* logged;
    } rows[] = {
        {GM_Arena, -1, 3, GM_Assault, "Invalid game mode selected"},
        {GM_Defense, -1, 4, GM_Defense, nullptr},
        {GM_Assault, 0, 0, GM_Assault, nullptr},
        {GM_Assault, 999, 999, GM_Assault, nullptr},
        {GM_Assault, 1000, 3, GM_Assault, "Season S names the HUD image 1000, beyond 999: the room keeps its own"},
        {GM_Assault, 4294967295, 3, GM_Assault, "names the HUD image 4294967295, beyond 999"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.gameMode << " " << row.hudImageIndex);
        Tournament::STournamentData record = Record(0, kServerTime);
        record.rules.gameMode = row.gameMode;
        if (row.hudImageIndex >= 0)
        {
            const nlohmann::json open = {{"id", "O"},
                                         {"startTime", 0},
                                         {"endTime", 1000},
                                         {"stages", nlohmann::json::array({{{"optional", {{"startTime", 10}}}}})}};
            specials.LoadSpecialEventList(nlohmann::json::array(
                {{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                  {"start", 0},
                  {"end", 1000},
                  {"id", "S"},
                  {"rewards", nlohmann::json::array()},
                  {"metadata", {{"season_theme", {{"hud_image_index", row.hudImageIndex}}}, {"opens", {open}}}}}}));
            schedule.UpdateFromSKU();
            ASSERT_EQ(schedule.GetSeasonData("S").hudImageIndex, static_cast<uint32_t>(row.hudImageIndex));
            record.open.openId = "O";
            record.open.seasonId = "S";
        }
        CCaptureLog log;
        const CMatchmakingBlueprint blueprint =
            Tournament::BuildMatchBlueprint(record, {0, 0, 0, 0}, true, 0, nullptr, &bag);
        const RoomInfo* current = rooms.GetRoomByName("Current_Tournament");
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->imageIndex, row.imageIndex);
        EXPECT_EQ(current->gameMode, row.roomMode);
        EXPECT_EQ(current->name, "Current_Tournament") << "the room keeps its name";
        EXPECT_EQ(blueprint.roomName, "Current_Tournament");
        EXPECT_EQ(blueprint.roomIndex, current->index);
        if (row.logged != nullptr)
            EXPECT_TRUE(log.HasLineContaining(row.logged));
        else
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
    bag.m_pTournamentSeasonData = nullptr;
    bag.m_pRoomDataList = nullptr;
}

TEST(TournamentTexts, TheOpponentsNameIsOnlyEverAnArgument)
{
    const struct
    {
        const char* text;
        const char* name;
        const char* expected;
    } cases[] = {
        {"Your match against %s is ready!", "Ann", "Your match against Ann is ready!"},
        {"%s", "%s%n%x", "%s%n%x"},
        {"100%% ready, %s", "Bo", "100% ready, Bo"},
        {"no place for the name", "Cy", "no place for the name Cy"},
        {"%d wins for %s", "Di", "%d wins for %s Di"},
        {"%s and %s", "Ed", "%s and %s Ed"},
        {"", "Fay", "Fay"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tournament::FormatWithName(c.text, c.name), c.expected);
    }
}

TEST(TournamentTexts, AnnouncementsTheLanguageFilesDoNotNumberFallBackToEnglish)
{
    for (uint32_t number : {233u, 234u, 235u, 236u})
    {
        SCOPED_TRACE(number);
        EXPECT_FALSE(Tournament::AnnouncementText(nullptr, number).empty());
    }
    EXPECT_EQ(Tournament::FormatWithName(Tournament::AnnouncementText(nullptr, 234u), "Ann"),
              "Your tournament match against Ann is ready. Play it now?");
    EXPECT_EQ(Tournament::AnnouncementText(nullptr, 237u), "") << "only the announcement's texts";
}

TEST(TournamentLog, IdsAreArgumentsAndLongLinesAreCut)
{
    TournamentLogging::SContext subject;
    subject.tournament.id = "T%s%n%d";
    subject.position = {2, 1, 0, 1};
    CCaptureLog log;
    EXPECT_EQ(TournamentLogging::Log(subject, "state %d", 4), "[Tournament T%s%n%d - 2, 1, 0, 1]: state 4");
    EXPECT_TRUE(log.HasLineContaining("[Tournament T%s%n%d - 2, 1, 0, 1]: state 4"));
    const std::string longText(30000, 'x');
    const std::string line = TournamentLogging::Log(subject, "%s", longText.c_str());
    EXPECT_EQ(line.size(), TournamentLogging::kLogBufferSize - 1);
    subject.tournament.id = std::string(30000, 'y');
    EXPECT_EQ(TournamentLogging::Log(subject, "tail").size(), TournamentLogging::kLogBufferSize - 1);
    const char* none = nullptr;
    EXPECT_EQ(TournamentLogging::Log(subject, none), "");
}
