// By clicks in the real window, against the services double: the menu's Lumo button opens the
// replay browser, whose Live list shows the card of a match running on the double, and whose
// Trending and Popular lists find a match the double's relay recorded and play it to its winner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Replays/ReplayCardListItem.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/SpectatorHudScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "tests/Game/Objects/Replays/RecordingBytes.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestDeadline.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"
#include "tests/services/Relay/RelayRawClients.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"

namespace
{
using match_window::CServicesWindowFixture;

class ReplayBrowserWindowTest : public CServicesWindowFixture
{
protected:
    // The relay writes its recordings only into a data folder.
    std::string ServicesDataFolder() const override { return m_data.Path().string(); }

    // A signed request of a player, as the client's modules sign one.
    nlohmann::json Post(const std::string& path, const nlohmann::json& body, const std::string& session = "")
    {
        const auto [status, data] =
            PostSignedToDouble(services.HttpPort(), path, body, KESH5_SIGNING_KEY,
                               "browser-" + std::to_string(++m_nonce), session, KESH5_APP_ID, KESH5_SKU_ID);
        EXPECT_EQ(status, 200) << path;
        return data;
    }
    std::string SignIn(const std::string& name)
    {
        const std::string id = std::to_string(8760000 + ++m_players);
        nlohmann::json identity = {{"identifier", id}, {"confirmation", BRSignature::Generate("", "", id, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        Post("/user/create/steam", create);
        const nlohmann::json login = Post("/user/login/steam", identity);
        return login["session"]["sessionID"].get<std::string>();
    }
    // Two players meet in a match of the match-maker and play it; it runs on the double. The
    // seat checksums the match-maker gave them, when asked for.
    std::string StartAMatch(uint32_t* hostChecksum = nullptr, uint32_t* guestChecksum = nullptr)
    {
        const std::string ann = SignIn("Ann");
        const std::string bob = SignIn("Bob");
        const nlohmann::json metadata = {
            {"map", "park"},
            {"match_game_mode_string", "Assault"},
            {"matchmaking_version", LegacyNet::GetMatchmakingVersionString()},
            {"players", {{"host", {{"name", "Ann"}, {"loadout", {"RodoDiridi", "TackTower", "BombTower"}}}}}}};
        const nlohmann::json created =
            Post("/matchmaking/create", {{"bucket", "arena"}, {"maxPlayers", 2}, {"metadata", metadata}}, ann);
        const std::string matchID = created["matchID"].get<std::string>();
        const nlohmann::json joined = Post("/matchmaking/join", {{"matchID", matchID}}, bob);
        if (hostChecksum != nullptr)
            *hostChecksum = created.value("ticketChecksum", 0u);
        if (guestChecksum != nullptr)
            *guestChecksum = joined.value("ticketChecksum", 0u);
        Post("/matchmaking/start", {{"matchID", matchID}}, ann);
        Post("/matchmaking/start", {{"matchID", matchID}}, bob);
        Post("/matchmaking/update",
             {{"matchID", matchID},
              {"modify", {{"metadata.players.guest.name", "setraw:Bob"}, {"metadata.duration", "set:725000"}}}},
             bob);
        return matchID;
    }

    Replays::CReplaySelectScreen* Browser()
    {
        return Screens()->GetScreenRecursive<Replays::CReplaySelectScreen>("ReplaySelectScreen");
    }

    bool Browsing()
    {
        return Browser() != nullptr && Browser()->GetSubState() == Replays::CReplaySelectScreen::eSubState_Browsing;
    }

    // The menu up and idle, its Lumo button clicked, the browser listing and its first notice gone.
    void OpenTheBrowser()
    {
        BringUpMenu();
        ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 900))
            << "the menu never went idle: " << static_cast<int>(Menu()->GetState());
        const CMainMenuScreen::SMainButtonInfo* lumo = Menu()->GetMainButtonInfo("Lumo");
        ASSERT_NE(lumo, nullptr);
        ASSERT_NE(lumo->pButton, nullptr);
        ClickAt(*lumo->pButton);
        ASSERT_TRUE(RunUntilAnswered([this] { return Browsing(); }, 60)) << "the browser never listed its matches";
        RunUntil([this] { return Browser()->GetScreenRecursive("AlertScreen") != nullptr; }, 60);
        if (auto* notice = Browser()->GetScreenRecursive<CAlertScreen>("AlertScreen"))
        {
            RunForGameSeconds(0.5, 300);
            auto* ok = dynamic_cast<CBasePositionableObject*>(notice->GetButton());
            ASSERT_NE(ok, nullptr);
            ClickAt(*ok);
            ASSERT_TRUE(RunUntil([this] { return Browser()->GetScreenRecursive("AlertScreen") == nullptr; }, 600))
                << "the notice never closed";
        }
    }

    // The text typed key by key, as the keyboard sends it (capitals and digits).
    void TypeText(const std::string& text)
    {
        for (const char c : text)
        {
            const char one[2] = {c, '\0'};
            const bool digit = c >= '0' && c <= '9';
            const SDL_Keycode key = digit ? SDL_Keycode(c) : SDL_Keycode(c - 'A' + 'a');
            const SDL_Scancode code = digit ? (c == '0' ? SDL_SCANCODE_0 : SDL_Scancode(SDL_SCANCODE_1 + (c - '1')))
                                            : SDL_Scancode(SDL_SCANCODE_A + (c - 'A'));
            PressKey(key, code, one);
        }
    }

    // The match played through the double's relay, as the two programs would: both seated with
    // their checksums, the host asking for a recording, both players' pre-game, a tick from each
    // every second for more than a minute of the relay's clock, then the guest's defeat. The
    // window runs meanwhile, and `meanwhile` runs once the match has begun. Answers once the
    // double serves the recording.
    void PlayARecordedMinute(const std::string& matchID, uint32_t hostChecksum, uint32_t guestChecksum,
                             const std::function<void()>& meanwhile)
    {
        using namespace RelayRawClients;
        {
            CTarnClient host(static_cast<uint16_t>(services.RelayTcpPort()));
            CTarnClient guest(static_cast<uint16_t>(services.RelayTcpPort()));
            ASSERT_TRUE(host.Send(TicketBody(0, matchID, 0, hostChecksum)));
            ASSERT_TRUE(host.ReceiveTagged("TKR")) << "the host was not seated";
            ASSERT_TRUE(guest.Send(TicketBody(1, matchID, 0, guestChecksum)));
            ASSERT_TRUE(guest.ReceiveTagged("TKR")) << "the guest was not seated";
            // The room closes as soon as both have gone, rather than waiting for them to come back.
            ASSERT_TRUE(host.Send(CleanupBody(0.0f)));
            ASSERT_TRUE(host.Send(TagBody("ERPLY")));
            CTarnClient* players[2] = {&host, &guest};
            const auto send = [&](uint32_t player, const CNetworkMessage& message)
            {
                const std::vector<unsigned char>& buffer = message.GetBuffer();
                const std::string body(buffer.begin(), buffer.end());
                // The stream framing ends a body at its finish code, which these bodies never hold.
                ASSERT_EQ(body.find("FN"), std::string::npos) << "a body the stream framing cannot carry";
                ASSERT_TRUE(players[player]->Send(body));
            };
            for (const SRecordedMessage& record : RecordedPreGame(0, 0.0, "Ann", "park"))
                send(0, record.message);
            for (const SRecordedMessage& record : RecordedPreGame(1, 0.0, "Bob", "park"))
                send(1, record.message);
            const auto start = std::chrono::steady_clock::now();
            meanwhile();
            if (HasFatalFailure())
                return;
            for (int second = 1; second <= kRecordedSeconds; ++second)
            {
                while (std::chrono::steady_clock::now() - start < std::chrono::seconds(second))
                    RunFrames(1);
                for (uint32_t player = 0; player < 2; ++player)
                    send(player, RecordedTick(player, static_cast<double>(second), kRecordedRound).message);
                if (HasFatalFailure())
                    return;
            }
            const std::unique_ptr<SNetworkEventData> died = CreateNetworkEventPayload(eNET_OpponentDied);
            ASSERT_NE(died, nullptr);
            send(1, RecordedGameEvent(*died));
            ASSERT_TRUE(host.ReceiveTagged("GE")) << "the host never heard the guest's defeat";
            // The relay hears the defeat in its own words, which decide the match.
            ASSERT_TRUE(guest.Send(kesh5::relay::MakePlayerDefeatedBody(0, false)));
            ASSERT_TRUE(host.ReceiveTagged("PD")) << "the relay never passed the defeat on";
        }
        // Both gone, the room closes and the relay writes the match.
        httplib::Client client("127.0.0.1", services.HttpPort());
        const std::string path = "/replays/" + std::to_string(KESH5_APP_ID) + "/" + matchID;
        ASSERT_TRUE(RunUntilAnswered(
            [&]
            {
                const auto result = client.Get(path);
                return result && result->status == 200;
            },
            60))
            << "the double never served the recording of " << matchID;
    }

    static constexpr int kRecordedSeconds = 61;
    // A match's first round, which the whole minute is played in.
    static constexpr int kRecordedRound = 10;

private:
    CTempDir m_data;
    int m_nonce = 0;
    int m_players = 0;
};
} // namespace

TEST_F(ReplayBrowserWindowTest, TheLumoButtonOpensTheBrowserWithTheCardOfAMatchOnTheDouble)
{
    const std::string matchID = StartAMatch();
    ASSERT_FALSE(matchID.empty());
    ASSERT_TRUE(RunUntil(
        [this]
        {
            return Screens() != nullptr && Menu() != nullptr &&
                   Screens()->GetScreenRecursive("TQSplashScreen") == nullptr &&
                   Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks;
        },
        3000))
        << "the menu never came up";
    if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
        Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 900))
        << "the menu never went idle: " << static_cast<int>(Menu()->GetState());

    // 1. The Lumo button opens the browser on its Live list.
    const CMainMenuScreen::SMainButtonInfo* lumo = Menu()->GetMainButtonInfo("Lumo");
    ASSERT_NE(lumo, nullptr);
    ASSERT_NE(lumo->pButton, nullptr);
    ClickAt(*lumo->pButton);
    ASSERT_TRUE(RunUntil([this] { return Browser() != nullptr; }, 600)) << "the browser never opened";
    ASSERT_TRUE(RunUntilAnswered(
        [this] { return Browser()->GetSubState() == Replays::CReplaySelectScreen::eSubState_Browsing; }, 60))
        << "the browser never listed its matches: " << static_cast<int>(Browser()->GetSubState());

    // 2. The match running on the double is its one card.
    Replays::CReplaySelectScreen* browser = Browser();
    ASSERT_EQ(browser->GetList()->GetItems().size(), 1u);
    auto* card = dynamic_cast<CReplayCardListItem*>(browser->GetList()->GetItems()[0]);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->GetReplay(), nullptr);
    EXPECT_EQ(card->GetReplay()->matchID, matchID);
    EXPECT_EQ(card->GetCentreText()->GetText(), "[LIVE]");
    EXPECT_EQ(card->GetPlayerName(0)->GetText(), "Ann");
    EXPECT_EQ(card->GetPlayerName(1)->GetText(), "Bob");
    EXPECT_FALSE(browser->GetNoReplaysText()->m_bVisible);

    // 3. A first visit explains that older replays are gone; OK closes the notice.
    // It opens in the first frames of browsing.
    RunUntil([&] { return browser->GetScreenRecursive("AlertScreen") != nullptr; }, 60);
    if (auto* notice = browser->GetScreenRecursive<CAlertScreen>("AlertScreen"))
    {
        RunForGameSeconds(0.5, 300);
        auto* ok = dynamic_cast<CBasePositionableObject*>(notice->GetButton());
        ASSERT_NE(ok, nullptr);
        ClickAt(*ok);
        ASSERT_TRUE(RunUntil([&] { return browser->GetScreenRecursive("AlertScreen") == nullptr; }, 600))
            << "the notice never closed";
    }

    // 4. What the player sees.
    RunForGameSeconds(0.33, 200);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    match_window::SaveScreenshot(frame, "replay_browser");
    // The card's thumbnail is the park's green, not a missing cell's checks.
    // The thumbnail hangs from its top-left corner at 108 × 80; its top carries the shade.
    const CVec2 corner = card->GetThumbnail()->GetXYConcat();
    EXPECT_GT(match_window::ShareNear(frame, corner.x + 4.0f, corner.x + 104.0f, corner.y + 20.0f, corner.y + 76.0f,
                                      {{0x6f, 0xae, 0x4c}}),
              0.4)
        << "thumbnail at " << corner.x << ", " << corner.y << "; alert "
        << (Screens()->GetScreenRecursive("AlertScreen") != nullptr) << "; state "
        << static_cast<int>(browser->GetSubState());
}

