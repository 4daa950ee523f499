// By clicks in the real window: the menu's play button, the play-mode screen, an arena's room
// list and back, then Battle School's practice match into its lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/UserInterface/Deck.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomScrollerItem.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomSelectScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/PopupScreenBase.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "Game/Factories/RoomDataList.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Linux/MatchWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"

using namespace match_window;

namespace
{
class PlayModeWindowTest : public CMatchWindowFixture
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
    void Shoot(const std::string& name)
    {
        RunForGameSeconds(0.33, 200);
        view.AskForFrame();
        lastFrame.clear();
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(lastFrame); }, 600)) << "no frame was presented";
        SaveScreenshot(lastFrame, name);
    }
    // The brightest channel of the last frame's pixel at the window point (design points, from the top left).
    int BrightnessAt(float x, float y) const
    {
        if (lastFrame.size() < static_cast<size_t>(kDesignWidth) * kDesignHeight * 4)
            return -1;
        const size_t at = PointOffset(lastFrame, x, y);
        return std::max({lastFrame[at], lastFrame[at + 1], lastFrame[at + 2]});
    }
    std::vector<unsigned char> lastFrame;
    template <class T> T* Find(const std::string& name) { return Screens()->GetScreenRecursive<T>(name); }
    CMainMenuScreen* Menu() { return Find<CMainMenuScreen>("MainMenuScreen"); }

    // The menu idle, for a player who has played the tutorial and read the arena's rules.
    bool ReachIdleMenu()
    {
        if (!RunUntil([this] { return ReadyForAMatch() && Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks; },
                      3000))
            return false;
        if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
            Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
        if (!RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 600))
            return false;
        CPlayerProfileV1* profile = Game()->GetGamePointers()->m_pPlayerProfile;
        profile->TipsSeen |= 0x08000000;
        profile->SetSeenScreenHelp("ChampionshipBracketIntro", true);
        return true;
    }
    // The arena rooms, by the play button and Battle Arenas, slid in; null when they never came.
    CRoomSelectScreen* OpenArenaRooms()
    {
        ClickAt(*Menu()->GetMainButtonInfo("QuickPlay")->pButton);
        if (!RunUntil(
                [this]
                {
                    auto* modes = Find<CSelectPlayScreen>("SelectPlayScreen");
                    return modes != nullptr && modes->GetState() == CSelectPlayScreen::STATE_IDLE;
                },
                600))
            return nullptr;
        ClickAt(*Find<CSelectPlayScreen>("SelectPlayScreen")->GetButton("ArenaMode"));
        const bool shown = RunUntil(
            [this]
            {
                auto* rooms = Find<CRoomSelectScreen>("RoomSelectScreen");
                return rooms != nullptr && rooms->GetState() == CRoomSelectScreen::Shown;
            },
            600);
        return shown ? Find<CRoomSelectScreen>("RoomSelectScreen") : nullptr;
    }
    // The menu's road to the arenas clears the menu away; the arena rooms it opened are unloaded,
    // leaving their parent for a list of the test's own. Null when the rooms never came or went.
    CBaseScreen* ClearArenaRoomsAway()
    {
        CRoomSelectScreen* opened = OpenArenaRooms();
        CBaseScreen* parent = opened != nullptr ? opened->GetParent() : nullptr;
        if (parent == nullptr)
            return nullptr;
        parent->Unload(opened);
        return RunUntil([this] { return Find<CRoomSelectScreen>("RoomSelectScreen") == nullptr; }, 300) ? parent
                                                                                                        : nullptr;
    }
    // The deck's arrows bring the room's card to the middle; the card, null when it has none or
    // the arrows never centred it.
    CRoomScrollerItem* CentreRoomCard(CRoomSelectScreen& rooms, const std::string& room)
    {
        int wanted = -1;
        for (int i = 0; rooms.GetCard(i) != nullptr; ++i)
        {
            if (rooms.GetCard(i)->GetRoomName() == room)
                wanted = i;
        }
        for (int step = 0; wanted >= 0 && step < 8 && rooms.GetCentreCard() != wanted; ++step)
        {
            CSpriteButton* arrow =
                rooms.GetCentreCard() < wanted ? rooms.GetDeck()->GetNextArrow() : rooms.GetDeck()->GetPreviousArrow();
            if (arrow == nullptr)
                return nullptr;
            ClickAt(*arrow);
            RunUntil([&] { return !rooms.GetDeck()->IsAutoScrolling(); }, 300);
            RunForGameSeconds(0.08, 50);
        }
        return wanted >= 0 && rooms.GetCentreCard() == wanted ? rooms.GetCard(wanted) : nullptr;
    }
};
} // namespace

