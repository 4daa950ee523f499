// The lobby's exits: the match's game-mode files and towers, the sandbox's side, and the screen
// the player goes back to.
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"

#include <gtest/gtest.h>

#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

TEST(LobbyExitsTest, TheModeFilesLayerDefaultsModeRulesEventsAndPrivateLast)
{
    struct SCase
    {
        const char* what;
        std::vector<std::string> ruleSet;
        std::vector<std::string> events;
        bool privateMatch;
        std::vector<std::string> expected;
    };
    const SCase cases[] = {
        {"a plain room", {}, {}, false, {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Arena.mode"}},
        {"rules and events, empty names skipped",
         {"Blitz", "", "NoLottery"},
         {"", "DoubleCash"},
         false,
         {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Arena.mode", "Modes/Blitz.mode",
          "Modes/NoLottery.mode", "Modes/DoubleCash.mode"}},
        {"a private match ends with the private file",
         {"Blitz"},
         {},
         true,
         {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Arena.mode", "Modes/Blitz.mode",
          "Modes/Private.mode"}},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CLobbyExits::BuildGameModeFiles("Arena", row.ruleSet, row.events, row.privateMatch), row.expected)
            << row.what;
}

TEST(LobbyExitsTest, AHeliPilotInTheFirstSlotIsListedLast)
{
    const std::vector<std::pair<int64_t, std::string>> slots = {
        {CLobbyExits::kHeliPilotType, "DazeZiraz"}, {1, "Dart"}, {0, ""}, {4, "Bomb"}};
    EXPECT_EQ(CLobbyExits::OrderLoadoutTowers(slots), (std::vector<std::string>{"Dart", "Bomb", "DazeZiraz"}));
    EXPECT_EQ(CLobbyExits::OrderLoadoutTowers({{1, "Dart"}, {4, "Bomb"}}), (std::vector<std::string>{"Dart", "Bomb"}));
}

TEST(LobbyExitsTest, ASandboxGameStartsWithTheLocalPlayerAtIndex1)
{
    EXPECT_EQ(CLobbyExits::LocalPlayerIndex(GM_Sandbox, 1), 1);
    EXPECT_EQ(CLobbyExits::LocalPlayerIndex(GM_Sandbox, 0), 1);
    EXPECT_EQ(CLobbyExits::LocalPlayerIndex(GM_Arena, 1), 0);
    EXPECT_EQ(CLobbyExits::LocalPlayerIndex(GM_Arena, 0), 1);
}

TEST(LobbyExitsTest, TheWayBackFitsTheKindOfMatch)
{
    using M = CMainMenuScreen;
    struct SCase
    {
        const char* what;
        CLobbyExits::SReturnFacts facts;
        bool newMenu;
        int state;
        std::string screen;
    };
    const SCase cases[] = {
        {"a free single-room mode goes to the play-mode screen",
         {.gameMode = GM_Assault, .activeRoomsOfMode = 1, .singleRoomEntryCost = 0},
         false,
         M::eMM_ReturnToPendingSubMenu,
         "SelectPlayScreen"},
        {"a paid arena goes to its room list",
         {.gameMode = GM_Arena, .activeRoomsOfMode = 2},
         false,
         M::eMM_OpenPendingScreen,
         "ArenaMode"},
        {"a paid single room goes to its room list too",
         {.gameMode = GM_Arena, .activeRoomsOfMode = 1, .singleRoomEntryCost = 25},
         false,
         M::eMM_OpenPendingScreen,
         "ArenaMode"},
        {"a private guest goes to the friends screen",
         {.gameMode = GM_Arena, .privateMatch = true, .localIsGuest = true, .activeRoomsOfMode = 2},
         false,
         M::eMM_ReturnToPendingSubMenu,
         "PlayWithFriendsScreen"},
        {"a private host goes back to the menu",
         {.gameMode = GM_Arena, .privateMatch = true, .activeRoomsOfMode = 2},
         false,
         M::eMM_ReturnToMenu,
         ""},
        {"training goes to the play-mode screen",
         {.gameMode = GM_Training, .privateMatch = true, .localIsGuest = false, .activeRoomsOfMode = 1},
         false,
         M::eMM_ReturnToPendingSubMenu,
         "SelectPlayScreen"},
        {"a tournament goes to the tournaments",
         {.gameMode = GM_Arena, .inTournament = true, .activeRoomsOfMode = 2},
         false,
         M::eMM_OpenPendingScreen,
         "Tournaments"},
        {"after a match a fresh menu opens on the room list",
         {.gameMode = GM_Arena, .returningFromGame = true, .activeRoomsOfMode = 2},
         true,
         M::eMM_OpenPendingScreen,
         "RoomSelectScreen"},
        {"after a match a private guest's fresh menu shows the friends",
         {.gameMode = GM_Arena, .privateMatch = true, .localIsGuest = true, .returningFromGame = true},
         true,
         M::eMM_SubMenu,
         "PlayWithFriendsScreen"},
        {"without a menu a free mode's fresh menu shows the play modes",
         {.gameMode = GM_Defense, .menuExists = false, .activeRoomsOfMode = 1},
         true,
         M::eMM_SubMenu,
         "SelectPlayScreen"},
    };
    for (const SCase& row : cases)
    {
        const CLobbyExits::SReturnDestination out = CLobbyExits::ChooseReturn(row.facts);
        EXPECT_EQ(out.newMenu, row.newMenu) << row.what;
        EXPECT_EQ(out.menuState, row.state) << row.what;
        EXPECT_EQ(out.screen, row.screen) << row.what;
    }
}

TEST(LobbyExitsTest, APrivateHostsFreshMenuOpensThePrivatePlayModes)
{
    CLobbyExits::SReturnFacts facts;
    facts.gameMode = GM_Arena;
    facts.privateMatch = true;
    facts.returningFromGame = true;
    EXPECT_TRUE(CLobbyExits::ChooseReturn(facts).selectPlayPrivate);
    facts.gameMode = GM_Training;
    EXPECT_FALSE(CLobbyExits::ChooseReturn(facts).selectPlayPrivate) << "training's play-mode screen is the public one";
}
