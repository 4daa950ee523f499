// The sandbox's own panel in the real program's window: a tower dragged off its list onto the map
// stands there for nothing, and a button of the quib grid spawns its
// quib on the player's own paths; every tower at its tiers and every quib kind find their pictures.
// Setting KESH5_MATCH_SCREENSHOTS keeps the frames.
#include "tests/platform/Linux/MatchWindowFixture.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "Game/Factories/QuibSetFactory.h"
#include "Game/Objects/Quibs/Quib.h"

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Generic/Game/SandboxHud.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Game/TowerUpgradeScreen.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"
#include "tests/Support/LockedCaptureLog.h"
#include "tests/platform/Linux/MissingArt.h"

using namespace match_window;

namespace
{
class SandboxPanelWindowTest : public CMatchWindowFixture
{
protected:
    void ClickSandboxAt(const CVec2& at)
    {
        PushPointer(SDL_MOUSEMOTION, at);
        RunUntil([] { return false; }, 2);
        PushPointer(SDL_MOUSEBUTTONDOWN, at);
        RunUntil([] { return false; }, 2);
        PushPointer(SDL_MOUSEBUTTONUP, at);
        RunUntil([] { return false; }, 3);
    }
    std::vector<unsigned char> SandboxFrame(const std::string& name)
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        EXPECT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, name);
        return frame;
    }
    // A sandbox match from the menu, the sandbox player on the second side (the panel covers the
    // first), once the loading screen in front of it is gone: null, with a failure, when it never
    // opens.
    CSandboxHud* OpenSandbox()
    {
        EXPECT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished loading";
        SGameScreenPacket packet = TutorialPacket();
        packet.gameModeNames.back() = "Modes/Sandbox.mode";
        packet.playerIndex = 1;
        CGameSystemPointers* bag = Game()->GetGamePointers();
        const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
        STransitionScreenData data;
        data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
        data.m_pNextScreenData = new SGameScreenPacket(packet);
        Screens()->Load(GetScreenForParadigm("TransitionScreen", paradigm, bag), &data, -20.0f, {});
        if (!RunUntil([this] { return MatchTakesInput(); }, 6000))
        {
            ADD_FAILURE() << "the match never opened, or its loading screen never went";
            return nullptr;
        }
        auto* sandbox = Match()->GetScreenRecursive<CSandboxHud>("SandboxHud");
        if (sandbox == nullptr || sandbox->GetTowerList() == nullptr)
        {
            ADD_FAILURE() << "the sandbox has no panel or no tower list";
            return nullptr;
        }
        RunForGameSeconds(0.5, 300);
        return sandbox;
    }
    // A spot of the side's map where the type may stand, within reach of a path: the first from
    // the top, or from the bottom, where the paths' first stretch runs.
    static CVec2 FreeSpot(CGameSystemPointers& side, const std::string& type, bool fromBottom = false)
    {
        std::unique_ptr<CBaseTower> probe(side.m_pTowerFactory->Construct(type + ".tower"));
        if (probe == nullptr || side.m_pMap == nullptr || side.m_pPathManager == nullptr)
            return {};
        const RectStruct bounds = side.m_pMap->GetBounds();
        for (float row = bounds.minY + 40.0f; row < bounds.maxY - 40.0f; row += 5.0f)
        {
            const float y = fromBottom ? bounds.maxY + bounds.minY - row : row;
            for (float x = bounds.minX + 40.0f; x < bounds.maxX - 40.0f; x += 5.0f)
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

TEST_F(SandboxPanelWindowTest, AListedTowerIsPlacedForNothingAndAGridButtonSpawnsItsQuib)
{
    CSandboxHud* sandbox = OpenSandbox();
    ASSERT_NE(sandbox, nullptr);
    const std::vector<unsigned char> panel = SandboxFrame("sandbox_panel");
    // The insets are drawn from the pop-up sheet, which the match alone does not load: without it
    // the ability inset showed a streak of another sheet instead of its recess.
    ASSERT_NE(sandbox->GetAbilityInset(), nullptr);
    const SDrawnBox inset = DrawnBox(*sandbox->GetAbilityInset());
    EXPECT_GT(ShareNear(panel, inset.left + 20.0f, inset.right - 20.0f, inset.top + 8.0f, inset.bottom - 8.0f,
                        {{0x5a, 0x4a, 0x30}}),
              0.8)
        << "the ability inset is not drawn as its recess";

    // A click on the tack tower picks it up; a click on a free spot puts it there for nothing.
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    CUIListItem* tack = sandbox->GetTowerList()->GetItem(1);
    ASSERT_NE(tack, nullptr);
    const CVec2 spot = FreeSpot(*local, "TackTower");
    ASSERT_NE(spot, CVec2()) << "no free spot on the player's map";
    const size_t towersBefore = local->m_pTowerManager->GetTowers().size();
    // Press on the tile, pull it sideways off the list, carry it to the spot and let go.
    const CVec2 from = tack->GetXYConcat();
    PushPointer(SDL_MOUSEMOTION, from);
    RunUntil([] { return false; }, 2);
    PushPointer(SDL_MOUSEBUTTONDOWN, from);
    RunUntil([] { return false; }, 2);
    for (int step = 1; step <= 4; ++step)
    {
        PushPointer(SDL_MOUSEMOTION, CVec2(from.x + 8.0f * static_cast<float>(step), from.y), true);
        RunUntil([] { return false; }, 2);
    }
    ASSERT_NE(Match()->GetScreenRecursive("TowerPlacementScreen"), nullptr) << "the drag picked up no tower";
    EXPECT_TRUE(sandbox->IsPlacing());
    const CVec2 lifted(from.x + 32.0f, from.y);
    for (int step = 1; step <= 10; ++step)
    {
        PushPointer(SDL_MOUSEMOTION, lifted + (spot - lifted) * (static_cast<float>(step) / 10.0f), true);
        RunUntil([] { return false; }, 2);
    }
    // The money is read at the drop, and only a fall counts: the sandbox's income comes on game
    // time, and on a busy machine the frames of the drag carry some.
    const double money = local->m_pGameProfile->GetMoney();
    PushPointer(SDL_MOUSEBUTTONUP, spot);
    RunUntil([] { return false; }, 4);
    ASSERT_EQ(local->m_pTowerManager->GetTowers().size(), towersBefore + 1) << "no tower stands on the map";
    const CBaseTower* placed = local->m_pTowerManager->GetTowers().back();
    EXPECT_NEAR(placed->GetX(), spot.x, 1.0f);
    EXPECT_NEAR(placed->GetY(), spot.y, 1.0f);
    EXPECT_GE(local->m_pGameProfile->GetMoney(), money) << "a sandbox tower is free";

    // The quib view, and its Red button.
    ASSERT_NE(sandbox->GetQuibsButton(), nullptr);
    const CVec2 quibsButton = sandbox->GetQuibsButton()->GetXYConcat();
    const float halfW = sandbox->GetQuibsButton()->GetW() * 0.5f;
    const float halfH = sandbox->GetQuibsButton()->GetH() * 0.5f;
    // The button hangs from its top right corner.
    ClickSandboxAt(CVec2(quibsButton.x - halfW, quibsButton.y + halfH));
    ASSERT_TRUE(sandbox->IsQuibView()) << "the quibs button did not open the grid";
    const size_t quibsBefore = local->m_pQuibManager->GetQuibs().size();
    ClickSandboxAt(sandbox->GetQuibButtons().front()->GetXYConcat());
    EXPECT_GE(local->m_pQuibManager->GetQuibs().size(), quibsBefore + 1) << "the Red button spawned nothing";
    RunForGameSeconds(0.17, 100);
    const std::vector<unsigned char> grid = SandboxFrame("sandbox_quib_grid");

    // The round field's caption stands clear of the HUD's top bar.
    auto* hud = Screens()->GetScreenRecursive<CGameHudScreen_Tablet>("GameHudScreen");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->GetTopBar(), nullptr);
    ASSERT_NE(sandbox->GetRoundCaption(), nullptr);
    const SDrawnBox bar = DrawnBox(*hud->GetTopBar());
    const SDrawnBox caption = DrawnBox(*sandbox->GetRoundCaption());
    EXPECT_TRUE(caption.right <= bar.left || bar.right <= caption.left || caption.bottom <= bar.top ||
                bar.bottom <= caption.top)
        << "\"Set Round:\" (" << caption.left << ".." << caption.right << ") runs under the top bar (" << bar.left
        << ".." << bar.right << ")";

    // The sandbox's own bar: "SANDBOX MODE" from the outer end and the energy count beside the
    // middle, one clear of the other.
    CTextObject* sandboxName = hud->GetNameText(1);
    ASSERT_NE(sandboxName, nullptr);
    ASSERT_NE(sandboxName->GetParent(), nullptr);
    // The count is the player's energy, a text beside the name under the HUD's root.
    const CPlayerProfileV1* profile = Game()->GetGamePointers()->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    const std::string energyShown = std::to_string(profile->m_uEnergy);
    CTextObject* energy = nullptr;
    for (const CBasePositionableObject& child : sandboxName->GetParent()->GetChildren())
    {
        if (auto* text = dynamic_cast<CTextObject*>(const_cast<CBasePositionableObject*>(&child));
            text != nullptr && text->m_bVisible && text->GetText() == energyShown)
            energy = text;
    }
    ASSERT_NE(energy, nullptr) << "the sandbox shows no energy count";
    EXPECT_EQ(sandboxName->GetText(), "SANDBOX MODE");
    const SDrawnBox nameBox = DrawnBox(*sandboxName);
    const SDrawnBox count = DrawnBox(*energy);
    EXPECT_GT(nameBox.right - nameBox.left, 20.0f) << "\"SANDBOX MODE\" was shrunk away";
    EXPECT_TRUE(count.right <= nameBox.left || nameBox.right <= count.left || count.bottom <= nameBox.top ||
                nameBox.bottom <= count.top)
        << "the energy count (" << count.left << ".." << count.right << ") lies on \"SANDBOX MODE\" (" << nameBox.left
        << ".." << nameBox.right << ")";

    // The previews are drawn from the quibs' own sheet: the middle of the Red and Blue boxes shows
    // the quib's colour, not another sheet's pixels.
    const std::vector<std::pair<size_t, SMatchRGB>> previews = {{0, {0xe5, 0x39, 0x35}}, {1, {0x1e, 0x88, 0xe5}}};
    for (const auto& [index, colour] : previews)
    {
        ASSERT_LT(index, sandbox->GetQuibButtons().size());
        const CVec2 middle = sandbox->GetQuibButtons()[index]->GetXYConcat();
        EXPECT_GT(ShareNear(grid, middle.x - 4.0f, middle.x + 4.0f, middle.y - 4.0f, middle.y + 4.0f, {colour}), 0.9)
            << "preview " << index << " does not show its quib";
    }

    // Every preview fills the same share of its box, the light quibs and the heavy ones alike.
    for (CQuibButton* button : sandbox->GetQuibButtons())
    {
        CQuib* quib = button->GetQuib();
        ASSERT_NE(quib, nullptr);
        quib->CalculateBounds(false);
        const CVec2 low = quib->GetLocalMinXY();
        const CVec2 high = quib->GetLocalMaxXY();
        const float extent = std::max(high.x - low.x, high.y - low.y) * quib->GetScale().x;
        const float box = std::min(button->GetW(), button->GetH());
        EXPECT_GT(extent, 0.7f * box) << "quib type " << button->GetSet()->QuibType << " is tiny";
        EXPECT_LE(extent, box) << "quib type " << button->GetSet()->QuibType << " spills over its box";
    }
}

// A quick click on a tile of the list (its press and release in one frame, as a fast hand or a
// scripted pointer makes it) picks the tower up; it follows the pointer until a click on the map.
TEST_F(SandboxPanelWindowTest, AQuickClickOnAListedTowerPicksItUpUntilAClickOnTheMap)
{
    CSandboxHud* sandbox = OpenSandbox();
    ASSERT_NE(sandbox, nullptr);
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    CUIListItem* tack = sandbox->GetTowerList()->GetItem(1);
    ASSERT_NE(tack, nullptr);
    const CVec2 tile = tack->GetXYConcat();
    const CVec2 spot = FreeSpot(*local, "TackTower");
    ASSERT_NE(spot, CVec2());
    const size_t before = local->m_pTowerManager->GetTowers().size();

    PushPointer(SDL_MOUSEMOTION, tile);
    RunUntil([] { return false; }, 2);
    PushPointer(SDL_MOUSEBUTTONDOWN, tile);
    PushPointer(SDL_MOUSEBUTTONUP, tile);
    RunUntil([] { return false; }, 4);
    auto* placement = dynamic_cast<CTowerPlacementScreen*>(Match()->GetScreenRecursive("TowerPlacementScreen"));
    ASSERT_NE(placement, nullptr) << "the click picked up no tower";
    ASSERT_EQ(placement->GetState(), SCREEN_RUNNING) << "the placement ended at once";
    for (int step = 1; step <= 8; ++step)
    {
        PushPointer(SDL_MOUSEMOTION, tile + (spot - tile) * (static_cast<float>(step) / 8.0f));
        RunUntil([] { return false; }, 2);
    }
    ASSERT_EQ(Match()->GetScreenRecursive("TowerPlacementScreen"), placement) << "the placement ended on the way";
    EXPECT_EQ(local->m_pTowerManager->GetTowers().size(), before) << "placed before the click on the map";
    PushPointer(SDL_MOUSEBUTTONDOWN, spot);
    PushPointer(SDL_MOUSEBUTTONUP, spot);
    RunUntil([] { return false; }, 4);
    ASSERT_EQ(local->m_pTowerManager->GetTowers().size(), before + 1) << "the click on the map placed nothing";
    CBaseTower* placed = local->m_pTowerManager->GetTowers().back();
    EXPECT_NEAR(placed->GetX(), spot.x, 1.0f);
    EXPECT_NEAR(placed->GetY(), spot.y, 1.0f);

    // The mouse's drop selects the new tower and opens its menu over the HUD.
    EXPECT_TRUE(placed->m_bSelected) << "the placed tower is not selected";
    CTowerUpgradeScreen* menu = nullptr;
    EXPECT_TRUE(RunUntil(
        [&]
        {
            menu = Screens()->GetScreenRecursive<CTowerUpgradeScreen>("TowerUpgradeScreen");
            return menu != nullptr && menu->GetState() == SCREEN_RUNNING;
        },
        600))
        << "no tower menu opened on the placed tower";
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetTower(), placed);
    ASSERT_NE(menu->GetParent(), nullptr);
    EXPECT_EQ(menu->GetParent()->GetName(), "GameHudScreen");
    RunForGameSeconds(0.5, 300);
    SandboxFrame("sandbox_placed_tower_menu");
}

