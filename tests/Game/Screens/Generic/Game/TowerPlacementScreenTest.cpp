// Putting a new tower on the map: the steps (spot test, dead zones, fine movement, manual aims,
// forced levels, purchase from inventories, money and energy) and the placement screen driven by
// a scripted pointer inside a real match: what it pays, what it adds, what it tells the opponent
// and the analytics, and every way it ends.
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/TowerMovedEvent.h"
#include "Game/Events/TowerPlacementDone.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacement.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// The pointer of a test: touch slot 0 as the mouse.
class CScriptedPointer
{
public:
    explicit CScriptedPointer(CInput& input) : m_Input(input) {}
    void Press(const CVec2& p) { m_Input.SetFirstTouch(0, p.x, p.y, &m_Handle, POINTER_MOUSE, 1.0f); }
    void Move(const CVec2& p) { m_Input.SetContinuedTouch(0, p.x, p.y, &m_Handle, POINTER_MOUSE, 1.0f); }
    void Release(const CVec2& p) { m_Input.SetReleasedTouch(0, p.x, p.y, &m_Handle, POINTER_MOUSE); }

private:
    CInput& m_Input;
    int m_Handle = 0;
};

// Public, as the cases of the cancel table reach into it.
class TowerPlacementScreenTest : public ::testing::Test
{
public:
    TowerPlacementScreenTest() : pointer(input)
    {
        world.bag.m_pInput = &input;
        world.Open(CGameScreenWorld::OfflinePacket());
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Gameplay);
    }

    CGameProfile& Profile() { return *world.Profile(0); }
    CMap& Map() { return *world.bag.m_pMap; }

    // The placement screen of the type, loaded on the in-game screen as the selection does.
    CTowerPlacementScreen* OpenPlacement(const std::string& type, const CVec2& at, bool followMouse = false)
    {
        STowerPlacementData data;
        data.towerName = type;
        data.pointerPosition = at;
        data.followMouse = followMouse;
        auto* screen = dynamic_cast<CTowerPlacementScreen*>(
            GetScreenForParadigm("TowerPlacementScreen", UIParadigm_Tablet, &world.bag));
        EXPECT_NE(screen, nullptr);
        world.screen->Load(screen, &data, -2.0f, {});
        return screen;
    }

    // A spot of the map where the type may stand (or may not), found by walking a grid.
    CVec2 FindSpot(const std::string& type, bool allowed)
    {
        std::unique_ptr<CBaseTower> probe(world.towers.Construct(type + ".tower"));
        EXPECT_NE(probe, nullptr);
        if (probe == nullptr)
            return {};
        const RectStruct bounds = Map().GetBounds();
        for (float y = bounds.minY + 20.0f; y < bounds.maxY - 20.0f; y += 7.0f)
        {
            for (float x = bounds.minX + 20.0f; x < bounds.maxX - 20.0f; x += 7.0f)
            {
                probe->SetXY(CVec2(x, y));
                if (Map().CanPlaceTower(probe.get()) == allowed)
                    return CVec2(x, y);
            }
        }
        ADD_FAILURE() << "no " << (allowed ? "allowed" : "forbidden") << " spot for " << type;
        return {};
    }

    // One frame of the screen's input pass.
    void Frame(CTowerPlacementScreen* screen)
    {
        SGameTime time;
        time.fDeltaTime = 1.0f / 60.0f;
        screen->Input(time);
        input.EndOfFrame();
    }

    // The closed screen's hiding pass, then the clean-up that removes and deletes it.
    void CleanUp(CTowerPlacementScreen* screen)
    {
        SGameTime time;
        screen->_Process(time);
        world.screen->_Cleanup();
    }

    // Press at the tower, drag to the point and let go there.
    void Drag(CTowerPlacementScreen* screen, const CVec2& from, const CVec2& to)
    {
        pointer.Press(from);
        Frame(screen);
        pointer.Move(to);
        Frame(screen);
        pointer.Release(to);
        Frame(screen);
    }

    // The input outlives the world, whose screens' buttons listen to it.
    CInput input;
    CGameScreenWorld world;
    CProfileAnalytics analytics;
    CScriptedPointer pointer;
};

bool PlacementListHas(const std::vector<CBaseTower*>& towers, const CBaseTower* tower)
{
    return std::find(towers.begin(), towers.end(), tower) != towers.end();
}
} // namespace

// --- The steps ---

