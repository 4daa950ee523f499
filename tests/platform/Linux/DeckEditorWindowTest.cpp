// By clicks in the real window: the menu's road to the deck editor, a deck card swapped for a
// collection card, and the profile saved with the new deck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuPopupEvents.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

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
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event click{};
            click.type = type;
            click.button.button = SDL_BUTTON_LEFT;
            click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            click.button.x = static_cast<Sint32>(at.x * scale);
            click.button.y = static_cast<Sint32>(at.y * scale);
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
};
} // namespace

TEST_F(DeckEditorWindowTest, TheMenuOpensTheEditorWhereADeckCardIsSwappedAndSaved)
{
    ASSERT_TRUE(
        RunUntil([this] { return ReadyForAMatch() && Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks; }, 3000))
        << "the menu never came up";
    if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
        Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 600))
        << "the menu never went idle";

    // 1. The menu's road: its "Deck" choice opens the editor.
    CGameSystemPointers* bag = Game()->GetGamePointers();
    bag->m_pEventManager->SendEvent(new CSimulateMenuButtonPressEvent("Deck", ""));
    auto editing = [this]
    {
        auto* editor = Find<CBattleCardDeckScreen>("BattleCardDeckScreen");
        return editor != nullptr && editor->GetSubState() == CBattleCardDeckScreen::eSS_Editing;
    };
    ASSERT_TRUE(RunUntil(editing, 900)) << "the deck editor never settled";
    auto* editor = Find<CBattleCardDeckScreen>("BattleCardDeckScreen");
    Shoot("deck_editor");

    // 2. The first deck card, then the first collection card outside the deck.
    CPlayerProfileV1* profile = bag->m_pPlayerProfile;
    const int deck = editor->GetShownDeck();
    const std::string before = profile->GetCard(deck, 0);
    int pick = -1;
    const auto& shown = editor->GetCollection()->GetShownCards();
    for (size_t i = 0; i < shown.size() && pick < 0; ++i)
    {
        if (profile->IsCardUnlocked(*shown[i]) && !profile->IsCardInDeck(deck, shown[i]->m_sName))
            pick = static_cast<int>(i);
    }
    ASSERT_GE(pick, 0) << "no unlocked card outside the deck";
    const std::string wanted = shown[static_cast<size_t>(pick)]->m_sName;
    const uint64_t saves = profile->GetWrittenSaveCount();
    ClickAt(*editor->GetDeckList()->GetItem(0));
    ASSERT_TRUE(RunUntil([&] { return editor->GetSelectedCard() != nullptr; }, 120)) << "the deck card was not picked";
    Shoot("deck_editor_selected");
    ClickAt(*editor->GetCollection()->GetItem(pick));

    // 3. The deck holds the card and the profile is on disk with it.
    ASSERT_TRUE(RunUntil([&] { return profile->GetCard(deck, 0) == wanted; }, 300))
        << "the card never reached the deck; it still holds " << profile->GetCard(deck, 0);
    EXPECT_NE(before, wanted);
    EXPECT_TRUE(RunUntil([&] { return profile->GetWrittenSaveCount() > saves; }, 600)) << "the profile was not saved";
    ASSERT_TRUE(RunUntil(editing, 600));
    Shoot("deck_editor_swapped");
}
