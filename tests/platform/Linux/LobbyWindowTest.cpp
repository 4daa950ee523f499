// The program itself in its window: the lobby of the training room, opened over the main menu
// with the lobby data its builders make, runs its steps and draws its title and player names
// without logging an error. Setting KESH5_MATCH_SCREENSHOTS to a folder saves the frame there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Lobby/LoadoutRandomiser.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Objects/UserInterface/TowerButton.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Linux/LobbyStepFit.h"
#include "tests/platform/Linux/MatchWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"
#include "Game/Objects/UserInterface/PlayerCard.h"

using namespace match_window;

namespace
{
class LobbyWindowTest : public CMatchWindowFixture
{
protected:
    // A left click on the node's world position, in window pixels, a few frames apart.
    void ClickAt(const CBasePositionableObject& node)
    {
        const CVec2 at = node.GetXYConcat();
        const float scale = CGlobalVariables::Instance()->viewScale;
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event click{};
            click.type = type;
            click.button.button = SDL_BUTTON_LEFT;
            click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            click.button.x = static_cast<Sint32>(at.x * scale);
            click.button.y = static_cast<Sint32>(at.y * scale);
            view.HandleEvent(click);
            RunUntil([] { return false; }, 2);
        }
    }

    CLobbyScreen* Lobby() { return Screens()->GetScreenRecursive<CLobbyScreen>("LobbyScreen"); }

    // The menu, then the training room's lobby loading over it; false when either is missing.
    bool LoadTrainingLobby(bool unlockAllTowers)
    {
        if (!RunUntil(
                [this]
                {
                    return Screens() != nullptr && Screens()->GetScreenRecursive("MainMenuScreen") != nullptr &&
                           Screens()->GetScreenRecursive("TQSplashScreen") == nullptr;
                },
                3000))
        {
            ADD_FAILURE() << "the menu never came up";
            return false;
        }
        // The shipped settings' training room.
        CGameSystemPointers* bag = Game()->GetGamePointers();
        const RoomInfo* room = bag && bag->m_pRoomDataList ? bag->m_pRoomDataList->GetRoomByName("Training") : nullptr;
        CBaseScreen* menu = Screens()->GetScreenRecursive("MainMenuScreen");
        if (!room || !menu)
        {
            ADD_FAILURE() << "no training room or no menu";
            return false;
        }
        if (unlockAllTowers && bag->m_pPlayerProfile)
            bag->m_pPlayerProfile->UnlockedTowers = LobbyTowers::SelectableTypes();
        LoadPrivateLobby(*menu, *room);
        return true;
    }

    // The menu, then the training room's lobby on its loadout step; false when it never got there.
    // With offerSkips the lobby's rules offer map skips, as an arena's do.
    // The training lobby's tower step, once it has arrived, or (arrived false) as soon as it begins
    // to slide in.
    bool OpenTrainingLoadout(bool unlockAllTowers = false, bool offerSkips = false, bool arrived = true)
    {
        if (!LoadTrainingLobby(unlockAllTowers))
            return false;

        // Without a live opponent the lobby passes the waiting step; the host confirms a map.
        const bool choosing = RunUntil(
            [&]
            {
                return Lobby() != nullptr && Lobby()->GetModule() != nullptr &&
                       Lobby()->GetModule()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE &&
                       (dynamic_cast<CLobbyModule_MapSelect*>(Lobby()->GetModule()) != nullptr ||
                        Lobby()->GetLobbyData()->lobbyState >= CLobbyModule::LOBBY_STATE_LOADOUT);
            },
            600);
        // The steps that do not apply fall through to the map step, which keeps the state it was asked for.
        if (offerSkips && Lobby() != nullptr && Lobby()->GetLobbyRules() != nullptr)
        {
            Lobby()->GetLobbyRules()->CanSkipMap = true;
            Lobby()->GetLobbyRules()->CostToSkipMap = 2;
        }
        if (choosing && dynamic_cast<CLobbyModule_MapSelect*>(Lobby()->GetModule()) != nullptr)
        {
            CBaseButton confirm(nullptr, "Confirm", false);
            Lobby()->HandleButton(&confirm);
        }
        const bool loadout = RunUntil(
            [&]
            {
                return Lobby() != nullptr && Lobby()->GetModule() != nullptr &&
                       dynamic_cast<CLobbyModule_TowerSelect*>(Lobby()->GetModule()) != nullptr &&
                       (!arrived || Lobby()->GetModule()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE);
            },
            600);
        if (!loadout)
            ADD_FAILURE() << "the lobby never reached its tower step; it is in state "
                          << (Lobby() && Lobby()->GetLobbyData() ? Lobby()->GetLobbyData()->lobbyState : -2);
        return loadout;
    }

    // A press at one window point, a slide over some frames to another, and the release there.
    void DragBetween(CVec2 from, CVec2 to)
    {
        const float scale = CGlobalVariables::Instance()->viewScale;
        const auto pixel = [scale](float points) { return static_cast<Sint32>(points * scale); };
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_PRESSED;
        event.button.x = pixel(from.x);
        event.button.y = pixel(from.y);
        view.HandleEvent(event);
        RunUntil([] { return false; }, 2);
        constexpr int kSteps = 10;
        for (int step = 1; step <= kSteps; ++step)
        {
            const CVec2 at = from + (to - from) * (static_cast<float>(step) / kSteps);
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.state = SDL_BUTTON_LMASK;
            motion.motion.x = pixel(at.x);
            motion.motion.y = pixel(at.y);
            view.HandleEvent(motion);
            RunUntil([] { return false; }, 1);
        }
        SDL_Event release{};
        release.type = SDL_MOUSEBUTTONUP;
        release.button.button = SDL_BUTTON_LEFT;
        release.button.state = SDL_RELEASED;
        release.button.x = pixel(to.x);
        release.button.y = pixel(to.y);
        view.HandleEvent(release);
        RunUntil([] { return false; }, 10);
    }

    // The pointer moves onto the node over a few frames, as a hand on a mouse does, then clicks.
    void MoveAndClickAt(const CBasePositionableObject& node)
    {
        const CVec2 at = node.GetXYConcat();
        const float scale = CGlobalVariables::Instance()->viewScale;
        // Each move is 3 points across and 1.5 down, in the window's pixels.
        const auto across = static_cast<Sint32>(3.0f * scale);
        const auto down = static_cast<Sint32>(1.5f * scale);
        for (int step = 4; step >= 0; --step)
        {
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.x = static_cast<Sint32>(at.x * scale) + step * across;
            motion.motion.y = static_cast<Sint32>(at.y * scale) + step * down;
            motion.motion.xrel = -across;
            motion.motion.yrel = -down;
            view.HandleEvent(motion);
            RunUntil([] { return false; }, 1);
        }
        ClickAt(node);
    }
};
} // namespace

