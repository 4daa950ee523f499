// Every road that a rule, a lobby rule or a room's setting switches on is switched on by at least
// one shipped room, so no road is reached only by tests that set the switch themselves. Each room of
// the fallback settings is played as the game builds its match: the default and the room's mode,
// its rule set's modes, the private mode on a room that hosts private matches, and the ghost's mode
// on a recorded match of the room; the lobby's rules as the lobby builds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Game/Factories/GameRuleFactory.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "tests/Content/SheetPackFixture.h"

namespace
{
// One way a shipped room is played, with the rules the match and its lobby then have.
struct SPlayedRoom
{
    std::string how; // the room's name and the way it is played
    const RoomInfo* room = nullptr;
    SGameRulesInfo rules;
    SLobbyRulesInfo lobby;
    bool privateMatch = false;
    bool ghost = false;
};

// A road and the switch that turns it on in one played room.
struct SRoad
{
    const char* road;
    std::function<bool(const SPlayedRoom&)> on;
};

bool IsTournamentRoom(const RoomInfo& room)
{
    return room.roomTypes.count("Tournament") != 0;
}

const SRoad kRoads[] = {
    // The match's rules.
    {"the lobby after a match, with its pay-out and rematch (ReturnToLobbyAfterGame)",
     [](const SPlayedRoom& p) { return p.rules.ReturnToLobbyAfterGame && p.lobby.AllowRematch && p.room->payout > 0; }},
    {"the lobby after a private match (ReturnToLobbyAfterGame, private)",
     [](const SPlayedRoom& p) { return p.rules.ReturnToLobbyAfterGame && p.privateMatch; }},
    {"a new player's next match in the new-player room (StartMatchAfterGame, no cards)", [](const SPlayedRoom& p)
     { return p.rules.StartMatchAfterGame && !p.rules.UseCards && !p.ghost && !IsTournamentRoom(*p.room); }},
    {"the ghost match (GhostModeGame)", [](const SPlayedRoom& p) { return p.rules.GhostModeGame; }},
    {"the sandbox (SandboxGame 1)", [](const SPlayedRoom& p) { return p.rules.SandboxGame == 1; }},
    {"card battles with the player's deck (UseCards, UseCustomDeck)",
     [](const SPlayedRoom& p) { return p.rules.UseCards && p.rules.UseCustomDeck; }},
    {"the tutorial's overlays (LoadTutorialScreens)", [](const SPlayedRoom& p) { return p.rules.LoadTutorialScreens; }},
    {"a scripted opponent (UseGameController)",
     [](const SPlayedRoom& p) { return !p.rules.UseGameController.empty(); }},
    {"the tips screen (TipsScreen)", [](const SPlayedRoom& p) { return !p.rules.TipsScreen.empty(); }},
    {"pausing (AllowPause)", [](const SPlayedRoom& p) { return p.rules.AllowPause; }},
    {"a match without sending (CanSendQuibs false)", [](const SPlayedRoom& p) { return !p.rules.CanSendQuibs; }},
    {"a match without achievement progress (ApplyAchievementProgress false)",
     [](const SPlayedRoom& p) { return !p.rules.ApplyAchievementProgress; }},
    // The lobby's rules.
    {"the rematch (AllowRematch)", [](const SPlayedRoom& p) { return p.lobby.AllowRematch; }},
    {"choosing the map (CanChooseMap)", [](const SPlayedRoom& p) { return p.lobby.CanChooseMap; }},
    {"a lobby without a live opponent (HasLiveOpponent false)",
     [](const SPlayedRoom& p) { return !p.lobby.HasLiveOpponent; }},
    {"deck editing in the lobby (LoadoutType Cards)",
     [](const SPlayedRoom& p) { return p.lobby.LoadoutType == "Cards"; }},
    {"every tower unlocked (UnlockAllTowers)", [](const SPlayedRoom& p) { return p.lobby.UnlockAllTowers; }},
    {"the medallions shown in the lobby (ShouldShowMedallions)",
     [](const SPlayedRoom& p) { return p.lobby.ShouldShowMedallions; }},
    // The room's settings.
    {"the pay-in (entryCost)", [](const SPlayedRoom& p) { return p.room->entryCost > 0; }},
    {"the pay-out (payout)", [](const SPlayedRoom& p) { return p.room->payout > 0; }},
    {"a club room (Club, OnlyClubMembers)",
     [](const SPlayedRoom& p) { return p.room->IsClubRoom() && p.room->onlyClubMembers; }},
    {"the custom club (Custom)", [](const SPlayedRoom& p) { return p.room->IsCustomRoom(); }},
    {"a new player's game (NewPlayerGame)", [](const SPlayedRoom& p) { return p.room->IsNewPlayerGame(); }},
    {"a tournament room (Tournament)", [](const SPlayedRoom& p) { return IsTournamentRoom(*p.room); }},
    {"a room kept off the quick match (ShowInQuickMatch false)",
     [](const SPlayedRoom& p) { return !p.room->showInQuickMatch; }},
};

class ShippedRoadsContentTest : public CSheetPackFixture
{
protected:
    void SetUp() override
    {
        CSheetPackFixture::SetUp();
        std::ifstream in(std::filesystem::path(KESH5_RESOURCE_DIR) / "Assets/JSON/ServerSettings/DefaultSettings.json");
        settings = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(settings.is_object() && settings.contains("settings")) << "the fallback settings do not read";
        base.m_pFileIO = files.get();
        bag = std::make_unique<CGameSystemPointers>(base);
        ruleSets.ApplyServerSettings(JSONObject(), bag.get());
        ASSERT_TRUE(rooms.RebuildCache(settings["settings"]["Rooms"].get<JSONArray>(), true));
        bag->m_pRuleSetDataList = &ruleSets;
        bag->m_pRoomDataList = &rooms;
    }

