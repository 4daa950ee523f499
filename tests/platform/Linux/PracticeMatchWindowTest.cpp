// Battle School's practice match in the real window: the trainer builds its towers on its own half
// of the map, where the player sees them, and its first waves come down the player's path.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "tests/platform/Linux/MatchWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"

using namespace match_window;
using panel_boxes::BoxOf;
using panel_boxes::Describe;
using panel_boxes::DrawnBoxOf;
using panel_boxes::ExpectTextsInside;
using panel_boxes::Inside;
using panel_boxes::SBox;

namespace
{
class PracticeMatchWindowTest : public CMatchWindowFixture
{
protected:
    // The packet the practice lobby hands the match, over the shipped rooms and modes.
    std::unique_ptr<SGameScreenPacket> PracticePacket()
    {
        CGameSystemPointers* bag = Game()->GetGamePointers();
        CRoomDataList* rooms = bag != nullptr ? bag->m_pRoomDataList : nullptr;
        const RoomInfo* room = rooms != nullptr ? rooms->GetRoomByName("Practice") : nullptr;
        if (room == nullptr)
            return nullptr;
        const auto mode = static_cast<eGameModes>(CTrainingScreen::kTrainingMode);
        const Tournament::STournamentData noTournament;
        std::unique_ptr<CLobbyRules> rules(
            CLobbyRuleFactory::InitialiseLobbyRules(bag, mode, room->index, true, &noTournament, -1));
        if (rules == nullptr)
            return nullptr;
        std::unique_ptr<SLobbyScreenData> screen(CLobbyDataBuilder::BuildTrainingLobbyData(
            bag, rules.get(), "park", mode, room->index, false, false, "TrainingScreen"));
        const JSONObject noSettings;
        SLobbyData lobby(*screen, bag->m_pPowerFactory, &noSettings);
        return CLobbyExits::BuildGamePacket(bag, lobby, rules.get(), room);
    }

    // The practice opened once the menu is up, for a player who has read its opening tip, whose
    // popup would hold the match.
    void OpenPractice()
    {
        ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000))
            << "the first screen never finished its loading";
        Game()->GetGamePointers()->m_pPlayerProfile->TipsSeen |= 0x20000000;
        std::unique_ptr<SGameScreenPacket> packet = PracticePacket();
        ASSERT_NE(packet, nullptr) << "no practice room in the shipped settings";
        OpenMatch(*packet);
    }

    // A left click at a point of the layout, through SDL's queue as the window reports it.
    void ClickAt(const CVec2& at)
    {
        const float scale = CGlobalVariables::Instance()->viewScale;
        for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event event = PointerEvent(type, at, false, scale);
            SDL_PushEvent(&event);
            RunUntil([] { return false; }, 3);
        }
    }
    static CVec2 MiddleOf(const SDrawnBox& box)
    {
        return CVec2((box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f);
    }
};
} // namespace

TEST_F(PracticeMatchWindowTest, TheTrainerBuildsOnItsOwnHalfWhereThePlayerSeesIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenPractice());
    CGameScreen* match = Match();
    ASSERT_NE(match, nullptr);
    const int trainer = 1 - match->GetLocalSideIndex();
    CGameSystemPointers* side = match->GetSidePointers(trainer);
    ASSERT_NE(side, nullptr);

    // Six steps a frame, past the trainer's second tower.
    match->SetProcessMultiplier(6.0f);
    ASSERT_TRUE(RunUntil([&] { return Match() == match && side->m_pGameProfile->m_TimePlayed > 25.0; }, 6000))
        << "the match stood still";
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "practice_match");

    // Each tower inside the trainer's half of the window.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const float middle = width / 2.0f;
    const bool rightHalf = trainer == 1;
    for (const uint32_t id : {1001u, 1002u})
    {
        SCOPED_TRACE(id);
        const CBaseTower* tower = side->m_pTowerManager->GetTowerByID(id);
        ASSERT_NE(tower, nullptr) << "the trainer's tower was refused";
        const CVec2 at = tower->GetXYConcat();
        EXPECT_GE(at.y, 0.0f);
        EXPECT_LE(at.y, height);
        if (rightHalf)
        {
            EXPECT_GE(at.x, middle) << "on the player's half";
            EXPECT_LE(at.x, width);
        }
        else
        {
            EXPECT_GE(at.x, 0.0f);
            EXPECT_LE(at.x, middle) << "on the player's half";
        }
    }
}

