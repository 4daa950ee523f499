// Two players on one machine, each through the real program's own window on an X server of its
// own, and two more players who sign their requests to the same services double by hand: both
// windowed players leave the tutorial and sign in; ann opens TOURNAMENTS and CREATE TOURNAMENT,
// sets four players in the creation wizard and goes through its pages to her private
// tournament's page, and the record her program opens the tournament's channel with holds her
// choice; carl and dan join it on that channel; bob's program opens TOURNAMENTS and JOIN
// TOURNAMENT, takes the tournament's code in its field and JOINs on the tournament's page; ann
// presses START, and when the start's time comes both pages turn to the live bracket and both
// programs find their first-round match in it: the double stamps the start so that ann and bob
// meet. Both play that match through the relay to its end and see its result on the bracket; the
// map, posted in game by both as the match began, is not started again.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "tests/EndToEnd/DesignLayout.h"
#include "tests/EndToEnd/Driver.h"
#include "tests/EndToEnd/MatchSteps.h"
#include "tests/EndToEnd/PlayerMachine.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"

using namespace e2e;
using namespace std::chrono_literals;

namespace
{
// The main menu's row of TOURNAMENTS (under QUICK PLAY).
constexpr int kTournamentsRow = 1;
// The main menu's TOURNAMENTS wears its caption and the open's line across its middle: it is
// clicked where its art shows, this far left of its middle.
constexpr float kTournamentsClickOffMiddle = 100.0f;
// The tournaments hub of a player in no tournament, while the pack's season has an open, lists
// the open, JOIN TOURNAMENT, CREATE TOURNAMENT and VIEW TOURNAMENTS, alternating left and right of
// the middle by 25 points from 5 points above it, each row as high as nine tenths of its art and
// 3 points more.
constexpr int kJoinRow = 1;
constexpr int kCreateRow = 2;
constexpr int kViewRow = 3;
constexpr float kHubRowOffMiddle = 25.0f;
constexpr float kHubFirstRowAboveMiddle = 5.0f;
constexpr float kHubArtScale = 0.9f;
constexpr float kHubRowGap = 3.0f;

// The creation wizard's settings panel, 470 × 250 points, centred across the screen and 10 points
// under the middle of the area above the 56-point bottom bar; its rows start 10 points inside,
// 36 points apart and 33 high, each row's radio buttons from 135 points inside its row.
constexpr float kPanelWidth = 470.0f;
constexpr float kPanelHeight = 250.0f;
constexpr float kPanelMargin = 10.0f;
constexpr float kRowPitch = 36.0f;
constexpr float kRowHeight = 33.0f;
constexpr float kRadioStart = 135.0f;
// The players' row: 4, 8 and 16.
constexpr int kPlayersRow = 0;
// The lives' row: a slider whose track, 150 points long, is centred 267 points inside its row,
// its thumb's way 3 points short of either end; at the left end it takes the fewest lives the
// pack allows.
constexpr int kLivesRow = 4;
constexpr float kLivesTrackMiddle = 267.0f;
constexpr float kLivesTrackLeftEnd = kLivesTrackMiddle - 72.0f;
// The fewest lives of a tournament's match, as the pack's settings allow them.
constexpr int kFewestLives = 2;

// The join list's code field, in its top bar: left of GO (230 points right of the middle, half
// of its 52-point art and 3 points more), 120 points wide, on the bar's row 48 points down.
constexpr float kCodeFieldX = kDesignWidth / 2.0f + 230.0f - 26.0f - 3.0f - 60.0f;
constexpr float kCodeFieldY = 48.0f;

// How long after START a private tournament begins, and its first round's matches after that,
// in milliseconds.
constexpr uint64_t kStartDelayMs = 20000;
constexpr uint64_t kMatchDelayMs = 5000;
// The tournament room's maps: those whose quibs all come by one road, which the builder's two
// towers guard (as in the live match).
const char* const kOneRoadMaps[] = {"Harbour", "Meadow", "Canyon"};

// The messages of a tournament's channel: its record, a join, its start.
constexpr uint64_t kCreateMessage = 1001;
constexpr uint64_t kJoinMessage = 1002;
constexpr uint64_t kStartMessage = 1004;
// A map's state posted as in game.
constexpr uint64_t kMapInGameMessage = 1103;

// The round and match of a tournament's log line ("[Tournament <id> - round, match, map, side]: …"),
// as "round, match"; empty when the line is not of that form.
std::string MatchupOf(const std::string& line, const std::string& id)
{
    const std::string prefix = "[Tournament " + id + " - ";
    const size_t at = line.find(prefix);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + prefix.size();
    const size_t first = line.find(", ", start);
    const size_t second = first == std::string::npos ? std::string::npos : line.find(", ", first + 2);
    return second == std::string::npos ? std::string() : line.substr(start, second - start);
}

// A player who is not at a window: an account of the double's, and the session of its login.
struct SHandPlayer
{
    std::string id;
    std::string session;
};

class Tournament : public ::testing::Test
{
protected:
    // The pack's settings with a private tournament's start a third of a minute after START
    // rather than a minute and its first matches five seconds later rather than a minute, so that
    // its bracket and its matches come within a step's deadline; the tournament room plays the
    // maps of one road, with a short lobby countdown.
    bool StartWorld()
    {
        const std::filesystem::path settings = m_World.Path() / "ShortStartSettings.json";
        std::string error;
        const bool written = WritePackSettings(
            settings,
            [](nlohmann::json& pack, std::string* why)
            {
                if (!pack.contains("tournament_settings") || !pack["tournament_settings"].is_object())
                {
                    *why = "the pack's server settings have no tournament block";
                    return false;
                }
                pack["tournament_settings"]["time_to_start_private"] = kStartDelayMs;
                pack["tournament_settings"]["match_delay"] = kMatchDelayMs;
                pack["tournament_settings"]["initial_lives_min"] = kFewestLives;
                if (!pack.contains("Rooms") || !pack["Rooms"].is_array())
                {
                    *why = "the pack's server settings have no rooms";
                    return false;
                }
                const std::vector<std::string> maps(std::begin(kOneRoadMaps), std::end(kOneRoadMaps));
                bool found = false;
                for (nlohmann::json& room : pack["Rooms"])
                {
                    if (!room.is_object() || room.value("name", std::string()) != "Assault_Tournament")
                        continue;
                    room["AdditionalRules"] = {{"Rules", {{"InitialRoundDelay", 3}}},
                                               {"LobbyRules", {{"Countdown", 20}, {"SelectableTrackList", maps}}}};
                    found = true;
                }
                if (!found)
                    *why = "the pack's server settings have no room Assault_Tournament";
                return found;
            },
            &error);
        if (!written)
        {
            ADD_FAILURE() << error;
            return false;
        }
        return StartTwoPlayerWorld(m_World.Path(), settings, "tournament", m_Services, m_Layout, m_pPlayers, m_pRoads);
    }