// A player types a match's id into the search box and presses Return: the box keeps the text, the
// search applies it, and the list holds that match alone.
TEST_F(ReplayBrowserWindowTest, TheSearchBoxKeepsTheTypedMatchIdAndFindsThatMatchAlone)
{
    const std::string first = StartAMatch();
    const std::string second = StartAMatch();
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second);
    ASSERT_NO_FATAL_FAILURE(OpenTheBrowser());
    Replays::CReplaySelectScreen* browser = Browser();
    ASSERT_EQ(browser->GetList()->GetItems().size(), 2u) << "both running matches are listed";

    auto* edit = dynamic_cast<CBasePositionableObject*>(browser->GetButton("search_edit"));
    ASSERT_NE(edit, nullptr);
    ClickAt(*edit);
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("TextInputScreen") != nullptr; }, 300))
        << "the search box opened no text input";
    RunForGameSeconds(0.33, 200);
    TypeText(second);
    PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("TextInputScreen") == nullptr; }, 300))
        << "Return did not accept the text";
    // Typed without Shift, as a player types it.
    std::string typed = second;
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(browser->GetSearchText(), typed) << "the box forgot the typed text";
    EXPECT_EQ(browser->GetSearchFilter().searchText, typed) << "the search did not take the text";
    RunFrames(5);
    ASSERT_TRUE(RunUntilAnswered([this] { return Browsing(); }, 60)) << "the new search never listed";
    ASSERT_EQ(Browser(), browser);
    EXPECT_EQ(browser->GetSearchText(), typed) << "the box forgot the text after the search";
    ASSERT_NE(browser->GetSearchBoxText(), nullptr);
    EXPECT_EQ(browser->GetSearchBoxText()->GetText(), typed) << "the box shows something else";
    std::vector<std::string> listed;
    for (CUIListItem* item : browser->GetList()->GetItems())
    {
        if (auto* card = dynamic_cast<CReplayCardListItem*>(item); card != nullptr && card->GetReplay() != nullptr)
            listed.push_back(card->GetReplay()->matchID);
    }
    EXPECT_EQ(listed, std::vector<std::string>{second});
    RunForGameSeconds(0.5, 300);
    Screenshot("replay_browser_search");
}