// Every tower type stands on the sandbox player's half at tiers of both paths, and every quib kind
// of the grid comes down the paths, plain and then camo and regrowing: none asks for a picture the
// pack lacks, and no missing-art check square is drawn.
TEST_F(SandboxPanelWindowTest, EveryTowerAtItsTiersAndEveryQuibKindFindTheirPictures)
{
    CSandboxHud* sandbox = OpenSandbox();
    ASSERT_NE(sandbox, nullptr);
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    CLockedCaptureLog log;

    // The grid's quibs, plain, then camo and regrowing.
    ASSERT_NE(sandbox->GetQuibsButton(), nullptr);
    const CVec2 quibsButton = sandbox->GetQuibsButton()->GetXYConcat();
    ClickSandboxAt(CVec2(quibsButton.x - sandbox->GetQuibsButton()->GetW() * 0.5f,
                         quibsButton.y + sandbox->GetQuibsButton()->GetH() * 0.5f));
    ASSERT_TRUE(sandbox->IsQuibView()) << "the quibs button did not open the grid";
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
        {
            ASSERT_NE(sandbox->GetCamoToggle(), nullptr);
            ASSERT_NE(sandbox->GetRegrowToggle(), nullptr);
            ClickSandboxAt(sandbox->GetCamoToggle()->GetXYConcat());
            ClickSandboxAt(sandbox->GetRegrowToggle()->GetXYConcat());
        }
        // A moment apart, so that they spread along the path.
        for (CQuibButton* button : sandbox->GetQuibButtons())
        {
            ClickSandboxAt(button->GetXYConcat());
            RunForGameSeconds(0.13, 80);
        }
    }
    EXPECT_FALSE(local->m_pQuibManager->GetQuibs().empty()) << "the grid spawned nothing";
    RunForGameSeconds(0.33, 200);
    const std::vector<unsigned char> path = SandboxFrame("sandbox_every_quib");

    // Tiers of both paths in turn, so each tower shows a different pair of marks.
    const std::pair<unsigned int, unsigned int> tiers[] = {{4, 2}, {2, 4}, {3, 1}, {1, 3}, {2, 2}, {1, 0}};
    const RectStruct bounds = local->m_pMap->GetBounds();
    std::vector<CVec2> taken;
    size_t placed = 0;
    for (unsigned int bit = CTowerFactory::kFirstPlaceableBit; bit <= CTowerFactory::kLastPlaceableBit; ++bit)
    {
        STowerInfo* info = local->m_pTowerFactory->GetTowerInfo(1ull << bit);
        if (info == nullptr)
            continue;
        CBaseTower* tower = local->m_pTowerFactory->Instantiate(info);
        ASSERT_NE(tower, nullptr);
        tower->SetGameSystemPointers(local);
        bool found = false;
        for (float y = bounds.minY + 16.0f; y < bounds.maxY - 16.0f && !found; y += 6.0f)
        {
            for (float x = bounds.minX + 16.0f; x < bounds.maxX - 16.0f && !found; x += 6.0f)
            {
                const CVec2 at(x, y);
                const bool clear = std::none_of(taken.begin(), taken.end(),
                                                [&](const CVec2& other) { return (other - at).Length() < 26.0f; });
                tower->SetXY(at);
                found = clear && local->m_pMap->CanPlaceTower(tower);
            }
        }
        if (!found)
        {
            delete tower;
            continue;
        }
        taken.push_back(tower->GetXY());
        local->m_pTowerManager->Add(tower);
        const auto& [first, second] = tiers[placed % std::size(tiers)];
        for (unsigned int tier = 0; tier < first; ++tier)
            local->m_pTowerManager->UpgradeTower(tower, 0, false, false, true);
        for (unsigned int tier = 0; tier < second; ++tier)
            local->m_pTowerManager->UpgradeTower(tower, 1, false, false, true);
        ++placed;
    }
    EXPECT_GT(placed, 10u) << "too few towers found room on the half";

    RunForGameSeconds(0.67, 400);
    const std::vector<unsigned char> frame = SandboxFrame("sandbox_every_tower_and_quib");

    EXPECT_EQ(MissingArt(log.Lines()), "") << "art the towers and quibs asked for and did not find";
    // A missing sheet's magenta squares; a missing cell's orange is the log's to tell, as the
    // match's flames and blasts come near that orange.
    for (const std::vector<unsigned char>* shot : {&path, &frame})
    {
        EXPECT_LT(ShareNear(*shot, 0.0f, 512.0f, 0.0f, 384.0f, {{255, 0, 255}}), 0.0002)
            << "check squares in the window";
    }
}

