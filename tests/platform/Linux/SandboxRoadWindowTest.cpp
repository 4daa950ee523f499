// The sandbox as a club member reaches it in the real program's window: the menu's play modes,
// the training screen's SANDBOX, the sandbox's matchmaking and lobby, and its match, whose quib
// grid spawns a quib that a tower placed from the panel pops. Setting KESH5_MATCH_SCREENSHOTS to
// a folder saves the match there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/SandboxHud.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

using namespace match_window;

namespace
{
class SandboxRoadWindowTest : public CMenuWindowFixture
{
protected:
    void Frames(int count)
    {
        RunUntil([] { return false; }, count);
    }
    void ClickPoint(const CVec2& at)
    {
        PushPointer(SDL_MOUSEMOTION, at);
        Frames(2);
        PushPointer(SDL_MOUSEBUTTONDOWN, at);
        Frames(2);
        PushPointer(SDL_MOUSEBUTTONUP, at);
        Frames(3);
    }
    void Screenshot(const std::string& name)
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        EXPECT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, name);
    }
    // A free spot for the tower beside the path the quib at `from` is on, halfway between it and
    // the path's end, so the quib still has that spot ahead when the tower stands. A wave spreads
    // over the spawns' paths in turn, and a map's paths need not pass one spot together.
    static CVec2 SpotAhead(CGameSystemPointers& side, const std::string& type, const CVec2& from)
    {
        std::unique_ptr<CBaseTower> probe(side.m_pTowerFactory->Construct(type + ".tower"));
        CPath* path = nullptr;
        float quibAlong = 0.0f;
        if (probe == nullptr || side.m_pMap == nullptr || side.m_pPathManager == nullptr ||
            !side.m_pPathManager->FindNearestPath(from, path, quibAlong, 30.0f, true))
            return {};
        const float wanted = (quibAlong + path->GetPathLength()) * 0.5f;
        const RectStruct bounds = side.m_pMap->GetBounds();
        CVec2 best;
        float bestGap = 1.0e9f;
        for (float y = bounds.minY + 40.0f; y < bounds.maxY - 40.0f; y += 5.0f)
        {
            for (float x = bounds.minX + 40.0f; x < bounds.maxX - 40.0f; x += 5.0f)
            {
                probe->SetXY(CVec2(x, y));
                if (!side.m_pMap->CanPlaceTower(probe.get()))
                    continue;
                float distance = 0.0f;
                float along = 0.0f;
                CVec2 direction;
                path->GetNearestPointOnPath(CVec2(x, y), distance, along, direction, true);
                if (distance > 30.0f || along <= quibAlong + 60.0f)
                    continue;
                if (std::fabs(along - wanted) < bestGap)
                {
                    bestGap = std::fabs(along - wanted);
                    best = CVec2(x, y);
                }
            }
        }
        return best;
    }
};
} // namespace