TEST_F(LobbyWindowTest, TheTrainingLobbyShowsItsRoomAndBothPlayers)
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

    // The shipped settings' training room.
    CGameSystemPointers* bag = Game()->GetGamePointers();
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(bag->m_pRoomDataList, nullptr);
    const RoomInfo* room = bag->m_pRoomDataList->GetRoomByName("Training");
    ASSERT_NE(room, nullptr) << "no room named Training";

    CBaseScreen* menu = Screens()->GetScreenRecursive("MainMenuScreen");
    ASSERT_NE(menu, nullptr);
    const size_t linesBefore = log.lines.size();
    LoadPrivateLobby(*menu, *room);

    // Without a live opponent the lobby passes the waiting step; the host confirms a map.
    auto lobby = [this] { return Screens()->GetScreenRecursive<CLobbyScreen>("LobbyScreen"); };
    const bool choosing = RunUntil(
        [&]
        {
            return lobby() != nullptr && lobby()->GetModule() != nullptr &&
                   lobby()->GetModule()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE &&
                   (dynamic_cast<CLobbyModule_MapSelect*>(lobby()->GetModule()) != nullptr ||
                    lobby()->GetLobbyData()->lobbyState >= CLobbyModule::LOBBY_STATE_LOADOUT);
        },
        600);
    // The steps that do not apply fall through to the map step, which keeps the state it was asked for.
    if (choosing && dynamic_cast<CLobbyModule_MapSelect*>(lobby()->GetModule()) != nullptr)
    {
        CBaseButton confirm(nullptr, "Confirm", false);
        lobby()->HandleButton(&confirm);
    }
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return lobby() != nullptr && lobby()->GetLobbyData() != nullptr &&
                   lobby()->GetLobbyData()->lobbyState >= CLobbyModule::LOBBY_STATE_LOADOUT;
        },
        600))
        << "the lobby never reached its loadout step; it is in state "
        << (lobby() && lobby()->GetLobbyData() ? lobby()->GetLobbyData()->lobbyState : -2) << " with step status "
        << (lobby() && lobby()->GetModule() ? lobby()->GetModule()->GetStatus() : -2) << " after "
        << (lobby() ? lobby()->GetMessagesShown() : -1)
        << " messages: " << (lobby() ? lobby()->GetLastMessageTitle() : std::string());
    EXPECT_FALSE(lobby()->GetLobbyData()->mapName.empty());
    RunForGameSeconds(0.5, 300);

    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "training_lobby");

    // The lobby covers the menu with its own backdrop; its title sits on the band across the
    // middle, the two names in the bars along the top edge.
    const auto count = [&frame](float left, float top, float right, float bottom, auto&& match)
    { return CountPixels(frame, left, top, right, bottom, match); };
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    const auto yellow = [](int r, int g, int b) { return r > 200 && g > 170 && b < 150; };
    EXPECT_GT(count(150.0f, 140.0f, 362.0f, 175.0f, yellow), PixelsForArea(frame, 5.0)) << "no title on the band";
    EXPECT_GT(count(20.0f, 2.0f, 200.0f, 22.0f, white), PixelsForArea(frame, 5.0)) << "no name on the left";
    EXPECT_GT(count(312.0f, 2.0f, 500.0f, 22.0f, white), PixelsForArea(frame, 5.0)) << "no name on the right";
    // The menu's banner is gone: the backdrop's blue fills the corner below the cards.
    const auto backdrop = [](int r, int g, int b) { return b > r && b > g && r < 60; };
    EXPECT_GT(count(10.0f, 280.0f, 60.0f, 300.0f, backdrop), PixelsForArea(frame, 750.0)) << "the menu shows through";

    // The settled map's thumbnail at the top centre in the room's frame, its name on the frame's
    // banner over the thumbnail's top, between the two cards.
    const SLobbyModuleData& shared = lobby()->GetModule()->GetData();
    ASSERT_NE(shared.pMapPreview, nullptr) << "no map preview";
    ASSERT_NE(shared.pMapPreview->GetSpriteInfoStruct(), nullptr);
    EXPECT_EQ(shared.pMapPreview->GetSpriteInfoStruct()->name, lobby()->GetLobbyData()->mapName + "_thumb");
    ASSERT_NE(shared.pMapNameText, nullptr);
    EXPECT_EQ(shared.pMapNameText->GetText(), lobby()->GetLobbyData()->mapName)
        << "the map's display name (the shipped maps are named as they are listed)";
    const CVec3 previewAt = shared.pMapPreview->GetAbsoluteXYZ();
    const CVec3 nameAt = shared.pMapNameText->GetAbsoluteXYZ();
    ASSERT_TRUE(lobby()->GetLobbyRules()->UseCustomMapBorder);
    ASSERT_NE(shared.pMapBorder, nullptr) << "no frame round the thumbnail";
    EXPECT_LT(nameAt.y, previewAt.y) << "the name stands under the thumbnail's centre, off the frame's banner";
    const auto picture = [](int r, int g, int b) { return !(b > r && b > g && r < 60); };
    EXPECT_GT(count(235.0f, 55.0f, 277.5f, 85.0f, picture), PixelsForArea(frame, 375.0))
        << "no thumbnail drawn at the top centre";

    // A click on a listed tower puts it in the first slot.
    auto* towers = dynamic_cast<CLobbyModule_TowerSelect*>(lobby()->GetModule());
    ASSERT_NE(towers, nullptr);
    ASSERT_FALSE(towers->GetListedTowers().empty());
    CTowerButton* tile = towers->GetListButton(towers->GetListedTowers().front());
    ASSERT_NE(tile, nullptr);
    ClickAt(*dynamic_cast<CBasePositionableObject*>(tile->GetInnerButton()));
    const SLobbyData& data = *lobby()->GetLobbyData();
    RunUntil([&]
             { return static_cast<uint64_t>(data.GetPlayerTower(data.LocalPlayerIndex(), 0)) == tile->m_TowerType; },
             100);
    EXPECT_EQ(static_cast<uint64_t>(data.GetPlayerTower(data.LocalPlayerIndex(), 0)), tile->m_TowerType)
        << "a click on a listed tower does not choose it";

    // The loadout step's QUIT sits in the bottom-left corner, inside the window; the back key asks
    // the quit question over the lobby and leaves nothing.
    auto* loadout = dynamic_cast<CLobbyModule_Loadout*>(lobby()->GetModule());
    ASSERT_NE(loadout, nullptr);
    CFlashingButton* quit = loadout->GetQuitButton();
    ASSERT_NE(quit, nullptr) << "the loadout step shows no QUIT";
    const CVec3 quitAt = quit->GetAbsoluteXYZ();
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    EXPECT_GT(quitAt.x, 0.0f) << quitAt.x << " of " << width;
    EXPECT_LT(quitAt.x, width / 2.0f);
    EXPECT_GT(quitAt.y, height / 2.0f) << quitAt.y << " of " << height;
    EXPECT_LT(quitAt.y, height);
    EXPECT_TRUE(lobby()->HandleBackButton());
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("ConfirmationScreen") != nullptr; }, 300))
        << "no quit question";
    RunForGameSeconds(0.5, 300);
    EXPECT_FALSE(lobby()->GetLobbyData()->localPlayerQuit);
    view.AskForFrame();
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "lobby_quit_question");

    for (size_t i = linesBefore; i < log.lines.size(); ++i)
        EXPECT_EQ(log.lines[i].find("ERROR"), std::string::npos) << log.lines[i];
}

