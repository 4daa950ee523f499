// The program itself in its window: in the offline match the main menu opens, the player drags a
// tower from the tower panel the HUD opened onto the map with the mouse; the tower stands where it
// was dropped and pops the quibs of the rounds. The
// pointer goes through SDL's event queue, as a real mouse does. Setting KESH5_MATCH_SCREENSHOTS to
// a folder saves the frame there as a PNG file, to look at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
// A plain offline match: the starter loadout on both sides and nothing of the tutorial's (its
// opponent, its private match), so nothing but the player's own clicks moves the placement.
SGameScreenPacket PlainMatchPacket()
{
    SGameScreenPacket packet;
    packet.gameDifficulty = GD_Medium;
    packet.gameModeNames = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
    packet.mapName = "park";
    packet.playerIndex = 0;
    packet.networked = false;
    for (SPlayerPacket& player : packet.players)
    {
        player.towers = {"RodoDiridi", "TackTower", "BombTower"};
        player.powers = {"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost"};
    }
    return packet;
}

class TowerPanelWindowTest : public CMatchWindowFixture
{
protected:
    void Frames(int count)
    {
        RunUntil([] { return false; }, count);
    }

    // A spot of the local map where the type may stand, within reach of a path.
    static CVec2 SpotNearAPath(CGameSystemPointers& side, const std::string& type)
    {
        std::unique_ptr<CBaseTower> probe(side.m_pTowerFactory->Construct(type + ".tower"));
        if (probe == nullptr || side.m_pMap == nullptr || side.m_pPathManager == nullptr)
            return {};
        const RectStruct bounds = side.m_pMap->GetBounds();
        for (float y = bounds.minY + 30.0f; y < bounds.maxY - 30.0f; y += 5.0f)
        {
            for (float x = bounds.minX + 30.0f; x < bounds.maxX - 30.0f; x += 5.0f)
            {
                probe->SetXY(CVec2(x, y));
                CPath* path = nullptr;
                float along = 0.0f;
                if (side.m_pMap->CanPlaceTower(probe.get()) &&
                    side.m_pPathManager->FindNearestPath(CVec2(x, y), path, along, 30.0f, true))
                    return CVec2(x, y);
            }
        }
        return {};
    }
};
} // namespace

TEST_F(TowerPanelWindowTest, ATowerDraggedFromThePanelOntoTheMapStandsThereAndPopsQuibs)
{
    CCaptureLog log;
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";

    // The match behind the transition screen, as the main menu opens it.
    CGameSystemPointers* bag = Game()->GetGamePointers();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* transition = GetScreenForParadigm("TransitionScreen", paradigm, bag);
    ASSERT_NE(transition, nullptr);
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(TutorialPacket());
    Screens()->Load(transition, &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->HasStarted(); }, 3000))
        << "the match never started";
    // The match starts while the loading screen still plays its closing over it, a frame or two
    // either side of the press below: a press it swallows starts no drag.
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput(); }, 900)) << "the loading screen never went";
    CGameScreen* match = Match();

    // The panel the tablet HUD opened beside the map.
    auto* panel = Screens()->GetScreenRecursive<CTowerSelectionScreen>("TowerSelectionScreen");
    ASSERT_NE(panel, nullptr);
    Frames(10);

    // The tack tower's button, where it stands on the screen.
    CTowerSelectionButtons* tack = nullptr;
    for (CBaseScrollerItem* item : panel->GetTowerScroller()->GetItems())
    {
        auto* button = dynamic_cast<CTowerSelectionButtons*>(item);
        if (button != nullptr && button->m_TowerName == "TackTower")
            tack = button;
    }
    ASSERT_NE(tack, nullptr);
    CGameSystemPointers* local = match->GetSidePointers(match->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    // Enough money for the tower, whatever the match starts with.
    local->m_pGameProfile->SetMoney(5000.0);
    Frames(2);
    EXPECT_EQ(tack->m_Availability, 0);
    const CVec2 from = tack->GetXYConcat();
    const CVec2 to = SpotNearAPath(*local, "TackTower");
    ASSERT_NE(to, CVec2()) << "no free spot near a path";
    const size_t before = local->m_pTowerManager->GetTowers().size();

    // Press on the button, pull it up off the row, carry it to the spot and let go.
    PushPointer(SDL_MOUSEMOTION, from, true);
    Frames(2);
    PushPointer(SDL_MOUSEBUTTONDOWN, from);
    Frames(2);
    for (int step = 1; step <= 4; ++step)
    {
        PushPointer(SDL_MOUSEMOTION, CVec2(from.x, from.y - 8.0f * static_cast<float>(step)), true);
        Frames(2);
    }
    ASSERT_TRUE(panel->IsPlacementInProgress()) << "the drag off the row started no placement";
    const CVec2 lifted(from.x, from.y - 32.0f);
    for (int step = 1; step <= 10; ++step)
    {
        const float t = static_cast<float>(step) / 10.0f;
        PushPointer(SDL_MOUSEMOTION, lifted + (to - lifted) * t, true);
        Frames(2);
    }
    PushPointer(SDL_MOUSEBUTTONUP, to);
    Frames(4);

    // The tower stands where it was dropped.
    const CBaseTower* placed = nullptr;
    for (const CBaseTower* tower : local->m_pTowerManager->GetTowers())
    {
        if (tower->m_TowerType == (1ULL << 2))
            placed = tower;
    }
    ASSERT_EQ(local->m_pTowerManager->GetTowers().size(), before + 1);
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->GetX(), to.x, 1.0f);
    EXPECT_NEAR(placed->GetY(), to.y, 1.0f);

    // The rounds bring quibs along the path, and the tower pops them.
    match->SetProcessMultiplier(6.0f);
    ASSERT_TRUE(RunUntil([&] { return Match() == match && placed->GetPopCount() > 0; }, 9000))
        << "the tower popped nothing";
    match->SetProcessMultiplier(1.0f);

    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "panel_tower_drag");
    std::printf("tower at (%.0f, %.0f) popped %u\n", placed->GetX(), placed->GetY(), placed->GetPopCount());
}

