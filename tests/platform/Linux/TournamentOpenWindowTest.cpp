// In the real window: the open tournament screen over the shipped open season shows its staging
// page while the open takes entries, then its live page with the stage map once the first
// qualifier runs; both panels are drawn, every piece stays on the screen and no two texts meet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/TournamentWindowFixture.h"

namespace
{
using match_window::DrawnBox;
using match_window::SDrawnBox;
using tournament_window::CTournamentWindowFixture;

class TournamentOpenWindowTest : public CTournamentWindowFixture
{
protected:
    // The shown pieces of a page, walked from its root: everything but what a list clips.
    static void CollectShown(CBasePositionableObject& node, std::vector<CBasePositionableObject*>& pieces)
    {
        if (!node.m_bVisible || dynamic_cast<CScissorObject*>(&node) != nullptr)
            return;
        pieces.push_back(&node);
        // A list clips its items; a nine-slice stretches its pieces by scales of its own.
        if (dynamic_cast<CUIList*>(&node) != nullptr || dynamic_cast<CNineSlice*>(&node) != nullptr)
            return;
        for (const CBasePositionableObject& child : node.GetChildren())
            CollectShown(const_cast<CBasePositionableObject&>(child), pieces);
    }
    static std::string Describe(CBasePositionableObject* piece)
    {
        auto* text = dynamic_cast<CTextObject*>(piece);
        return text != nullptr ? "text \"" + text->GetText() + "\"" : std::string(typeid(*piece).name());
    }
    // Every shown piece of the page lies inside the screen, and no two of its texts meet.
    static void ExpectLaidOut(CBasePositionableObject& root)
    {
        const float W = static_cast<float>(CGlobalVariables::Instance()->screenWidth);
        const float H = static_cast<float>(CGlobalVariables::Instance()->screenHeight);
        std::vector<CBasePositionableObject*> pieces;
        CollectShown(root, pieces);
        std::vector<std::pair<CTextObject*, SDrawnBox>> texts;
        for (CBasePositionableObject* piece : pieces)
        {
            if (piece->GetW() <= 0.0f || piece->GetH() <= 0.0f)
                continue;
            SDrawnBox box = DrawnBox(*piece);
            // A mirrored piece reaches the other way from its anchor.
            const CVec2 at = piece->GetXYConcat();
            if (piece->GetScaleConcat().x < 0.0f)
                box = {2.0f * at.x - box.right, 2.0f * at.x - box.left, box.top, box.bottom};
            if (piece->GetScaleConcat().y < 0.0f)
                box = {box.left, box.right, 2.0f * at.y - box.bottom, 2.0f * at.y - box.top};
            EXPECT_TRUE(box.left >= -0.5f && box.right <= W + 0.5f && box.top >= -0.5f && box.bottom <= H + 0.5f)
                << Describe(piece) << " lies at " << box.left << ".." << box.right << " x " << box.top << ".."
                << box.bottom << ", outside the " << W << " x " << H << " screen";
            if (auto* text = dynamic_cast<CTextObject*>(piece); text != nullptr && !text->GetText().empty())
                texts.emplace_back(text, box);
        }
        for (size_t i = 0; i < texts.size(); ++i)
        {
            for (size_t j = i + 1; j < texts.size(); ++j)
            {
                const SDrawnBox& a = texts[i].second;
                const SDrawnBox& b = texts[j].second;
                const bool meet = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                EXPECT_FALSE(meet) << "\"" << texts[i].first->GetText() << "\" and \"" << texts[j].first->GetText()
                                   << "\" overlap";
            }
        }
    }
    // The shipped season's current open on the game's own manager, which asks the services nothing:
    // the test gives its state (call through ASSERT_NO_FATAL_FAILURE).
    void FollowTheShippedOpen(std::shared_ptr<TournamentSeason::CTournamentOpenManager>& manager)
    {
        CGameSystemPointers* bag = Menu()->GetGamePointers();
        ASSERT_NE(bag->m_pTournamentService, nullptr);
        manager = bag->m_pTournamentService->GetOpenManager();
        ASSERT_NE(manager, nullptr);
        manager->SetOpenInfoRequest({});
        ASSERT_TRUE(RunUntil([&] { return !manager->GetActiveOpen().id.empty(); }, 300)) << "no open became active";
    }
    // The open screen over the menu, which makes way for it; leaving returns to the named screen.
    CTournamentOpenScreen* OpenTheOpen(const std::shared_ptr<TournamentSeason::CTournamentOpenManager>& manager,
                                       const std::string& returnScreen)
    {
        Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
        RunForGameSeconds(1.0, 600);
        STournamentOpenScreenData data(manager, returnScreen);
        CQuibsBaseScreen* created =
            GetScreenForParadigm("TournamentOpenScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
        if (created == nullptr)
            return nullptr;
        Menu()->Load(created, &data, -1.0f, 0);
        return dynamic_cast<CTournamentOpenScreen*>(created);
    }
    static Tournament::SOpenData Entrants(const TournamentSeason::COpenData& open, const std::string& me)
    {
        Tournament::SOpenData state;
        state.openId = open.id;
        state.seasonId = open.seasonId;
        state.maximumPlayers = 64;
        const std::vector<std::string> names = {"Ann", "Bob", "Cleo the Magnificent Tactician", "Dan", "Eve"};
        for (size_t i = 0; i < names.size(); ++i)
        {
            const std::string id = "p" + std::to_string(i);
            state.players.push_back(id);
            state.playerDetails[id] = {i == 3 ? 3 : 2, id, names[i], 0};
        }
        state.players.push_back(me);
        state.playerDetails[me] = {2, me, "Me", 0};
        return state;
    }
};
} // namespace

TEST_F(TournamentOpenWindowTest, TheStagingAndLivePagesOfTheShippedOpenDrawTheirPanelsOnScreen)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    const std::string me = LocalPlayer();
    // The shipped settings hold one open season whose open runs now; its state is ours to give.
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager;
    ASSERT_NO_FATAL_FAILURE(FollowTheShippedOpen(manager));
    EXPECT_EQ(manager->GetThemeTexture(), "br_open_ui_1");
    manager->HandleViewResult({true, false, "", Entrants(manager->GetActiveOpen(), me)});
    CTournamentOpenScreen* screen = OpenTheOpen(manager, "MainMenuScreen");
    ASSERT_NE(screen, nullptr);