TEST_F(SandboxRoadWindowTest, AClubMembersSandboxWaveIsPoppedByATowerPlacedFromThePanel)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    // The club purchase: the membership the sandbox asks for, and the tutorial behind the player.
    CPlayerProfileV1* profile = Menu()->GetGamePointers()->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->TipsSeen |= 0x08000000;
    profile->SetClubRoomMembership(true);

    // 1. QUICK PLAY's play modes give way to the training screen, whose SANDBOX opens matchmaking.
    Menu()->HandleButton("QuickPlay", "");
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_SubMenu; }, 300));
    CBaseScreen* select = Screens()->GetScreenRecursive("SelectPlayScreen");
    ASSERT_NE(select, nullptr);
    select->GetParent()->Unload(select);
    Frames(2);
    CQuibsBaseScreen* opened =
        GetScreenForParadigm("TrainingScreen", CGlobalVariables::Instance()->uiParadigm, Menu()->GetGamePointers());
    ASSERT_NE(opened, nullptr);
    Menu()->Load(opened, nullptr, -1.0f, 0);
    auto* training = Screens()->GetScreenRecursive<CTrainingScreen>("TrainingScreen");
    ASSERT_NE(training, nullptr);
    ASSERT_TRUE(RunUntil([training] { return training->GetState() == CTrainingScreen::STATE_IDLE; }, 300));
    ClickAt(*training->GetButton("SandboxMode"));

    // 2. The sandbox's lobby: its map confirmed, its towers ready, as the player answers them.
    auto lobby = [this] { return Screens()->GetScreenRecursive<CLobbyScreen>("LobbyScreen"); };
    const bool started = RunUntil(
        [&]
        {
            if (Match() != nullptr)
                return true;
            CLobbyScreen* screen = lobby();
            if (screen == nullptr || screen->GetModule() == nullptr ||
                screen->GetModule()->GetStatus() != CLobbyModule::STATUS_INTERACTIVE)
                return false;
            if (dynamic_cast<CLobbyModule_MapSelect*>(screen->GetModule()) != nullptr)
            {
                CBaseButton confirm(nullptr, "Confirm", false);
                screen->HandleButton(&confirm);
            }
            else if (auto* towers = dynamic_cast<CLobbyModule_TowerSelect*>(screen->GetModule()))
            {
                if (towers->GetReadyButton() != nullptr)
                    screen->HandleButton(towers->GetReadyButton());
            }
            return false;
        },
        6000);
    ASSERT_TRUE(started) << "the sandbox's lobby never started its match";
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput(); }, 3000)) << "the sandbox match never opened";
    CGameScreen* match = Match();
    auto* sandbox = match->GetScreenRecursive<CSandboxHud>("SandboxHud");
    ASSERT_NE(sandbox, nullptr) << "the match opened without the sandbox's panel";
    // The room's rules come up over the match the first time; their button closes them.
    const auto rules = [this] { return Screens()->GetScreenRecursive<CRuleSetPopup>("RuleSetPopup"); };
    if (RunUntil([&] { return rules() != nullptr && rules()->GetContinueButton() != nullptr; }, 600))
    {
        RunForGameSeconds(0.67, 400);
        ClickAt(*rules()->GetContinueButton());
        ASSERT_TRUE(RunUntil([&] { return rules() == nullptr; }, 600)) << "the rules popup did not close";
    }
    RunForGameSeconds(0.5, 300);
    Screenshot("sandbox_road_opened");
    CGameSystemPointers* local = match->GetSidePointers(match->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);

    // 3. The quib view's grid holds the quibs, and its first button sends a wave.
    ASSERT_NE(sandbox->GetQuibsButton(), nullptr);
    const CVec2 quibsButton = sandbox->GetQuibsButton()->GetXYConcat();
    // The button hangs from its top right corner.
    ClickPoint(CVec2(quibsButton.x - sandbox->GetQuibsButton()->GetW() * 0.5f,
                     quibsButton.y + sandbox->GetQuibsButton()->GetH() * 0.5f));
    ASSERT_TRUE(sandbox->IsQuibView()) << "the quibs button did not open the grid";
    ASSERT_FALSE(sandbox->GetQuibButtons().empty()) << "the sandbox's quib grid is empty";
    Screenshot("sandbox_road_quib_grid");
    const size_t quibsBefore = local->m_pQuibManager->GetQuibs().size();
    for (int wave = 0; wave < 5; ++wave)
        ClickPoint(sandbox->GetQuibButtons().front()->GetXYConcat());
    EXPECT_GE(local->m_pQuibManager->GetQuibs().size(), quibsBefore + 1) << "the grid's first button spawned nothing";
    Screenshot("sandbox_road_quibs");

    // 4. Back to the towers: a tack tower dragged off the panel's list onto a free spot ahead of
    //    the wave's first quib, which it pops.
    ASSERT_NE(sandbox->GetTowersButton(), nullptr);
    const CVec2 towersButton = sandbox->GetTowersButton()->GetXYConcat();
    ClickPoint(CVec2(towersButton.x - sandbox->GetTowersButton()->GetW() * 0.5f,
                     towersButton.y + sandbox->GetTowersButton()->GetH() * 0.5f));
    ASSERT_FALSE(sandbox->IsQuibView()) << "the towers button did not bring the towers back";
    ASSERT_NE(sandbox->GetTowerList(), nullptr);
    CUIListItem* tack = nullptr;
    for (int index = 0; sandbox->GetTowerList()->GetItem(index) != nullptr; ++index)
    {
        if (index == 1)
            tack = sandbox->GetTowerList()->GetItem(index);
    }
    ASSERT_NE(tack, nullptr) << "the panel lists no towers";
    ASSERT_FALSE(local->m_pQuibManager->GetQuibs().empty());
    const CVec2 spot = SpotAhead(*local, "TackTower", local->m_pQuibManager->GetQuibs().front()->GetXY());
    ASSERT_NE(spot, CVec2()) << "no free spot ahead of the wave on the player's map";
    const size_t towersBefore = local->m_pTowerManager->GetTowers().size();
    // Press on the tile, pull it sideways off the list, carry it to the spot and let go.
    const CVec2 from = tack->GetXYConcat();
    PushPointer(SDL_MOUSEMOTION, from);
    Frames(2);
    PushPointer(SDL_MOUSEBUTTONDOWN, from);
    Frames(2);
    for (int step = 1; step <= 4; ++step)
    {
        PushPointer(SDL_MOUSEMOTION, CVec2(from.x + 8.0f * static_cast<float>(step), from.y), true);
        Frames(2);
    }
    ASSERT_TRUE(sandbox->IsPlacing()) << "the drag picked up no tower";
    const CVec2 lifted(from.x + 32.0f, from.y);
    for (int step = 1; step <= 10; ++step)
    {
        PushPointer(SDL_MOUSEMOTION, lifted + (spot - lifted) * (static_cast<float>(step) / 10.0f), true);
        Frames(2);
    }
    PushPointer(SDL_MOUSEBUTTONUP, spot);
    Frames(4);
    ASSERT_EQ(local->m_pTowerManager->GetTowers().size(), towersBefore + 1) << "no tower stands on the map";
    CBaseTower* placed = local->m_pTowerManager->GetTowers().back();

    match->SetProcessMultiplier(6.0f);
    // Until the tower pops one, or the wave has left the map past it.
    RunUntil([&] { return Match() != match || placed->GetPopCount() > 0 || local->m_pQuibManager->GetQuibs().empty(); },
             6000);
    EXPECT_GT(placed->GetPopCount(), 0) << "the placed tower popped none of the sandbox's wave";
    match->SetProcessMultiplier(1.0f);
    Screenshot("sandbox_road_popped");
}