TEST_F(PlayModeWindowTest, MenuToPlayModesToRoomListAndBackThenPracticeIntoItsLobby)
{
    CCaptureLog log;
    ASSERT_TRUE(
        RunUntil([this] { return ReadyForAMatch() && Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks; }, 3000))
        << "the menu never came up";
    // Without the services the start-up chain waits at its network steps; the buttons are what
    // this test drives, so the menu goes on to its title.
    if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
        Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 600))
        << "the menu never went idle: " << static_cast<int>(Menu()->GetState());
    // A player who has played the tutorial: the play button leads to the play modes.
    Game()->GetGamePointers()->m_pPlayerProfile->TipsSeen |= 0x08000000;

    // 1. The menu's play button opens the play modes.
    const CMainMenuScreen::SMainButtonInfo* play = Menu()->GetMainButtonInfo("QuickPlay");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->pButton, nullptr);
    ClickAt(*play->pButton);
    auto modesIdle = [this]
    {
        auto* modes = Find<CSelectPlayScreen>("SelectPlayScreen");
        return modes != nullptr && modes->GetState() == CSelectPlayScreen::STATE_IDLE;
    };
    ASSERT_TRUE(RunUntil(modesIdle, 600)) << "the play-mode screen never settled";
    auto* modes = Find<CSelectPlayScreen>("SelectPlayScreen");
    EXPECT_FALSE(modes->IsPrivate());
    EXPECT_EQ(modes->GetButton("CustomClub"), nullptr);
    Shoot("play_mode_select");
    {
        // The rows stand 32 points apart, staggered left and right: each frame (the picture the
        // button shows, not its clear pad) ends above the next row's, so no mode button covers
        // its neighbour's.
        // The frame is the layout's first actor; the clear pad under it is the second.
        const auto frameOf = [](const CFlashingButton& button) { return button.GetSpriteByID(1); };
        float aboveBottom = -1.0f;
        for (const char* name : {"ArenaMode", "CardBattleMode", "AssaultMode", "DefenseMode", "TrainingScreen"})
        {
            SCOPED_TRACE(name);
            const CFlashingButton* button = modes->GetButton(name);
            ASSERT_NE(button, nullptr);
            CSprite* frame = frameOf(*button);
            ASSERT_NE(frame, nullptr) << "no frame drawn";
            const float half = frame->GetH() * 0.5f * frame->GetScaleConcat().y;
            EXPECT_GT(half, 10.0f) << "a frame without height proves nothing";
            if (aboveBottom >= 0.0f)
            {
                EXPECT_LE(aboveBottom, frame->GetXYConcat().y - half) << "the frame above reaches over this row's";
            }
            aboveBottom = frame->GetXYConcat().y + half;
        }
    }

    // 2. Battle Arenas opens the arena rooms as a deck of cards.
    ClickAt(*modes->GetButton("ArenaMode"));
    auto roomsShown = [this]
    {
        auto* rooms = Find<CRoomSelectScreen>("RoomSelectScreen");
        return rooms != nullptr && rooms->GetState() == CRoomSelectScreen::Shown;
    };
    ASSERT_TRUE(RunUntil(roomsShown, 600)) << "the room list never slid in";
    auto* rooms = Find<CRoomSelectScreen>("RoomSelectScreen");
    ASSERT_NE(rooms->GetCard(0), nullptr);
    EXPECT_EQ(rooms->GetCard(0)->GetRoomName(), "Arena_Bronze");
    // A first visit to the arenas explains them; OK closes the explanation.
    if (auto* rules = Find<CAlertScreen>("AlertScreen"))
    {
        RunForGameSeconds(0.5, 300);
        Shoot("arena_rules");
        auto* ok = dynamic_cast<CBasePositionableObject*>(rules->GetButton());
        ASSERT_NE(ok, nullptr);
        RunUntilStill(*ok, 300);
        ClickAt(*ok);
        ASSERT_TRUE(RunUntil([this] { return Find<CAlertScreen>("AlertScreen") == nullptr; }, 600))
            << "the arena rules never closed";
    }
    Shoot("room_select");
    {
        // The centred card stands at the window's centre, whole; every card keeps inside the
        // window's height, and a card drawn beside it is whole too, clear of the deck's arrows.
        const float w = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
        const float h = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
        const int centre = rooms->GetCentreCard();
        ASSERT_NE(rooms->GetDeck(), nullptr);
        std::vector<const CBasePositionableObject*> arrows;
        for (const CBasePositionableObject* arrow :
             {static_cast<const CBasePositionableObject*>(rooms->GetDeck()->GetPreviousArrow()),
              static_cast<const CBasePositionableObject*>(rooms->GetDeck()->GetNextArrow())})
        {
            if (arrow != nullptr && arrow->GetVisibleConcat())
                arrows.push_back(arrow);
        }
        int drawn = 0;
        for (int i = 0; rooms->GetCard(i) != nullptr; ++i)
        {
            SCOPED_TRACE(rooms->GetCard(i)->GetRoomName());
            const CBasePositionableObject* face = rooms->GetCard(i)->m_pFace;
            ASSERT_NE(face, nullptr) << "the card has no face";
            const CVec2 at = face->GetXYConcat();
            const CVec2 half = face->GetHalfSize();
            ASSERT_GT(half.y, 0.0f);
            EXPECT_GE(at.y - half.y, 0.0f) << "the card runs past the window's top";
            EXPECT_LE(at.y + half.y, h) << "the card runs past the window's bottom";
            if (rooms->GetCard(i)->GetVisibleConcat())
            {
                ++drawn;
                EXPECT_GE(at.x - half.x, 0.0f) << "the card is cut by the window's left edge";
                EXPECT_LE(at.x + half.x, w) << "the card is cut by the window's right edge";
                for (const CBasePositionableObject* arrow : arrows)
                {
                    const float arrowHalf = arrow->GetHalfSize().x * std::abs(arrow->GetScaleConcat().x);
                    const float arrowX = arrow->GetXYConcat().x;
                    EXPECT_TRUE(arrowX + arrowHalf <= at.x - half.x || arrowX - arrowHalf >= at.x + half.x)
                        << "an arrow at " << arrowX << " lies on the card";
                }
            }
            if (i != centre)
                continue;
            EXPECT_TRUE(rooms->GetCard(i)->GetVisibleConcat()) << "the centred card is not drawn";
            EXPECT_NEAR(at.x, w * 0.5f, 1.0f) << "the centred card is off the window's centre";
            EXPECT_GE(at.x - half.x, 0.0f);
            EXPECT_LE(at.x + half.x, w);
        }
        EXPECT_GE(drawn, 1);
        // Behind the cards' tops, right of them, the menu's sky stands as a backdrop, not a bare black.
        EXPECT_GT(BrightnessAt(kDesignWidth - 50.0f, 60.0f), 24) << "the room list has no backdrop";
    }

    // The centred card's info button turns it to the room's rules.
    CRoomScrollerItem* shownCard = rooms->GetCard(rooms->GetCentreCard());
    ASSERT_NE(shownCard, nullptr);
    ASSERT_NE(shownCard->m_pHelpButton, nullptr);
    ClickAt(*dynamic_cast<CBasePositionableObject*>(shownCard->m_pHelpButton));
    ASSERT_TRUE(RunUntil([&] { return !shownCard->IsFrontShown(); }, 300)) << "the card never turned";
    RunForGameSeconds(0.33, 200);
    Shoot("room_card_rules");
    ClickAt(*dynamic_cast<CBasePositionableObject*>(shownCard->m_pCloseButton));
    ASSERT_TRUE(RunUntil([&] { return shownCard->IsFrontShown(); }, 300)) << "the card never turned back";

    // A non-member's first free try of a club room is explained in a question whose words stay
    // inside the window; CANCEL leaves the room list as it was.
    Game()->GetGamePointers()->m_pPlayerProfile->FreeClubEntryPeriodMS = 24u * 3600000u;
    ASSERT_TRUE(rooms->ShowClubInfoPopup());
    // The question is measured once it has slid in: on a loaded machine its entrance outlasts a
    // picture's wait, and a box measured on the way runs past the window's bottom.
    CConfirmationScreen* question = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            question = Find<CConfirmationScreen>("ConfirmationScreen");
            return question != nullptr && question->GetState() == SCREEN_RUNNING && question->GetYesButton() != nullptr;
        },
        600))
        << "no club explanation";
    RunUntilStill(*dynamic_cast<CBasePositionableObject*>(question->GetYesButton()), 600);
    Shoot("room_club_info");
    ASSERT_NE(question->GetMessageText(), nullptr);
    EXPECT_NE(question->GetMessageText()->GetText().find("once every 24 hours"), std::string::npos);
    const panel_boxes::SBox window{0.0f, 0.0f, static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()),
                                   static_cast<float>(CGlobalVariables::Instance()->screenHeight.load())};
    ASSERT_NE(question->GetRoot(), nullptr);
    panel_boxes::ExpectTextsInside(*question->GetRoot(), window, "club explanation");
    // The club's picture stands inside the window, clear of every word of the question.
    const SSpriteInfo* clubArt =
        Game()->GetGamePointers()->m_pTextureManager->FindSpriteInfoPtr("shop_currency", "join_club_graphic");
    ASSERT_NE(clubArt, nullptr);
    const CSprite* clubPicture = nullptr;
    for (const CBasePositionableObject& child : question->GetRoot()->GetChildren())
    {
        auto* sprite = const_cast<CSprite*>(dynamic_cast<const CSprite*>(&child));
        if (sprite != nullptr && sprite->GetSpriteInfoStruct() == clubArt)
            clubPicture = sprite;
    }
    ASSERT_NE(clubPicture, nullptr) << "the club explanation has no picture of the club";
    const panel_boxes::SBox pictureBox = panel_boxes::BoxOf(*clubPicture);
    EXPECT_TRUE(panel_boxes::Inside(pictureBox, window)) << panel_boxes::Describe(pictureBox);
    std::vector<const CTextObject*> questionTexts;
    panel_boxes::CollectShownTexts(*question->GetRoot(), questionTexts);
    for (const CTextObject* text : questionTexts)
    {
        const panel_boxes::SBox box = panel_boxes::BoxOf(*text);
        EXPECT_FALSE(panel_boxes::Overlap(box, pictureBox))
            << "the club's picture " << panel_boxes::Describe(pictureBox) << " lies on " << text->GetText() << " "
            << panel_boxes::Describe(box);
    }
    // OK and CANCEL stand on their buttons' middles, whole: our buttons carry no icon to make room for.
    for (CBaseButton* answer : {question->GetYesButton(), question->GetNoButton()})
    {
        auto* button = dynamic_cast<CBasePositionableObject*>(answer);
        ASSERT_NE(button, nullptr);
        const panel_boxes::SBox drawn = panel_boxes::DrawnBoxOf(*button);
        panel_boxes::ExpectTextsInside(*button, drawn, answer->GetName());
        CTextObject* label = answer == question->GetYesButton() ? question->GetYesLabel() : question->GetNoLabel();
        ASSERT_NE(label, nullptr);
        const panel_boxes::SBox box = panel_boxes::BoxOf(*label);
        EXPECT_NEAR(0.5f * (box.left + box.right), 0.5f * (drawn.left + drawn.right), 2.0f)
            << label->GetText() << " " << panel_boxes::Describe(box) << " is off its button's middle "
            << panel_boxes::Describe(drawn);
        // Past a stroked label's own edge its outline still shows: a few points of the button stay clear.
        EXPECT_GE(box.left, drawn.left + 4.0f) << label->GetText() << " touches its button's left edge";
        EXPECT_LE(box.right, drawn.right - 4.0f) << label->GetText() << " touches its button's right edge";
    }
    ASSERT_NE(question->GetNoButton(), nullptr);
    ClickAt(*dynamic_cast<CBasePositionableObject*>(question->GetNoButton()));
    ASSERT_TRUE(RunUntil([this] { return Find<CConfirmationScreen>("ConfirmationScreen") == nullptr; }, 300))
        << "CANCEL leaves the question up";
    EXPECT_TRUE(RunUntil([&] { return rooms->GetState() == CRoomSelectScreen::Shown; }, 60));
    EXPECT_EQ(rooms->GetSelectedCard(), -1);

    // 3. Back returns to the play modes.
    ASSERT_NE(rooms->GetBackButton(), nullptr);
    ClickAt(*rooms->GetBackButton());
    ASSERT_TRUE(RunUntil([&] { return Find<CRoomSelectScreen>("RoomSelectScreen") == nullptr && modesIdle(); }, 900))
        << "Back never led to the play modes";

    // 4. Battle School, then its practice match.
    ClickAt(*Find<CSelectPlayScreen>("SelectPlayScreen")->GetButton("TrainingScreen"));
    auto schoolIdle = [this]
    {
        auto* school = Find<CTrainingScreen>("TrainingScreen");
        return school != nullptr && school->GetState() == CTrainingScreen::STATE_IDLE;
    };
    ASSERT_TRUE(RunUntil(schoolIdle, 600)) << "Battle School never settled";
    ClickAt(*Find<CTrainingScreen>("TrainingScreen")->GetButton("Practice"));

    // 5. The lobby: the host confirms the map, then the loadout step comes.
    auto lobby = [this] { return Find<CLobbyScreen>("LobbyScreen"); };
    auto inState = [&](int state)
    {
        return lobby() != nullptr && lobby()->GetLobbyData() != nullptr &&
               lobby()->GetLobbyData()->lobbyState >= state && lobby()->GetModule() != nullptr &&
               lobby()->GetModule()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE;
    };
    // The steps that do not apply fall through to the map step, which keeps the state it was asked for.
    auto choosingMap = [&]
    { return inState(CLobbyModule::LOBBY_STATE_SETUP) && dynamic_cast<CLobbyModule_MapSelect*>(lobby()->GetModule()); };
    ASSERT_TRUE(RunUntil([&] { return choosingMap() || inState(CLobbyModule::LOBBY_STATE_LOADOUT); }, 1200))
        << "the practice lobby never reached its map step";
    if (choosingMap())
    {
        Shoot("practice_lobby_map");
        CFlashingButton* confirm = nullptr;
        for (CBaseButton* button : lobby()->GetButtons())
        {
            if (button->GetName() == "Confirm")
                confirm = dynamic_cast<CFlashingButton*>(button);
        }
        ASSERT_NE(confirm, nullptr) << "the host has no CONFIRM button";
        ClickAt(*confirm);
        // The map arrows go with the confirmation; they never ride into the next step.
        ASSERT_TRUE(RunUntil(
            [&] {
                return lobby()->GetModule() == nullptr ||
                       lobby()->GetModule()->GetStatus() != CLobbyModule::STATUS_INTERACTIVE;
            },
            120))
            << "the map step never left";
        int arrows = 0;
        for (CBaseButton* button : lobby()->GetButtons())
        {
            auto* arrow = dynamic_cast<CBasePositionableObject*>(button);
            if (arrow != nullptr && (button->GetName() == "PrevMap" || button->GetName() == "NextMap"))
            {
                ++arrows;
                EXPECT_FALSE(arrow->GetVisibleConcat()) << button->GetName() << " stays on screen";
            }
        }
        EXPECT_EQ(arrows, 2) << "the host's map step had no arrows to take away";
    }
    ASSERT_TRUE(RunUntil([&] { return inState(CLobbyModule::LOBBY_STATE_LOADOUT); }, 900))
        << "the practice lobby never reached its loadout step";
    EXPECT_FALSE(lobby()->GetLobbyData()->mapName.empty());
    Shoot("practice_lobby");
}

