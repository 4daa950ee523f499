// Two players on one machine, each through the real program's own window on an X server of its
// own: both reach the menu, leave the tutorial a new profile starts in, sign in with the menu's
// cloud button, and take the quick-match road of the play-mode screen into the one free Assault
// room; the double's matchmaking pairs them and hands both the relay; both press READY in the
// lobby; in the match one player builds towers and the other does not, and the room's single life
// ends the match for the one without them. Both show the end-of-match screen with the same
// winner, both profiles book the result, and both publish their statistics. Both then go home;
// the relay writes the match as a replay, and the loser's program, started again with the match's
// watch link, finds it and plays it to the same winner.
// The second scenario kills one program mid-match: the other is told its opponent is away, wins
// when the wait runs out, and the killed program starts again on its saved profile.
// The third takes the arena's road: both pay into the room the arena list puts in the middle,
// play its match to the end, are handed back to its lobby, see the prize poured to the winner,
// press REMATCH, and the rematch's own lobby runs until its match starts.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "tests/EndToEnd/DesignLayout.h"
#include "tests/EndToEnd/Driver.h"
#include "tests/EndToEnd/MatchSteps.h"
#include "tests/EndToEnd/PlayerMachine.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestPrograms.h"
#include "tests/services/ServicesDouble.h"

using namespace e2e;
using namespace std::chrono_literals;

namespace
{
// The room both players search in: the only free Assault room of the published settings, so the
// play-mode screen's ASSAULT MODE goes straight to matchmaking.
constexpr const char* kRoom = "Assault_Free";
// The row of ASSAULT MODE on the play-mode screen, and the screen's rows: 12 points above the
// middle, then 3 points lower and 0.8 of 40 points a row, alternating left and right of the middle
// by 25 points.
constexpr int kAssaultRow = 2;
constexpr float kSelectFirstRowAboveMiddle = 12.0f;
constexpr float kSelectRowStep = 40.0f * 0.8f;
constexpr float kSelectRowOffMiddle = 25.0f;

// The pack's server settings with short matches in the room the scenarios play: one life a side,
// a short lobby countdown, the disconnect waits shortened so the abandoned player's win comes
// within a step's deadline. Written where the double reads it, with the pack's matchmaking as it
// stands; `maxWaitSeconds` is its longest search.
bool WriteShortRoomSettings(const std::filesystem::path& path, double* maxWaitSeconds, std::string* error)
{
    return WritePackSettings(
        path,
        [maxWaitSeconds](nlohmann::json& settings, std::string* why)
        {
            const nlohmann::json* wait = nullptr;
            if (settings.contains("matchmaking") && settings["matchmaking"].is_object() &&
                settings["matchmaking"].contains("bucket_expansion") &&
                settings["matchmaking"]["bucket_expansion"].is_object())
                wait = &settings["matchmaking"]["bucket_expansion"]["max_wait_time"];
            if (!wait || !wait->is_number() || wait->get<double>() < 0.0 || wait->get<double>() > 600.0)
            {
                *why = "the pack's server settings have no matchmaking max_wait_time of 0 to 600 s";
                return false;
            }
            *maxWaitSeconds = wait->get<double>();
            if (!settings.contains("Rooms") || !settings["Rooms"].is_array())
            {
                *why = "the pack's server settings have no rooms";
                return false;
            }
            bool found = false;
            for (nlohmann::json& room : settings["Rooms"])
            {
                // The arena's paid rooms play as short a match as the free Assault room.
                const bool arena = room.value("gameMode", std::string()) == "Arena" && room.value("entryCost", 0) > 0;
                if (room.value("name", std::string()) != kRoom && !arena)
                    continue;
                // Maps whose spawn roads all meet before the road leaves the half, where the
                // builder's two towers stand.
                room["AdditionalRules"] = {
                    {"Rules", {{"UseSingleLife", true}, {"InitialRoundDelay", 3}}},
                    {"LobbyRules",
                     {{"Countdown", 20},
                      {"SelectableTrackList", nlohmann::json::array({"Harbour", "Meadow", "Canyon"})}}}};
                found = true;
            }
            if (!found)
            {
                *why = std::string("the pack's server settings have no room ") + kRoom;
                return false;
            }
            // The relay keeps a finished match's room this long once both have left, and writes its
            // replay when the room closes: the game's ten seconds would only be waited out.
            if (settings.contains("matchmaking"))
                settings["matchmaking"]["public_matches"] = {{"cleanup_timer", 2.0}};
            // A new player's medallions pay the arena's entry, its rematch's too.
            settings["starting_medallions"] = 500;
            settings["reconnect"] = {{"disconnect_limit", 1},
                                     {"reconnect_timer", 2},
                                     {"disconnect_timer", 10},
                                     {"resume_timer", 3},
                                     {"quit_timer", 15}};
            return true;
        },
        error);
}

} // namespace