    // A row of the tournaments hub.
    std::optional<SPoint> HubButton(int row) const
    {
        const bool left = row % 2 == 0;
        const std::optional<SSize> art = m_Layout.CompoundSize(
            std::string("Main Menu/") + (left ? "main_menu_button_left.json" : "main_menu_button_right.json"));
        if (!art)
            return std::nullopt;
        // The hub spaces its rows by the compound's size as its manifest gives it, twice the
        // points the art is drawn at.
        const float pitch = art->h * kHubArtScale + kHubRowGap;
        return SPoint{kDesignWidth / 2.0f + (left ? -kHubRowOffMiddle : kHubRowOffMiddle),
                      kDesignHeight / 2.0f - kHubFirstRowAboveMiddle + static_cast<float>(row) * pitch};
    }

    // TOURNAMENTS on the menu, then a button of the hub once it has slid in.
    bool OpenFromHub(CPlayerMachine& player, int row, const std::string& step, const std::string& line)
    {
        std::optional<SPoint> tournaments = m_Layout.MainMenuButton(kTournamentsRow);
        if (tournaments)
            tournaments->x -= kTournamentsClickOffMiddle;
        const std::optional<SPoint> button = HubButton(row);
        const std::optional<SRGB> left = CellRGB(m_Layout, "lobby_screen", "main_menu_button_left");
        const std::optional<SRGB> right = CellRGB(m_Layout, "lobby_screen", "main_menu_button_right");
        if (!tournaments || !button || !left || !right)
        {
            ADD_FAILURE() << "the menu's button art is not in the content sources";
            return false;
        }
        size_t before = player.Log().Lines().size();
        if (!m_pRoads->ClickWhenShown(player, player.Name() + ": TOURNAMENTS", *tournaments,
                                      kTournamentsRow % 2 == 0 ? *left : *right, "(TournamentsMenuScreen)", before))
            return false;
        // The hub's buttons slide in from the sides: one sliding past the button's place must not
        // take the click meant for it.
        const Clock::time_point shown = Clock::now();
        if (!m_pPlayers->Step(player.Name() + ": the hub's buttons in place", 10s,
                              [&](std::string& why)
                              {
                                  why = "the hub's buttons still sliding";
                                  return Clock::now() - shown >= 3s;
                              }))
            return false;
        before = player.Log().Lines().size();
        return m_pRoads->ClickWhenShown(player, player.Name() + ": " + step, *button, row % 2 == 0 ? *left : *right,
                                        line, before);
    }