TEST(TowerPlacementStepsTest, APointOnADeadZoneEdgeIsOutsideAndOneUnitInwardsInside)
{
    const std::vector<RectStruct> zones = {{.minX = 10.0f, .maxX = 50.0f, .minY = 20.0f, .maxY = 60.0f}};
    struct SCase
    {
        CVec2 point;
        bool inside;
    };
    const SCase cases[] = {
        {{10.0f, 40.0f}, false}, {{11.0f, 40.0f}, true},  {{50.0f, 40.0f}, false}, {{49.0f, 40.0f}, true},
        {{30.0f, 20.0f}, false}, {{30.0f, 21.0f}, true},  {{30.0f, 60.0f}, false}, {{30.0f, 59.0f}, true},
        {{5.0f, 40.0f}, false},  {{30.0f, 70.0f}, false},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(tower_placement::is_in_dead_zone(row.point, zones), row.inside) << row.point.x << "," << row.point.y;
    EXPECT_FALSE(tower_placement::is_in_dead_zone(CVec2(30.0f, 40.0f), {}));
}

TEST(TowerPlacementStepsTest, AManualTowerAimsBesideWhereItIsPut)
{
    struct SCase
    {
        uint32_t mode;
        CVec2 aim;
    };
    const SCase cases[] = {
        {tower_placement::kTargetManualActive, {100.0f, 199.0f}},
        {tower_placement::kTargetManualPassive, {101.0f, 200.0f}},
        {1, {7.0f, 7.0f}}, // "First" keeps its aim
    };
    for (const SCase& row : cases)
    {
        CBaseTower tower;
        tower.m_TargetMode = row.mode;
        tower.SetManualTargetPosition(CVec2(7.0f, 7.0f), true);
        tower_placement::set_tower_position(tower, CVec2(100.0f, 200.0f));
        EXPECT_EQ(tower.GetXY(), CVec2(100.0f, 200.0f)) << row.mode;
        EXPECT_EQ(tower.m_ManualTargetPosition, row.aim) << row.mode;
    }
}

TEST(TowerPlacementStepsTest, TheTowerPlacedReportKeepsItsNinePairsInOrder)
{
    tower_placement::STowerPlacedReport report;
    report.startTime = "1700000000";
    report.type = (1ULL << 40) | 6; // a power's high bit: only the low 32 bits are reported
    report.free = false;
    report.cost = 280;
    report.round = 3;
    report.moneyBefore = 650.9;
    report.moneyAfter = 370.2;
    report.playerInventory = 2;
    report.matchInventory = 1;

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"start_game_timestamp", "1700000000"},
        {"towerID", "6"},
        {"free", "0"},
        {"cost", "280"},
        {"round", "3"},
        {"moneyBefore", "650"},
        {"moneyAfter", "370"},
        {"playerProfileInventoryCount", "2"},
        {"gameProfileInventoryCount", "1"},
    };
    EXPECT_EQ(tower_placement::tower_placed_pairs(report), expected);

    report.type = tower_placement::kFirstPowerType;
    EXPECT_EQ(tower_placement::tower_placed_pairs(report)[1].second, "0");
}

// --- The steps on a side ---

TEST_F(TowerPlacementScreenTest, FineMovementMovesAQuarterOfThePointersTravel)
{
    std::unique_ptr<CBaseTower> tower(world.towers.Construct("TackTower.tower"));
    ASSERT_NE(tower, nullptr);
    tower_placement::set_tower_position(*tower, CVec2(200.0f, 200.0f));
    CEventRecorder<CTowerMovedEvent> moved(&world.events);
    CVec2 last(0.0f, 0.0f);

    pointer.Press(CVec2(50.0f, 50.0f));
    tower_placement::move_tower(input, world.events, Map(), {}, *tower, eControlScheme_Drag, true, last);
    EXPECT_EQ(tower->GetXY(), CVec2(200.0f, 200.0f)) << "the press only marks where the travel starts";
    input.EndOfFrame();
    pointer.Move(CVec2(90.0f, 50.0f));
    tower_placement::move_tower(input, world.events, Map(), {}, *tower, eControlScheme_Drag, true, last);

    EXPECT_EQ(tower->GetXY(), CVec2(210.0f, 200.0f));
    EXPECT_EQ(last, CVec2(90.0f, 50.0f));
    ASSERT_EQ(moved.seen.size(), 2u);
    EXPECT_FALSE(moved.seen[1].m_bMovePaths);

    // Without fine movement the tower is at the pointer.
    tower_placement::move_tower(input, world.events, Map(), {}, *tower, eControlScheme_Drag, false, last);
    EXPECT_EQ(tower->GetXY(), CVec2(90.0f, 50.0f));
}

TEST_F(TowerPlacementScreenTest, ARangeColourShowsADeadZoneAsForbidden)
{
    const CVec2 spot = FindSpot("TackTower", true);
    std::unique_ptr<CBaseTower> tower(world.towers.Construct("TackTower.tower"));
    ASSERT_NE(tower, nullptr);
    tower_placement::set_tower_position(*tower, spot);

    EXPECT_TRUE(tower_placement::can_place(*tower, Map(), {}).allowed);
    const std::vector<RectStruct> zone = {
        {.minX = spot.x - 5.0f, .maxX = spot.x + 5.0f, .minY = spot.y - 5.0f, .maxY = spot.y + 5.0f}};
    EXPECT_FALSE(tower_placement::can_place(*tower, Map(), zone).allowed);

    tower_placement::update_tower_can_place(*tower, false);
    EXPECT_EQ(tower->m_RangeIndicatorColour, CRGBA(255, 0, 0, 64));
    tower_placement::update_tower_can_place(*tower, true);
    EXPECT_EQ(tower->m_RangeIndicatorColour, CRGBA(0, 0, 0, 64));
}