namespace
{
// What both scenarios share: the double with the short room, both programs on the menu, out of
// the tutorial, matched through ASSAULT MODE, through the lobby by READY and into the match.
class LiveMatch : public ::testing::Test
{
protected:
    // Starts the double and both programs and plays on until both are in the match; false (with
    // the failure reported) when a step does not pass.
    bool UpToTheMatch(const std::string& scenario, bool arena = false)
    {
        std::string error;
        std::string xdotool;
        EXPECT_EQ(RunCommand("command -v xdotool", &xdotool), 0) << "xdotool is missing (tools/install-deps)";
        const std::filesystem::path settings = m_World.Path() / "ShortRoomSettings.json";
        double maxWaitSeconds = 0.0;
        if (!WriteShortRoomSettings(settings, &maxWaitSeconds, &error))
        {
            ADD_FAILURE() << error;
            return false;
        }
        std::filesystem::create_directories(m_World.Path() / "services");
        {
            CScopedEnv key("KESH5_SERVICES_SIGNING_KEY", KESH5_SIGNING_KEY);
            const bool started = m_Services.Start(
                (m_World.Path() / "services").string(),
                {"--relay-port", "0", "--server-settings", settings.string(), "--app-id", std::to_string(KESH5_APP_ID),
                 "--sku-id", std::to_string(KESH5_SKU_ID), "--store-catalogue", TestPrograms::StoreCatalogue()});
            EXPECT_TRUE(started) << "the services double did not start";
            if (!started)
                return false;
        }
        m_pPlayers = std::make_unique<CTwoPlayers>(scenario, m_World.Path(), m_Services.BaseUrl());
        m_pRoads =
            std::make_unique<CPlayerRoads>(m_Layout, [this](const std::string& name, std::chrono::seconds deadline,
                                                            const std::function<bool(std::string&)>& condition)
                                           { return m_pPlayers->Step(name, deadline, condition); });
        m_pSteps = std::make_unique<CMatchSteps>(m_Layout, *m_pPlayers, *m_pRoads, m_Marks);
        if (!m_pPlayers->StartDisplays(&error))
        {
            ADD_FAILURE() << error;
            return false;
        }
        CTwoPlayers& players = *m_pPlayers;
        for (CPlayerMachine* player : {&players.ann, &players.bob})
        {
            if (!players.Start(*player))
            {
                ADD_FAILURE() << "the program could not be started: " << GameExecutable();
                return false;
            }
        }
        if (!players.BothStep("both on the main menu", kLongestStep,
                              [&](CPlayerMachine& player, std::string& why)
                              { return Logged(player, "The main menu is ready", 0, why); }))
            return false;
        for (CPlayerMachine* player : {&players.ann, &players.bob})
        {
            if (!m_pRoads->LeaveTheTutorial(*player) || !m_pRoads->SignIn(*player))
                return false;
        }
        // Figures: a program idling on the menu, its own threads apart from the software
        // rasteriser that stands in for a graphics card here.
        MeasureIdleCpu(players.ann);

        // The counts are read on the menu, before the search: the lobby books a loss in advance
        // that a win takes back, and a profile saved in the lobby may already hold it or not.
        for (CPlayerMachine* player : {&players.ann, &players.bob})
            m_CountsBefore[player] = {SavedCount(*player, "Wins"), SavedCount(*player, "Losses")};
        // The match's statistics are published from here on: the lobby books the loss in advance,
        // the end of the match the result.
        m_RequestsBeforeMatch = m_Services.Requests().size();
        for (CPlayerMachine* player : {&players.ann, &players.bob})
        {
            if (!(arena ? ChooseArena(*player) : ChooseAssault(*player)))
                return false;
        }
        // Two players who both start by searching meet only when one of them gives up searching at
        // half the pack's longest search and opens the match the other's search then meets.
        const std::chrono::seconds pairing =
            kLongestStep + std::chrono::seconds(static_cast<int64_t>(std::ceil(maxWaitSeconds / 2.0)));
        if (!players.BothStep("both matched and in the lobby", pairing,
                              [&](CPlayerMachine& player, std::string& why)
                              { return Logged(player, "(LobbyScreen)", m_Marks[&player], why); }))
            return false;
        return m_pSteps->PressReady();
    }