    // A radio button of the wizard's settings page: the option's place in its row.
    static SPoint SettingsOption(int row, float offset)
    {
        const float panelTop = (kDesignHeight - 56.0f) / 2.0f + 10.0f - kPanelHeight / 2.0f;
        return SPoint{kDesignWidth / 2.0f - kPanelWidth / 2.0f + kPanelMargin + kRadioStart + offset,
                      panelTop + kPanelMargin + static_cast<float>(row) * kRowPitch + kRowHeight / 2.0f};
    }

    // Clicks the option until its round button shows the filled art in its middle a second after a
    // click: while the page slides in, the filled button of the option chosen before passes by. A
    // slider takes only a press that some frame sees held: `held` holds each click a moment.
    bool ChooseOption(CPlayerMachine& player, const std::string& step, SPoint option, const SRGB& filled,
                      bool held = false)
    {
        std::optional<Clock::time_point> clicked;
        return m_pPlayers->Step(step, kLongestStep,
                                [&](std::string& why)
                                {
                                    std::string shown;
                                    if (clicked && Clock::now() - *clicked >= 1s &&
                                        m_pRoads->Shown(player, option, filled, shown))
                                        return true;
                                    why = "the option is not filled (" + shown + ")";
                                    if (!clicked || Clock::now() - *clicked >= 3s)
                                    {
                                        if (held)
                                            player.ClickDesignHeld(option, &why);
                                        else
                                            player.ClickDesign(option, &why);
                                        clicked = Clock::now();
                                    }
                                    return false;
                                });
    }

    // The tournament channels' messages of the type the double was sent, as {channel, payload}.
    std::vector<std::pair<std::string, std::string>> ChannelPosts(uint64_t type)
    {
        std::vector<std::pair<std::string, std::string>> posts;
        const nlohmann::json requests = m_Services.Requests();
        for (const nlohmann::json& request : requests)
        {
            if (!request.is_object() || request.value("path", std::string()) != "/pubsub/global/send")
                continue;
            const nlohmann::json envelope = nlohmann::json::parse(request.value("body", std::string()), nullptr, false);
            if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_string())
                continue;
            const nlohmann::json data = nlohmann::json::parse(envelope["data"].get<std::string>(), nullptr, false);
            if (!data.is_object() || !data.contains("type") || !data["type"].is_number_unsigned() ||
                data["type"].get<uint64_t>() != type || !data.contains("channels") || !data["channels"].is_array() ||
                data["channels"].empty() || !data["channels"][0].is_string())
                continue;
            const std::string channel = data["channels"][0].get<std::string>();
            const std::string prefix = "tournament_";
            if (!channel.starts_with(prefix))
                continue;
            std::string payload;
            if (data.contains("messageData") && data["messageData"].is_object())
                payload = data["messageData"].value("payload", std::string());
            posts.emplace_back(channel.substr(prefix.size()), payload);
        }
        return posts;
    }