namespace
{
// The currency bar's strip and its buttons, as drawn now; none while the bar is away.
std::vector<panel_boxes::SBox> CurrencyBarBoxes(CPlayerStatsOverlayScreen* overlay)
{
    std::vector<panel_boxes::SBox> boxes;
    if (overlay == nullptr || overlay->GetState() == CPlayerStatsOverlayScreen::OVERLAY_HIDDEN)
        return boxes;
    auto* anyButton =
        dynamic_cast<CBasePositionableObject*>(overlay->GetBuyButton(CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS));
    if (anyButton == nullptr || anyButton->GetParent() == nullptr)
        return boxes;
    for (const CBasePositionableObject& part : anyButton->GetParent()->GetChildren())
    {
        if (part.GetVisibleConcat() && (dynamic_cast<const CColouredQuad*>(&part) != nullptr ||
                                        dynamic_cast<const CBaseButton*>(&part) != nullptr))
            boxes.push_back(panel_boxes::DrawnBoxOf(part));
    }
    return boxes;
}

// Everything a card's front draws stands inside its face, the face inside the window, and the
// currency bar lies over none of it.
void ExpectCardWholeAndClear(const CRoomScrollerItem& card, const std::vector<panel_boxes::SBox>& bar,
                             const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_NE(card.m_pFace, nullptr);
    const panel_boxes::SBox face = panel_boxes::BoxOf(*card.m_pFace);
    ASSERT_GT(face.Width(), 100.0f) << "a card without width proves nothing";
    EXPECT_TRUE(panel_boxes::Inside(face, panel_boxes::WindowBox()))
        << "the card " << panel_boxes::Describe(face) << " is cut by the window";
    for (const panel_boxes::SBox& part : bar)
    {
        EXPECT_FALSE(panel_boxes::Overlap(part, face))
            << "the currency bar " << panel_boxes::Describe(part) << " covers the card " << panel_boxes::Describe(face);
    }
    ASSERT_NE(card.m_pFront, nullptr);
    panel_boxes::ExpectTextsInside(*card.m_pFront, face, what + " front");
    // No word lies under the info button.
    auto* help = dynamic_cast<const CBasePositionableObject*>(card.m_pHelpButton);
    ASSERT_NE(help, nullptr);
    const panel_boxes::SBox info = panel_boxes::DrawnBoxOf(*help);
    std::vector<const CTextObject*> texts;
    panel_boxes::CollectShownTexts(*card.m_pFront, texts);
    for (const CTextObject* text : texts)
    {
        const panel_boxes::SBox box = panel_boxes::BoxOf(*text);
        EXPECT_FALSE(panel_boxes::Overlap(box, info)) << text->GetText() << " " << panel_boxes::Describe(box)
                                                      << " lies under the info button " << panel_boxes::Describe(info);
    }
    ASSERT_NE(card.m_pTimerBanner, nullptr);
    for (const CBasePositionableObject& ribbon : card.m_pTimerBanner->GetChildren())
    {
        if (!ribbon.GetVisibleConcat() || dynamic_cast<const CSprite*>(&ribbon) == nullptr)
            continue;
        const panel_boxes::SBox box = panel_boxes::BoxOf(ribbon);
        EXPECT_TRUE(panel_boxes::Inside(box, face)) << "the time banner " << panel_boxes::Describe(box)
                                                    << " runs past its card " << panel_boxes::Describe(face);
    }
}
} // namespace

