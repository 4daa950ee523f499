// Two players on one machine, each through the real program's own window on an X server of its
// own, against one services double: both leave the tutorial and sign in; ann opens PLAY WITH
// FRIENDS, CREATE BATTLE, the custom club (its explanation for a player who never tried a club
// room answered with Return) and CREATE MATCH, and her lobby shows the battle code; bob opens PLAY
// WITH FRIENDS, JOIN BATTLE, types that code into the battle-code popup and presses JOIN: the
// double's matchmaking lets him into the club room's match on his free entry, and both programs
// show the lobby of the same private match.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "tests/EndToEnd/DesignLayout.h"
#include "tests/EndToEnd/Driver.h"
#include "tests/EndToEnd/PlayerMachine.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"

using namespace e2e;
using namespace std::chrono_literals;

namespace
{
// The main menu's row of PLAY WITH FRIENDS (under QUICK PLAY and TOURNAMENTS).
constexpr int kFriendsRow = 2;
// The play-with-friends screen's two buttons: 25 points either side of the middle, the first 5
// points above it, 40 points apart, both lowered by half of that.
constexpr float kFriendsOffMiddle = 25.0f;
constexpr float kFriendsSpacing = 40.0f;
// The play-mode screen's one private row: 12 points above the middle, then 3 points lower, left
// of the middle by 25 points.
constexpr float kPrivateRowY = kDesignHeight / 2.0f - 12.0f + 3.0f;

// The lobby's line for a private match: "Lobby: private match <code> in room <room>, as <role>".
constexpr const char* kPrivateLobbyLine = "Lobby: private match ";

class PrivateMatch : public ::testing::Test
{
protected:
    bool StartWorld()
    {
        return StartTwoPlayerWorld(m_World.Path(),
                                   std::filesystem::path(KESH5_SOURCE_DIR) /
                                       "content/Assets/JSON/ServerSettings/DefaultSettings.json",
                                   "private-match", m_Services, m_Layout, m_pPlayers, m_pRoads);
    }

    // PLAY WITH FRIENDS on the menu, then one of its two buttons once the screen has slid in.
    bool PlayWithFriends(CPlayerMachine& player, bool create, const std::string& line)
    {
        const std::optional<SPoint> friends = m_Layout.MainMenuButton(kFriendsRow);
        const std::optional<SRGB> left = CellRGB(m_Layout, "lobby_screen", "main_menu_button_left");
        const std::optional<SRGB> right = CellRGB(m_Layout, "lobby_screen", "main_menu_button_right");
        if (!friends || !left || !right)
        {
            ADD_FAILURE() << "the menu's button art is not in the content sources";
            return false;
        }
        size_t before = player.Log().Lines().size();
        if (!m_pRoads->ClickWhenShown(player, player.Name() + ": PLAY WITH FRIENDS", *friends,
                                      kFriendsRow % 2 == 0 ? *left : *right, "(PlayWithFriendsScreen)", before))
            return false;
        const float shift = kFriendsSpacing / 2.0f;
        const SPoint button = create
                                  ? SPoint{kDesignWidth / 2.0f - kFriendsOffMiddle, kDesignHeight / 2.0f - 5.0f + shift}
                                  : SPoint{kDesignWidth / 2.0f + kFriendsOffMiddle,
                                           kDesignHeight / 2.0f - 5.0f + kFriendsSpacing + shift};
        before = player.Log().Lines().size();
        return m_pRoads->ClickWhenShown(player, player.Name() + (create ? ": CREATE BATTLE" : ": JOIN BATTLE"), button,
                                        create ? *left : *right, line, before);
    }

    // The battle code of the private match the player's lobby shows, from its line.
    std::optional<std::string> LobbyCode(CPlayerMachine& player, size_t from, const std::string& role)
    {
        const std::vector<std::string>& lines = player.Log().Lines();
        for (size_t i = from; i < lines.size(); ++i)
        {
            const size_t at = lines[i].find(kPrivateLobbyLine);
            if (at == std::string::npos || lines[i].find(", as " + role) == std::string::npos)
                continue;
            const size_t start = at + std::string(kPrivateLobbyLine).size();
            return lines[i].substr(start, lines[i].find(' ', start) - start);
        }
        return std::nullopt;
    }

    CTempDir m_World;
    CServicesDouble m_Services;
    const CDesignLayout m_Layout{std::filesystem::path(KESH5_SOURCE_DIR) / "content", KESH5_RESOURCE_DIR};
    std::unique_ptr<CTwoPlayers> m_pPlayers;
    std::unique_ptr<CPlayerRoads> m_pRoads;
};
} // namespace

