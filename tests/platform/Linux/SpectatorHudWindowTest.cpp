// The program itself in its window: a recorded match opened for watching, as the replay browser
// opens one, shows the spectator HUD and plays at ten times its speed, and the watcher's next
// tournament match drops the game-pending bar over it. Setting
// KESH5_MATCH_SCREENSHOTS to a folder saves the frame there as a PNG file, to look at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Chat/CannedChatChoices.h"
#include "Game/Objects/Chat/CannedChatMessageDisplay.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Screens/Generic/Chat/CannedChatScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Objects/UserInterface/HealthBar.h"
#include "Game/Screens/Generic/Game/SpectatorHudScreen.h"
#include "Game/Screens/Generic/Game/SpectatorTowerLoadoutScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Objects/Replays/RecordingBytes.h"
#include "tests/Game/Objects/Tournaments/PendingMatchupNotice.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
class SpectatorHudWindowTest : public CMatchWindowFixture
{
protected:
    static bool Overlap(const SDrawnBox& a, const SDrawnBox& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    static std::string Describe(const SDrawnBox& box)
    {
        return "(" + std::to_string(box.left) + ".." + std::to_string(box.right) + ", " + std::to_string(box.top) +
               ".." + std::to_string(box.bottom) + ")";
    }

    // The recording of both players on the park, opened for watching as the replay browser opens
    // it, until the watched match takes input.
    void WatchRecordedMatch()
    {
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

        ASSERT_NO_FATAL_FAILURE(OpenMatch(packet));
    }
};
} // namespace

TEST_F(SpectatorHudWindowTest, ARecordedMatchPlaysUnderTheSpectatorHudAtTenTimesItsSpeed)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    CCaptureLog log;

    ASSERT_NO_FATAL_FAILURE(WatchRecordedMatch());
    CGameScreen* match = Match();
    ASSERT_TRUE(match->IsSpectating());
    auto* hud = Screens()->GetScreenRecursive<CSpectatorHudScreen>("SpectatorHudScreen");
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(Screens()->GetScreenRecursive("SpectatorTowerLoadoutScreen"), nullptr);

    // 1x, 2x, 5x, 10x.
    CCompoundSpriteButton* speed = hud->GetColumnButton("SpeedToggle");
    ASSERT_NE(speed, nullptr);
    for (int click = 0; click < 3; ++click)
    {
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        hud->ButtonPressed(speed, cb);
    }
    EXPECT_FLOAT_EQ(hud->GetSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(match->GetSpectateSpeed(), 10.0f);

    // Up to three seconds of the match at that speed, until it has played ten, then the frame.
    const double watchedUntil = CApp::m_gameTime.dTotalTime + 3.0;
    RunUntil(
        [&] {
            return match->GetSideGame(0)->GetGameProfile()->m_TimePlayed > 10.0 ||
                   CApp::m_gameTime.dTotalTime >= watchedUntil;
        },
        1800);
    ASSERT_EQ(Match(), match);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "spectator_hud");
    EXPECT_GT(match->GetSideGame(0)->GetGameProfile()->m_TimePlayed, 10.0) << "the match runs ten times as fast";

    // The header's texts and the players' names stand clear of each other, inside the window.
    const float windowHeight = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    ASSERT_NE(hud->GetRoundText(), nullptr);
    ASSERT_NE(hud->GetClockText(), nullptr);
    ASSERT_NE(hud->GetHourglass(), nullptr);
    ASSERT_NE(hud->GetDurationText(), nullptr);
    EXPECT_EQ(hud->GetRoundText()->GetText(), "Round 10");
    const SDrawnBox round = DrawnBox(*hud->GetRoundText());
    const SDrawnBox clock = DrawnBox(*hud->GetClockText());
    const SDrawnBox hourglass = DrawnBox(*hud->GetHourglass());
    const SDrawnBox duration = DrawnBox(*hud->GetDurationText());
    EXPECT_GE(round.top, 0.0f) << "the round is cut at the window's top: " << Describe(round);
    EXPECT_FALSE(Overlap(hourglass, clock)) << "hourglass " << Describe(hourglass) << " clock " << Describe(clock);
    EXPECT_FALSE(Overlap(round, clock)) << "round " << Describe(round) << " clock " << Describe(clock);
    EXPECT_FALSE(Overlap(round, hourglass)) << "round " << Describe(round) << " hourglass " << Describe(hourglass);
    EXPECT_FALSE(Overlap(clock, duration)) << "clock " << Describe(clock) << " duration " << Describe(duration);
    for (int side = 0; side < 2; ++side)
    {
        ASSERT_NE(hud->GetNameText(side), nullptr);
        ASSERT_NE(hud->GetHealthBar(side), nullptr);
        const SDrawnBox name = DrawnBox(*hud->GetNameText(side));
        const SDrawnBox lives = DrawnBox(*hud->GetHealthBar(side)->GetLivesText());
        EXPECT_FALSE(Overlap(name, lives))
            << "side " << side << " name " << Describe(name) << " lives " << Describe(lives);
        EXPECT_GE(name.top, 0.0f) << Describe(name);
        EXPECT_LE(name.bottom, windowHeight) << Describe(name);
        EXPECT_GE(name.left, hud->GetMapBounds().minX) << "side " << side << " " << Describe(name);
        EXPECT_LE(name.right, hud->GetMapBounds().maxX) << "side " << side << " " << Describe(name);
        // Each side's name and bar keep to their half, clear of the header between them.
        const SDrawnBox header = DrawnBox(*hud->GetClockText());
        EXPECT_FALSE(Overlap(name, header)) << "side " << side << " name " << Describe(name);
    }
    // Every node of the HUD drew with an alignment its axis has.
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("Unhandled case in"), std::string::npos) << line;
}