// Long names on both sides keep to their halves of the top bar and their cards, clear of the map's
// thumbnail and banner in the middle.
TEST_F(LobbyWindowTest, LongNamesStayClearOfTheMapInTheMiddle)
{
    ASSERT_TRUE(RunUntil(
        [this]
        {
            return Screens() != nullptr && Screens()->GetScreenRecursive("MainMenuScreen") != nullptr &&
                   Screens()->GetScreenRecursive("TQSplashScreen") == nullptr;
        },
        3000))
        << "the menu never came up";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    const RoomInfo* room = bag->m_pRoomDataList->GetRoomByName("Training");
    ASSERT_NE(room, nullptr);
    bag->m_pPlayerProfile->Name = "Maximilian Longbow";
    LoadPrivateLobby(*Screens()->GetScreenRecursive("MainMenuScreen"), *room, "Maximilian Longbow",
                     "Konstantina Wolfenbarger");
    auto lobby = [this] { return Screens()->GetScreenRecursive<CLobbyScreen>("LobbyScreen"); };
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return lobby() != nullptr && lobby()->GetModule() != nullptr &&
                   lobby()->GetModule()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE &&
                   lobby()->GetModule()->GetData().pMapPreview != nullptr;
        },
        600));
    RunForGameSeconds(1.0, 600);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "lobby_long_names");

    // Each card holds its texts; the map's thumbnail in the middle is clear of both cards' names
    // and of the names on the top bar, which keep to their halves.
    const SLobbyModuleData& shared = lobby()->GetModule()->GetData();
    const panel_boxes::SBox map = panel_boxes::BoxOf(*shared.pMapPreview);
    const float middle = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()) * 0.5f;
    for (int side = 0; side < 2; ++side)
    {
        ASSERT_NE(shared.pPlayerCards[side], nullptr);
        // A card is drawn centred on its place, the card's size about it.
        CPlayerCard& card = *shared.pPlayerCards[side];
        const CVec3 at = card.GetAbsoluteXYZ();
        const CVec2 half(CPlayerCard::kWidth * 0.5f * card.GetScaleConcat().x,
                         CPlayerCard::kHeight * 0.5f * card.GetScaleConcat().y);
        panel_boxes::ExpectTextsInside(card,
                                       panel_boxes::SBox{at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y},
                                       "card " + std::to_string(side));
        ASSERT_NE(shared.pNameTexts[side], nullptr);
        const panel_boxes::SBox bar = panel_boxes::BoxOf(*shared.pNameTexts[side]);
        EXPECT_TRUE(bar.right <= middle - 32.0f || bar.left >= middle + 32.0f)
            << shared.pNameTexts[side]->GetText() << " " << panel_boxes::Describe(bar)
            << " runs into the top bar's middle";
        std::vector<const CTextObject*> texts;
        panel_boxes::CollectShownTexts(*shared.pPlayerCards[side], texts);
        for (const CTextObject* text : texts)
            EXPECT_FALSE(panel_boxes::Overlap(panel_boxes::BoxOf(*text), map))
                << text->GetText() << " lies over the map's thumbnail";
    }
}

// A private host's code reads whole where the guest's card will be: after its caption, inside the
// panel and clear of the copy button beside it, however wide its seven letters run.
TEST_F(LobbyWindowTest, APrivateHostsCodeStaysClearOfTheCopyButton)
{
    ASSERT_TRUE(RunUntil(
        [this]
        {
            return Screens() != nullptr && Screens()->GetScreenRecursive("MainMenuScreen") != nullptr &&
                   Screens()->GetScreenRecursive("TQSplashScreen") == nullptr;
        },
        3000))
        << "the menu never came up";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    const RoomInfo* room = bag->m_pRoomDataList->GetRoomByName("Assault_Free");
    ASSERT_NE(room, nullptr);
    for (const char* code : {"A1B2C3D", "WMWMWMW"})
    {
        SCOPED_TRACE(code);
        // The lobby a private host waits in, its code given, as the match's creation opens it.
        auto* data = new SLobbyScreenData();
        data->roomIndex = room->index;
        data->gameMode = room->gameMode;
        data->isPrivate = true;
        data->isHost = true;
        data->opponentIndex = 1;
        data->matchCode = code;
        data->matchData.matchId = code;
        data->players[0].stats.Name = "Player";
        data->players[1].stats.Name = "";
        Screens()
            ->GetScreenRecursive("MainMenuScreen")
            ->Load(GetScreenForParadigm("LobbyScreen", CGlobalVariables::Instance()->uiParadigm, bag), data, -5.0f, {});
        auto lobby = [this] { return Screens()->GetScreenRecursive<CLobbyScreen>("LobbyScreen"); };
        ASSERT_TRUE(RunUntil(
            [&]
            {
                return lobby() != nullptr && lobby()->GetModule() != nullptr &&
                       lobby()->GetModule()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE &&
                       lobby()->GetModule()->GetData().pInviteCodePanel != nullptr &&
                       lobby()->GetModule()->GetData().pInviteCodePanel->GetVisibleConcat();
            },
            600))
            << "the private host's lobby never showed its code";
        RunForGameSeconds(0.5, 300);
        view.AskForFrame();
        std::vector<unsigned char> frame;
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, std::string("lobby_private_code_") + code);

        const SLobbyModuleData& shared = lobby()->GetModule()->GetData();
        ASSERT_NE(shared.pInviteCodeText, nullptr);
        EXPECT_EQ(shared.pInviteCodeText->GetText(), code);
        shared.pInviteCodeText->RefreshVertices();
        const panel_boxes::SBox shown = panel_boxes::BoxOf(*shared.pInviteCodeText);
        // The panel stands where the guest's card would, the card's size about its place.
        CBasePositionableObject& panel = *shared.pInviteCodePanel;
        const CVec3 at = panel.GetAbsoluteXYZ();
        const CVec2 half(CPlayerCard::kWidth * 0.5f * panel.GetScaleConcat().x,
                         CPlayerCard::kHeight * 0.5f * panel.GetScaleConcat().y);
        const panel_boxes::SBox card{at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
        panel_boxes::ExpectTextsInside(panel, card, "the code's panel");
        const auto* copyButton = dynamic_cast<const CBasePositionableObject*>(shared.pCopyCodeButton);
        ASSERT_NE(copyButton, nullptr);
        const panel_boxes::SBox copy = panel_boxes::BoxOf(*copyButton);
        EXPECT_FALSE(panel_boxes::Overlap(shown, copy))
            << "\"" << code << "\" " << panel_boxes::Describe(shown) << " lies under the copy button "
            << panel_boxes::Describe(copy);
        std::vector<const CTextObject*> texts;
        panel_boxes::CollectShownTexts(panel, texts);
        for (const CTextObject* text : texts)
        {
            if (text == shared.pInviteCodeText || text->GetParent() != &panel)
                continue;
            EXPECT_FALSE(panel_boxes::Overlap(shown, panel_boxes::BoxOf(*text)))
                << "\"" << code << "\" runs into \"" << text->GetText() << "\"";
        }

        lobby()->GetParent()->Unload(lobby());
        ASSERT_TRUE(RunUntil([&] { return lobby() == nullptr; }, 600)) << "the lobby did not close";
    }
}