TEST_F(PrivateMatch, OnePlayerHostsTheOtherJoinsByTheCodeAndBothReachTheSameLobby)
{
    ASSERT_TRUE(StartWorld());
    CTwoPlayers& players = *m_pPlayers;
    CPlayerMachine& ann = players.ann;
    CPlayerMachine& bob = players.bob;
    for (CPlayerMachine* player : {&ann, &bob})
    {
        ASSERT_TRUE(m_pRoads->LeaveTheTutorial(*player));
        ASSERT_TRUE(m_pRoads->SignIn(*player));
    }

    // Ann hosts: the play-mode screen offers private play only the custom club.
    ASSERT_TRUE(PlayWithFriends(ann, true, "(SelectPlayScreen)"));
    const std::optional<SRGB> clubColour = CellRGB(m_Layout, "lobby_screen", "custom_club_mode_button");
    // CREATE MATCH wears the prize button's face.
    const std::optional<SRGB> createColour = CellRGB(m_Layout, "lobby_screen", "prize_info_button_bg");
    ASSERT_TRUE(clubColour && createColour) << "the custom club's button art is not in the sheet manifests";
    size_t before = ann.Log().Lines().size();
    Clock::time_point answered{};
    ASSERT_TRUE(players.Step("ann: CUSTOM CLUB, its explanation answered, opens the custom club", kLongestStep,
                             [&](std::string& why)
                             {
                                 if (Logged(ann, "(CustomClubScreen)", before, why))
                                     return true;
                                 if (Clock::now() - answered < 3s)
                                     return false;
                                 answered = Clock::now();
                                 // A player who never tried a club room is told about them first; Return says yes.
                                 if (CountLogged(ann, "(ConfirmationScreen)", before) == 1)
                                 {
                                     PressKey(ann.Display().Name(), "Return", &why);
                                     return false;
                                 }
                                 std::string shown;
                                 const SPoint club{kDesignWidth / 2.0f - kFriendsOffMiddle, kPrivateRowY};
                                 if (m_pRoads->Shown(ann, club, *clubColour, shown))
                                     ann.ClickDesign(club, &why);
                                 why += " (" + shown + ")";
                                 return false;
                             }));
    before = ann.Log().Lines().size();
    ASSERT_TRUE(m_pRoads->ClickColourIn(
        ann, "ann: CREATE MATCH opens her private lobby", SPoint{kDesignWidth * 0.6f, kDesignHeight * 0.6f},
        SPoint{kDesignWidth, kDesignHeight}, *createColour, 50.0f, kPrivateLobbyLine, before));
    const std::optional<std::string> code = LobbyCode(ann, before, "host");
    ASSERT_TRUE(code.has_value() && !code->empty()) << "ann's lobby named no battle code as host";

    // Bob joins by the code.
    before = bob.Log().Lines().size();
    ASSERT_TRUE(PlayWithFriends(bob, false, "(JoinPrivateMatchPopup)"));
    ASSERT_TRUE(m_pRoads->TypeInto(bob, "bob: the battle code typed",
                                   SPoint{kDesignWidth / 2.0f + 20.0f, kDesignHeight / 2.0f + 5.0f}, *code));
    const std::optional<SRGB> joinColour = CellRGB(m_Layout, "shared_sheet", "button_blue");
    ASSERT_TRUE(joinColour.has_value());
    const size_t typed = bob.Log().Lines().size();
    ASSERT_TRUE(m_pRoads->ClickColourIn(
        bob, "bob: JOIN takes him into ann's lobby", SPoint{kDesignWidth / 2.0f, kDesignHeight / 2.0f},
        SPoint{kDesignWidth * 0.9f, kDesignHeight}, *joinColour, 50.0f, kPrivateLobbyLine, typed));
    EXPECT_EQ(LobbyCode(bob, typed, "guest"), code) << "bob's lobby is not the one of ann's code";
    // The double was asked to put bob into that match.
    bool joined = false;
    for (const nlohmann::json& request : m_Services.Requests())
        joined = joined || (request.value("path", std::string()) == "/matchmaking/anon/join" &&
                            request.value("body", std::string()).find(*code) != std::string::npos);
    EXPECT_TRUE(joined) << "no join of " << *code << " reached the double";
    EXPECT_TRUE(players.BothStep("both show the lobby", kLongestStep,
                                 [&](CPlayerMachine& player, std::string& why)
                                 { return Logged(player, "(LobbyScreen)", 0, why); }));
}