    // How many requests to the path the double was sent since the request numbered `from`.
    size_t RequestsSince(size_t from, const std::string& path)
    {
        size_t count = 0;
        const nlohmann::json requests = m_Services.Requests();
        for (size_t i = from; requests.is_array() && i < requests.size(); ++i)
            count += requests[i].is_object() && requests[i].value("path", std::string()) == path ? 1 : 0;
        return count;
    }

    // How many uploads of the public statistics file the double was sent since the request
    // numbered `from`.
    size_t PublicStatsUploads(size_t from)
    {
        size_t count = 0;
        const nlohmann::json requests = m_Services.Requests();
        for (size_t i = from; requests.is_array() && i < requests.size(); ++i)
        {
            const nlohmann::json& request = requests[i];
            if (request.is_object() && request.value("path", std::string()) == "/storage/save/buffer" &&
                request.value("body", std::string()).find("PublicProfile.save") != std::string::npos)
                ++count;
        }
        return count;
    }

    bool ChooseAssault(CPlayerMachine& player)
    {
        const std::optional<SPoint> quickPlay = m_Layout.MainMenuButton(0);
        const std::optional<std::string> buttonFill = m_Layout.CellColour("lobby_screen", "main_menu_button_left");
        const std::optional<std::string> assaultFill = m_Layout.CellColour("lobby_screen", "assault_mode_button");
        if (!quickPlay || !buttonFill || !ParseColour(*buttonFill) || !assaultFill || !ParseColour(*assaultFill))
        {
            ADD_FAILURE() << "the menu's or the play-mode screen's button art is not in the sheet manifests";
            return false;
        }
        const size_t before = player.Log().Lines().size();
        if (!m_pRoads->ClickWhenShown(player, player.Name() + ": QUICK PLAY asks for the play mode", *quickPlay,
                                      *ParseColour(*buttonFill), "SelectPlayScreen", before))
            return false;
        const bool left = (kAssaultRow + 1) % 2 == 1;
        const SPoint assault{kDesignWidth / 2.0f + (left ? -kSelectRowOffMiddle : kSelectRowOffMiddle),
                             kDesignHeight / 2.0f - kSelectFirstRowAboveMiddle + 3.0f +
                                 static_cast<float>(kAssaultRow) * kSelectRowStep};
        m_Marks[&player] = player.Log().Lines().size();
        return m_pRoads->ClickWhenShown(player, player.Name() + ": ASSAULT MODE starts matchmaking", assault,
                                        *ParseColour(*assaultFill), "(ZelkMatchmakingScreen)", m_Marks[&player]);
    }