TEST_F(LobbyWindowTest, APlayerFillsTheLoadoutWithTheMouseAndTakesATowerOutAgain)
{
    ASSERT_TRUE(OpenTrainingLoadout());
    auto* towers = dynamic_cast<CLobbyModule_TowerSelect*>(Lobby()->GetModule());
    ASSERT_NE(towers, nullptr);
    const std::vector<uint64_t> listed = towers->GetListedTowers();
    ASSERT_GE(listed.size(), 3u);
    const SLobbyData& data = *Lobby()->GetLobbyData();
    const int local = data.LocalPlayerIndex();

    // Three towers, each onto the next free slot.
    for (int slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE(slot);
        CTowerButton* tile = towers->GetListButton(listed[static_cast<size_t>(slot)]);
        ASSERT_NE(tile, nullptr);
        MoveAndClickAt(*dynamic_cast<CBasePositionableObject*>(tile->GetInnerButton()));
        RunUntil(
            [&]
            { return static_cast<uint64_t>(data.GetPlayerTower(local, slot)) == listed[static_cast<size_t>(slot)]; },
            100);
        EXPECT_EQ(static_cast<uint64_t>(data.GetPlayerTower(local, slot)), listed[static_cast<size_t>(slot)])
            << "a click on a listed tower does not choose it";
    }

    // A click on a chosen tower's slot takes it out again.
    CTowerButton* second = towers->GetLoadoutButton(1);
    ASSERT_NE(second, nullptr);
    MoveAndClickAt(*dynamic_cast<CBasePositionableObject*>(second->GetInnerButton()));
    RunUntil([&] { return data.GetPlayerTower(local, 1) == 0; }, 100);
    EXPECT_EQ(data.GetPlayerTower(local, 1), 0) << "a click on a chosen slot leaves its tower there";
    EXPECT_EQ(static_cast<uint64_t>(data.GetPlayerTower(local, 0)), listed[0]);
}

TEST_F(LobbyWindowTest, DraggingTheTowerListBringsItsLaterTowersToHand)
{
    ASSERT_TRUE(OpenTrainingLoadout(true));
    auto* towers = dynamic_cast<CLobbyModule_TowerSelect*>(Lobby()->GetModule());
    ASSERT_NE(towers, nullptr);
    const std::vector<uint64_t> listed = towers->GetListedTowers();
    ASSERT_EQ(listed.size(), 22u);
    ASSERT_FLOAT_EQ(towers->GetPaging().GetPosition(), CTowerListPaging::kFirstPage);
    CTowerButton* later = towers->GetListButton(listed[10]); // the sixth column, out of view
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->m_bVisible);

    // From the list's right edge three columns to the left: the list follows the hand.
    const CVec2 first =
        dynamic_cast<CBasePositionableObject*>(towers->GetListButton(listed[0])->GetInnerButton())->GetXYConcat();
    const CVec2 from(first.x + 3.0f * 41.5f, first.y + 25.0f);
    DragBetween(from, CVec2(from.x - 3.0f * 41.5f, from.y));
    EXPECT_LT(towers->GetPaging().GetPosition(), CTowerListPaging::kFirstPage - 2.0f)
        << "a drag across the list leaves it where it was";
    EXPECT_TRUE(later->m_bVisible);
    EXPECT_FALSE(towers->GetPageButton(false)->IsDisabled()) << "the way back is not offered";
    const SLobbyData& data = *Lobby()->GetLobbyData();
    const auto slotTower = [&](int slot) { return data.GetPlayerTower(data.LocalPlayerIndex(), slot); };
    EXPECT_EQ(slotTower(0), 0) << "a drag chose a tower";

    // The tower it brought into view is chosen by a click, once the list has come to rest.
    const auto& laterButton = *dynamic_cast<CBasePositionableObject*>(later->GetInnerButton());
    RunUntilStill(laterButton, 300);
    MoveAndClickAt(laterButton);
    RunUntil([&] { return static_cast<uint64_t>(slotTower(0)) == listed[10]; }, 100);
    EXPECT_EQ(static_cast<uint64_t>(slotTower(0)), listed[10]);
}