// Both agents of the list's second page, each pulled off its tile steeply downwards and carried to
// the map in one jump, as a hurried hand drags: each stands there, and the Red quibs the grid sends
// down the player's paths are popped by them.
TEST_F(SandboxPanelWindowTest, EachAgentDraggedSteeplyStandsAndPopsTheGridsQuibs)
{
    CSandboxHud* sandbox = OpenSandbox();
    ASSERT_NE(sandbox, nullptr);
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);

    // The second page of the list.
    ASSERT_NE(sandbox->GetTowersRight(), nullptr);
    const CColouredButton& right = *sandbox->GetTowersRight();
    ClickSandboxAt(right.GetXYConcat() + CVec2(right.GetW() * right.GetScale().x * 0.5f, 0.0f));

    std::vector<const CBaseTower*> agents;
    for (const int index : {22, 23})
    {
        auto* item = dynamic_cast<CSandboxTowerItem*>(sandbox->GetTowerList()->GetItem(index));
        ASSERT_NE(item, nullptr);
        const std::string name = item->GetTile()->m_TowerName;
        SCOPED_TRACE(name);
        ASSERT_TRUE(item->IsInListArea()) << "the page button did not show the agents";
        const CVec2 from = item->GetXYConcat();
        const CVec2 spot = FreeSpot(*local, name, true);
        ASSERT_NE(spot, CVec2()) << "no free spot on the player's map";
        const size_t before = local->m_pTowerManager->GetTowers().size();
        PushPointer(SDL_MOUSEMOTION, from);
        RunUntil([] { return false; }, 2);
        PushPointer(SDL_MOUSEBUTTONDOWN, from);
        RunUntil([] { return false; }, 2);
        // Off the tile steeply, 60 degrees below the list's axis, then straight to the spot.
        PushPointer(SDL_MOUSEMOTION, from + CVec2(8.0f, 14.0f), true);
        RunUntil([] { return false; }, 3);
        ASSERT_NE(Match()->GetScreenRecursive("TowerPlacementScreen"), nullptr) << "the drag picked up no agent";
        PushPointer(SDL_MOUSEMOTION, spot, true);
        RunUntil([] { return false; }, 3);
        PushPointer(SDL_MOUSEBUTTONUP, spot);
        RunUntil([] { return false; }, 4);
        ASSERT_EQ(local->m_pTowerManager->GetTowers().size(), before + 1) << "no agent stands on the map";
        const CBaseTower* placed = local->m_pTowerManager->GetTowers().back();
        EXPECT_TRUE(placed->m_bIsAgent);
        EXPECT_NEAR(placed->GetX(), spot.x, 1.0f);
        EXPECT_NEAR(placed->GetY(), spot.y, 1.0f);
        agents.push_back(placed);
        // The drop opened the agent's menu, which takes the pointer until it closes: the player's
        // click on the panel's margin, beside the menu and clear of any tower, closes it.
        ASSERT_NE(Screens()->GetScreenRecursive("TowerUpgradeScreen"), nullptr) << "the drop opened no menu";
        ClickSandboxAt(sandbox->GetTowerList()->GetXYConcat() + CVec2(-26.0f, 60.0f));
        EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("TowerUpgradeScreen") == nullptr; }, 300))
            << "the click beside the menu left it open";
        RunForGameSeconds(0.2, 120);
    }
    SandboxFrame("sandbox_agents_placed");

    // A wave of Red quibs from the grid, a moment apart.
    ASSERT_NE(sandbox->GetQuibsButton(), nullptr);
    const CVec2 quibsButton = sandbox->GetQuibsButton()->GetXYConcat();
    ClickSandboxAt(CVec2(quibsButton.x - sandbox->GetQuibsButton()->GetW() * 0.5f,
                         quibsButton.y + sandbox->GetQuibsButton()->GetH() * 0.5f));
    ASSERT_TRUE(sandbox->IsQuibView()) << "the quibs button did not open the grid";
    for (int sent = 0; sent < 12; ++sent)
    {
        ClickSandboxAt(sandbox->GetQuibButtons().front()->GetXYConcat());
        RunForGameSeconds(0.25, 150);
    }
    unsigned int pops = 0;
    const bool popped = RunUntil(
        [&]
        {
            pops = 0;
            for (const CBaseTower* agent : agents)
                pops += agent->GetPopCount();
            return pops > 0;
        },
        3000);
    SandboxFrame("sandbox_agents_firing");
    EXPECT_TRUE(popped) << "the agents popped none of the grid's quibs";
}