    // QUICK PLAY, BATTLE ARENAS (the play-mode screen's first row, left of the middle), the
    // arena's rules read and closed on a first visit, and the entry button of the room card the
    // room list puts in the middle.
    bool ChooseArena(CPlayerMachine& player)
    {
        const std::optional<SPoint> quickPlay = m_Layout.MainMenuButton(0);
        const std::optional<std::string> buttonFill = m_Layout.CellColour("lobby_screen", "main_menu_button_left");
        const std::optional<std::string> arenaFill = m_Layout.CellColour("lobby_screen", "arena_mode_button");
        const std::optional<std::string> entryFill = m_Layout.CellColour("lobby_screen", "unlock_button_large");
        if (!quickPlay || !buttonFill || !ParseColour(*buttonFill) || !arenaFill || !ParseColour(*arenaFill) ||
            !entryFill || !ParseColour(*entryFill))
        {
            ADD_FAILURE() << "the menu's, the play-mode screen's or the room card's art is not in the sheet manifests";
            return false;
        }
        const size_t before = player.Log().Lines().size();
        if (!m_pRoads->ClickWhenShown(player, player.Name() + ": QUICK PLAY asks for the play mode", *quickPlay,
                                      *ParseColour(*buttonFill), "SelectPlayScreen", before))
            return false;
        const SPoint arenas{kDesignWidth / 2.0f - kSelectRowOffMiddle,
                            kDesignHeight / 2.0f - kSelectFirstRowAboveMiddle};
        m_Marks[&player] = player.Log().Lines().size();
        if (!m_pRoads->ClickWhenShown(player, player.Name() + ": BATTLE ARENAS opens the arena's rooms", arenas,
                                      *ParseColour(*arenaFill), "(RoomSelectScreen)", m_Marks[&player]))
            return false;
        if (!m_pRoads->CloseAlert(player, player.Name() + ": the arena's rules are read and closed", m_Marks[&player]))
            return false;
        return m_pRoads->ClickColourIn(player, player.Name() + ": the middle room's entry starts matchmaking",
                                       {kDesignWidth * 0.38f, kDesignHeight * 0.35f},
                                       {kDesignWidth * 0.62f, kDesignHeight * 0.85f}, *ParseColour(*entryFill), 150.0f,
                                       "(ZelkMatchmakingScreen)", m_Marks[&player]);
    }

    void MeasureIdleCpu(CPlayerMachine& player)
    {
        m_pPlayers->Scenario().Figure("idle CPU of a program on the menu", CpuShareFigure(player.Process().Pid()));
    }

    void MeasureMatchMemory(CPlayerMachine& player)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%.0f MiB",
                      static_cast<double>(ResidentBytes(player.Process().Pid())) / (1024.0 * 1024.0));
        m_pPlayers->Scenario().Figure("resident memory of a program in the live match", text);
    }

    // The match id the program declared to matchmaking when its match started.
    std::optional<std::string> MatchId(CPlayerMachine& player)
    {
        const std::string declared = "GameScreen: match ";
        for (size_t i = m_Marks[&player]; i < player.Log().Lines().size(); ++i)
        {
            const std::string& line = player.Log().Lines()[i];
            const size_t at = line.find(declared);
            if (at == std::string::npos || line.find(" declared to matchmaking") == std::string::npos)
                continue;
            const size_t start = at + declared.size();
            return line.substr(start, line.find(' ', start) - start);
        }
        return std::nullopt;
    }

    // The replay files the double's relay wrote for the match.
    std::vector<std::filesystem::path> ReplayFiles(const std::string& matchId)
    {
        std::vector<std::filesystem::path> files;
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(m_World.Path() / "services" / "replays", missing))
        {
            if (entry.path().filename().string().find(matchId) != std::string::npos)
                files.push_back(entry.path());
        }
        return files;
    }

    CTempDir m_World;
    CServicesDouble m_Services;
    const CDesignLayout m_Layout{std::filesystem::path(KESH5_SOURCE_DIR) / "content", KESH5_RESOURCE_DIR};
    std::unique_ptr<CTwoPlayers> m_pPlayers;
    std::unique_ptr<CPlayerRoads> m_pRoads;
    std::unique_ptr<CMatchSteps> m_pSteps;
    std::map<CPlayerMachine*, size_t> m_Marks; // where each log stood when the player went searching
    // Each profile's saved wins and losses on the menu, before the search.
    std::map<CPlayerMachine*, std::pair<std::optional<uint64_t>, std::optional<uint64_t>>> m_CountsBefore;
    size_t m_RequestsBeforeMatch = 0; // how many requests the double had been sent before the search
};
} // namespace