TEST_F(PlayModeWindowTest, ATimedRoomsCardTellsItsTimeLeftThenGreysInsideItsCardClearOfTheWindowAndTheCurrencyBar)
{
    ASSERT_TRUE(ReachIdleMenu()) << "the menu never came up";
    CGameSystemPointers* bag = Game()->GetGamePointers();

    // The silver arena runs as a limited-time event for an hour, with its time banner.
    BRManager::GetManager()->StoreServerTime(BRManager::GetLocalTimeMS());
    const uint64_t now = static_cast<uint64_t>(BRManager::GetTimeMS());
    CVornixSpecialEvents* events = dynamic_cast<CVornixSpecialEvents*>(CSpecialEvents::Get());
    ASSERT_NE(events, nullptr) << "the game keeps no special events";
    events->LoadSpecialEventList(nlohmann::json::array({{{"type", CVornixSpecialEvents::LIMITED_TIME_ROOM},
                                                         {"start", now - 60000},
                                                         {"end", now + 3600000},
                                                         {"id", "silver_hour"},
                                                         {"rewards", nlohmann::json::array()},
                                                         {"metadata", {{"roomID", "Arena_Silver"}}}}}));
    // The room is offered only while its event runs: out of it, the hidden room shows its time.
    ASSERT_NE(bag->m_pRoomDataList, nullptr);
    RoomInfo* silver = bag->m_pRoomDataList->GetInfo("Arena_Silver", false);
    ASSERT_NE(silver, nullptr);
    silver->hidden = true;
    silver->showTimeUntilAvailable = true;
    bag->m_pRoomDataList->AddFromEvents();

    // The arena rooms; the deck's arrows bring the timed card to the middle.
    CRoomSelectScreen* rooms = OpenArenaRooms();
    ASSERT_NE(rooms, nullptr) << "the room list never slid in";
    CRoomScrollerItem* card = CentreRoomCard(*rooms, "Arena_Silver");
    ASSERT_NE(card, nullptr) << "the timed room's card never came to the middle";
    ASSERT_TRUE(RunUntil(
        [&] {
            return card->m_pTimerBanner->GetVisibleConcat() &&
                   card->m_pTimerText->GetText().rfind("Time Left: ", 0) == 0;
        },
        300))
        << "the timed card never told its time left: " << card->m_pTimerText->GetText();
    Shoot("room_select_timed");
    auto* overlay = Find<CPlayerStatsOverlayScreen>("PlayerStatsOverlayScreen");
    ExpectCardWholeAndClear(*card, CurrencyBarBoxes(overlay), "running");
    const std::string before = card->m_pTimerText->GetText();
    ASSERT_TRUE(RunUntil([&] { return card->m_pTimerText->GetText() != before; }, 900))
        << "the time left does not count down";

    // The event ends: the card greys, reads EXPIRED and stays whole.
    RoomInfo* running = bag->m_pRoomDataList->GetInfo(card->GetRoomIndex());
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(running->limitedTime);
    running->endTime = static_cast<uint64_t>(BRManager::GetTimeMS()) - 1000;
    ASSERT_TRUE(RunUntil([&] { return card->IsExpired(); }, 300)) << "the ended room's card never greyed";
    EXPECT_EQ(card->m_pTimerText->GetText(), "EXPIRED");
    EXPECT_TRUE(card->m_pMainButton->IsDisabled());
    Shoot("room_select_expired");
    ExpectCardWholeAndClear(*card, CurrencyBarBoxes(overlay), "expired");
}