TEST_F(TowerPlacementScreenTest, AForcedLevelOutOfReachIsLoggedOnceAndTheReachedLevelKept)
{
    STowerInfo* info = world.towers.GetInfo("TestTower.tower");
    ASSERT_NE(info, nullptr);
    const int tiers = static_cast<int>(info->upgradeNames[0].size());
    const int levels[2] = {tiers + 1, 0};
    CCaptureLog log;

    CBaseTower* tower =
        tower_placement::make_tower(*info, world.towers, world.towerManager, CVec2(100.0f, 100.0f), levels);

    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->m_UpgradeLevels[0], static_cast<uint32_t>(tiers));
    EXPECT_EQ(tower->m_UpgradeLevels[1], 0u);
    const std::string message = "Invalid force upgrade level (" + std::to_string(tiers + 1) + "-0) for tower specified";
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [&](const std::string& line) { return line.find(message) != std::string::npos; }),
              1);
    EXPECT_TRUE(PlacementListHas(world.towerManager.GetTowersBeingPlaced(), tower));
    EXPECT_TRUE(tower->m_bSelected);
    tower_placement::cancel_placement(world.towerManager, world.aircraft, &world.events, tower);
    EXPECT_TRUE(world.towerManager.GetTowersBeingPlaced().empty());
}

TEST_F(TowerPlacementScreenTest, PurchasesTakeTheMatchInventoryFirstThenThePlayersThenMoney)
{
    struct SCase
    {
        const char* name;
        uint32_t matchInventory;
        uint32_t playerInventory;
        double money;
        tower_placement::eBuyResult result;
        uint32_t matchLeft;
        uint32_t playerLeft;
        bool charged;
    };
    const SCase cases[] = {
        {"both inventories", 1, 1, 1000.0, tower_placement::eBuyResult::Free, 0, 1, false},
        {"the player's inventory", 0, 1, 1000.0, tower_placement::eBuyResult::Free, 0, 0, false},
        {"money", 0, 0, 1000.0, tower_placement::eBuyResult::Paid, 0, 0, true},
        {"too little money", 0, 0, 10.0, tower_placement::eBuyResult::Refused, 0, 0, false},
    };
    for (const SCase& row : cases)
    {
        std::unique_ptr<CBaseTower> tower(world.towers.Construct("TackTower.tower"));
        ASSERT_NE(tower, nullptr);
        Profile().m_InventoryTowers.clear();
        world.profile.TowerInventory.clear();
        if (row.matchInventory > 0)
            Profile().AddInventoryTower(tower->m_TowerType, row.matchInventory);
        for (uint32_t i = 0; i < row.playerInventory; ++i)
            world.profile.AddInventoryTower(tower->m_TowerType);
        Profile().SetMoney(row.money);
        const unsigned int price =
            world.bag.m_pGameRules->CalculateTowerBuyPrice(tower.get(), 280, Profile().m_CurrentRound);

        const tower_placement::SBuyOutcome outcome =
            tower_placement::buy_tower(world.bag, *world.screen, *tower, 280, false);

        EXPECT_EQ(outcome.result, row.result) << row.name;
        EXPECT_EQ(outcome.cost, price) << row.name;
        EXPECT_EQ(Profile().GetInventoryTowerCount(tower->m_TowerType), row.matchLeft) << row.name;
        EXPECT_EQ(world.profile.GetInventoryTowerCount(tower->m_TowerType), row.playerLeft) << row.name;
        EXPECT_DOUBLE_EQ(Profile().GetMoney(), row.charged ? row.money - price : row.money) << row.name;
        EXPECT_EQ(tower->m_TotalSpend, row.charged ? price : 0u) << row.name;
    }
}

TEST_F(TowerPlacementScreenTest, ATowerBoughtForNothingCostsNothingAndIsNotFree)
{
    std::unique_ptr<CBaseTower> tower(world.towers.Construct("TackTower.tower"));
    ASSERT_NE(tower, nullptr);
    const double money = Profile().GetMoney();

    const tower_placement::SBuyOutcome outcome = tower_placement::buy_tower(world.bag, *world.screen, *tower, 0, false);

    EXPECT_EQ(outcome.result, tower_placement::eBuyResult::Paid);
    EXPECT_EQ(outcome.cost, 0u);
    EXPECT_EQ(tower->m_TotalSpend, 0u);
    EXPECT_DOUBLE_EQ(Profile().GetMoney(), money);
}

