// The program itself in its window: a match left for the battle lobby, for the tournament screen
// and, watched, for the replay browser, ends on that screen, and what the screen then draws stays
// inside the window with every label inside its button (measured on the drawn frame). Setting
// KESH5_MATCH_SCREENSHOTS to a folder saves each frame there as a PNG file, to look at.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/StopSpectatingEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Objects/Replays/RecordingBytes.h"
#include "tests/Support/DrawnFrame.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
// How far, in points, a drawn edge may stand past the box that should hold it.
constexpr float kEndingSlack = 2.0f;

// A drawn box as text, in points.
std::string EndingDescribe(const ::SDrawnBox& box)
{
    return "(" + std::to_string(box.min.x) + ".." + std::to_string(box.max.x) + ", " + std::to_string(box.min.y) +
           ".." + std::to_string(box.max.y) + ")";
}

// The nearest button above the node, or null.
const CBaseButton* EndingButtonAbove(const CBasePositionableObject* node)
{
    for (const CBasePositionableObject* up = node; up != nullptr; up = up->GetParent())
    {
        if (const auto* button = dynamic_cast<const CBaseButton*>(up))
            return button;
    }
    return nullptr;
}

class MatchEndingWindowTest : public CMatchWindowFixture
{
protected:
    // Opens the match behind the loading screen, as the lobby and the replay browser do.
    void OpenMatch(const SGameScreenPacket& packet)
    {
        CGameSystemPointers* bag = Game()->GetGamePointers();
        const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
        STransitionScreenData data;
        data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
        data.m_pNextScreenData = new SGameScreenPacket(packet);
        Screens()->Load(GetScreenForParadigm("TransitionScreen", paradigm, bag), &data, -20.0f, {});
    }

    // Waits for the destination with the match gone, lets it settle, then draws one frame and
    // measures it: nothing past the window, no label partly outside its button.
    void ExpectEndsOn(const std::string& destination, const std::string& shot)
    {
        ASSERT_TRUE(RunUntil(
            [&]
            {
                return Match() == nullptr && Screens()->GetScreenRecursive(destination) != nullptr &&
                       Screens()->GetScreenRecursive("LoadingScreen") == nullptr;
            },
            2400))
            << "the match did not end on " << destination;
        RunForGameSeconds(3.0, 1200);
        ASSERT_NE(Screens()->GetScreenRecursive(destination), nullptr) << destination << " did not stay";

        CDrawnFrame drawn;
        view.AskForFrame();
        std::vector<unsigned char> frame;
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, shot);

        const CGlobalVariables* globals = CGlobalVariables::Instance();
        ::SDrawnBox window;
        window.Add(CVec2(0.0f, 0.0f));
        window.Add(
            CVec2(static_cast<float>(globals->screenWidth.load()), static_cast<float>(globals->screenHeight.load())));
        int texts = 0;
        int labels = 0;
        for (const SDrawnObject& object : drawn.Objects())
        {
            if (object.text == nullptr || !object.visible || object.box.IsEmpty() || object.text->GetText().empty() ||
                object.text->GetText() == " ")
                continue;
            // The menu parks its buttons wholly off the window while a screen stands over it.
            if (window.Intersection(object.box).IsEmpty())
                continue;
            ++texts;
            const std::string what = destination + ": \"" + object.text->GetText() + "\" " + EndingDescribe(object.box);
            EXPECT_TRUE(window.Holds(object.box, kEndingSlack)) << what << " is cut by the window's edge";
            const CBaseButton* button = EndingButtonAbove(object.node);
            if (button == nullptr)
                continue;
            // The button's own art as drawn; a caption standing wholly beside it is no label.
            ::SDrawnBox art;
            for (const SDrawnObject& other : drawn.Objects())
            {
                if (other.text == nullptr && other.visible && EndingButtonAbove(other.node) == button)
                    art.Add(other.box);
            }
            if (art.IsEmpty() || art.Intersection(object.box).IsEmpty())
                continue;
            ++labels;
            EXPECT_TRUE(art.Holds(object.box, kEndingSlack))
                << what << " runs past its button \"" << button->GetName() << "\" " << EndingDescribe(art);
        }
        EXPECT_GT(texts, 0) << destination << " drew no text";
        EXPECT_GT(labels, 0) << destination << " drew no button with a label";
    }

    // The first room of the shipped settings with this name.
    const RoomInfo* Room(const std::string& name)
    {
        CRoomDataList* rooms = Game()->GetGamePointers()->m_pRoomDataList;
        return rooms != nullptr ? rooms->GetRoomByName(name) : nullptr;
    }
};
} // namespace

TEST_F(MatchEndingWindowTest, AMatchWhoseRulesReturnToTheLobbyEndsInTheLobby)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    const RoomInfo* room = Room("Assault_Free");
    ASSERT_NE(room, nullptr);
    SGameScreenPacket packet = TutorialPacket();
    packet.roomIndex = room->index;
    packet.roomName = room->name;
    packet.players[0].stats.Name = "Player";
    OpenMatch(packet);
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput() && Match()->HasStarted(); }, 3000))
        << "the match never started";
    Match()->ReturnPlayersToLobby();
    ExpectEndsOn("LobbyScreen", "match_end_lobby");
}

// With no tournament open the match ends on the tournament screen's creation step.
TEST_F(MatchEndingWindowTest, ATournamentMatchEndsOnTheTournamentScreen)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    SGameScreenPacket packet = TutorialPacket();
    packet.tournament = Tournament::STournamentData("cup-1");
    OpenMatch(packet);
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput() && Match()->HasStarted(); }, 3000))
        << "the match never started";
    Match()->ReturnToFrontEnd(false, false);
    ExpectEndsOn("TournamentScreen", "match_end_tournament");
}

TEST_F(MatchEndingWindowTest, AWatchedMatchLeftEndsOnTheReplayBrowser)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    // Both players' recording, read into the two spectate clients.
    std::vector<SRecordedMessage> records = RecordedPreGame(0, 10.0, "host", "park");
    for (SRecordedMessage& record : RecordedPreGame(1, 10.0, "guest", "park"))
        records.push_back(std::move(record));
    auto clients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    (*clients)[1].SetPlayerID(1);
    for (Replays::CSpectateClient& client : *clients)
        client.SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Replay);
    auto replay = std::make_shared<Replays::CReplay>();
    replay->bytes = WriteRecording(records);
    ASSERT_TRUE(Replays::CSpectateClient::DigestReplay(clients, replay));
    SGameScreenPacket packet = TutorialPacket();
    packet.playerIndex = CGameScreen::kNoLocalSide;
    packet.spectateClients = clients;
    packet.matchData.matchId = "MATCH01";
    packet.matchMetadata.durationMS = 600000;
    packet.players[0].stats.Name = "Hostname";
    packet.players[1].stats.Name = "Guestname";
    OpenMatch(packet);
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput(); }, 3000)) << "the watched match never opened";
    ASSERT_TRUE(Match()->IsSpectating());
    // A second of the replay is watched before the spectator leaves.
    RunForGameSeconds(1.0, 600);

    CEventManager::SendEvent(
        Game()->GetGamePointers()->m_pEventManager,
        std::make_unique<CStopSpectatingEvent>(CStopSpectatingEvent::eEnd_SpectatorLeft, "ReplaySelectScreen"));
    ExpectEndsOn("ReplaySelectScreen", "match_end_replay_browser");
}
