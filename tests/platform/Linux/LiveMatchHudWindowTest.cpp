// The program itself in its window, in a live match through the services double's relay: the
// program is seated as the host, a raw relay client of the test's own as the other player, who
// sends its pre-game and a tick every second. The HUD of the live match shows both players and
// every text of it stands inside its panel, its button and the window. Setting
// KESH5_MATCH_SCREENSHOTS to a folder saves the frame there as a PNG file, to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "BuildInfo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketMessage.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/UserInterface/CashDisplay.h"
#include "Game/Objects/UserInterface/LiveStatsDisplay.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"
#include "tests/Game/Objects/Replays/RecordingBytes.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Linux/PanelBoxes.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"
#include "tests/services/Relay/RelayRawClients.h"
#include "tests/services/SignedPost.h"

using namespace match_window;
using panel_boxes::BoxOf;
using panel_boxes::CollectShownTexts;
using panel_boxes::Describe;
using panel_boxes::ExpectTextsInside;
using panel_boxes::Inside;
using panel_boxes::Overlap;
using panel_boxes::SBox;

namespace
{

class LiveMatchHudWindowTest : public CServicesWindowFixture
{
protected:
    // A sanitized program among a full run's tests can take longer than the relay's five seconds
    // between opening its connection and sending its ticket.
    std::vector<std::string> ServicesArguments() const override { return {"--relay-seat-seconds", "60"}; }
    void SetUp() override
    {
        CServicesWindowFixture::SetUp();
        // The double's relay is addressed as it is.
        LegacyNet::SLegacyConnectSettings connect;
        connect.ipv4RewritePattern = "{}.{}.{}.{}";
        LegacyNet::SetConnectSettings(connect);
    }
    void TearDown() override
    {
        opponent.reset();
        CServicesWindowFixture::TearDown();
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
    }