TEST_F(TowerPlacementScreenTest, ASandboxGivesEveryTowerFreeAndKeepsItsCost)
{
    world.bag.m_pGameRules->GetInfo().SandboxGame = 1;
    Profile().SetMoney(0.0);
    std::unique_ptr<CBaseTower> tower(world.towers.Construct("TackTower.tower"));
    ASSERT_NE(tower, nullptr);

    const tower_placement::SBuyOutcome outcome =
        tower_placement::buy_tower(world.bag, *world.screen, *tower, 280, false);

    EXPECT_EQ(outcome.result, tower_placement::eBuyResult::Free);
    EXPECT_EQ(tower->m_TotalSpend, outcome.cost);
    EXPECT_GT(outcome.cost, 0u);
    EXPECT_DOUBLE_EQ(Profile().GetMoney(), 0.0);
    // Another may always follow, money or not (Shift asks for it).
    input.KeyPressed(SPECIAL_KEY_SHIFT);
    EXPECT_TRUE(tower_placement::can_place_another_tower(world.bag, input, *tower, outcome.cost, false));
}

TEST_F(TowerPlacementScreenTest, EnergyPaysOnlyWhenThereIsEnoughAndNamesTheTowerInTheSpend)
{
    std::unique_ptr<CBaseTower> tower(world.towers.Construct("TrackPower_SpikeStorm.tower"));
    ASSERT_NE(tower, nullptr);
    CEventRecorder<CEnergyUpdated> energy(&world.events);
    world.profile.m_uEnergy = 3;

    // More than the player has: refused, nothing spent.
    EXPECT_EQ(tower_placement::buy_tower(world.bag, *world.screen, *tower, 5, true).result,
              tower_placement::eBuyResult::Refused);
    EXPECT_EQ(world.profile.m_uEnergy, 3u);
    EXPECT_TRUE(energy.seen.empty());

    // Enough: spent with the tower's name, and the cost is never changed by the round rule.
    const tower_placement::SBuyOutcome outcome = tower_placement::buy_tower(world.bag, *world.screen, *tower, 2, true);
    EXPECT_EQ(outcome.result, tower_placement::eBuyResult::Paid);
    EXPECT_EQ(outcome.cost, 2u);
    EXPECT_EQ(world.profile.m_uEnergy, 1u);
    ASSERT_EQ(energy.seen.size(), 1u);
    EXPECT_EQ(energy.seen[0].m_uTotal, 1u);
    const auto spends = analytics.Named("CurrencySpend");
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0].pairs.at("Description"), "TrackPower_SpikeStorm Tower");
}

TEST_F(TowerPlacementScreenTest, ADodaRerozoIsNeverFollowedByAnother)
{
    std::unique_ptr<CBaseTower> tower(world.towers.Construct("TackTower.tower"));
    ASSERT_NE(tower, nullptr);
    input.KeyPressed(SPECIAL_KEY_SHIFT);
    EXPECT_TRUE(tower_placement::can_place_another_tower(world.bag, input, *tower, 1, false));
    tower->m_TowerType = tower_placement::kDodaRerozo;
    EXPECT_FALSE(tower_placement::can_place_another_tower(world.bag, input, *tower, 1, false));
}

// --- The screen ---

TEST_F(TowerPlacementScreenTest, AScriptedDragPlacesAndPaysForTheTower)
{
    const CVec2 spot = FindSpot("TackTower", true);
    CEventRecorder<CTowerPlacementDone> done(&world.events);
    const double money = Profile().GetMoney();
    CTowerPlacementScreen* screen = OpenPlacement("TackTower", CVec2(spot.x - 40.0f, spot.y));
    ASSERT_NE(screen, nullptr);
    CBaseTower* tower = screen->GetTower();
    ASSERT_NE(tower, nullptr);
    const unsigned int price =
        world.bag.m_pGameRules->CalculateTowerBuyPrice(tower, screen->GetBaseCost(), Profile().m_CurrentRound);
    ASSERT_LE(price, money);
    const size_t built = world.CountSent(eNET_OpponentBuiltATower);

    Drag(screen, CVec2(spot.x - 40.0f, spot.y), spot);

    EXPECT_EQ(tower->GetXY(), spot);
    EXPECT_TRUE(PlacementListHas(world.towerManager.GetTowers(), tower));
    EXPECT_TRUE(world.towerManager.GetTowersBeingPlaced().empty());
    EXPECT_DOUBLE_EQ(Profile().GetMoney(), money - price);
    EXPECT_EQ(tower->m_TotalSpend, price);
    EXPECT_EQ(tower->m_RangeIndicatorColour, CRGBA(0, 0, 0, 64));
    EXPECT_EQ(world.CountSent(eNET_OpponentBuiltATower), built + 1);
    ASSERT_EQ(done.seen.size(), 1u);
    EXPECT_EQ(done.seen[0].m_pTower, tower);
    EXPECT_TRUE(done.seen[0].m_bPlaced);
    EXPECT_FALSE(done.seen[0].m_bKeepPlacing);
    EXPECT_TRUE(screen->IsClosed());

    const auto placed = analytics.Named("towerPlaced");
    ASSERT_EQ(placed.size(), 1u);
    const std::map<std::string, std::string>& pairs = placed[0].pairs;
    EXPECT_EQ(pairs.size(), 9u);
    EXPECT_EQ(pairs.at("towerID"), std::to_string(static_cast<int32_t>(tower->m_TowerType)));
    EXPECT_EQ(pairs.at("free"), "0");
    EXPECT_EQ(pairs.at("cost"), std::to_string(price));
    EXPECT_EQ(pairs.at("moneyBefore"), std::to_string(static_cast<long long>(money)));
    EXPECT_EQ(pairs.at("moneyAfter"), std::to_string(static_cast<long long>(money - price)));
}