// The HUD's Quit? asks first; YES ends the practice as a defeat, and the end screen's HOME
// leaves it for the main menu.
TEST_F(PracticeMatchWindowTest, QuitAnsweredYesEndsThePracticeAndHomeLeavesItForTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(OpenPractice());
    RunForGameSeconds(0.5, 300);
    auto* hud = Screens()->GetScreenRecursive<CGameHudScreen_Tablet>("GameHudScreen");
    ASSERT_NE(hud, nullptr) << "the practice has no tablet HUD";
    ASSERT_NE(hud->GetQuitButton(), nullptr);

    // The room's rules come first; their popup's close button sends them away.
    CRuleSetPopup* rules = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            rules = Screens()->GetScreenRecursive<CRuleSetPopup>("RuleSetPopup");
            return rules != nullptr && rules->GetSubState() == SUBSTATE_SHOWN && rules->GetContinueButton() != nullptr;
        },
        600))
        << "the practice showed no rules";
    ClickAt(MiddleOf(DrawnBox(*rules->GetContinueButton())));
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("RuleSetPopup") == nullptr; }, 600))
        << "the rules stayed";

    // The quit button, clicked in the window, asks.
    const SDrawnBox quit = DrawnBox(*hud->GetQuitButton());
    ClickAt(MiddleOf(quit));
    CConfirmationScreen* question = nullptr;
    std::string open;
    for (CBaseScreen* screen : Screens()->GetChildren())
    {
        open += screen->GetName() + " ";
        for (CBaseScreen* child : screen->GetChildren())
            open += "[" + child->GetName() + "] ";
    }
    ASSERT_TRUE(RunUntil(
        [&]
        {
            question = Screens()->GetScreenRecursive<CConfirmationScreen>("ConfirmationScreen");
            return question != nullptr && question->GetSubState() == SUBSTATE_SHOWN;
        },
        600))
        << "the quit button at (" << quit.left << ".." << quit.right << ", " << quit.top << ".." << quit.bottom
        << ") asked nothing; open: " << open;
    RunForGameSeconds(0.17, 100);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "practice_quit_question");
    EXPECT_NE(Match(), nullptr) << "asking ended the practice";

    // NO and YES stand on the question's panel, each label on its button.
    ASSERT_NE(question->GetContainer(), nullptr);
    const CCompoundSprite* panel = nullptr;
    for (const CBasePositionableObject& child : question->GetContainer()->GetChildren())
        panel = panel != nullptr ? panel : dynamic_cast<const CCompoundSprite*>(&child);
    ASSERT_NE(panel, nullptr) << "the question has no panel";
    const SBox panelBox = DrawnBoxOf(*panel);
    for (CBaseButton* button : {question->GetNoButton(), question->GetYesButton()})
    {
        auto* node = dynamic_cast<CBasePositionableObject*>(button);
        ASSERT_NE(node, nullptr);
        const SBox box = DrawnBoxOf(*node);
        EXPECT_TRUE(Inside(box, panelBox))
            << button->GetName() << " " << Describe(box) << " stands outside the panel " << Describe(panelBox);
        ExpectTextsInside(*node, BoxOf(*node), button->GetName());
    }

    // YES, clicked in the window, ends the practice as a defeat; the end screen's HOME goes home.
    auto* yes = dynamic_cast<CBasePositionableObject*>(question->GetYesButton());
    ASSERT_NE(yes, nullptr);
    ClickAt(MiddleOf(DrawnBox(*yes)));
    CEndGameScreen* end = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            end = Screens()->GetScreenRecursive<CEndGameScreen>("EndGameScreen");
            return end != nullptr && end->GetSubState() == CEndGameScreen::eSub_Waiting && end->GetButton("Home");
        },
        1800))
        << "YES brought no end screen";
    EXPECT_TRUE(Match()->IsOutcomeSettled());
    EXPECT_FALSE(Match()->HasWon()) << "quitting won the practice";
    ClickAt(MiddleOf(DrawnBox(*end->GetButton("Home"))));
    std::string seen;
    const bool back = RunUntil(
        [&]
        {
            return Match() == nullptr && Screens()->GetScreenRecursive("MainMenuScreen") != nullptr &&
                   Screens()->GetScreenRecursive("LoadingScreen") == nullptr;
        },
        2400);
    if (!back)
    {
        const std::function<void(const CBaseScreen&, int)> list = [&](const CBaseScreen& screen, int depth)
        {
            for (const CBaseScreen* child : screen.GetChildren())
            {
                seen += std::string(static_cast<size_t>(depth), '>') + child->GetName() + " ";
                list(*child, depth + 1);
            }
        };
        list(*Screens(), 0);
        view.AskForFrame();
        std::vector<unsigned char> after;
        if (RunUntil([&] { return view.TakeFrame(after); }, 600))
            SaveScreenshot(after, "practice_after_home");
    }
    ASSERT_TRUE(back) << "HOME did not lead to the menu; the screens are " << seen;
}
