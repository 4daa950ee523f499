// By clicks in the real window: the deck editor opened on the menu's road, a deck card swapped for
// a collection card, and the profile saved with the new deck.
// Setting KESH5_MATCH_SCREENSHOTS to a folder saves the frames there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuPopupEvents.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
class DeckEditorWindowTest : public CMatchWindowFixture
{
protected:
    // A left click on the node's world position, in window pixels, a few frames apart.
    void ClickAt(const CBasePositionableObject& node)
    {
        const CVec2 at = node.GetXYConcat();
        const float scale = CGlobalVariables::Instance()->viewScale;
        SDL_Event move = PointerEvent(SDL_MOUSEMOTION, at, false, scale);
        view.HandleEvent(move);
        RunUntil([] { return false; }, 2);
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event click = PointerEvent(type, at, false, scale);
            view.HandleEvent(click);
            RunUntil([] { return false; }, 3);
        }
    }

    void Shoot(const std::string& name)
    {
        RunUntil([] { return false; }, 10);
        view.AskForFrame();
        std::vector<unsigned char> frame;
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, name);
    }

    template <class T> T* Find(const std::string& name) { return Screens()->GetScreenRecursive<T>(name); }
    CMainMenuScreen* Menu() { return Find<CMainMenuScreen>("MainMenuScreen"); }
    CBattleCardDeckScreen* Editor() { return Find<CBattleCardDeckScreen>("BattleCardDeckScreen"); }

    bool EditorRestsIn(CBattleCardDeckScreen::eSubState state)
    {
        CBattleCardDeckScreen* editor = Editor();
        return editor != nullptr && editor->GetSubState() == state;
    }

    void WaitForTheMenu()
    {
        ASSERT_TRUE(RunUntil(
            [this] { return ReadyForAMatch() && Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks; }, 3000))
            << "the menu never came up";
    }

    // The first deck card, then the first unlocked collection card outside the deck, by clicks;
    // the deck holds it afterwards and the profile is written with it.
    void SwapTheFirstDeckCard(const std::string& shot)
    {
        CBattleCardDeckScreen* editor = Editor();
        CPlayerProfileV1* profile = Game()->GetGamePointers()->m_pPlayerProfile;
        const int deck = editor->GetShownDeck();
        ASSERT_GE(deck, 0);
        const std::string before = profile->GetCard(deck, 0);
        int pick = -1;
        const auto& shown = editor->GetCollection()->GetShownCards();
        for (size_t i = 0; i < shown.size() && pick < 0; ++i)
        {
            if (profile->IsCardUnlocked(*shown[i]) && !profile->IsCardInDeck(deck, shown[i]->m_sName) &&
                editor->GetCollection()->GetItem(static_cast<int>(i))->IsInListArea())
                pick = static_cast<int>(i);
        }
        ASSERT_GE(pick, 0) << "no unlocked card outside the deck on screen";
        const std::string wanted = shown[static_cast<size_t>(pick)]->m_sName;
        const uint64_t saves = profile->GetWrittenSaveCount();

        ClickAt(*editor->GetDeckList()->GetItem(0));
        ASSERT_TRUE(RunUntil([&] { return editor->GetSelectedCard() != nullptr; }, 120))
            << "the deck card was not picked";
        Shoot(shot + "_selected");
        ClickAt(*editor->GetCollection()->GetItem(pick));

        ASSERT_TRUE(RunUntil([&] { return profile->GetCard(deck, 0) == wanted; }, 300))
            << "the card never reached the deck; it still holds " << profile->GetCard(deck, 0);
        EXPECT_NE(before, wanted);
        EXPECT_TRUE(RunUntil([&] { return profile->GetWrittenSaveCount() > saves; }, 600))
            << "the profile was not saved";
        ASSERT_TRUE(RunUntil([this] { return EditorRestsIn(CBattleCardDeckScreen::eSS_Editing); }, 600));
        Shoot(shot + "_swapped");
    }
};
} // namespace

TEST_F(DeckEditorWindowTest, TheMenuOpensTheEditorWhereADeckCardIsSwappedAndSaved)
{
    WaitForTheMenu();
    if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
        Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 600))
        << "the menu never went idle";

    // The menu's "Deck" choice opens the editor.
    Game()->GetGamePointers()->m_pEventManager->SendEvent(new CSimulateMenuButtonPressEvent("Deck", ""));
    ASSERT_TRUE(RunUntil([this] { return EditorRestsIn(CBattleCardDeckScreen::eSS_Editing); }, 900))
        << "the deck editor never settled";
    Shoot("deck_editor");
    SwapTheFirstDeckCard("deck_editor");
}