TEST_F(TowerPlacementScreenTest, ADropTheSideCannotPayForIsRefusedAndTheTowerStaysCarried)
{
    const CVec2 spot = FindSpot("TackTower", true);
    Profile().SetMoney(5.0);
    CTowerPlacementScreen* screen = OpenPlacement("TackTower", spot);
    ASSERT_NE(screen, nullptr);
    CBaseTower* tower = screen->GetTower();
    const size_t built = world.CountSent(eNET_OpponentBuiltATower);

    Drag(screen, spot, spot);

    EXPECT_FALSE(screen->IsClosed());
    EXPECT_EQ(screen->GetTower(), tower);
    EXPECT_FALSE(PlacementListHas(world.towerManager.GetTowers(), tower));
    EXPECT_DOUBLE_EQ(Profile().GetMoney(), 5.0);
    EXPECT_EQ(tower->m_RangeIndicatorColour, CRGBA(255, 0, 0, 64));
    EXPECT_TRUE(screen->IsFineMovement());
    EXPECT_EQ(world.CountSent(eNET_OpponentBuiltATower), built);
    EXPECT_TRUE(analytics.Named("towerPlaced").empty());
}

TEST_F(TowerPlacementScreenTest, AForbiddenDragDropKeepsTheTowerAndMovesItFinely)
{
    const CVec2 forbidden = FindSpot("TackTower", false);
    CTowerPlacementScreen* screen = OpenPlacement("TackTower", forbidden);
    ASSERT_NE(screen, nullptr);
    CBaseTower* tower = screen->GetTower();

    Drag(screen, forbidden, forbidden);
    ASSERT_FALSE(screen->IsClosed());
    ASSERT_TRUE(screen->IsFineMovement());

    // The next drag from a press 100 points away moves the tower a quarter of the travel.
    const CVec2 press(forbidden.x + 100.0f, forbidden.y);
    pointer.Press(press);
    Frame(screen);
    pointer.Move(CVec2(press.x + 40.0f, press.y));
    Frame(screen);
    EXPECT_EQ(tower->GetXY(), CVec2(forbidden.x + 10.0f, forbidden.y));
    EXPECT_TRUE(screen->IsFineMovement());
    pointer.Release(CVec2(press.x + 40.0f, press.y));
    Frame(screen);
}

TEST_F(TowerPlacementScreenTest, DroppingOnePointInsideTheMapEdgePlacesAndOnTheEdgeCancels)
{
    const RectStruct bounds = Map().GetBounds();
    struct SCase
    {
        const char* name;
        float inset; // from the right edge, where the tower's centre is dropped
        bool placed;
    };
    // The bounds test grows the point by 1.0: at one unit from the edge it touches it.
    const SCase cases[] = {
        {"one point inside", 2.0f, true},
        {"on the edge", 1.0f, false},
    };
    for (const SCase& row : cases)
    {
        CInput freshInput;
        CGameScreenWorld fresh;
        CScriptedPointer freshPointer(freshInput);
        fresh.bag.m_pInput = &freshInput;
        fresh.Open(CGameScreenWorld::OfflinePacket());
        CEventRecorder<CTowerPlacementDone> done(&fresh.events);
        const CVec2 drop(bounds.maxX - row.inset, bounds.minY + 50.0f);
        STowerPlacementData data;
        data.towerName = "TackTower";
        data.pointerPosition = drop;
        data.trashSide = 1; // the trash can on the other side
        auto* screen = dynamic_cast<CTowerPlacementScreen*>(
            GetScreenForParadigm("TowerPlacementScreen", UIParadigm_Tablet, &fresh.bag));
        fresh.screen->Load(screen, &data, -2.0f, {});
        ASSERT_NE(screen->GetTower(), nullptr) << row.name;
        // This test is about the bounds: the tower may stand anywhere inside them.
        screen->GetTower()->m_bCanBePlacedAnywhere = true;

        SGameTime time;
        freshPointer.Press(drop);
        screen->Input(time);
        freshInput.EndOfFrame();
        freshPointer.Release(drop);
        screen->Input(time);

        ASSERT_EQ(done.seen.size(), 1u) << row.name;
        EXPECT_EQ(done.seen[0].m_bPlaced, row.placed) << row.name;
        EXPECT_EQ(fresh.CountSent(eNET_OpponentSoldATower), row.placed ? 0u : 1u) << row.name;
        EXPECT_TRUE(screen->IsClosed()) << row.name;
    }
}