    // Clicks the middle of the colour's patch in the lower right of the player's screen, again
    // every few seconds, until the condition holds.
    bool ClickLowerRightUntil(CPlayerMachine& player, const std::string& step, const SRGB& colour,
                              const std::function<bool(std::string& why)>& done)
    {
        Clock::time_point pressed{};
        return m_pPlayers->Step(step, kLongestStep,
                                [&](std::string& why)
                                {
                                    if (done(why))
                                        return true;
                                    if (Clock::now() - pressed < 3s)
                                        return false;
                                    const SWindowMapping* mapping = player.Mapping();
                                    SImage frame;
                                    if (mapping == nullptr || !player.Display().Capture(frame))
                                        return false;
                                    const std::optional<SPixel> button =
                                        CentreOfColour(frame, mapping->X(kDesignWidth * 0.6f),
                                                       mapping->Y(kDesignHeight * 0.8f), mapping->X(kDesignWidth),
                                                       mapping->Y(kDesignHeight), colour, mapping->Pixels(50.0f));
                                    if (button)
                                    {
                                        Click(player.Display().Name(), button->x, button->y, &why);
                                        pressed = Clock::now();
                                    }
                                    return false;
                                });
    }

    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& data,
                                        const std::string& session = std::string())
    {
        return PostSignedToDouble(m_Services.HttpPort(), path, data, KESH5_SIGNING_KEY,
                                  "hand-" + std::to_string(++m_Nonce), session, KESH5_APP_ID, KESH5_SKU_ID);
    }

    // A new account made and logged in through the double's Steam routes, as a client makes one.
    SHandPlayer MakeHandPlayer(const std::string& name, const std::string& steamId)
    {
        const nlohmann::json identity = {{"identifier", steamId},
                                         {"confirmation", BRSignature::Generate("", "", steamId, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        EXPECT_EQ(Post("/user/create/steam", create).first, 200) << name << "'s account was not made";
        const nlohmann::json login = Post("/user/login/steam", identity).second;
        if (!login.is_object() || !login.contains("user") || !login.contains("session"))
        {
            ADD_FAILURE() << name << " could not log in";
            return {};
        }
        return {login["user"].value("brapiID", std::string()), login["session"].value("sessionID", std::string())};
    }

    // The player's join posted on the tournament's channel; whether the double took it.
    bool JoinByHand(const SHandPlayer& player, const std::string& id)
    {
        const auto [status, reply] = Post("/pubsub/global/send",
                                          {{"channels", {"tournament_" + id}},
                                           {"messageData", {{"payload", player.id}}},
                                           {"expiresIn", 604800000},
                                           {"type", kJoinMessage},
                                           {"isPublic", true}},
                                          player.session);
        EXPECT_EQ(status, 200) << "the join was refused: " << reply.dump();
        return status == 200;
    }

    CTempDir m_World;
    CServicesDouble m_Services;
    const CDesignLayout m_Layout{std::filesystem::path(KESH5_SOURCE_DIR) / "content", KESH5_RESOURCE_DIR};
    std::unique_ptr<CTwoPlayers> m_pPlayers;
    std::unique_ptr<CPlayerRoads> m_pRoads;
    std::unique_ptr<CMatchSteps> m_pSteps;
    std::map<CPlayerMachine*, size_t> m_Marks; // where each log stood when the bracket showed
    int m_Nonce = 0;
};
} // namespace

TEST_F(Tournament, OnePlayerCreatesATournamentOfFourThreeJoinAndBothProgramsShowItsBracket)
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

    // Ann creates a tournament of four, public, through the wizard's pages.
    ASSERT_TRUE(OpenFromHub(ann, kCreateRow, "CREATE TOURNAMENT opens the wizard", "(TournamentScreen)"));
    const std::optional<SRGB> filled = CellRGB(m_Layout, "lobby_screen", "radio_button_fill_large");
    const std::optional<SRGB> ok = CellRGB(m_Layout, "shared_sheet", "button_green");
    ASSERT_TRUE(filled && ok) << "the wizard's art is not in the sheet manifests";
    ASSERT_TRUE(ChooseOption(ann, "ann: four players", SettingsOption(kPlayersRow, 0.0f), *filled));
    // The fewest lives, for a short match: the slider's thumb at the left end of its track.
    const std::optional<SRGB> thumb = CellRGB(m_Layout, "lobby_screen", "towers_store_button_blank");
    ASSERT_TRUE(thumb) << "the slider's art is not in the sheet manifests";
    ASSERT_TRUE(ChooseOption(ann, "ann: the fewest lives", SettingsOption(kLivesRow, kLivesTrackLeftEnd - kRadioStart),
                             *thumb, true));
    // OK on each page in turn, until her program has opened the tournament's channel.
    std::string id;
    ASSERT_TRUE(ClickLowerRightUntil(ann, "ann: OK through the wizard's pages makes the tournament", *ok,
                                     [&](std::string& why)
                                     {
                                         const auto created = ChannelPosts(kCreateMessage);
                                         why = "no tournament channel opened at the double";
                                         if (created.empty())
                                             return false;
                                         id = created.front().first;
                                         return true;
                                     }));

    // The record her program opened the channel with holds what she chose, and her in it.
    const auto created = ChannelPosts(kCreateMessage);
    ASSERT_FALSE(created.empty());
    const nlohmann::json record = nlohmann::json::parse(created.front().second, nullptr, false);
    ASSERT_TRUE(record.is_object() && record.contains("rules") && record["rules"].is_object())
        << "the tournament's record is not readable: " << created.front().second;
    EXPECT_EQ(record["rules"].value("maxPlayers", 0), 4) << created.front().second;
    EXPECT_TRUE(record["rules"].value("creatorIsPlayer", false)) << created.front().second;
    EXPECT_EQ(record["rules"].value("initialLives", 0), kFewestLives) << created.front().second;
    const std::string annId = record.value("creator", std::string());
    ASSERT_FALSE(annId.empty()) << created.front().second;

    // Carl and Dan join on the tournament's channel.
    const SHandPlayer carl = MakeHandPlayer("Carl", "76561190000300001");
    const SHandPlayer dan = MakeHandPlayer("Dan", "76561190000300002");
    ASSERT_FALSE(carl.session.empty() || dan.session.empty());
    ASSERT_TRUE(JoinByHand(carl, id));
    ASSERT_TRUE(JoinByHand(dan, id));

    // Bob types the tournament's code into the join list's field; Return searches for it, and
    // its page opens, where he presses JOIN.
    ASSERT_TRUE(OpenFromHub(bob, kJoinRow, "JOIN TOURNAMENT lists the tournaments", "(TournamentSelectScreen)"));
    const size_t listed = bob.Log().Lines().size();
    ASSERT_TRUE(m_pRoads->TypeInto(bob, "bob: the tournament's code typed", SPoint{kCodeFieldX, kCodeFieldY}, id));
    ASSERT_TRUE(players.Step("bob: the code opens ann's tournament", kLongestStep,
                             [&](std::string& why) { return Logged(bob, "(TournamentScreen)", listed, why); }));
    const std::optional<SRGB> join = CellRGB(m_Layout, "shared_sheet", "button_blue");
    const std::optional<SRGB> start = CellRGB(m_Layout, "shared_sheet", "button_gold");
    ASSERT_TRUE(join && start) << "the tournament page's art is not in the sheet manifests";
    const auto postedOn = [this, &id](uint64_t type)
    {
        size_t count = 0;
        for (const auto& [channel, payload] : ChannelPosts(type))
            count += channel == id ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(ClickLowerRightUntil(bob, "bob: JOIN", *join,
                                     [&](std::string& why)
                                     {
                                         why = "fewer than three joins of " + id + " at the double";
                                         return postedOn(kJoinMessage) >= 3;
                                     }));

    // The two at windows are to meet in the first round: the double stamps the start so that the
    // seating drawn from it pairs them.
    std::string bobId;
    for (const auto& [channel, payload] : ChannelPosts(kJoinMessage))
        if (channel == id && payload != carl.id && payload != dan.id)
            bobId = payload;
    ASSERT_FALSE(bobId.empty()) << "bob's join names no player";
    {
        httplib::Client control("127.0.0.1", m_Services.HttpPort());
        const auto wished = control.Post("/_double/tournaments/seat-together",
                                         nlohmann::json{{"players", {annId, bobId}}}.dump(), "application/json");
        ASSERT_TRUE(wished && wished->status == 200) << "the double took no seating wish";
    }

    // Ann starts it from her page, which offers START once others are in.
    ASSERT_TRUE(ClickLowerRightUntil(ann, "ann: START", *start,
                                     [&](std::string& why)
                                     {
                                         why = "no start of " + id + " at the double";
                                         return postedOn(kStartMessage) > 0;
                                     }));
    // Both pages turn to the live bracket, and each program finds its first-round match in it.
    EXPECT_TRUE(players.BothStep("both pages show the live bracket", kLongestStep,
                                 [&](CPlayerMachine& player, std::string& why)
                                 { return Logged(player, "(TournamentScreen_LiveArea)", 0, why); }));
    // The staging page slides away under the bracket: its name is logged again as it goes.
    EXPECT_TRUE(players.BothStep("both pages put the staging away for the bracket", kLongestStep,
                                 [&](CPlayerMachine& player, std::string& why)
                                 {
                                     why = "the staging page is still up on " + player.Name() + "'s screen";
                                     return CountLogged(player, "(TournamentScreen_StagingArea)", 0) >= 2;
                                 }));
    std::map<CPlayerMachine*, std::string> seat;
    EXPECT_TRUE(players.BothStep("both programs find their first-round match", kLongestStep,
                                 [&](CPlayerMachine& player, std::string& why)
                                 {
                                     size_t at = 0;
                                     if (!Logged(player, "[Tournament " + id + " - 0, ", 0, why, &at))
                                         return false;
                                     seat[&player] = MatchupOf(player.Log().Lines()[at], id);
                                     return !seat[&player].empty();
                                 }));
    players.Scenario().Figure("first-round matchups (round, match) of ann and bob", seat[&ann] + " and " + seat[&bob]);
    ASSERT_EQ(seat[&ann], seat[&bob]) << "ann and bob do not meet in the first round";

    // From the live page each program hands its match to matchmaking (ann's hosts, bob's joins),
    // both lobbies open, and the match is played through the relay to its end.
    m_pSteps = std::make_unique<CMatchSteps>(m_Layout, players, *m_pRoads, m_Marks);
    for (CPlayerMachine* player : {&ann, &bob})
        m_Marks[player] = player->Log().Find("(TournamentScreen_LiveArea)", 0).value_or(0);
    ASSERT_TRUE(players.BothStep("both programs open the tournament match's lobby", kLongestStep,
                                 [&](CPlayerMachine& player, std::string& why)
                                 { return Logged(player, "(LobbyScreen)", m_Marks[&player], why); }));
    ASSERT_TRUE(m_pSteps->PressReady());
    SMatchPlay play;
    ASSERT_TRUE(m_pSteps->PlayToTheEnd(play, 2));
    // HOME takes both back to the tournament's page, whose live bracket shows the result.
    std::map<CPlayerMachine*, size_t> ended;
    for (CPlayerMachine* player : {&ann, &bob})
        ended[player] = player->Log().Lines().size();
    ASSERT_TRUE(m_pSteps->LeaveTheEndScreens("(TournamentScreen)"));
    const std::string winner = play.builder == &ann ? annId : bobId;
    const std::string loser = play.builder == &ann ? bobId : annId;
    EXPECT_TRUE(players.BothStep(
        "both live brackets show the match's result", kLongestStep,
        [&](CPlayerMachine& player, std::string& why)
        {
            return Logged(player, "Tournament bracket: " + winner + " won the matchup", ended[&player], why) &&
                   Logged(player, "Tournament bracket: " + loser + " lost the matchup", ended[&player], why);
        }));
    // The page slides in over the menu: the screens kept at the end show the bracket in place.
    const Clock::time_point shown = Clock::now();
    EXPECT_TRUE(players.Step("both live brackets in place", 10s,
                             [&](std::string& why)
                             {
                                 why = "the tournament's page still sliding in";
                                 return Clock::now() - shown >= 3s;
                             }));

    // Each program posted the map in game as its match began, from its own side, and the double
    // kept both; so neither service started that map again on the tournament's page once HOME
    // had taken its player back there, while the map waited for its verdict: one match made by the
    // host and one joined by the guest.
    std::vector<int> sides;
    for (const auto& [channel, payload] : ChannelPosts(kMapInGameMessage))
    {
        const nlohmann::json change = nlohmann::json::parse(payload, nullptr, false);
        if (channel == id && change.is_object() && change.contains("position") && change["position"].is_object())
            sides.push_back(change["position"].value("side", -1));
    }
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<int>{0, 1})) << "the map's in-game posts of the two programs";
    size_t starts = 0;
    size_t joins = 0;
    for (CPlayerMachine* player : {&ann, &bob})
    {
        starts += CountLogged(*player, "STARTING MATCH, ID:", 0);
        joins += CountLogged(*player, "JOINING MATCH, ID:", 0);
    }
    EXPECT_EQ(starts, 1u) << "the host started the played map again";
    EXPECT_EQ(joins, 1u) << "the guest joined a second match for the played map";
}