    // The match's rules from its mode files, layered as the match layers them.
    SGameRulesInfo RulesOf(const std::vector<std::string>& files)
    {
        CGameRuleFactory factory;
        factory.SetGameSystemPointers(bag.get());
        for (const std::string& file : files)
        {
            factory.m_pBaseInfo = factory.GetInfo(file);
            factory.m_bCopyBaseInfo = true;
        }
        std::unique_ptr<CGameRules> rules(factory.Construct(files.back()));
        EXPECT_NE(rules, nullptr) << files.back();
        return rules != nullptr ? rules->GetInfo() : SGameRulesInfo();
    }

    // Every way each shipped room is played.
    std::vector<SPlayedRoom> PlayedRooms()
    {
        std::vector<SPlayedRoom> played;
        for (unsigned i = 0; i < rooms.GetCount(); ++i)
        {
            const RoomInfo* room = rooms.GetInfo(i);
            const SRuleSetInfo* ruleSet = ruleSets.GetInfo(room->ruleSet, false);
            EXPECT_NE(ruleSet, nullptr) << room->name << " plays an unknown rule set " << room->ruleSet;
            const std::vector<std::string> ruleSetModes =
                ruleSet != nullptr ? ruleSet->RuleNames : std::vector<std::string>();
            const std::string mode = ToString(static_cast<eGameModes>(room->gameMode));
            for (const bool privateMatch : {false, true})
            {
                if (privateMatch && !room->showInPrivateMatch)
                    continue;
                SPlayedRoom way;
                way.how = room->name + (privateMatch ? " (private)" : "");
                way.room = room;
                way.privateMatch = privateMatch;
                std::vector<std::string> files =
                    CLobbyExits::BuildGameModeFiles(mode, ruleSetModes, room->eventRules, privateMatch);
                way.rules = RulesOf(files);
                std::unique_ptr<CLobbyRules> lobby(CLobbyRuleFactory::InitialiseLobbyRules(
                    bag.get(), room->gameMode, room->index, privateMatch, nullptr, 0));
                EXPECT_NE(lobby, nullptr) << way.how;
                if (lobby != nullptr)
                    way.lobby = *lobby;
                played.push_back(way);

                // A recorded match of the room replayed against its ghost.
                if (privateMatch)
                    continue;
                SPlayedRoom ghost = way;
                ghost.how = room->name + " (ghost)";
                ghost.ghost = true;
                files.push_back("Modes/Ghost.mode");
                ghost.rules = RulesOf(files);
                played.push_back(ghost);
            }
        }
        return played;
    }

    nlohmann::json settings;
    IBasePointers base;
    std::unique_ptr<CGameSystemPointers> bag;
    CRuleSetDataList ruleSets;
    CRoomDataList rooms;
};
} // namespace

TEST_F(ShippedRoadsContentTest, EveryRoadIsSwitchedOnByAShippedRoom)
{
    const std::vector<SPlayedRoom> played = PlayedRooms();
    ASSERT_FALSE(played.empty());
    for (const SRoad& road : kRoads)
    {
        std::string by;
        for (const SPlayedRoom& way : played)
        {
            if (road.on(way))
                by += (by.empty() ? "" : ", ") + way.how;
        }
        EXPECT_FALSE(by.empty()) << "no shipped room takes " << road.road;
    }
}

// The road a new player's first match takes: the room the settings name for new players is a
// ghost match, and a new player leaving an ordinary match is sent there.
TEST_F(ShippedRoadsContentTest, TheNewPlayerRoomIsAGhostMatchThatReturnsToTheMenu)
{
    const std::string name = settings["settings"]["roomSettings"].value("newPlayerRoom", std::string());
    ASSERT_FALSE(name.empty()) << "the settings name no new-player room";
    bool found = false;
    for (const SPlayedRoom& way : PlayedRooms())
    {
        if (way.room->name != name || way.privateMatch || way.ghost)
            continue;
        found = true;
        EXPECT_TRUE(way.rules.GhostModeGame) << name << " is not a ghost match";
        EXPECT_FALSE(way.rules.ReturnToLobbyAfterGame) << name << " returns to a lobby with no live opponent";
        EXPECT_FALSE(way.lobby.AllowRematch) << name << " offers a rematch against a recording";
    }
    EXPECT_TRUE(found) << "the new-player room " << name << " is not in the rooms";
}

// A match against a recording never returns to a lobby: there is no opponent to meet there.
TEST_F(ShippedRoadsContentTest, NoGhostMatchReturnsToTheLobby)
{
    for (const SPlayedRoom& way : PlayedRooms())
    {
        if (!way.ghost)
            continue;
        EXPECT_FALSE(way.rules.ReturnToLobbyAfterGame) << way.how;
    }
}

// The tutorial is a new player's way into that first match: finished, it starts the next match,
// which for a player with no battle score and no match played is the new-player room's.
TEST_F(ShippedRoadsContentTest, TheTutorialStartsTheNewPlayersFirstMatchAfterIt)
{
    bool found = false;
    for (const SPlayedRoom& way : PlayedRooms())
    {
        if (way.privateMatch || way.ghost || !way.rules.LoadTutorialScreens || way.rules.UseCards)
            continue;
        found = true;
        EXPECT_TRUE(way.rules.StartMatchAfterGame) << way.how << " leaves a new player on the menu";
        EXPECT_FALSE(way.rules.ApplyAchievementProgress) << way.how << " counts as a played match";
    }
    EXPECT_TRUE(found) << "no shipped room plays the tower tutorial";
}