TEST_F(LobbyWindowTest, EscapeInTheTowerStepAsksAndNoKeepsThePlayerInTheLobby)
{
    ASSERT_TRUE(OpenTrainingLoadout());
    CLobbyModule* step = Lobby()->GetModule();
    PressEscape();
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("ConfirmationScreen") != nullptr; }, 300))
        << "Escape asks nothing";
    EXPECT_EQ(Lobby()->GetQuitConfirmsShown(), 1);
    EXPECT_FALSE(Lobby()->GetLobbyData()->localPlayerQuit);
    EXPECT_NE(Screens()->GetScreenRecursive("MainMenuScreen"), nullptr);

    // NO on the question, once it is in: it goes, and the step runs on.
    RunForGameSeconds(1.0, 600);
    auto* question = dynamic_cast<CConfirmationScreen*>(Screens()->GetScreenRecursive("ConfirmationScreen"));
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->GetNoButton(), nullptr);
    ClickAt(*dynamic_cast<CBasePositionableObject*>(question->GetNoButton()));
    EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("ConfirmationScreen") == nullptr; }, 300))
        << "the question stays";
    // A stretch in which a wrong leave would show, then the step taking input again.
    RunForGameSeconds(0.17, 100);
    RunUntil(
        [&] {
            return Lobby() != nullptr && Lobby()->GetModule() == step &&
                   step->GetStatus() == CLobbyModule::STATUS_INTERACTIVE;
        },
        100);
    EXPECT_EQ(Lobby()->GetQuitConfirmsShown(), 1);
    ASSERT_NE(Lobby(), nullptr);
    EXPECT_EQ(Lobby()->GetModule(), step);
    EXPECT_EQ(step->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    EXPECT_FALSE(Lobby()->GetLobbyData()->localPlayerQuit);
    EXPECT_FALSE(Lobby()->IsLeaving());
}

namespace
{
using SLobbyFitBox = panel_boxes::SBox;
using lobby_step_fit::CentredBoxOf;
} // namespace

// The tower step's Quit slides in from beyond the window's left edge; the step takes input once it
// stands in its corner.
TEST_F(LobbyWindowTest, TheTowerStepsQuitSlidesInBeforeTheStepTakesInput)
{
    ASSERT_TRUE(OpenTrainingLoadout(false, false, false));
    auto* towers = dynamic_cast<CLobbyModule_TowerSelect*>(Lobby()->GetModule());
    ASSERT_NE(towers, nullptr);
    ASSERT_EQ(towers->GetStatus(), CLobbyModule::STATUS_ENTERING) << "the step took input as it arrived";
    ASSERT_NE(towers->GetQuitButton(), nullptr);
    CBasePositionableObject* quit = towers->GetQuitButton()->GetParent();
    ASSERT_NE(quit, nullptr);
    EXPECT_LT(quit->GetX(), 0.0f) << "the Quit stands in its corner before the slide";
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "lobby_loadout_sliding_in");

    ASSERT_TRUE(RunUntil([&] { return towers->GetStatus() == CLobbyModule::STATUS_INTERACTIVE; }, 600))
        << "the step never arrived";
    EXPECT_EQ(quit->GetX(), 0.0f);
    const match_window::SDrawnBox drawn = match_window::DrawnBox(*towers->GetQuitButton());
    EXPECT_GE(drawn.left, 0.0f) << "the arrived Quit lies past the window's left edge";
}

TEST_F(LobbyWindowTest, TheTowerStepKeepsItsButtonsInTheWindowAndItsLabelsOnThem)
{
    ASSERT_TRUE(OpenTrainingLoadout());
    RunForGameSeconds(0.5, 300);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "training_lobby_fit");

    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    auto* towers = dynamic_cast<CLobbyModule_TowerSelect*>(Lobby()->GetModule());
    ASSERT_NE(towers, nullptr);
    std::vector<std::pair<std::string, const CBasePositionableObject*>> shown;
    for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
    {
        const CTowerButton* tile = towers->GetLoadoutButton(slot);
        ASSERT_NE(tile, nullptr);
        shown.emplace_back("slot " + std::to_string(slot),
                           dynamic_cast<const CBasePositionableObject*>(tile->GetInnerButton()));
    }
    CFlashingButton* ready = nullptr;
    for (CBaseButton* button : Lobby()->GetButtons())
    {
        if (button->GetName() == "Ready")
            ready = dynamic_cast<CFlashingButton*>(button);
        if (button->GetName() == "Randomise" || button->GetName() == "Ready" || button->GetName() == "Quit")
            shown.emplace_back(button->GetName(), dynamic_cast<const CBasePositionableObject*>(button));
    }
    for (const auto& [name, node] : shown)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(node, nullptr);
        const SLobbyFitBox box = CentredBoxOf(*node);
        EXPECT_GT(box.right - box.left, 0.0f) << "no size to measure";
        EXPECT_GE(box.left, 0.0f) << "cut by the window's left edge";
        EXPECT_LE(box.right, width) << "cut by the window's right edge";
        EXPECT_GE(box.top, 0.0f) << "cut by the window's top";
        EXPECT_LE(box.bottom, height) << "cut by the window's bottom";
    }

    // QUIT's label stays on its button.
    auto* loadout = dynamic_cast<CLobbyModule_Loadout*>(Lobby()->GetModule());
    ASSERT_NE(loadout, nullptr);
    const CFlashingButton* quit = loadout->GetQuitButton();
    ASSERT_NE(quit, nullptr);
    const SLobbyFitBox face = CentredBoxOf(*quit);
    int labels = 0;
    for (const CBasePositionableObject& child : quit->GetChildren())
    {
        if (dynamic_cast<const CTextObject*>(&child) == nullptr)
            continue;
        ++labels;
        const SLobbyFitBox label = CentredBoxOf(child);
        EXPECT_GE(label.left, face.left) << "QUIT runs past its button's left side";
        EXPECT_LE(label.right, face.right) << "QUIT runs past its button's right side";
        // Our plank has no picture beside the word: it stands on the middle.
        EXPECT_NEAR((label.left + label.right) / 2.0f, (face.left + face.right) / 2.0f, 3.0f)
            << "QUIT stands off its button's middle";
    }
    EXPECT_EQ(labels, 1);

    // With the loadout still empty READY cannot be pressed, and shows it.
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(ready->IsDisabled()) << "READY is offered with an empty loadout";
    EXPECT_LT(ready->GetCornerColour(SPRITE_CORNER_ALL).R(), 255) << "READY looks pressable with an empty loadout";

    // The menu's currency bar is put away: the name bars along the top are the lobby's.
    auto* overlay = Screens()->GetScreenRecursive<CPlayerStatsOverlayScreen>("PlayerStatsOverlayScreen");
    if (overlay != nullptr)
    {
        EXPECT_EQ(overlay->GetState(), CPlayerStatsOverlayScreen::OVERLAY_HIDDEN)
            << "the currency bar covers the names";
    }
}