TEST_F(PlayModeWindowTest, AClubChallengesCardKeepsItsWireItsNameAndItsRulesInsideItsCard)
{
    ASSERT_TRUE(ReachIdleMenu()) << "the menu never came up";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    // The club's arena is a club challenge today, for a member of the club.
    RoomInfo* club = bag->m_pRoomDataList->GetInfo("Arena_Club", false);
    ASSERT_NE(club, nullptr);
    club->roomTypes = {"Club", "Challenge"};
    bag->m_pPlayerProfile->SetClubRoomMembership(true);

    CRoomSelectScreen* rooms = OpenArenaRooms();
    ASSERT_NE(rooms, nullptr) << "the room list never slid in";
    CRoomScrollerItem* card = CentreRoomCard(*rooms, "Arena_Club");
    ASSERT_NE(card, nullptr) << "the challenge's card never came to the middle";
    Shoot("room_select_challenge");
    auto* overlay = Find<CPlayerStatsOverlayScreen>("PlayerStatsOverlayScreen");
    ExpectCardWholeAndClear(*card, CurrencyBarBoxes(overlay), "challenge");
    ASSERT_NE(card->m_pBarbedWire, nullptr);
    const panel_boxes::SBox face = panel_boxes::BoxOf(*card->m_pFace);
    const CSprite* strand = card->m_pBarbedWire->GetSpriteByID(1);
    ASSERT_NE(strand, nullptr) << "the wire has no picture";
    const panel_boxes::SBox wire = panel_boxes::BoxOf(*strand);
    EXPECT_GT(wire.Width(), 100.0f) << "the wire is not drawn across the card";
    EXPECT_TRUE(panel_boxes::Inside(wire, face))
        << "the wire " << panel_boxes::Describe(wire) << " runs past its card " << panel_boxes::Describe(face);

    // Its rules, by its info button: every word on the card, its name along the foot.
    ClickAt(*dynamic_cast<CBasePositionableObject*>(card->m_pHelpButton));
    ASSERT_TRUE(RunUntil([&] { return !card->IsFrontShown() && !card->IsFlipping(); }, 300))
        << "the info button never turned the card";
    Shoot("room_select_challenge_rules");
    panel_boxes::ExpectTextsInside(*card->m_pBack, panel_boxes::BoxOf(*card->m_pFace), "challenge rules");
    std::vector<const CTextObject*> texts;
    panel_boxes::CollectShownTexts(*card->m_pBack, texts);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const CTextObject* text) { return text->GetText() == "CLUB CHALLENGE"; }),
              1)
        << "the rules do not say whose they are";
    bag->m_pPlayerProfile->SetClubRoomMembership(false);
}