TEST_F(LiveMatch, TwoPlayersMeetThroughQuickMatchPlayAndBothSeeTheSameWinner)
{
    ASSERT_TRUE(UpToTheMatch("live-match"));
    CTwoPlayers& players = *m_pPlayers;
    MeasureMatchMemory(players.ann);
    std::error_code noTime;
    const auto annSaved = std::filesystem::last_write_time(ProfilePath(players.ann), noTime);
    const auto bobSaved = std::filesystem::last_write_time(ProfilePath(players.bob), noTime);

    // The player on the left half builds, the other does not; the room's single life ends the
    // match at the first quib through the side without towers, and both agree on the winner.
    SMatchPlay play;
    ASSERT_TRUE(m_pSteps->PlayToTheEnd(play, 2));
    CPlayerMachine& builder = *play.builder;
    CPlayerMachine& idler = *play.idler;
    std::map<CPlayerMachine*, SMatchFacts>& facts = play.facts;

    // Both profiles are written with the result after the match. The file's time alone tells
    // nothing (closing the room's rules saved it too), and a save renames the last file away
    // before it puts the new one in its place: the counts are read until they have moved.
    EXPECT_TRUE(players.BothStep("both profiles saved after the match", 30s,
                                 [&](CPlayerMachine& player, std::string& why)
                                 {
                                     std::error_code missing;
                                     const auto now = std::filesystem::last_write_time(ProfilePath(player), missing);
                                     const auto [wins, losses] = m_CountsBefore[&player];
                                     const std::optional<uint64_t> winsNow = SavedCount(player, "Wins");
                                     const std::optional<uint64_t> lossesNow = SavedCount(player, "Losses");
                                     why = player.Name() + "'s profile was not written with the match's result";
                                     return !missing && now != (&player == &players.ann ? annSaved : bobSaved) &&
                                            winsNow && lossesNow && (winsNow != wins || lossesNow != losses);
                                 }));

    // The saved profiles book the result: a win on the builder's, a loss on the other's.
    for (CPlayerMachine* player : {&builder, &idler})
    {
        const auto [wins, losses] = m_CountsBefore[player];
        ASSERT_TRUE(wins && losses) << player->Name() << "'s profile saved on the menu counts no games";
        const bool won = player == &builder;
        EXPECT_EQ(SavedCount(*player, "Wins"), std::optional<uint64_t>(*wins + (won ? 1 : 0))) << player->Name();
        EXPECT_EQ(SavedCount(*player, "Losses"), std::optional<uint64_t>(*losses + (won ? 0 : 1))) << player->Name();
    }

    // The signed-in players publish the statistics the match changed: the loss the lobby books in
    // advance and the result.
    EXPECT_TRUE(players.Step("the programs publish their statistics", kLongestStep,
                             [&](std::string& why)
                             {
                                 const size_t uploads = PublicStatsUploads(m_RequestsBeforeMatch);
                                 why = std::to_string(uploads) +
                                       " uploads of \"PublicProfile.save\" since the search began";
                                 return uploads >= 2;
                             }));

    // Both leave the end-of-match screen by HOME, as players do; the relay's room then closes and
    // the host's request has the match written as a replay.
    const std::optional<std::string> matchId = MatchId(players.ann);
    ASSERT_TRUE(matchId.has_value()) << "ann's program did not tell its match's id";
    ASSERT_TRUE(m_pSteps->LeaveTheEndScreens("(MainMenuScreen)"));
    ASSERT_TRUE(players.Step("the relay writes the match's replay", kLongestStep,
                             [&](std::string& why)
                             {
                                 why = "no replay of " + *matchId + " in the double's data folder";
                                 return !ReplayFiles(*matchId).empty();
                             }));

    // Bob's program starts again with the match's watch link: the browser looks the match up by its
    // id, and its replay, played in the in-game screen, ends with the winner of the match.
    // First the program is told to end, and ends cleanly.
    const Clock::time_point askedToEnd = Clock::now();
    const std::optional<int> ended = players.bob.Process().Terminate(kSanitizedExit);
    ASSERT_TRUE(ended.has_value()) << "bob's program did not end within " << kSanitizedExit.count()
                                   << " s of SIGTERM after the match" << Join(players.bob.Log().LastLines(25));
    EXPECT_EQ(*ended, 0) << "bob's program ended with status " << *ended << " after the match"
                         << Join(players.bob.Log().LastLines(25));
    char took[32];
    std::snprintf(took, sizeof(took), "%.1f s", std::chrono::duration<double>(Clock::now() - askedToEnd).count());
    players.Scenario().Figure("SIGTERM to the end of a program that played the match", took);
    ASSERT_TRUE(players.Start(players.bob, {"lumo://watch/" + *matchId})) << "bob's program could not start again";
    ASSERT_TRUE(players.Step("bob's menu, started with the watch link", kLongestStep,
                             [&](std::string& why) { return Logged(players.bob, "The main menu is ready", 0, why); }));
    size_t watching = 0;
    ASSERT_TRUE(players.Step("bob's watch link opens the match's replay", kLongestStep,
                             [&](std::string& why)
                             { return Logged(players.bob, "Watching match " + *matchId + ":", 0, why, &watching); }));
    // Bob steps the spectator HUD's speed button up to 10x (1, 2, 5, 10): one click per change the
    // program reports, again when a click brought no change within two seconds (the HUD may not
    // be up yet), and the replay runs on at that speed.
    const SPoint speedButton = m_Layout.SpectatorSpeedButton();
    const std::string speedLine = "GameScreen: watching match " + *matchId + " at speed ";
    size_t speedLinesAtClick = 0;
    std::optional<Clock::time_point> clickedAt;
    ASSERT_TRUE(players.Step("bob speeds the replay up to 10x", kLongestStep,
                             [&](std::string& why)
                             {
                                 size_t lines = 0;
                                 std::string last;
                                 size_t from = watching;
                                 while (const std::optional<size_t> found = players.bob.Log().Find(speedLine, from))
                                 {
                                     ++lines;
                                     last = players.bob.Log().Lines()[*found];
                                     from = *found + 1;
                                 }
                                 if (last.ends_with(speedLine + "10"))
                                     return true;
                                 why = last.empty() ? "no speed change logged yet" : "last: " + last;
                                 if (!clickedAt || lines > speedLinesAtClick ||
                                     Clock::now() - *clickedAt > std::chrono::seconds(2))
                                 {
                                     speedLinesAtClick = lines;
                                     clickedAt = Clock::now();
                                     players.bob.ClickDesignHeld(speedButton, &why);
                                 }
                                 return false;
                             }));
    // Half a minute in, or at the end of a shorter replay, the watch counts as a view.
    size_t viewed = 0;
    ASSERT_TRUE(players.Step("the replay is watched long enough to count a view", kLongestStep,
                             [&](std::string& why) {
                                 return Logged(players.bob, "GameScreen: match " + *matchId + " watched for ", 0, why,
                                               &viewed);
                             }));
    size_t over = 0;
    ASSERT_TRUE(players.Step("the replay plays to the end of the match", kLongestStep,
                             [&](std::string& why) {
                                 return Logged(players.bob, "GameScreen: watched match " + *matchId + " over: side ",
                                               viewed, why, &over);
                             }));
    const std::string& told = players.bob.Log().Lines()[over];
    const std::string sideWon = "over: side " + std::to_string(facts[&builder].side) + " won, the other died";
    EXPECT_NE(told.find(sideWon), std::string::npos) << "the replay does not end as the match did (" << builder.Name()
                                                     << " on side " << facts[&builder].side << " won): " << told;
}