TEST_F(LobbyWindowTest, TheSkipBarStandsUnderTheMapsNameInsideTheWindow)
{
    ASSERT_TRUE(OpenTrainingLoadout(false, true));
    RunForGameSeconds(0.5, 300);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "lobby_skip_bar");

    auto* loadout = dynamic_cast<CLobbyModule_Loadout*>(Lobby()->GetModule());
    ASSERT_NE(loadout, nullptr);
    ASSERT_GT(loadout->GetSkipsRemaining(), 0) << "the training room offers one map only";
    const CSpriteChangeButton* skip = loadout->GetSkipButton();
    ASSERT_NE(skip, nullptr) << "no skip bar";
    EXPECT_TRUE(skip->GetVisibleConcat());
    EXPECT_FALSE(skip->IsDisabled());
    const SLobbyFitBox bar = CentredBoxOf(*skip);
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    EXPECT_GE(bar.left, 0.0f);
    EXPECT_LE(bar.right, width);
    // Clear of the map's thumbnail and name, and its words and price on it.
    const SLobbyModuleData& shared = loadout->GetData();
    ASSERT_NE(shared.pMapNameText, nullptr);
    ASSERT_NE(shared.pMapPreview, nullptr);
    EXPECT_GE(bar.top, CentredBoxOf(*shared.pMapNameText).bottom) << "the bar covers the map's name";
    EXPECT_GE(bar.top, CentredBoxOf(*shared.pMapPreview).bottom) << "the bar covers the thumbnail";
    // The words end before the price's round button begins.
    const CTextObject* words = nullptr;
    for (const CBasePositionableObject& child : skip->GetChildren())
        if (const auto* text = dynamic_cast<const CTextObject*>(&child))
            words = text;
    ASSERT_NE(words, nullptr);
    // Left-aligned: its place is its left end.
    const float wordsLeft = words->GetXYConcat().x;
    const SLobbyFitBox wordsBox{wordsLeft, 0.0f, wordsLeft + words->GetW() * words->GetScaleConcat().x, 0.0f};
    EXPECT_GE(wordsBox.left, bar.left) << "the words stand past the bar's left end";
    ASSERT_NE(loadout->GetSkipValue(), nullptr);
    const CVec2 price = loadout->GetSkipValue()->GetXYConcat();
    EXPECT_LT(wordsBox.right, price.x - 8.0f) << "the words run into the price";
    EXPECT_LT(price.x, bar.right);

    // A click on it pays and goes back to the map step.
    CPlayerProfileV1* profile = Game()->GetGamePointers()->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->m_uEnergy = 10;
    const int64_t before = Lobby()->GetCurrentEnergy();
    ClickAt(*skip);
    EXPECT_TRUE(RunUntil(
        [this] { return Lobby() != nullptr && dynamic_cast<CLobbyModule_Map*>(Lobby()->GetModule()) != nullptr; }, 300))
        << "the skip never led back to the map";
    EXPECT_EQ(Lobby()->GetCurrentEnergy(), before - 2);
    EXPECT_EQ(Lobby()->GetLobbyData()->GetPlayerMapSkipsUsed(Lobby()->GetLobbyData()->LocalPlayerIndex()), 1);
}

namespace
{
// Each lobby step of the training room, measured as it stands once interactive.
class LobbyStepsWindowTest : public LobbyWindowTest
{
protected:
    // The menu, then the training lobby whose rules are changed before its map step is built.
    bool OpenTrainingLobby(bool chooseMap, const char* loadoutType)
    {
        if (!LoadTrainingLobby(false))
            return false;
        if (!RunUntil([this] { return Lobby() != nullptr && Lobby()->GetLobbyRules() != nullptr; }, 600))
            return false;
        Lobby()->GetLobbyRules()->CanChooseMap = chooseMap;
        Lobby()->GetLobbyRules()->LoadoutType = loadoutType;
        return true;
    }

    // Runs until the lobby's step is of the kind and interactive, then lets it settle.
    template <class TStep> TStep* ReachStep()
    {
        const bool reached = RunUntil(
            [this]
            {
                return Lobby() != nullptr && dynamic_cast<TStep*>(Lobby()->GetModule()) != nullptr &&
                       Lobby()->GetModule()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE;
            },
            900);
        if (!reached)
            return nullptr;
        // Frames, not game time: after a loaded machine's few long frames a click misses the
        // step's buttons that the same game time spread over many frames lets land.
        RunUntil([] { return false; }, 40);
        return Lobby() != nullptr ? dynamic_cast<TStep*>(Lobby()->GetModule()) : nullptr;
    }

    // The step on screen, saved and measured.
    void ExpectStepInsideTheWindow(const std::string& step)
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, step);
        ASSERT_NE(Lobby(), nullptr);
        lobby_step_fit::ExpectStepInsideTheWindow(*Lobby(), *Screens(), step);
    }
};
} // namespace

TEST_F(LobbyStepsWindowTest, TheMapChoiceAndTheTowerStepStayInsideTheWindow)
{
    ASSERT_TRUE(OpenTrainingLobby(true, "Towers"));
    ASSERT_NE(ReachStep<CLobbyModule_MapSelect>(), nullptr) << "the lobby never reached its map choice";
    ExpectStepInsideTheWindow("lobby_step_map_select");
    CBaseButton confirm(nullptr, "Confirm", false);
    Lobby()->HandleButton(&confirm);
    ASSERT_NE(ReachStep<CLobbyModule_TowerSelect>(), nullptr) << "the lobby never reached its tower step";
    ExpectStepInsideTheWindow("lobby_step_towers");
}