    // A signed request of a player, as the client's modules sign one.
    nlohmann::json Post(const std::string& path, const nlohmann::json& body, const std::string& session = "")
    {
        const auto [status, reply] =
            PostSignedToDouble(services.HttpPort(), path, body, KESH5_SIGNING_KEY,
                               "live-hud-" + std::to_string(++nonce), session, KESH5_APP_ID, KESH5_SKU_ID);
        EXPECT_EQ(status, 200) << path;
        return reply;
    }
    std::string SignIn(const std::string& name, const std::string& identifier)
    {
        nlohmann::json identity = {{"identifier", identifier},
                                   {"confirmation", BRSignature::Generate("", "", identifier, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        Post("/user/create/steam", create);
        return Post("/user/login/steam", identity)["session"]["sessionID"].get<std::string>();
    }
    // The match the double's match-maker makes for the two players, with the seat checksums the
    // relay asks of each.
    void MakeTheMatch()
    {
        const std::string ann = SignIn("Ann", "8770001");
        const std::string bob = SignIn("Bob", "8770002");
        const nlohmann::json metadata = {{"map", "park"},
                                         {"match_game_mode_string", "Assault"},
                                         {"matchmaking_version", LegacyNet::GetMatchmakingVersionString()}};
        const nlohmann::json created =
            Post("/matchmaking/create", {{"bucket", "arena"}, {"maxPlayers", 2}, {"metadata", metadata}}, ann);
        ASSERT_TRUE(created.contains("matchID")) << created.dump();
        matchId = created["matchID"].get<std::string>();
        hostChecksum = created.value("ticketChecksum", 0u);
        guestChecksum = Post("/matchmaking/join", {{"matchID", matchId}}, bob).value("ticketChecksum", 0u);
        ASSERT_NE(hostChecksum, 0u);
        ASSERT_NE(guestChecksum, 0u);
    }

    // The program's match queue seated at the relay as the host, the test's client as the guest.
    void SeatBothAtTheRelay()
    {
        ASSERT_NO_FATAL_FAILURE(MakeTheMatch());
        CLegacyNetworkQueue* queue = Game()->GetGamePointers()->m_pNetworkQueue;
        ASSERT_NE(queue, nullptr) << "the program has no match queue";
        const auto port = static_cast<uint16_t>(services.RelayTcpPort());
        queue->AttemptConnection(REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", port});
        ASSERT_TRUE(RunUntilAnswered([&] { return queue->GetHasConnected(); }, 60))
            << "the program never reached the relay: " << queue->GetDisconnectReason();
        queue->Send(LegacyNet::CSpecifyMatchTicketMessage(hostChecksum, 0, 30.0f, 6.0f, false, matchId));
        opponent = std::make_unique<RelayRawClients::CTarnClient>(port);
        ASSERT_TRUE(opponent->IsConnected());
        ASSERT_TRUE(opponent->Send(RelayRawClients::TicketBody(1, matchId, 0, guestChecksum)));
        ASSERT_TRUE(opponent->ReceiveTagged("TKR")) << "the guest was not seated";
    }

    void SendAsOpponent(const CNetworkMessage& message)
    {
        const std::vector<unsigned char>& buffer = message.GetBuffer();
        ASSERT_TRUE(opponent->Send(std::string(buffer.begin(), buffer.end())));
    }

    // Frames for the given seconds of the wall clock, the opponent's tick sent every second.
    void PlayFor(double seconds)
    {
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds))
        {
            if (std::chrono::steady_clock::now() >= next)
            {
                ++ticks;
                SendAsOpponent(RecordedTick(1, static_cast<double>(ticks)).message);
                next += std::chrono::seconds(1);
            }
            RunFrames(1);
            if (HasFatalFailure())
                return;
        }
    }

    // The live packet the lobby hands the match: the player hosts on side 0 against "Bob".
    static SGameScreenPacket LivePacket()
    {
        SGameScreenPacket packet = TutorialPacket();
        packet.networked = true;
        packet.privateMatch = false;
        packet.players[0].stats.Name = "Ann";
        packet.players[1].stats.Name = "Bob";
        packet.players[1].stats.Wins = 12;
        packet.players[1].stats.Losses = 3;
        packet.players[1].stats.Battlescore = 120;
        packet.players[1].decal.clear();
        return packet;
    }

    std::unique_ptr<RelayRawClients::CTarnClient> opponent;
    std::string matchId;
    uint32_t hostChecksum = 0;
    uint32_t guestChecksum = 0;
    int ticks = 0;
    int nonce = 0;
};
} // namespace

TEST_F(LiveMatchHudWindowTest, TheLiveMatchsHudKeepsEveryTextInsideItsPanelAndTheWindow)
{
    CCaptureLog log;
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    // The match comes from a lobby, which holds the menu's invitation poll off until the loading
    // screen unloads them both; without one the idle menu would poll, and a poll takes the match
    // queue's connection down.
    CBaseScreen* menu = Screens()->GetScreenRecursive("MainMenuScreen");
    ASSERT_NE(menu, nullptr);
    menu->GetParent()->Unload(menu);
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("MainMenuScreen") == nullptr; }, 600))
        << "the menu did not close";
    ASSERT_NO_FATAL_FAILURE(SeatBothAtTheRelay());

    // The match opens as the lobby opens it; the opponent says who it is and that it loaded.
    CGameSystemPointers* bag = Game()->GetGamePointers();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(LivePacket());
    Screens()->Load(GetScreenForParadigm("TransitionScreen", paradigm, bag), &data, -20.0f, {});
    // The opponent's word reaches the match only once it listens: the pre-game goes once the
    // match is built, and again every few seconds while the match waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto nextPreGame = std::chrono::steady_clock::now();
    while (!(MatchTakesInput() && Match()->HasStarted()))
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "the live match never started; the relay connection is "
            << (bag->m_pNetworkQueue->GetHasConnected() ? "up" : "down");
        if (Match() != nullptr && std::chrono::steady_clock::now() >= nextPreGame)
        {
            for (const SRecordedMessage& record : RecordedPreGame(1, 0.0, "Bob", "park"))
                SendAsOpponent(record.message);
            nextPreGame += std::chrono::seconds(3);
        }
        ASSERT_NO_FATAL_FAILURE(PlayFor(0.05));
    }
    CGameScreen* match = Match();
    ASSERT_TRUE(match->GetPacket().networked);

    // Some seconds of the live match, the opponent ticking; the connection holds.
    PlayFor(6.0);
    ASSERT_EQ(Match(), match) << "the live match ended";
    EXPECT_TRUE(bag->m_pNetworkQueue->GetHasConnected())
        << "the relay connection dropped: " << bag->m_pNetworkQueue->GetDisconnectReason();
    EXPECT_FALSE(match->IsGamePaused()) << "the live match paused";

    auto* hud = Screens()->GetScreenRecursive<CGameHudScreen_Tablet>("GameHudScreen");
    ASSERT_NE(hud, nullptr) << "the live match has no tablet HUD";
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "live_match_hud");

    const SBox window = panel_boxes::WindowBox();

    // Every shown text of the HUD's top and bottom lies inside the window.
    ASSERT_NE(hud->GetTopNode(), nullptr);
    ASSERT_NE(hud->GetBottomPanel(), nullptr);
    ExpectTextsInside(*hud->GetTopNode(), window, "the HUD's top");
    ExpectTextsInside(*hud->GetBottomPanel(), window, "the HUD's bottom panel");

    // Each player's name and lives read on that player's bar, clear of the top bar between them.
    ASSERT_NE(hud->GetTopBar(), nullptr);
    const SBox top = BoxOf(*hud->GetTopBar());
    for (int side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        const CBasePositionableObject* bar = hud->GetLivesBarBackground(side);
        ASSERT_NE(bar, nullptr);
        const SBox barBox = BoxOf(*bar);
        for (CTextObject* text : {hud->GetNameText(side), hud->GetLivesText(side)})
        {
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->GetVisibleConcat()) << "\"" << text->GetText() << "\" is not shown";
            const SBox box = BoxOf(*text);
            EXPECT_TRUE(Inside(box, barBox))
                << "\"" << text->GetText() << "\" " << Describe(box) << " runs past its bar " << Describe(barBox);
            EXPECT_FALSE(Overlap(box, top)) << "\"" << text->GetText() << "\" runs under the top bar";
        }
    }
    EXPECT_NE(hud->GetNameText(1)->GetText().find("Bob"), std::string::npos) << hud->GetNameText(1)->GetText();

    // The round banner's texts on the banner, the bottom panel's on the panel, Quit? on its button.
    ASSERT_NE(hud->GetRoundText(), nullptr);
    EXPECT_TRUE(Inside(BoxOf(*hud->GetRoundText()), top))
        << "\"" << hud->GetRoundText()->GetText() << "\" " << Describe(BoxOf(*hud->GetRoundText()))
        << " runs past the top bar " << Describe(top);
    ASSERT_NE(hud->GetBottomPanelSprite(), nullptr);
    // The panel's art is the upper art turned about its anchor.
    const SDrawnBox turned = DrawnBox(*hud->GetBottomPanelSprite());
    const SBox bottom{turned.left, turned.top, turned.right, turned.bottom};
    ASSERT_NE(hud->GetCashDisplay(), nullptr);
    const std::vector<CBasePositionableObject*> lines = {hud->GetTimerText(), hud->GetCashDisplay()->GetCashText(),
                                                         hud->GetCashDisplay()->GetIncomeText()};
    for (CBasePositionableObject* line : lines)
    {
        ASSERT_NE(line, nullptr);
        const SBox box = BoxOf(*line);
        EXPECT_TRUE(Inside(box, bottom)) << Describe(box) << " runs past the bottom panel " << Describe(bottom);
    }
    ASSERT_NE(hud->GetQuitButton(), nullptr);
    ExpectTextsInside(*hud->GetQuitButton(), BoxOf(*hud->GetQuitButton()), "the quit button");

    // The powers' counts on their buttons, the buttons on the top bar.
    EXPECT_FALSE(hud->GetPowerButtons().empty()) << "the live match shows no powers";
    for (CPowerButton* power : hud->GetPowerButtons())
    {
        ASSERT_NE(power, nullptr);
        const SBox box = BoxOf(*power);
        EXPECT_TRUE(Inside(box, top)) << "a power " << Describe(box) << " stands off the top bar " << Describe(top);
        ExpectTextsInside(*power, box, "a power button");
    }

    // The live match's own parts: the signal icon and the statistics beside the local bar.
    ASSERT_NE(hud->GetSignalIcon(), nullptr);
    const SBox signal = BoxOf(*hud->GetSignalIcon());
    EXPECT_TRUE(Inside(signal, window)) << "the signal icon " << Describe(signal);
    if (hud->GetLiveStats() != nullptr)
    {
        std::vector<const CTextObject*> stats;
        CollectShownTexts(*hud->GetLiveStats(), stats);
        for (const CTextObject* text : stats)
        {
            EXPECT_TRUE(Inside(BoxOf(*text), window)) << "\"" << text->GetText() << "\"";
            EXPECT_FALSE(Overlap(BoxOf(*text), top)) << "\"" << text->GetText() << "\" runs under the top bar";
        }
    }

    for (const std::string& line : log.lines)
    {
        if (line.find("Disconnecting") != std::string::npos || line.find("disconnect") != std::string::npos)
            ADD_FAILURE() << line;
    }
}