TEST_F(TowerPlacementScreenTest, EveryCancelSendsTheRemovalAndAnUnplacedDone)
{
    struct SCase
    {
        const char* name;
        void (*cancel)(TowerPlacementScreenTest&, CTowerPlacementScreen*);
    };
    const SCase cases[] = {
        {"Escape with the pointer elsewhere",
         [](TowerPlacementScreenTest& t, CTowerPlacementScreen* screen)
         {
             t.pointer.Move(CVec2(5.0f, 5.0f));
             t.input.KeyPressed(SPECIAL_KEY_ESCAPE);
             t.Frame(screen);
         }},
        {"the trash button",
         [](TowerPlacementScreenTest&, CTowerPlacementScreen* screen)
         {
             SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
             screen->ButtonPressed(screen->GetTrashButton(), cb);
         }},
        {"a drop on the trash can",
         [](TowerPlacementScreenTest& t, CTowerPlacementScreen* screen)
         {
             const CVec2 trash = screen->GetTrashButton()->GetXY();
             t.Drag(screen, screen->GetTower()->GetXY(), CVec2(trash.x - 2.0f, trash.y));
         }},
        {"a drop off the map",
         [](TowerPlacementScreenTest& t, CTowerPlacementScreen* screen)
         {
             const RectStruct bounds = t.Map().GetBounds();
             t.Drag(screen, screen->GetTower()->GetXY(), CVec2(bounds.maxX + 10.0f, bounds.minY + 50.0f));
         }},
        {"the application goes inactive",
         [](TowerPlacementScreenTest&, CTowerPlacementScreen* screen) { screen->ApplicationWillResignActive(); }},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        const CVec2 spot = FindSpot("TackTower", true);
        CEventRecorder<CTowerPlacementDone> done(&world.events);
        const size_t removals = world.CountSent(eNET_OpponentSoldATower);
        const double money = Profile().GetMoney();
        CTowerPlacementScreen* screen = OpenPlacement("TackTower", spot);
        ASSERT_NE(screen, nullptr);
        const CBaseTower* tower = screen->GetTower();

        row.cancel(*this, screen);
        input.EndOfFrame();

        ASSERT_EQ(done.seen.size(), 1u);
        EXPECT_EQ(done.seen[0].m_pTower, tower);
        EXPECT_FALSE(done.seen[0].m_bPlaced);
        EXPECT_FALSE(done.seen[0].m_bKeepPlacing);
        EXPECT_EQ(world.CountSent(eNET_OpponentSoldATower), removals + 1);
        // The tower never joined the side, so it has no id the opponent could know.
        EXPECT_EQ(world.Sent<SOpponentSoldATower>().back().towerId, 0u);
        EXPECT_TRUE(screen->IsClosed());
        EXPECT_EQ(screen->GetTower(), nullptr);
        EXPECT_TRUE(world.towerManager.GetTowersBeingPlaced().empty());
        EXPECT_DOUBLE_EQ(Profile().GetMoney(), money);
        CleanUp(screen);
        EXPECT_EQ(world.screen->GetScreenRecursive("TowerPlacementScreen"), nullptr);
    }
}

TEST_F(TowerPlacementScreenTest, AWonMatchCancelsAndGivesTheHudItsTowerSelectionBack)
{
    // The match's own HUD, or one of the test's where the match has none.
    auto* hud = dynamic_cast<CGameHudScreen*>(world.screen->GetScreenRecursive("GameHudScreen"));
    if (hud == nullptr)
    {
        hud = new CGameHudScreen("GameHudScreen", &world.bag);
        world.screen->Load(hud, nullptr, 0.0f, {});
    }
    const int before = hud->GetBlockTowerSelectionCount();
    CTowerPlacementScreen* screen = OpenPlacement("TackTower", FindSpot("TackTower", true));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(hud->GetBlockTowerSelectionCount(), before + 1);

    CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 1, CWonGameEvent::OpponentLost));
    EXPECT_TRUE(screen->IsClosed());
    CleanUp(screen);

    EXPECT_EQ(world.screen->GetScreenRecursive("TowerPlacementScreen"), nullptr);
    EXPECT_EQ(hud->GetBlockTowerSelectionCount(), before);
}

TEST_F(TowerPlacementScreenTest, ShiftKeepsTheScreenOpenWithANewTowerOfTheType)
{
    const CVec2 spot = FindSpot("TackTower", true);
    CEventRecorder<CTowerPlacementDone> done(&world.events);
    CTowerPlacementScreen* screen = OpenPlacement("TackTower", spot);
    ASSERT_NE(screen, nullptr);
    CBaseTower* first = screen->GetTower();
    input.KeyPressed(SPECIAL_KEY_SHIFT);

    Drag(screen, spot, spot);

    ASSERT_EQ(done.seen.size(), 1u);
    EXPECT_EQ(done.seen[0].m_pTower, first);
    EXPECT_TRUE(done.seen[0].m_bPlaced);
    EXPECT_TRUE(done.seen[0].m_bKeepPlacing);
    EXPECT_FALSE(screen->IsClosed());
    CBaseTower* next = screen->GetTower();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_EQ(next->m_TowerType, first->m_TowerType);
    EXPECT_EQ(next->GetXY(), first->GetXY());
    EXPECT_EQ(screen->GetControlScheme(), eControlScheme_PointAndClick);
    EXPECT_TRUE(PlacementListHas(world.towerManager.GetTowersBeingPlaced(), next));
    screen->CancelPlacement();
}