// A mortar dragged from the list onto the map brings its two abilities to the bar, each drawn
// with its icon and pressable while in view.
TEST_F(SandboxPanelWindowTest, APlacedMortarFillsTheAbilityBar)
{
    CSandboxHud* sandbox = OpenSandbox();
    ASSERT_NE(sandbox, nullptr);
    ASSERT_NE(sandbox->GetAbilityList(), nullptr);
    EXPECT_TRUE(sandbox->GetAbilityList()->GetItems().empty()) << "the bar starts with abilities";
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    CUIListItem* mortar = sandbox->GetTowerList()->GetItem(6);
    ASSERT_NE(mortar, nullptr);
    const CVec2 spot = FreeSpot(*local, "MortarTower");
    ASSERT_NE(spot, CVec2()) << "no free spot on the player's map";
    const size_t towersBefore = local->m_pTowerManager->GetTowers().size();
    ASSERT_NE(dynamic_cast<CSandboxTowerItem*>(mortar), nullptr);
    ASSERT_EQ(dynamic_cast<CSandboxTowerItem*>(mortar)->GetTile()->m_TowerName, "MortarTower");
    // Picked up to follow the mouse (the first test drags off the list), then put down by a click.
    PushPointer(SDL_MOUSEMOTION, mortar->GetXYConcat());
    RunUntil([] { return false; }, 2);
    sandbox->StartPlacement(dynamic_cast<CSandboxTowerItem*>(mortar)->GetTile(), true);
    ASSERT_TRUE(sandbox->IsPlacing()) << "no mortar was picked up";
    for (int step = 1; step <= 10; ++step)
    {
        PushPointer(SDL_MOUSEMOTION,
                    mortar->GetXYConcat() + (spot - mortar->GetXYConcat()) * (static_cast<float>(step) / 10.0f));
        RunUntil([] { return false; }, 2);
    }
    ClickSandboxAt(spot);
    ASSERT_EQ(local->m_pTowerManager->GetTowers().size(), towersBefore + 1) << "no mortar stands on the map";

    RunForGameSeconds(0.2, 120);
    const std::vector<CUIListItem*>& items = sandbox->GetAbilityList()->GetItems();
    ASSERT_EQ(items.size(), 2u) << "the mortar's abilities are not on the bar";
    for (CUIListItem* item : items)
    {
        auto* ability = dynamic_cast<CSandboxAbilityItem*>(item);
        ASSERT_NE(ability, nullptr);
        ASSERT_NE(ability->GetButton(), nullptr);
        EXPECT_FALSE(ability->GetButton()->IsDisabled()) << "an ability in view takes no presses";
    }
    SandboxFrame("sandbox_ability_bar");
}