// A match the double's relay recorded for more than a minute is a card of the Trending and the
// Popular lists; its card, clicked, opens it under the spectator HUD, and it plays to the winner
// the recording holds.
TEST_F(ReplayBrowserWindowTest, AFinishedMatchIsFoundInTrendingAndPopularAndItsCardPlaysItToItsWinner)
{
    // It plays more than a minute of a match on the relay's clock, then watches it.
    TestDeadline::StretchForTheRunningTest(2);
    uint32_t hostChecksum = 0;
    uint32_t guestChecksum = 0;
    const std::string matchID = StartAMatch(&hostChecksum, &guestChecksum);
    ASSERT_FALSE(matchID.empty());
    ASSERT_NE(hostChecksum, 0u);
    // The browser opens on its Live list while the match is played.
    ASSERT_NO_FATAL_FAILURE(PlayARecordedMinute(matchID, hostChecksum, guestChecksum, [this] { OpenTheBrowser(); }));
    Replays::CReplaySelectScreen* browser = Browser();
    ASSERT_NE(browser, nullptr);

    // 1. Each list holds the finished match, as a card with its players and its length.
    CReplayCardListItem* found = nullptr;
    for (const char* category : {"category_trending", "category_popular"})
    {
        SCOPED_TRACE(category);
        auto* button = dynamic_cast<CBasePositionableObject*>(browser->GetButton(category));
        ASSERT_NE(button, nullptr);
        ClickAt(*button);
        RunFrames(5);
        ASSERT_TRUE(RunUntilAnswered([this] { return Browsing(); }, 60)) << "the list never came";
        ASSERT_EQ(Browser(), browser);
        found = nullptr;
        for (CUIListItem* item : browser->GetList()->GetItems())
        {
            auto* card = dynamic_cast<CReplayCardListItem*>(item);
            if (card != nullptr && card->GetReplay() != nullptr && card->GetReplay()->matchID == matchID)
                found = card;
        }
        ASSERT_NE(found, nullptr) << "the finished match is not listed";
        EXPECT_FALSE(browser->GetNoReplaysText()->m_bVisible) << "the list says there is nothing";
        EXPECT_EQ(found->GetPlayerName(0)->GetText(), "Ann");
        EXPECT_EQ(found->GetPlayerName(1)->GetText(), "Bob");
        // The relay's length of the match, not the 725 s its players last wrote.
        EXPECT_GE(found->GetReplay()->matchMetadata.duration, 60000u);
        EXPECT_LT(found->GetReplay()->matchMetadata.duration, 120000u);
        EXPECT_NE(found->GetCentreText()->GetText(), "[LIVE]");
    }
    RunForGameSeconds(0.33, 200);
    Screenshot("replay_browser_finished");

    // 2. Its card, clicked, opens the match under the spectator HUD.
    CCaptureLog log;
    ClickAt(*found);
    // The recording comes from the double before the match loads.
    ASSERT_TRUE(RunUntilAnswered(
        [this]
        {
            auto* match = Screens()->GetScreenRecursive<CGameScreen>("GameScreen");
            return match != nullptr && match->IsSpectating() &&
                   Screens()->GetScreenRecursive("SpectatorHudScreen") != nullptr;
        },
        60))
        << "the card opened no watched match";
    auto* hud = Screens()->GetScreenRecursive<CSpectatorHudScreen>("SpectatorHudScreen");
    ASSERT_NE(hud, nullptr);

    // 3. At ten times its speed it plays to the recorded end: the guest fell, the host won.
    CCompoundSpriteButton* speed = hud->GetColumnButton("SpeedToggle");
    ASSERT_NE(speed, nullptr);
    for (int click = 0; click < 3; ++click)
    {
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        hud->ButtonPressed(speed, cb);
    }
    const std::string over = "GameScreen: watched match " + matchID + " over: side ";
    // Its last half minute plays at normal speed, or twice that at most.
    ASSERT_TRUE(RunUntil([&] { return hud->IsNearEnd() || log.HasLineContaining(over); }, 3600));
    if (!log.HasLineContaining(over))
    {
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        hud->ButtonPressed(speed, cb);
        EXPECT_FLOAT_EQ(hud->GetSpeed(), 2.0f);
    }
    ASSERT_TRUE(RunUntil([&] { return log.HasLineContaining(over); }, 3600)) << "the watched match never ended";
    EXPECT_TRUE(log.HasLineContaining(over + "0 won, the other died")) << "the recording's winner was the host";
}