TEST_F(PlayModeWindowTest, BuyingTheClubBringsTheRoomListBackWithTheMembersRoomOpenToEnter)
{
    ASSERT_TRUE(ReachIdleMenu()) << "the menu never came up";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    ASSERT_NE(bag->m_pRoomDataList->GetInfo("Arena_Club", false), nullptr);
    bag->m_pPlayerProfile->SetClubRoomMembership(false);
    bag->m_pPlayerProfile->Medallions = 5000;

    CRoomSelectScreen* rooms = OpenArenaRooms();
    ASSERT_NE(rooms, nullptr) << "the room list never slid in";
    ASSERT_EQ(CentreRoomCard(*rooms, "Arena_Club"), nullptr) << "a members' room is shown to a non-member";

    // The club offer, as the menu opens it for a room that needs the club.
    bag->m_pEventManager->SendEvent(std::make_unique<COpenMenuPopupEvent>("ClubJoinPopup", -10, nullptr, true, true));
    auto offerShown = [this]
    {
        auto* offer = Find<CPopupScreenBase>("ClubJoinPopup");
        return offer != nullptr && offer->GetSubState() == SUBSTATE_SHOWN;
    };
    ASSERT_TRUE(RunUntil(offerShown, 600)) << "the club offer never opened";
    Shoot("room_select_club_offer");

    // The store's purchase granted: the offer closes and the rooms come back with the members' room.
    bag->m_pPlayerProfile->SetClubRoomMembership(true);
    ASSERT_TRUE(RunUntil([&] { return rooms->GetState() == CRoomSelectScreen::SlideOut; }, 300))
        << "the room list was not told of the purchase";
    ASSERT_TRUE(RunUntil(
        [&] { return rooms->GetState() == CRoomSelectScreen::Shown && Find<CBaseScreen>("ClubJoinPopup") == nullptr; },
        900))
        << "the room list never came back";
    CRoomScrollerItem* card = CentreRoomCard(*rooms, "Arena_Club");
    ASSERT_NE(card, nullptr) << "the members' room did not join the list after the purchase";
    Shoot("room_select_after_club_purchase");
    EXPECT_EQ(card->m_pLabelText->GetText(), "Entry Cost");
    bag->m_pPlayerProfile->SetClubRoomMembership(false);
}