// A click on a tower's tile (press and release on it, however the frames split them: none, one or
// a few frames between) picks the tower up: it follows the pointer over the map until a click
// there puts it down.
class TowerTileClickWindowTest : public TowerPanelWindowTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(TowerTileClickWindowTest, StartsAPlacementThatFollowsThePointerUntilAClickOnTheMap)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(PlainMatchPacket());
    Screens()->Load(GetScreenForParadigm("TransitionScreen", paradigm, bag), &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->HasStarted(); }, 3000))
        << "the match never started";
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput(); }, 900)) << "the loading screen never went";
    auto* panel = Screens()->GetScreenRecursive<CTowerSelectionScreen>("TowerSelectionScreen");
    ASSERT_NE(panel, nullptr);
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    local->m_pGameProfile->SetMoney(50000.0);
    Frames(10);
    CTowerSelectionButtons* tack = nullptr;
    for (CBaseScrollerItem* item : panel->GetTowerScroller()->GetItems())
    {
        auto* button = dynamic_cast<CTowerSelectionButtons*>(item);
        if (button != nullptr && button->m_TowerName == "TackTower")
            tack = button;
    }
    ASSERT_NE(tack, nullptr);
    const CVec2 tile = tack->GetXYConcat();

    const int held = GetParam();
    {
        const CVec2 spot = SpotNearAPath(*local, "TackTower");
        ASSERT_NE(spot, CVec2());
        const size_t before = local->m_pTowerManager->GetTowers().size();
        PushPointer(SDL_MOUSEMOTION, tile);
        Frames(2);
        PushPointer(SDL_MOUSEBUTTONDOWN, tile);
        Frames(held);
        PushPointer(SDL_MOUSEBUTTONUP, tile);
        Frames(4);
        auto* placement = dynamic_cast<CTowerPlacementScreen*>(Match()->GetScreenRecursive("TowerPlacementScreen"));
        ASSERT_NE(placement, nullptr) << "the click picked up no tower";
        ASSERT_EQ(placement->GetState(), SCREEN_RUNNING) << "the placement ended at once";
        ASSERT_NE(placement->GetTower(), nullptr);

        // The tower follows the hovering pointer onto the map.
        for (int step = 1; step <= 8; ++step)
        {
            PushPointer(SDL_MOUSEMOTION, tile + (spot - tile) * (static_cast<float>(step) / 8.0f));
            Frames(2);
        }
        ASSERT_EQ(Match()->GetScreenRecursive("TowerPlacementScreen"), placement) << "the placement ended on the way";
        // The hover is told again until the tower is over the spot, as a pointer moves on.
        RunUntil(
            [&]
            {
                const CVec2 at = placement->GetTower()->GetXY();
                if (std::abs(at.x - spot.x) <= 1.0f && std::abs(at.y - spot.y) <= 1.0f)
                    return true;
                PushPointer(SDL_MOUSEMOTION, spot);
                return false;
            },
            30);
        EXPECT_NEAR(placement->GetTower()->GetX(), spot.x, 1.0f);
        EXPECT_NEAR(placement->GetTower()->GetY(), spot.y, 1.0f);
        EXPECT_EQ(local->m_pTowerManager->GetTowers().size(), before) << "placed before the click on the map";

        // A click on the map puts it down.
        PushPointer(SDL_MOUSEBUTTONDOWN, spot);
        Frames(1);
        PushPointer(SDL_MOUSEBUTTONUP, spot);
        Frames(4);
        ASSERT_EQ(local->m_pTowerManager->GetTowers().size(), before + 1) << "the click on the map placed nothing";
        EXPECT_NEAR(local->m_pTowerManager->GetTowers().back()->GetX(), spot.x, 1.0f);
        // The tower menu the drop opened makes way for the next click on the panel.
        if (CBaseScreen* menu = Screens()->GetScreenRecursive("TowerUpgradeMenu"))
            menu->GetParent()->Unload(menu);
        Frames(6);
    }
}

INSTANTIATE_TEST_SUITE_P(FramesBetweenPressAndRelease, TowerTileClickWindowTest, ::testing::Values(0, 1, 3));