TEST_F(LiveMatch, APlayerKilledMidMatchLeavesTheOtherTheWinAndStartsAgainOnHisSavedProfile)
{
    ASSERT_TRUE(UpToTheMatch("live-match-killed"));
    CTwoPlayers& players = *m_pPlayers;
    const std::filesystem::path annProfile = ProfilePath(players.ann);
    const std::filesystem::path bobProfile = ProfilePath(players.bob);
    std::error_code noTime;
    const std::filesystem::file_time_type annSaved = std::filesystem::last_write_time(annProfile, noTime);
    ASSERT_TRUE(std::filesystem::exists(bobProfile)) << "bob has no saved profile when the match starts";

    // Bob's program dies mid-match, as a power cut or a crash would end it.
    const size_t annBefore = players.ann.Log().Lines().size();
    players.bob.Process().Kill();
    ASSERT_TRUE(players.Step("ann is told her opponent is away", kLongestStep,
                             [&](std::string& why)
                             { return Logged(players.ann, "(DisconnectScreen)", annBefore, why); }));
    size_t won = 0;
    ASSERT_TRUE(players.Step("ann wins when the wait for bob runs out", kLongestStep,
                             [&](std::string& why) {
                                 return Logged(players.ann, "GameScreen: match won (OpponentDisconnected)", annBefore,
                                               why, &won);
                             }));
    ASSERT_TRUE(players.Step("ann's end-of-match screen", kLongestStep,
                             [&](std::string& why) { return Logged(players.ann, "(EndGameScreen)", won, why); }));
    ASSERT_TRUE(players.Step("ann's profile saved with the win", 30s,
                             [&](std::string& why)
                             {
                                 std::error_code missing;
                                 const auto now = std::filesystem::last_write_time(annProfile, missing);
                                 why = missing ? "no " + annProfile.string() : "ann's profile was not written again";
                                 return !missing && now != annSaved;
                             }));

    // Bob starts again on the same folders: the menu, his profile read as it was saved, and his
    // QUICK PLAY knows he has left the tutorial behind.
    const std::string bobVendor = ReadWholeFile((players.bob.DataFolder() / "vendor.id").string());
    EXPECT_FALSE(SessionTokenFiles(m_World.Path() / "bob").empty()) << "bob's sign-in left no session token";
    const size_t requestsBeforeRestart = m_Services.Requests().size();
    ASSERT_TRUE(players.Start(players.bob)) << "bob's program could not be started again";
    size_t menu = 0;
    ASSERT_TRUE(players.Step("bob's menu after the restart", kLongestStep,
                             [&](std::string& why)
                             { return Logged(players.bob, "The main menu is ready", 0, why, &menu); }));
    EXPECT_EQ(players.bob.Log().Errors(menu + 1), std::vector<std::string>())
        << "errors were logged on bob's way back to the menu:" << Join(players.bob.Log().Errors(menu + 1));
    EXPECT_EQ(ReadWholeFile((players.bob.DataFolder() / "vendor.id").string()), bobVendor) << "bob's device id changed";
    // His session opens from the token he kept: the service is asked who he is, and no login or
    // new account is asked for.
    EXPECT_TRUE(players.Step("bob's session opens from his kept token", kLongestStep,
                             [&](std::string& why)
                             {
                                 why = "the double was not asked for the current user since bob's restart";
                                 return RequestsSince(requestsBeforeRestart, "/user/current") > 0;
                             }));
    EXPECT_EQ(RequestsSince(requestsBeforeRestart, "/user/login/steam"), 0u);
    EXPECT_EQ(RequestsSince(requestsBeforeRestart, "/user/create/steam"), 0u);
    for (const auto& entry : std::filesystem::directory_iterator(players.bob.DataFolder()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
            << "bob's saved profile was put aside: " << entry.path();
    const std::optional<SPoint> quickPlay = m_Layout.MainMenuButton(0);
    const std::optional<std::string> buttonFill = m_Layout.CellColour("lobby_screen", "main_menu_button_left");
    ASSERT_TRUE(quickPlay && buttonFill && ParseColour(*buttonFill));
    const size_t before = players.bob.Log().Lines().size();
    ASSERT_TRUE(m_pRoads->ClickWhenShown(players.bob, "bob's QUICK PLAY asks for the play mode", *quickPlay,
                                         *ParseColour(*buttonFill), "SelectPlayScreen", before));
    EXPECT_FALSE(players.bob.Log().Find("Starting the local match in room Tutorial", before).has_value())
        << "bob's profile lost that he left the tutorial";
}

TEST_F(LiveMatch, AnArenaMatchEndsInTheLobbyWithThePayOutAndBothPlayersStartARematch)
{
    ASSERT_TRUE(UpToTheMatch("arena-rematch", true));
    CTwoPlayers& players = *m_pPlayers;

    // The match is played to its end as in the free room.
    SMatchPlay play;
    ASSERT_TRUE(m_pSteps->PlayToTheEnd(play, 2));
    const std::optional<std::string> matchId = MatchId(players.ann);
    ASSERT_TRUE(matchId.has_value()) << "ann's program did not tell its match's id";

    // The end-of-match screen shows its title and hands both players back to the match's lobby,
    // where the cup pours the prize to the winner's side.
    std::map<CPlayerMachine*, size_t> payOut;
    ASSERT_TRUE(players.BothStep("both back in the match's lobby for the pay-out", kLongestStep,
                                 [&](CPlayerMachine& player, std::string& why) {
                                     return Logged(player, "Lobby: the pay-out step of match ", m_Marks[&player], why,
                                                   &payOut[&player]);
                                 }));
    std::map<CPlayerMachine*, size_t> prize;
    ASSERT_TRUE(players.BothStep("both see the prize go to the winner", kLongestStep,
                                 [&](CPlayerMachine& player, std::string& why) {
                                     return Logged(player, " medallion prize goes to the ", payOut[&player], why,
                                                   &prize[&player]);
                                 }));
    for (CPlayerMachine* player : {play.builder, play.idler})
    {
        const std::string& told = player->Log().Lines()[prize[player]];
        const char* to = player == play.builder ? "goes to the local player" : "goes to the opponent";
        EXPECT_NE(told.find(to), std::string::npos) << player->Name() << ": " << told;
    }

    // The rematch step asks both; each presses REMATCH in the middle of its screen, and the
    // lobby starts over at the wait for the opponent, in a new match against the same one.
    std::map<CPlayerMachine*, size_t> offered;
    ASSERT_TRUE(players.BothStep("both lobbies offer the rematch", kLongestStep,
                                 [&](CPlayerMachine& player, std::string& why) {
                                     return Logged(player, "Lobby: the rematch step of match ", payOut[&player], why,
                                                   &offered[&player]);
                                 }));
    const std::optional<std::string> rematchFill = m_Layout.CellColour("lobby_screen", "rect_button");
    ASSERT_TRUE(rematchFill && ParseColour(*rematchFill)) << "the rematch step's button art is not in the manifest";
    // The button's left end: its cost and medallion fill its middle.
    const SPoint rematch{kDesignWidth / 2.0f - 45.0f, kDesignHeight / 2.0f + 20.0f};
    std::map<CPlayerMachine*, Clock::time_point> pressed;
    std::map<CPlayerMachine*, size_t> rematched;
    ASSERT_TRUE(players.BothStep("both press REMATCH and meet again in a new match's lobby", kLongestStep,
                                 [&](CPlayerMachine& player, std::string& why)
                                 {
                                     if (Logged(player, "Lobby: the wait for opponent step of match ", offered[&player],
                                                why, &rematched[&player]))
                                         return true;
                                     if (Clock::now() - pressed[&player] < 4s ||
                                         !m_pRoads->Shown(player, rematch, *ParseColour(*rematchFill), why))
                                         return false;
                                     pressed[&player] = Clock::now();
                                     player.ClickDesign(rematch, &why);
                                     return false;
                                 }));
    for (CPlayerMachine* player : {&players.ann, &players.bob})
        m_Marks[player] = rematched[player];

    // The rematch is a match of its own: both pay in again, fill their loadouts, and it starts.
    ASSERT_TRUE(m_pSteps->PressReady());
    const std::optional<std::string> secondId = MatchId(players.ann);
    ASSERT_TRUE(secondId.has_value()) << "ann's program did not tell the rematch's id";
    EXPECT_NE(*secondId, *matchId);
}
