// The text input over the tournament browser, by clicks in the real window: its Cancel, which
// stands over the browser's Back button, closes the input alone, and its Paste icon covers no
// letter of the Accept button's label.
#include <gtest/gtest.h>

#include <SDL.h>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreenData.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/TournamentWindowFixture.h"

namespace
{
class TextInputWindowTest : public tournament_window::CTournamentWindowFixture
{
protected:
    // The browser in view mode with a short page of cards, ready (call through ASSERT_NO_FATAL_FAILURE).
    void OpenTheBrowser()
    {
        ASSERT_NO_FATAL_FAILURE(BringUpMenu());
        Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
        RunForGameSeconds(1.0, 600);
        STournamentSelectScreenData data;
        data.viewOnly = true;
        CQuibsBaseScreen* created =
            GetScreenForParadigm("TournamentSelectScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
        ASSERT_NE(created, nullptr);
        Menu()->Load(created, &data, -1.0f, 0);
        m_pBrowser = dynamic_cast<CTournamentSelectScreen*>(created);
        ASSERT_NE(m_pBrowser, nullptr);
        ASSERT_TRUE(RunUntil([&] { return m_pBrowser->GetState() == CTournamentSelectScreen::State_Waiting; }, 600))
            << "the browser never asked for its first page";
        if (CTournamentSearch* search = Menu()->GetGamePointers()->m_pTournamentSearch)
            search->CancelRequests();
        CTournamentSelectScreen::tSummaries page;
        for (int i = 0; i < 3; ++i)
        {
            auto summary = std::make_shared<Tournament::STournamentPublicData>("T" + std::to_string(i));
            summary->creator = "c" + std::to_string(i);
            summary->creatorName = "Ann";
            summary->startAt = static_cast<uint64_t>(BRManager::GetTimeMS()) + 600000;
            summary->playerCount = 1;
            summary->maxPlayerCount = 8;
            page.push_back(summary);
        }
        m_pBrowser->TournamentSearchResults(page);
        ASSERT_TRUE(RunUntil([&] { return m_pBrowser->GetState() == CTournamentSelectScreen::State_Ready; }, 600))
            << "the list never came in";
        RunForGameSeconds(0.5, 300);
    }

    CTextInputScreen* Input() { return Screens()->GetScreenRecursive<CTextInputScreen>("TextInputScreen"); }

    // A left click at the point of the design, as the window reports one.
    void ClickAt(const CVec2& at)
    {
        const float scale = CGlobalVariables::Instance()->viewScale;
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            view.HandleEvent(PointerEvent(type, at, type == SDL_MOUSEBUTTONDOWN, scale));
            RunUntil([] { return false; }, 2);
        }
    }

    CTournamentSelectScreen* m_pBrowser = nullptr;
};
} // namespace

TEST_F(TextInputWindowTest, CancelOverTheBrowsersBackClosesTheInputAloneAndPasteCoversNoLabel)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheBrowser());
    auto* edit = dynamic_cast<CBasePositionableObject*>(m_pBrowser->GetButton("search_edit"));
    ASSERT_NE(edit, nullptr);
    ClickAt(edit->GetXYConcat());
    ASSERT_TRUE(RunUntil([this] { return Input() != nullptr; }, 300)) << "the search box opened no text input";
    std::vector<unsigned char> frame;
    ASSERT_NO_FATAL_FAILURE(Shoot("text_input_tournament_search", frame, 0.5));

    // The Paste icon apart from the Accept button and its "Search".
    CTextInputScreen* input = Input();
    CSpriteButton* paste = input->GetPasteButton();
    ASSERT_NE(paste, nullptr) << "the window's platform has a clipboard";
    CTextObject* label = nullptr;
    for (const CBasePositionableObject& child : input->GetAcceptButton()->GetChildren())
        label = label ? label : dynamic_cast<CTextObject*>(const_cast<CBasePositionableObject*>(&child));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Search");
    const match_window::SDrawnBox icon = match_window::DrawnBox(*paste);
    const match_window::SDrawnBox words = match_window::DrawnBox(*label);
    ASSERT_GT(words.right, words.left);
    EXPECT_TRUE(icon.right <= words.left || words.right <= icon.left || icon.bottom <= words.top ||
                words.bottom <= icon.top)
        << "the Paste icon covers the label: icon " << icon.left << ".." << icon.right << ", label " << words.left
        << ".." << words.right;

    // Cancel, where the browser's Back button lies under it: the input closes, the browser stays.
    const CVec2 cancel = input->GetCancelButton()->GetXYConcat();
    auto* back = dynamic_cast<CBasePositionableObject*>(m_pBrowser->GetButton("Back"));
    ASSERT_NE(back, nullptr);
    const match_window::SDrawnBox backBox = match_window::DrawnBox(*back);
    EXPECT_TRUE(cancel.x >= backBox.left && cancel.x <= backBox.right && cancel.y >= backBox.top &&
                cancel.y <= backBox.bottom)
        << "Cancel at " << cancel.x << ", " << cancel.y << " is not over Back " << backBox.left << ".." << backBox.right
        << ", " << backBox.top << ".." << backBox.bottom;
    ClickAt(cancel);
    ASSERT_TRUE(RunUntil([this] { return Input() == nullptr; }, 300)) << "Cancel did not close the input";
    // The Back button acts once its flash has run, after the input has gone: time enough for it.
    RunForGameSeconds(2.0, 1200);
    ASSERT_EQ(Screens()->GetScreenRecursive("TournamentSelectScreen"), m_pBrowser)
        << "the click on Cancel also pressed the browser's Back";
    EXPECT_EQ(m_pBrowser->GetState(), CTournamentSelectScreen::State_Ready)
        << "the click on Cancel also pressed the browser's Back";
    ASSERT_NO_FATAL_FAILURE(Shoot("text_input_tournament_after_cancel", frame, 0.2));
}