namespace
{
// The room list built at once from the rooms at hand, as when the game is offline: fresh settings
// would bring the club's room back to the arenas.
class COfflineRoomSelectScreen : public CRoomSelectScreen
{
public:
    using CRoomSelectScreen::CRoomSelectScreen;

protected:
    bool IsOnline() const override { return false; }
};
} // namespace

TEST_F(PlayModeWindowTest, ACardBattleClubCardWearsTheClubRulesBadgeInsideItsCard)
{
    ASSERT_TRUE(ReachIdleMenu()) << "the menu never came up";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    CBaseScreen* parent = ClearArenaRoomsAway();
    ASSERT_NE(parent, nullptr) << "the arena rooms never came and went";
    // The club's room is played with battle cards today, for a member of the club.
    RoomInfo* club = bag->m_pRoomDataList->GetInfo("Arena_Club", false);
    ASSERT_NE(club, nullptr);
    const int32_t arena = club->gameMode;
    club->gameMode = GM_CardBattle;
    bag->m_pPlayerProfile->SetClubRoomMembership(true);
    SMatchMakingScreenData data;
    data.eGameMode = GM_CardBattle;
    data.sReturnScreen = "SelectPlayScreen";
    auto* rooms = new COfflineRoomSelectScreen(bag);
    parent->Load(rooms, &data, -1.0f, 0);
    ASSERT_TRUE(RunUntil([&] { return rooms->GetState() == CRoomSelectScreen::Shown; }, 1200))
        << "the card-battle rooms never slid in";
    CRoomScrollerItem* card = CentreRoomCard(*rooms, "Arena_Club");
    ASSERT_NE(card, nullptr) << "the club's card never came to the middle";
    ASSERT_NE(card->m_pFlipCard, nullptr);
    RunForGameSeconds(0.17, 100);
    Shoot("room_select_card_battle_club");
    const panel_boxes::SBox face = panel_boxes::BoxOf(*card->m_pFace);
    CSprite* badge = card->m_pFlipCard->m_Sprites.front()->GetSpriteByName("rules_card_club");
    ASSERT_NE(badge, nullptr) << "the card wears no club rules badge";
    EXPECT_NE(badge->GetSpriteInfoStruct(), nullptr);
    const panel_boxes::SBox box = panel_boxes::BoxOf(*badge);
    EXPECT_GT(box.Width(), 10.0f) << "the badge is not drawn";
    EXPECT_TRUE(panel_boxes::Inside(box, face))
        << "the badge " << panel_boxes::Describe(box) << " lies past its card " << panel_boxes::Describe(face);
    club->gameMode = arena;
    bag->m_pPlayerProfile->SetClubRoomMembership(false);
}