TEST_F(SpectatorHudWindowTest, TheWatchersNextTournamentMatchDropsTheGamePendingBarOverTheWatchedMatch)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    ASSERT_NO_FATAL_FAILURE(WatchRecordedMatch());
    ASSERT_NE(Screens()->GetScreenRecursive("SpectatorHudScreen"), nullptr);

    // The tournament service's notice of the watcher's next matchup, "me" against "rival".
    Game()->GetGamePointers()->m_pEventManager->SendEvent(MakePendingMatchupNotice({"rival", "me"}, 1, 0));
    auto* bar = Screens()->GetScreenRecursive<CTournamentGamePendingScreen>("TournamentGamePendingScreen");
    ASSERT_NE(bar, nullptr) << "the spectator HUD opened no bar";
    EXPECT_EQ(bar->GetOpponentId(), "rival");
}

TEST_F(SpectatorHudWindowTest, EachPlayersBubbleHoldsItsPhraseAndItsFace)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    ASSERT_NO_FATAL_FAILURE(WatchRecordedMatch());
    auto* chat = Screens()->GetScreenRecursive<CCannedChatScreen>("CannedChatScreen");
    ASSERT_NE(chat, nullptr) << "the spectator HUD opened no chat";

    // The free pack's longest phrase and its first face, as the game read them.
    CCannedChatDataList* packs = Game()->GetGamePointers()->m_pCannedChatDataList;
    ASSERT_NE(packs, nullptr);
    const SChatPackInfo* pack = packs->GetInfo(0u);
    ASSERT_NE(pack, nullptr);
    const SChatMessageInfo* longest = nullptr;
    const SChatMessageInfo* face = nullptr;
    for (const SChatMessageInfo& message : pack->m_vMessages)
    {
        if (message.m_uiType == SChatMessageInfo::kTypeFace)
        {
            if (face == nullptr)
                face = &message;
        }
        else if (longest == nullptr || message.m_sData.size() > longest->m_sData.size())
        {
            longest = &message;
        }
    }
    ASSERT_NE(longest, nullptr);
    ASSERT_NE(face, nullptr) << "the free pack ships no face";

    // Each side shows a phrase, then a face; the other side the other one.
    for (int round = 0; round < 2; ++round)
    {
        for (unsigned side = 0; side < 2; ++side)
        {
            const SChatMessageInfo* shown = (side + static_cast<unsigned>(round)) % 2 == 0 ? longest : face;
            chat->ShowMessage(side, shown->m_uiPackIndex, shown->m_uiMessageIndex);
        }
        RunForGameSeconds(0.67, 400);
        view.AskForFrame();
        std::vector<unsigned char> frame;
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, "canned_chat_bubbles_" + std::to_string(round));

        for (unsigned side = 0; side < 2; ++side)
        {
            CCannedChatMessageDisplay* display = chat->GetDisplay(side);
            ASSERT_NE(display, nullptr);
            ASSERT_TRUE(display->IsShowing());
            ASSERT_NE(display->GetBubble(), nullptr) << "side " << side << " shows no bubble";
            auto* compound = dynamic_cast<CCompoundSprite*>(display->GetBubble());
            CSprite* art = compound != nullptr ? compound->GetSpriteByIndex(0) : display->GetBubble();
            ASSERT_NE(art, nullptr) << "side " << side << ": the bubble's layout has no picture";
            EXPECT_NE(art->GetSpriteInfoStruct(), nullptr) << "side " << side << ": the bubble's picture is empty";
            // A mirrored picture's box comes with its sides swapped.
            SDrawnBox bubble = DrawnBox(*art);
            if (bubble.left > bubble.right)
                std::swap(bubble.left, bubble.right);
            if (bubble.top > bubble.bottom)
                std::swap(bubble.top, bubble.bottom);
            // Each bubble stands wholly inside the window, however near its player's edge it is anchored.
            const float windowWidth = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
            const float windowHeight = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
            EXPECT_GE(bubble.left, 0.0f) << "side " << side << " bubble " << Describe(bubble);
            EXPECT_LE(bubble.right, windowWidth) << "side " << side << " bubble " << Describe(bubble);
            EXPECT_GE(bubble.top, 0.0f) << "side " << side << " bubble " << Describe(bubble);
            EXPECT_LE(bubble.bottom, windowHeight) << "side " << side << " bubble " << Describe(bubble);
            const bool phrase = (side + static_cast<unsigned>(round)) % 2 == 0;
            CBasePositionableObject* inside = nullptr;
            if (phrase)
            {
                EXPECT_EQ(display->GetShownText(), longest->m_sData);
                EXPECT_EQ(display->GetFace(), nullptr);
                inside = display->GetPhrase();
            }
            else
            {
                EXPECT_EQ(display->GetPhrase(), nullptr);
                ASSERT_NE(display->GetFace(), nullptr) << "side " << side << " shows no face";
                CSprite* picture = display->GetFace()->GetSpriteByIndex(0);
                ASSERT_NE(picture, nullptr) << "side " << side << ": the face's layout has no picture";
                EXPECT_NE(picture->GetSpriteInfoStruct(), nullptr) << "side " << side << ": the face is empty";
                inside = picture;
            }
            ASSERT_NE(inside, nullptr) << "side " << side;
            const SDrawnBox content = DrawnBox(*inside);
            EXPECT_GT(content.right - content.left, 1.0f) << "side " << side << " draws nothing in its bubble";
            EXPECT_GE(content.left, bubble.left)
                << "side " << side << " " << Describe(content) << " in " << Describe(bubble);
            EXPECT_LE(content.right, bubble.right)
                << "side " << side << " " << Describe(content) << " in " << Describe(bubble);
            EXPECT_GE(content.top, bubble.top)
                << "side " << side << " " << Describe(content) << " in " << Describe(bubble);
            EXPECT_LE(content.bottom, bubble.bottom)
                << "side " << side << " " << Describe(content) << " in " << Describe(bubble);
        }
    }
}