// A tower tile, on either page of the list, is picked up by a press pulled sideways off it or by
// a quick click on it, again and again: each placement ends with the tower standing where the drop
// or the click on the map put it, and the next press on a tile starts a new one.
TEST_F(SandboxPanelWindowTest, EachPressOnATileAfterAPlacementPicksUpItsTower)
{
    CSandboxHud* sandbox = OpenSandbox();
    ASSERT_NE(sandbox, nullptr);
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    // The tack tower on the first page, the mortar on the second (the list fills its three rows
    // first, eight tiles a row, four a page).
    const struct
    {
        int index;
        const char* tower;
        bool drag;
        bool fromBottom; // where the free spot is sought, clear of the tower before
    } presses[] = {{1, "TackTower", true, false},
                   {1, "TackTower", false, true},
                   {6, "MortarTower", true, false},
                   {6, "MortarTower", false, true}};
    for (const auto& press : presses)
    {
        SCOPED_TRACE(std::string(press.tower) + (press.drag ? " dragged" : " clicked"));
        auto* item = dynamic_cast<CSandboxTowerItem*>(sandbox->GetTowerList()->GetItem(press.index));
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->GetTile()->m_TowerName, press.tower);
        // A tile past the first page is reached by the page button, as a player reaches it.
        if (!sandbox->GetTowerList()->ItemInListArea(press.index))
        {
            CColouredButton* right = sandbox->GetTowersRight();
            ASSERT_NE(right, nullptr);
            ClickSandboxAt(right->GetXYConcat() + CVec2(right->GetW() * right->GetScale().x * 0.5f, 0.0f));
            RunForGameSeconds(0.3, 120);
            ASSERT_TRUE(sandbox->GetTowerList()->ItemInListArea(press.index)) << "the page button did not page";
        }
        const CVec2 from = item->GetXYConcat();
        const CVec2 spot = FreeSpot(*local, press.tower, press.fromBottom);
        ASSERT_NE(spot, CVec2()) << "no free spot on the player's map";
        const size_t before = local->m_pTowerManager->GetTowers().size();
        PushPointer(SDL_MOUSEMOTION, from);
        RunUntil([] { return false; }, 2);
        PushPointer(SDL_MOUSEBUTTONDOWN, from);
        if (press.drag)
        {
            RunUntil([] { return false; }, 2);
            for (int step = 1; step <= 4; ++step)
            {
                PushPointer(SDL_MOUSEMOTION, CVec2(from.x + 8.0f * static_cast<float>(step), from.y), true);
                RunUntil([] { return false; }, 2);
            }
        }
        else
        {
            PushPointer(SDL_MOUSEBUTTONUP, from);
            RunUntil([] { return false; }, 4);
        }
        ASSERT_NE(Match()->GetScreenRecursive("TowerPlacementScreen"), nullptr) << "nothing was picked up";
        EXPECT_TRUE(sandbox->IsPlacing());
        const CVec2 lifted = press.drag ? CVec2(from.x + 32.0f, from.y) : from;
        for (int step = 1; step <= 10; ++step)
        {
            PushPointer(SDL_MOUSEMOTION, lifted + (spot - lifted) * (static_cast<float>(step) / 10.0f), press.drag);
            RunUntil([] { return false; }, 2);
        }
        if (!press.drag)
            PushPointer(SDL_MOUSEBUTTONDOWN, spot);
        PushPointer(SDL_MOUSEBUTTONUP, spot);
        RunUntil([] { return false; }, 4);
        ASSERT_EQ(local->m_pTowerManager->GetTowers().size(), before + 1) << "no tower stands on the map";
        const std::vector<CBaseTower*>& towers = local->m_pTowerManager->GetTowers();
        EXPECT_TRUE(std::any_of(towers.begin(), towers.end(),
                                [&](const CBaseTower* tower)
                                {
                                    return tower->m_TowerType == item->GetTile()->m_TowerType &&
                                           std::fabs(tower->GetX() - spot.x) <= 1.0f &&
                                           std::fabs(tower->GetY() - spot.y) <= 1.0f;
                                }))
            << "no " << press.tower << " stands on the spot";
        ASSERT_TRUE(RunUntil([this] { return Match()->GetScreenRecursive("TowerPlacementScreen") == nullptr; }, 120));
        // A mouse drop opens the tower's menu, which takes the pointer until it closes: the
        // player's click on the panel's margin, clear of the list, closes it before the next tile.
        if (Screens()->GetScreenRecursive("TowerUpgradeScreen") != nullptr)
        {
            ClickSandboxAt(sandbox->GetTowerList()->GetXYConcat() + CVec2(-26.0f, 60.0f));
            ASSERT_TRUE(
                RunUntil([this] { return Screens()->GetScreenRecursive("TowerUpgradeScreen") == nullptr; }, 300))
                << "the click beside the menu left it open";
        }
    }
    SandboxFrame("sandbox_picked_towers");
}