namespace
{
// The room list whose settings are always on their way, as when the services answer slowly.
class CSlowSettingsRoomSelectScreen : public CRoomSelectScreen
{
public:
    using CRoomSelectScreen::CRoomSelectScreen;

protected:
    bool IsOnline() const override { return true; }
    bool PollSettings() override { return true; }
};
} // namespace

TEST_F(PlayModeWindowTest, WhileItsSettingsAreAwaitedTheRoomListSaysItIsLoadingThenBuildsTheRoomsItHas)
{
    ASSERT_TRUE(ReachIdleMenu()) << "the menu never came up";
    // The menu's road to the arenas clears the menu away; the list it opened gives way to one
    // whose settings are slow to come.
    CBaseScreen* parent = ClearArenaRoomsAway();
    ASSERT_NE(parent, nullptr) << "the arena rooms never came and went";
    SMatchMakingScreenData data;
    data.eGameMode = GM_Arena;
    data.sReturnScreen = "SelectPlayScreen";
    auto* rooms = new CSlowSettingsRoomSelectScreen(Game()->GetGamePointers());
    parent->Load(rooms, &data, -1.0f, 0);
    ASSERT_TRUE(RunUntil([&] { return rooms->IsLoadingPanelShown(); }, 600)) << "the wait never said so";
    EXPECT_EQ(rooms->GetState(), CRoomSelectScreen::AwaitSettings);
    EXPECT_EQ(rooms->GetDeck(), nullptr);
    Shoot("room_select_loading");
    // The white wheel turns 50 points under the text, at the window's middle.
    // Every pixel of the square round it is looked at.
    int brightest = 0;
    const float pixel = 1.0f / static_cast<float>(FrameScale(lastFrame));
    for (float y = kDesignHeight / 2.0f + 50.0f - 12.0f; y <= kDesignHeight / 2.0f + 50.0f + 12.0f; y += pixel)
    {
        for (float x = kDesignWidth / 2.0f - 12.0f; x <= kDesignWidth / 2.0f + 12.0f; x += pixel)
            brightest = std::max(brightest, BrightnessAt(x, y));
    }
    EXPECT_GT(brightest, 200) << "the wheel under the text is not drawn";
    ASSERT_TRUE(RunUntil([&] { return rooms->GetState() == CRoomSelectScreen::Shown; }, 1200))
        << "the rooms were never built from the settings at hand";
    EXPECT_FALSE(rooms->IsLoadingPanelShown());
    ASSERT_NE(rooms->GetDeck(), nullptr);
    EXPECT_NE(rooms->GetCard(0), nullptr);
}