TEST_F(TowerPlacementScreenTest, APowerDropReportsAPlacementAndChangesNoMoney)
{
    const CVec2 spot = FindSpot("TackTower", true);
    CEventRecorder<CTowerPlacementDone> done(&world.events);
    const double money = Profile().GetMoney();
    const uint64_t energy = world.profile.m_uEnergy;
    CTowerPlacementScreen* screen = OpenPlacement("TrackPower_SpikeStorm", spot);
    ASSERT_NE(screen, nullptr);
    CBaseTower* tower = screen->GetTower();
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(tower_placement::IsPowerType(tower->m_TowerType));

    Drag(screen, spot, spot);

    ASSERT_EQ(done.seen.size(), 1u);
    EXPECT_EQ(done.seen[0].m_pTower, tower);
    EXPECT_TRUE(done.seen[0].m_bPlaced);
    EXPECT_FALSE(PlacementListHas(world.towerManager.GetTowers(), tower)) << "a power's host never joins the side";
    EXPECT_DOUBLE_EQ(Profile().GetMoney(), money);
    EXPECT_EQ(world.profile.m_uEnergy, energy);
    const auto placed = analytics.Named("towerPlaced");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pairs.at("towerID"), "0");
    EXPECT_EQ(placed[0].pairs.at("cost"), "1");
    EXPECT_EQ(placed[0].pairs.at("free"), "0");
}

TEST_F(TowerPlacementScreenTest, APowerOpenedWhilePowersAreLockedIsCancelledAtOnceButATowerIsNot)
{
    const CVec2 spot = FindSpot("TackTower", true);
    Profile().m_UIFeatureLocks[GameUIFeature_Powers] = 1;

    CEventRecorder<CTowerPlacementDone> done(&world.events);
    CTowerPlacementScreen* power = OpenPlacement("TrackPower_SpikeStorm", spot);
    ASSERT_NE(power, nullptr);
    ASSERT_EQ(done.seen.size(), 1u);
    EXPECT_FALSE(done.seen[0].m_bPlaced);
    EXPECT_TRUE(power->IsClosed());
    EXPECT_EQ(power->GetTower(), nullptr);
    EXPECT_TRUE(world.towerManager.GetTowersBeingPlaced().empty());
    CleanUp(power);

    // The lock is on powers only.
    CTowerPlacementScreen* tower = OpenPlacement("TackTower", spot);
    ASSERT_NE(tower, nullptr);
    EXPECT_FALSE(tower->IsClosed());
    EXPECT_NE(tower->GetTower(), nullptr);
    EXPECT_EQ(done.seen.size(), 1u);
    tower->CancelPlacement();
    CleanUp(tower);
}

// A type with no tower to make is refused as the screen opens: it reports nothing placed and
// closes at once, without waiting for a key, so nothing beneath it is left without input.
TEST_F(TowerPlacementScreenTest, AScreenWithoutADefinitionIsRefusedAndClosesAtOnce)
{
    CEventRecorder<CTowerPlacementDone> done(&world.events);
    CCaptureLog log;
    CTowerPlacementScreen* screen = OpenPlacement("NoSuchTower", CVec2(100.0f, 100.0f));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetTower(), nullptr);
    EXPECT_TRUE(log.HasLineContaining("NoSuchTower"));

    ASSERT_EQ(done.seen.size(), 1u);
    EXPECT_EQ(done.seen[0].m_pTower, nullptr);
    EXPECT_FALSE(done.seen[0].m_bPlaced);
    EXPECT_TRUE(screen->IsClosed());
    EXPECT_EQ(screen->GetRefusal(), "This tower can't be placed");

    // A later Escape finds nothing more to end.
    input.KeyPressed(SPECIAL_KEY_ESCAPE);
    Frame(screen);
    EXPECT_EQ(done.seen.size(), 1u);
}

// --- The warning over the opponent's half ---

TEST(TowerPlacementWarningTest, ThePhaseFollowsTheTowerWithinHalfASecondAndTheAlphaDoublesIt)
{
    struct SCase
    {
        float phase;
        float delta;
        bool over;
        float phaseAfter;
        float alphaAfter;
    };
    const SCase cases[] = {
        {0.0f, 0.1f, true, 0.1f, 0.1f},   // grows over the opponent's half
        {0.45f, 0.1f, true, 0.5f, 0.5f},  // and stops at half a second, full warning
        {0.3f, 0.1f, false, 0.2f, 0.2f},  // shrinks back over the own half
        {0.05f, 0.1f, false, 0.0f, 0.0f}, // never below nothing
        {0.25f, 0.0f, true, 0.25f, 0.25f},
    };
    for (const SCase& c : cases)
    {
        const float phase = CTowerPlacementScreen::AdvanceWarningPhase(c.phase, c.delta, c.over);
        EXPECT_NEAR(phase, c.phaseAfter, 1e-6f) << c.phase << " + " << c.delta << (c.over ? " over" : " away");
        EXPECT_NEAR(CTowerPlacementScreen::WarningAlpha(phase), c.alphaAfter, 1e-6f) << phase;
    }
}