    // The staging page: the entrants, the count and the player's balance under the panel.
    auto staging = [&] { return dynamic_cast<CTournamentOpenSubScreen_StagingArea*>(screen->GetCurrentPage()); };
    ASSERT_TRUE(RunUntil([&] { return staging() != nullptr && staging()->ReadyForInput(); }, 900))
        << "the staging page never came in";
    CTournamentOpenSubScreen_StagingArea* page = staging();
    EXPECT_EQ(page->GetPlayersText()->GetText(), "6/64 PLAYERS WAITING...");
    std::vector<unsigned char> frame;
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_open_staging", frame, 0.7));
    // The panel's fill (the theme's "panel_mid") shows between the title and the player columns.
    const float centreX = static_cast<float>(CGlobalVariables::Instance()->screenWidth) * 0.5f;
    const float top = page->GetPanel()->GetY() - 128.0f;
    EXPECT_GT(match_window::ShareNear(frame, centreX - 225.0f, centreX - 180.0f, top + 10.0f, top + 30.0f,
                                      {{0x1d, 0x2b, 0x48}}),
              0.5)
        << "the staging panel is not drawn at " << centreX << ", " << top;
    ExpectLaidOut(*page->GetRoot());

    // The first qualifier starts: the live page with the open's stage map.
    Tournament::SOpenData running = Entrants(manager->GetActiveOpen(), me);
    const std::vector<size_t> sizes = {8, 2, 1};
    for (size_t s = 0; s < sizes.size(); ++s)
    {
        Tournament::SOpenStage& stage = running.stages.emplace_back();
        for (size_t t = 0; t < sizes[s]; ++t)
        {
            const bool first = s == 0 && t < 2;
            stage.tournaments.push_back(
                {"T" + std::to_string(s) + "_" + std::to_string(t), "", 0, false,
                 first ? Tournament::ETournamentState::Active : Tournament::ETournamentState::WaitingForStartTime,
                 s == 0 ? 4u : 0u});
        }
    }
    manager->HandleViewResult({true, false, "", running});
    auto live = [&] { return dynamic_cast<CTournamentOpenSubScreen_LiveArea*>(screen->GetCurrentPage()); };
    ASSERT_TRUE(RunUntil([&] { return live() != nullptr && live()->ReadyForInput(); }, 900))
        << "the live page never came in";
    CTournamentOpenSubScreen_LiveArea* map = live();
    EXPECT_EQ(map->GetGroups().size(), 2u);
    EXPECT_EQ(map->GetSemiFinals().size(), 2u);
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_open_live", frame, 0.7));
    const float liveTop = map->GetPanel()->GetY() - 128.0f;
    EXPECT_GT(match_window::ShareNear(frame, centreX - 225.0f, centreX - 180.0f, liveTop + 10.0f, liveTop + 30.0f,
                                      {{0x1d, 0x2b, 0x48}}),
              0.5)
        << "the live panel is not drawn";
    ExpectLaidOut(*map->GetRoot());
}