// The season's open as the pack publishes it: eight players who are not at a window enter it, which
// fills its first heat, and the double starts the heat; Ann's VIEW TOURNAMENTS then lists the heat
// in the season's theme, its gold edge where the list's backdrop shows none.
TEST_F(Tournament, TheViewListShowsAStartedHeatOfTheSeasonsOpenInItsTheme)
{
    ASSERT_TRUE(StartWorld());
    CPlayerMachine& ann = m_pPlayers->ann;
    for (int i = 0; i < 8; ++i)
    {
        const SHandPlayer entrant = MakeHandPlayer("Entrant " + std::to_string(i + 1), "7660000" + std::to_string(i));
        ASSERT_FALSE(entrant.id.empty());
        const nlohmann::json grant = {{"holder", entrant.id},
                                      {"wallet", "BR_OPEN"},
                                      {"currency", "Tokens"},
                                      {"amount", 5},
                                      {"reason", "test reward"}};
        httplib::Client control("127.0.0.1", m_Services.HttpPort());
        const auto granted = control.Post("/_double/bank/grant", grant.dump(), "application/json");
        ASSERT_TRUE(granted && granted->status == 200) << "the double granted no tokens";
        const auto [status, reply] =
            Post("/tournament/season/open/join",
                 {{"seasonID", "OpenSeason1"}, {"openID", "Open1"}, {"rank", 64}, {"maxPercentPlayers", 100}},
                 entrant.session);
        ASSERT_EQ(status, 200) << reply.dump();
        ASSERT_TRUE(reply.value("success", false)) << reply.dump();
    }
    const auto started = std::chrono::system_clock::now();
    ASSERT_TRUE(m_pRoads->LeaveTheTutorial(ann));
    ASSERT_TRUE(m_pRoads->SignIn(ann));
    // The list takes tournaments started before the current minute.
    const auto minute = [](std::chrono::system_clock::time_point at)
    { return std::chrono::duration_cast<std::chrono::minutes>(at.time_since_epoch()).count(); };
    ASSERT_TRUE(m_pPlayers->Step("the heat started before this minute", kLongestStep,
                                 [&](std::string& why)
                                 {
                                     why = "the minute the heat started in is not over";
                                     return minute(std::chrono::system_clock::now()) > minute(started);
                                 }));
    ASSERT_TRUE(OpenFromHub(ann, kViewRow, "VIEW TOURNAMENTS opens the browser", "(TournamentSelectScreen)"));
    const SRGB edge{0xe0, 0xb8, 0x4a};
    ASSERT_TRUE(m_pPlayers->Step("the heat's card in its theme", kLongestStep,
                                 [&](std::string& why)
                                 {
                                     why = "no card of the theme's gold under the browser's header";
                                     const SWindowMapping* mapping = ann.Mapping();
                                     SImage frame;
                                     if (mapping == nullptr || !ann.Display().Capture(frame))
                                         return false;
                                     return CentreOfColour(frame, mapping->X(0.0f), mapping->Y(125.0f),
                                                           mapping->X(kDesignWidth), mapping->Y(kDesignHeight - 60.0f),
                                                           edge, mapping->Pixels(100.0f))
                                         .has_value();
                                 }));
    m_pPlayers->Scenario().Screenshot("view-list-open-heat");
}
