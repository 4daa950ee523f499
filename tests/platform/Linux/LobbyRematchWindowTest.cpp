// The program itself in its window: back in the lobby of an arena room after a match against a
// player who is still connected, the lobby offers the rematch step and draws it over its backdrop
// without logging an error. Setting KESH5_MATCH_SCREENSHOTS to a folder saves the frame there.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Objects/Powers/PowerSession.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/XPDisplayObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleRematch.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Linux/LobbyStepFit.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
class LobbyRematchWindowTest : public CMatchWindowFixture
{
};
} // namespace

TEST_F(LobbyRematchWindowTest, AfterAnArenaMatchTheLobbyOffersTheRematch)
{
    CCaptureLog log;
    ASSERT_TRUE(RunUntil(
        [this]
        {
            return Screens() != nullptr && Screens()->GetScreenRecursive("MainMenuScreen") != nullptr &&
                   Screens()->GetScreenRecursive("TQSplashScreen") == nullptr;
        },
        3000))
        << "the menu never came up";

    // An arena room of the shipped settings: its rules allow a rematch.
    CGameSystemPointers* bag = Game()->GetGamePointers();
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(bag->m_pRoomDataList, nullptr);
    const std::vector<RoomInfo*> arenas = bag->m_pRoomDataList->GetRoomsForGameMode(2, false, false);
    ASSERT_FALSE(arenas.empty()) << "the shipped settings have no arena room";
    const RoomInfo& room = *arenas.front();

    // The player can pay for another match in the room.
    ASSERT_NE(bag->m_pPlayerProfile, nullptr);
    bag->m_pPlayerProfile->Medallions = room.entryCost + 100;

    // The match earned power experience: tower experience under a multiplier, and universal.
    Powers::Session::last_xp_change.clear();
    Powers::Session::SetLastXPChangeForCategory(3, {24, 2.0f});
    Powers::Session::SetLastXPChangeForCategory(4, {9, 1.0f});
    Powers::Session::last_universal_xp_change = {15, 1.0f};
    // Multipliers still to win: a picture row and a text row.
    bag->m_pPlayerProfile->PowerTrees.AddPowerXPMultiplier(PowerMultiplier{3.0f, 2});
    bag->m_pPlayerProfile->PowerTrees.AddPowerXPMultiplier(PowerMultiplier{2.0f, 4});

    // Back from a won match, the opponent still there.
    CBaseScreen* menu = Screens()->GetScreenRecursive("MainMenuScreen");
    ASSERT_NE(menu, nullptr);
    const size_t linesBefore = log.lines.size();
    auto* data = new SLobbyScreenData();
    data->roomIndex = room.index;
    data->gameMode = room.gameMode;
    data->opponentIndex = 1;
    data->returningFromGame = true;
    data->opponentConnected = true;
    data->winnerIndex = 0;
    data->players[0].stats.Name = "Player";
    data->players[1].stats.Name = "Brannock";
    menu->Load(GetScreenForParadigm("LobbyScreen", CGlobalVariables::Instance()->uiParadigm, bag), data, -5.0f, {});

    auto lobby = [this] { return Screens()->GetScreenRecursive<CLobbyScreen>("LobbyScreen"); };
    // This world has no relay, so the lobby would find the match's connection gone at once: its
    // checks are held off, as while the lobby drops the connection itself.
    ASSERT_TRUE(RunUntil([&] { return lobby() != nullptr && lobby()->GetLobbyData() != nullptr; }, 300));
    lobby()->GetLobbyData()->ignoreDisconnect = true;
    auto rematch = [&]() -> CLobbyModule_Rematch*
    { return lobby() != nullptr ? dynamic_cast<CLobbyModule_Rematch*>(lobby()->GetModule()) : nullptr; };
    ASSERT_TRUE(RunUntil(
        [&] { return rematch() != nullptr && rematch()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE; }, 900))
        << "the lobby never offered the rematch; it is in state "
        << (lobby() && lobby()->GetLobbyData() ? lobby()->GetLobbyData()->lobbyState : -2) << " after "
        << (lobby() ? lobby()->GetMessagesShown() : -1)
        << " messages: " << (lobby() ? lobby()->GetLastMessageTitle() : std::string());
    // The experience lines pop in one after another.
    ASSERT_TRUE(RunUntil(
        [&]
        {
            for (const CLobbyModule_Rematch::SPowerItem& item : rematch()->GetPowerItems())
                if (item.pPopper->GetPoppingState() != POPPED_IN)
                    return false;
            return true;
        },
        900))
        << "the experience lines never came in";
    RunForGameSeconds(1.5, 900);

    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "lobby_rematch");
    // Nothing of the step is cut by the window or stands under the currency bar.
    lobby_step_fit::ExpectStepInsideTheWindow(*lobby(), *Screens(), "rematch");

    // The way out says BACK and shows the back arrow.
    ASSERT_NE(rematch()->GetQuitButton(), nullptr);
    EXPECT_NE(rematch()->GetQuitButton()->GetSpriteByName("back_button_arrow"), nullptr) << "BACK has no arrow";

    // The Rematch button is shown and lies inside the window.
    CSpriteChangeButton* button = rematch()->GetRematchButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->GetVisibleConcat());
    const SDrawnBox box = DrawnBox(*button);
    EXPECT_GE(box.left, 0.0f);
    EXPECT_LE(box.right, static_cast<float>(kDesignWidth));
    EXPECT_GE(box.top, 0.0f);
    EXPECT_LE(box.bottom, static_cast<float>(kDesignHeight));

    // The lobby's backdrop covers the menu; the names still stand in their bars along the top.
    const auto count = [&frame](float left, float top, float right, float bottom, auto&& match)
    { return CountPixels(frame, left, top, right, bottom, match); };
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(count(20.0f, 2.0f, 200.0f, 22.0f, white), PixelsForArea(frame, 5.0)) << "no name on the left";
    EXPECT_GT(count(312.0f, 2.0f, 500.0f, 22.0f, white), PixelsForArea(frame, 5.0)) << "no name on the right";

    // The Report button is drawn from its own sheet (a sheet the lobby never loaded draws another
    // texture's pixels in its place): its grey face fills most of it.
    CFlashingButton* report = rematch()->GetReportButton();
    ASSERT_NE(report, nullptr);
    const SDrawnBox reportBox = DrawnBox(*report);
    const float x0 = reportBox.left + 2.0f, x1 = reportBox.right - 2.0f;
    const float y0 = reportBox.top + 2.0f, y1 = reportBox.bottom - 2.0f;
    ASSERT_TRUE(x0 > 0.0f && x1 < static_cast<float>(kDesignWidth) && y0 > 0.0f &&
                y1 < static_cast<float>(kDesignHeight) && x0 < x1 && y0 < y1);
    const auto grey = [](int r, int g, int b)
    { return r > 100 && r < 145 && g > 105 && g < 150 && b > 115 && b < 160; };
    EXPECT_GT(count(x0, y0, x1, y1, grey), PixelsForArea(frame, (x1 - x0) * (y1 - y0) / 3.0f))
        << "the Report button's face is not drawn";

    // Both figures stand inside the window, apart; the experience lines lie inside it too and
    // count to what the match earned.
    std::vector<SDrawnBox> figures;
    for (int player = 0; player < 2; ++player)
    {
        CCompoundSprite* figure = rematch()->GetFigure(player);
        ASSERT_NE(figure, nullptr);
        EXPECT_TRUE(figure->GetVisibleConcat());
        figures.push_back(DrawnBox(*figure));
        // A mirrored figure's box comes out reversed.
        if (figures.back().right < figures.back().left)
            std::swap(figures.back().left, figures.back().right);
        EXPECT_GT(figures.back().right - figures.back().left, 10.0f) << "figure " << player << " has no size";
        EXPECT_GE(figures.back().left, 0.0f);
        EXPECT_LE(figures.back().right, static_cast<float>(kDesignWidth));
    }
    EXPECT_LT(figures[0].right, figures[1].left) << "the figures overlap";
    const auto& items = rematch()->GetPowerItems();
    ASSERT_EQ(items.size(), 3u);
    for (const CLobbyModule_Rematch::SPowerItem& item : items)
    {
        const SDrawnBox line = DrawnBox(*item.pDisplay);
        EXPECT_GE(line.left, 0.0f) << item.category;
        EXPECT_LE(line.right, static_cast<float>(kDesignWidth)) << item.category;
        EXPECT_LE(line.bottom, static_cast<float>(kDesignHeight)) << item.category;
    }
    EXPECT_EQ(items[0].pDisplay->GetTotal(), 24);
    EXPECT_EQ(items[2].pDisplay->GetTotal(), 15);
    // The multipliers still to win have their rows, and the panel is in.
    EXPECT_EQ(rematch()->GetMultiplierRows(), (std::vector<int>{3, 2}));
    ASSERT_NE(rematch()->GetMultiplierPanel(), nullptr);
    EXPECT_EQ(rematch()->GetMultiplierPanel()->GetPoppingState(), POPPED_IN);

    for (size_t i = linesBefore; i < log.lines.size(); ++i)
        EXPECT_EQ(log.lines[i].find("ERROR"), std::string::npos) << log.lines[i];
}