TEST_F(LobbyStepsWindowTest, TheDrawnMapStaysInsideTheWindow)
{
    ASSERT_TRUE(OpenTrainingLobby(false, "Towers"));
    // The draw, its leaving and the sparkles after it last a second or two of game time; a loaded
    // machine's long frames would end the step inside the frames it is given to settle, and age
    // the sparkles past their life before they are measured, so frames count as short.
    Game()->m_dMaxFrameTime = 1.0 / 60.0;
    auto* drawing = ReachStep<CLobbyModule_MapRandomise>();
    ASSERT_NE(drawing, nullptr) << "the lobby never drew its map";
    ExpectStepInsideTheWindow("lobby_step_map_randomise");

    // The room's frame goes round the thumbnail, in the drawing of the room's picture, and the
    // map's name stands on its banner.
    const SLobbyModuleData& shown = drawing->GetData();
    ASSERT_NE(shown.pMapBorder, nullptr) << "no frame round the map";
    ASSERT_NE(shown.pRoom, nullptr);
    const std::string drawn = "map_edge_" + std::to_string(shown.pRoom->imageIndex);
    const CSprite* frameShown = nullptr;
    for (CSprite* part : shown.pMapBorder->GetParts())
    {
        const SSpriteInfo* cell = part->GetSpriteInfoStruct();
        ASSERT_NE(cell, nullptr) << "a frame drawing is missing from the sheet";
        EXPECT_EQ(part->m_bVisible, cell->name == drawn) << cell->name;
        if (cell->name == drawn)
            frameShown = part;
    }
    ASSERT_NE(frameShown, nullptr) << "no frame for the room's picture " << drawn;
    const panel_boxes::SBox frameBox = CentredBoxOf(*frameShown);
    const panel_boxes::SBox thumbnailBox = CentredBoxOf(*shown.pMapPreview);
    EXPECT_TRUE(panel_boxes::Inside(thumbnailBox, frameBox))
        << "the thumbnail " << panel_boxes::Describe(thumbnailBox) << " sticks out of its frame "
        << panel_boxes::Describe(frameBox);
    ASSERT_NE(shown.pMapNameText, nullptr);
    const panel_boxes::SBox nameBox = panel_boxes::BoxOf(*shown.pMapNameText);
    EXPECT_TRUE(panel_boxes::Inside(nameBox, frameBox))
        << "the name " << panel_boxes::Describe(nameBox) << " runs off the frame " << panel_boxes::Describe(frameBox);
    EXPECT_LT((nameBox.top + nameBox.bottom) * 0.5f, (thumbnailBox.top + thumbnailBox.bottom) * 0.5f)
        << "the name is not over the thumbnail's top";

    // The map itself, thumbnail and frame, inside the window.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const panel_boxes::SBox window{0.0f, 0.0f, width, height};
    EXPECT_TRUE(panel_boxes::Inside(thumbnailBox, window))
        << "the thumbnail " << panel_boxes::Describe(thumbnailBox) << " is cut by the window";
    EXPECT_TRUE(panel_boxes::Inside(frameBox, window))
        << "the frame " << panel_boxes::Describe(frameBox) << " is cut by the window";

    // The settled map is greeted by sparkles that burst from its thumbnail. They fly free: those
    // shot upwards from a thumbnail this near the window's top pass it before they fade, at any
    // frame rate, so each is judged by where its age lets it be, from the thumbnail's place.
    ASSERT_NE(drawing->GetSparkles(), nullptr);
    const PARTICLES::CParticleEmitter& sparks = *drawing->GetSparkles()->GetEmitter();
    const auto stillDrawing = [&] { return Lobby() != nullptr && Lobby()->GetModule() == drawing; };
    ASSERT_TRUE(RunUntil([&] { return !stillDrawing() || sparks.HasAliveParticles(); }, 600));
    ASSERT_TRUE(stillDrawing()) << "no sparkles when the map settled";
    constexpr float kFlight = 0.1f;
    ASSERT_TRUE(RunForGameSeconds(kFlight, 60));
    ASSERT_TRUE(stillDrawing()) << "the step ended before its sparkles were measured";
    // Measured before the picture is taken: a frame's hand-over takes frames of its own, which on
    // a loaded machine outlast the short-lived sparkles.
    struct SSparkle
    {
        CVec2 at;
        float age;
    };
    std::vector<SSparkle> sparkles;
    for (const std::unique_ptr<PARTICLES::CParticle>& spark : sparks.GetParticles())
    {
        if (!spark->IsDead())
            sparkles.push_back({spark->GetXY(), spark->m_fAge});
    }
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "lobby_step_map_sparkles");
    const CVec2 thumbnail = shown.pMapPreview->GetXYConcat();
    EXPECT_LT((sparks.m_vPosition - thumbnail).Length(), 0.5f)
        << "the sparkles burst at (" << sparks.m_vPosition.x << ", " << sparks.m_vPosition.y
        << "), off the thumbnail at (" << thumbnail.x << ", " << thumbnail.y << ")";
    // A spark's reach: its top speed for its age, and its fall, counted whole so that the frames'
    // steps of the fall do not matter.
    const float topSpeed = sparks.m_fSpeed + sparks.m_fSpeedSpread;
    float gravity = 0.0f;
    for (const PARTICLES::CParticleModifier* modifier : sparks.m_modifiers)
    {
        if (const auto* fall = dynamic_cast<const PARTICLES::CFadeWithGrav*>(modifier))
            gravity += fall->m_vGravity.Length();
    }
    for (const SSparkle& spark : sparkles)
    {
        const float reach = topSpeed * spark.age + gravity * spark.age * spark.age + 1.0f;
        EXPECT_LE((spark.at - thumbnail).Length(), reach)
            << "a sparkle at (" << spark.at.x << ", " << spark.at.y << ") aged " << spark.age
            << " s is further from the thumbnail than it could fly";
        EXPECT_GE(spark.age, kFlight - 1.0e-3f) << "a sparkle stood still while the game went on";
    }
    EXPECT_FALSE(sparkles.empty()) << "no sparkle alive " << kFlight << " s after they burst";
}

TEST_F(LobbyStepsWindowTest, TheCardLobbysDeckStepStaysInsideTheWindow)
{
    ASSERT_TRUE(OpenTrainingLobby(false, "Cards"));
    auto* deck = ReachStep<CLobbyModule_EditDeck>();
    ASSERT_NE(deck, nullptr) << "the card lobby never reached its deck step";
    ExpectStepInsideTheWindow("lobby_step_card_deck");
    // QUIT, the deck and powers buttons and READY, left to right on one row.
    lobby_step_fit::ExpectOneRowInsideTheWindow({{"QUIT", deck->GetQuitButton()},
                                                 {"EDIT DECK", deck->GetEditButton()},
                                                 {"POWERS", deck->GetPowersButton()},
                                                 {"READY", deck->GetReadyButton()}});

    // READY clicked on screen readies the player; the trainer is ready already, so the lobby goes
    // on into the match.
    SLobbyData& data = *Lobby()->GetLobbyData();
    ASSERT_FALSE(data.GetPlayerReady(data.LocalPlayerIndex()));
    ClickAt(*deck->GetReadyButton());
    ASSERT_NE(Lobby(), nullptr);
    EXPECT_TRUE(data.GetPlayerReady(data.LocalPlayerIndex())) << "READY on screen did not ready the player";
}