TEST_F(TournamentOpenWindowTest, WhileTheStateIsAwaitedBackIsShownAndTheBackKeyLeavesForTheHub)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    // The services never answer: nothing is asked, so the state stays awaited.
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager;
    ASSERT_NO_FATAL_FAILURE(FollowTheShippedOpen(manager));
    ASSERT_FALSE(manager->IsOpenStateLoaded());
    CTournamentOpenScreen* screen = OpenTheOpen(manager, "TournamentsMenuScreen");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(
        RunUntil([&] { return screen->GetBackButton()->m_bVisible && !screen->GetBackButton()->IsDisabled(); }, 900))
        << "BACK never came in while the state was awaited";
    EXPECT_TRUE(screen->IsWaitingForOpenState());
    EXPECT_EQ(screen->GetCurrentPage(), nullptr);
    std::vector<unsigned char> frame;
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_open_waiting", frame, 0.2));

    PressEscape();
    EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("TournamentOpenScreen") == nullptr; }, 300))
        << "the back key did not leave the open";
    EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("TournamentsMenuScreen") != nullptr; }, 300))
        << "leaving the open did not come back to the hub";
}

TEST_F(TournamentOpenWindowTest, AStateThatArrivesAfterTheWaitBringsTheStagingPageWithJoinOnItsButton)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    const std::string me = LocalPlayer();
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager;
    ASSERT_NO_FATAL_FAILURE(FollowTheShippedOpen(manager));
    CTournamentOpenScreen* screen = OpenTheOpen(manager, "TournamentsMenuScreen");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunUntil([&] { return screen->IsWaitingForOpenState(); }, 300));

    // Five others have entered; the player has not, and entry is open.
    Tournament::SOpenData state = Entrants(manager->GetActiveOpen(), me);
    state.players.pop_back();
    state.playerDetails.erase(me);
    manager->HandleViewResult({true, false, "", state});
    auto staging = [&] { return dynamic_cast<CTournamentOpenSubScreen_StagingArea*>(screen->GetCurrentPage()); };
    ASSERT_TRUE(RunUntil([&] { return staging() != nullptr && staging()->ReadyForInput(); }, 900))
        << "the staging page never came in";
    EXPECT_FALSE(screen->IsWaitingForOpenState());
    ASSERT_TRUE(RunUntil([&] { return screen->GetForwardButton()->m_bVisible; }, 300)) << "JOIN never came in";
    EXPECT_EQ(screen->GetForwardLabel()->GetText(), "JOIN");
    std::vector<unsigned char> frame;
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_open_join", frame, 0.5));
    // The price and JOIN stay on their button.
    const SDrawnBox button = DrawnBox(*screen->GetForwardButton());
    for (CTextObject* text : {screen->GetForwardLabel(), screen->GetForwardSubLabel()})
    {
        const SDrawnBox box = DrawnBox(*text);
        EXPECT_TRUE(box.left >= button.left - 0.5f && box.right <= button.right + 0.5f &&
                    box.top >= button.top - 0.5f && box.bottom <= button.bottom + 0.5f)
            << "\"" << text->GetText() << "\" lies at " << box.left << ".." << box.right << " x " << box.top << ".."
            << box.bottom << ", off its button " << button.left << ".." << button.right << " x " << button.top << ".."
            << button.bottom;
    }
}