TEST_F(SpectatorHudWindowTest, TheFansPhrasesStayInsideTheirBubbles)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    ASSERT_NO_FATAL_FAILURE(WatchRecordedMatch());
    auto* chat = Screens()->GetScreenRecursive<CCannedChatScreen>("CannedChatScreen");
    ASSERT_NE(chat, nullptr);
    CCannedChatMessageDisplay* host = chat->GetDisplay(0);
    ASSERT_NE(host, nullptr);

    // A player's panel in the middle of the window with its fan open, drawn with the chat.
    auto* choices = new CCannedChatChoices(Game()->GetGamePointers(), ECannedChatLocation::Game, false, true);
    const CVec2 origin = host->GetXYConcat();
    choices->SetXY(256.0f - origin.x, 200.0f - origin.y);
    choices->SetParent(host);
    choices->GetIconPopper()->SetPoppingState(POPPED_IN);
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    choices->ButtonPressed(choices->GetIconButton(), cb);
    RunForGameSeconds(0.33, 200);
    ASSERT_TRUE(choices->IsOpen());
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "canned_chat_fan");

    const auto sorted = [](SDrawnBox box)
    {
        if (box.left > box.right)
            std::swap(box.left, box.right);
        if (box.top > box.bottom)
            std::swap(box.top, box.bottom);
        return box;
    };
    size_t phrases = 0;
    for (CBaseButton* button : choices->GetMessageButtons())
    {
        auto* bubble = dynamic_cast<CCompoundSprite*>(button);
        if (bubble == nullptr)
            continue; // a face
        CSprite* art = bubble->GetSpriteByIndex(0);
        ASSERT_NE(art, nullptr) << button->GetName() << "'s bubble has no picture";
        EXPECT_NE(art->GetSpriteInfoStruct(), nullptr) << button->GetName() << "'s bubble is empty";
        CTextObject* phrase = nullptr;
        for (const CBasePositionableObject& child : bubble->GetChildren())
        {
            if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                phrase = const_cast<CTextObject*>(text);
        }
        ASSERT_NE(phrase, nullptr) << button->GetName() << " has no phrase";
        const SDrawnBox outer = sorted(DrawnBox(*art));
        const SDrawnBox words = sorted(DrawnBox(*phrase));
        EXPECT_GE(words.left, outer.left)
            << button->GetName() << " \"" << phrase->GetText() << "\" " << Describe(words) << " in " << Describe(outer);
        EXPECT_LE(words.right, outer.right)
            << button->GetName() << " \"" << phrase->GetText() << "\" " << Describe(words) << " in " << Describe(outer);
        EXPECT_GE(words.top, outer.top) << button->GetName() << " " << Describe(words) << " in " << Describe(outer);
        EXPECT_LE(words.bottom, outer.bottom)
            << button->GetName() << " " << Describe(words) << " in " << Describe(outer);
        ++phrases;
    }
    EXPECT_GE(phrases, 3u) << "the fan offers hardly any phrase in a match";
    choices->SetParent(nullptr);
    delete choices;
}