TEST_F(TowerPlacementScreenTest, CarryingATowerOverTheOpponentsHalfReddensOnlyThatHalfAndClosingClearsIt)
{
    const int local = world.screen->GetLocalSideIndex();
    CColouredQuad* own = world.screen->GetSideQuad(local);
    CColouredQuad* opponent = world.screen->GetSideQuad(1 - local);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(opponent, nullptr);
    EXPECT_EQ(opponent->GetCornerColour(0), CRGBA(255, 0, 0, 0)) << "red and clear before anything is placed";

    const CVec2 spot = FindSpot("TackTower", true);
    CTowerPlacementScreen* screen = OpenPlacement("TackTower", spot);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWarningOverlay(), opponent);

    // Half a second over the opponent's half: the full warning.
    const CVec2 across = opponent->GetXY();
    pointer.Press(spot);
    Frame(screen);
    for (int frame = 0; frame < 40; ++frame)
    {
        pointer.Move(across);
        Frame(screen);
    }
    EXPECT_EQ(opponent->GetCornerAlpha(4), 127);
    EXPECT_EQ(own->GetCornerAlpha(4), 0);

    // Back over the own half it fades again.
    for (int frame = 0; frame < 6; ++frame)
    {
        pointer.Move(spot);
        Frame(screen);
    }
    EXPECT_LT(opponent->GetCornerAlpha(4), 127);
    EXPECT_GT(opponent->GetCornerAlpha(4), 0);

    // The placement's end leaves no red behind.
    screen->CancelPlacement();
    CleanUp(screen);
    EXPECT_EQ(opponent->GetCornerAlpha(4), 0);
}

// Whether the pointer still carries the tower, by what the frame saw of touch slot 0 and the
// scheme: a release ends the carrying, also when its press began in the same frame (a quick
// click, which would otherwise look like a fresh press and never drop the tower).
TEST(TowerPlacementPointer, AReleaseEndsTheCarryingUnderBothSchemesEvenInThePressesOwnFrame)
{
    enum class eFrame
    {
        Hovering,
        Pressed,
        Held,
        Released,
        PressedAndReleased
    };
    struct SCase
    {
        eFrame frame;
        eControlScheme scheme;
        bool moving;
    };
    const SCase cases[] = {
        {eFrame::Hovering, eControlScheme_PointAndClick, true},
        {eFrame::Hovering, eControlScheme_Drag, false},
        {eFrame::Pressed, eControlScheme_PointAndClick, true},
        {eFrame::Pressed, eControlScheme_Drag, true},
        {eFrame::Held, eControlScheme_PointAndClick, true},
        {eFrame::Held, eControlScheme_Drag, true},
        {eFrame::Released, eControlScheme_PointAndClick, false},
        {eFrame::Released, eControlScheme_Drag, false},
        {eFrame::PressedAndReleased, eControlScheme_PointAndClick, false},
        {eFrame::PressedAndReleased, eControlScheme_Drag, false},
    };
    for (const SCase& c : cases)
    {
        CInput input;
        int handle = 0;
        input.SetContinuedTouch(0, 10.0f, 10.0f, &handle, POINTER_MOUSE, 1.0f);
        input.EndOfFrame();
        switch (c.frame)
        {
        case eFrame::Hovering:
            input.SetContinuedTouch(0, 12.0f, 10.0f, &handle, POINTER_MOUSE, 1.0f);
            break;
        case eFrame::Pressed:
            input.SetFirstTouch(0, 10.0f, 10.0f, &handle, POINTER_MOUSE, 1.0f);
            break;
        case eFrame::Held:
            input.SetFirstTouch(0, 10.0f, 10.0f, &handle, POINTER_MOUSE, 1.0f);
            input.EndOfFrame();
            break;
        case eFrame::Released:
            input.SetFirstTouch(0, 10.0f, 10.0f, &handle, POINTER_MOUSE, 1.0f);
            input.EndOfFrame();
            input.SetReleasedTouch(0, 10.0f, 10.0f, &handle, POINTER_MOUSE);
            break;
        case eFrame::PressedAndReleased:
            input.SetFirstTouch(0, 10.0f, 10.0f, &handle, POINTER_MOUSE, 1.0f);
            input.SetReleasedTouch(0, 10.0f, 10.0f, &handle, POINTER_MOUSE);
            break;
        }
        EXPECT_EQ(tower_placement::is_input_moving_tower(input, c.scheme), c.moving)
            << "frame " << static_cast<int>(c.frame) << ", scheme " << static_cast<int>(c.scheme);
    }
}