TEST_F(LobbyStepsWindowTest, TheCardLobbysQuitOnScreenAsksBeforeLeaving)
{
    ASSERT_TRUE(OpenTrainingLobby(false, "Cards"));
    auto* deck = ReachStep<CLobbyModule_EditDeck>();
    ASSERT_NE(deck, nullptr) << "the card lobby never reached its deck step";
    ASSERT_NE(deck->GetQuitButton(), nullptr);
    ClickAt(*deck->GetQuitButton());
    EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("ConfirmationScreen") != nullptr; }, 300))
        << "QUIT asks nothing";
    EXPECT_EQ(Lobby()->GetQuitConfirmsShown(), 1);
    EXPECT_FALSE(Lobby()->GetLobbyData()->localPlayerQuit) << "QUIT left before the answer";
    EXPECT_EQ(Lobby()->GetModule(), deck);
}

TEST_F(LobbyStepsWindowTest, TheCardLobbysPowersTheRulesDealShowLockedInsideTheWindow)
{
    ASSERT_TRUE(OpenTrainingLobby(false, "Cards"));
    // Rules that deal both players the same powers deal their decks too.
    Lobby()->GetLobbyRules()->ForceRandomisePowersSame = true;
    Lobby()->GetLobbyRules()->AllowEditDeck = false;
    // The powers the deal gave: one of each of three kinds of the shipped definitions.
    CPowerFactory* powers = Game()->GetGamePointers()->m_pPowerFactory;
    ASSERT_NE(powers, nullptr);
    SLobbyData& data = *Lobby()->GetLobbyData();
    int slot = 0;
    for (const ePowerCategory kind : {ePowerCategory_Quib, ePowerCategory_Economy, ePowerCategory_Sabotage})
    {
        const std::vector<SPowerInfo*> ofKind = powers->GetPowersOfCategory(kind);
        ASSERT_FALSE(ofKind.empty()) << "no shipped power of kind " << kind;
        data.SetPlayerPower(data.LocalPlayerIndex(), slot++, static_cast<uint64_t>(ofKind.front()->TypeName));
    }
    auto* deck = ReachStep<CLobbyModule_EditDeck>();
    ASSERT_NE(deck, nullptr) << "the card lobby never reached its deck step";
    EXPECT_EQ(deck->GetPowersPanel(), nullptr) << "dealt powers are not chosen";
    ASSERT_EQ(deck->GetLockedPowerSlots().size(), 3u);
    ExpectStepInsideTheWindow("lobby_step_card_locked_powers");
    // The three slots side by side over the rule set's name, each showing its power greyed.
    std::vector<lobby_step_fit::SRowButton> row;
    const char* names[] = {"first power", "second power", "third power"};
    for (size_t slot = 0; slot < deck->GetLockedPowerSlots().size(); ++slot)
    {
        const CPoppingObject* panel = deck->GetLockedPowerSlots()[slot];
        const CSprite* icon = nullptr;
        for (const CBasePositionableObject& child : panel->GetChildren())
        {
            auto* sprite = const_cast<CSprite*>(dynamic_cast<const CSprite*>(&child));
            const SSpriteInfo* cell = sprite != nullptr ? sprite->GetSpriteInfoStruct() : nullptr;
            if (cell != nullptr && cell->name.size() > 7 &&
                cell->name.compare(cell->name.size() - 7, 7, "_greyed") == 0)
                icon = sprite;
        }
        ASSERT_NE(icon, nullptr) << names[slot] << " shows no greyed icon";
        row.push_back({names[slot], icon});
    }
    lobby_step_fit::ExpectOneRowInsideTheWindow(row);
    const SLobbyModuleData& shown = deck->GetData();
    ASSERT_NE(shown.pTitleText, nullptr);
    const panel_boxes::SBox title = panel_boxes::BoxOf(*shown.pTitleText);
    for (const lobby_step_fit::SRowButton& slot : row)
    {
        const panel_boxes::SBox box = CentredBoxOf(*slot.node);
        EXPECT_LE(box.bottom, title.top) << slot.name << " lies on the rule set's name";
        for (const CBasePositionableObject* corner :
             {static_cast<const CBasePositionableObject*>(deck->GetQuitButton()),
              static_cast<const CBasePositionableObject*>(deck->GetReadyButton())})
        {
            ASSERT_NE(corner, nullptr);
            EXPECT_FALSE(panel_boxes::Overlap(box, CentredBoxOf(*corner))) << slot.name << " lies on a corner button";
        }
    }
}

TEST_F(LobbyStepsWindowTest, ASkippedMapIsDrawnAgainUnderSkippingInsideTheWindow)
{
    ASSERT_TRUE(OpenTrainingLobby(false, "Towers"));
    Lobby()->GetLobbyRules()->CanSkipMap = true;
    Lobby()->GetLobbyRules()->CostToSkipMap = 2;
    Game()->GetGamePointers()->m_pPlayerProfile->m_uEnergy = 10;
    // The draw takes a pick a frame for at least its length of time; a loaded machine's long
    // frames would end it inside the frames a step is given to settle, so frames count as short.
    Game()->m_dMaxFrameTime = 1.0 / 60.0;
    auto* loadout = ReachStep<CLobbyModule_TowerSelect>();
    ASSERT_NE(loadout, nullptr) << "the lobby never reached its tower step";
    ASSERT_NE(loadout->GetSkipButton(), nullptr) << "no skip offered";
    ClickAt(*loadout->GetSkipButton());
    auto* drawing = ReachStep<CLobbyModule_MapRandomise>();
    ASSERT_NE(drawing, nullptr) << "the skip never led to a new draw";
    ASSERT_NE(drawing->GetSkippingText(), nullptr);
    EXPECT_TRUE(drawing->GetSkippingText()->GetVisibleConcat()) << "no \"Skipping...\" while the map is drawn";
    // The words stand on the map's thumbnail.
    const SLobbyModuleData& shown = drawing->GetData();
    ASSERT_NE(shown.pMapPreview, nullptr);
    const panel_boxes::SBox words = panel_boxes::BoxOf(*drawing->GetSkippingText());
    const panel_boxes::SBox thumbnail = CentredBoxOf(*shown.pMapPreview);
    EXPECT_GE(words.left, thumbnail.left - panel_boxes::kSlack) << "\"Skipping...\" runs past the thumbnail";
    EXPECT_LE(words.right, thumbnail.right + panel_boxes::kSlack) << "\"Skipping...\" runs past the thumbnail";
    ExpectStepInsideTheWindow("lobby_step_map_skipping");
}
