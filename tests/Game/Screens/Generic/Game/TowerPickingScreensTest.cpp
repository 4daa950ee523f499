// The modal screens that pick on the map inside a real match: the tower target screen's reach and
// its endings, the aircraft path screen's edge, the manual target screen's clamp and reticule, the
// tower move screen's reach, release and cancels, and the firm press that fires an ability.
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Events/PickedTowerTargetEvent.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Screens/Generic/Game/AircraftPathScreen.h"
#include "Game/Screens/Generic/Game/ForceTouch.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/InGameTowerSelectionScreen.h"
#include "Game/Screens/Generic/Game/ManualTargetScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Game/TowerTargetScreen.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

namespace
{
class TowerPickingScreensTest : public ::testing::Test
{
protected:
    TowerPickingScreensTest()
    {
        Kesh5_ForceTouch::Reset();
        world.bag.m_pInput = &input;
        world.Open(CGameScreenWorld::OfflinePacket());
    }

    CGameSystemPointers* Side() const { return world.screen->GetSidePointers(0); }
    CGameHudScreen* Hud() const { return world.screen->GetScreenRecursive<CGameHudScreen>("GameHudScreen"); }
    RectStruct Bounds() const { return Side()->m_pMap->GetBounds(); }
    CVec2 Middle() const
    {
        const RectStruct b = Bounds();
        return CVec2((b.minX + b.maxX) * 0.5f, (b.minY + b.maxY) * 0.5f);
    }

    CBaseTower* Place(const std::string& type, const CVec2& at)
    {
        CBaseTower* tower = Side()->m_pTowerFactory->Construct(type + ".tower");
        EXPECT_NE(tower, nullptr) << type;
        if (tower == nullptr)
            return nullptr;
        tower->SetGameSystemPointers(Side());
        tower->SetXY(at);
        Side()->m_pTowerManager->Add(tower);
        return tower;
    }
    // A spot of the local map where a tack tower may stand, at least `away` from the point.
    CVec2 FreeSpot(const CVec2& from, float away) const
    {
        std::unique_ptr<CBaseTower> probe(Side()->m_pTowerFactory->Construct("TackTower.tower"));
        const RectStruct b = Bounds();
        for (float y = b.minY + 30.0f; probe != nullptr && y < b.maxY - 30.0f; y += 5.0f)
        {
            for (float x = b.minX + 30.0f; x < b.maxX - 30.0f; x += 5.0f)
            {
                probe->SetXY(CVec2(x, y));
                if ((CVec2(x, y) - from).LengthSquared() >= away * away && Side()->m_pMap->CanPlaceTower(probe.get()))
                    return CVec2(x, y);
            }
        }
        return from;
    }
    template <class T> T* OpenScreen(const std::string& name, IScreenData* data, CBaseScreen* parent = nullptr)
    {
        CQuibsBaseScreen* made = GetScreenForParadigm(name, UIParadigm_Tablet, Side());
        auto* screen = dynamic_cast<T*>(made);
        EXPECT_NE(screen, nullptr) << name;
        if (screen == nullptr)
        {
            delete made;
            return nullptr;
        }
        (parent != nullptr ? parent : static_cast<CBaseScreen*>(Hud()))->Load(screen, data, -5.0f, {});
        return screen;
    }
    static bool IsOpen(const CBaseScreen* screen)
    {
        return screen->GetState() != SCREEN_UNLOAD_REQUESTED && screen->GetState() != SCREEN_UNINITIALISED;
    }

    // A finger (not the mouse) pressed and released at a point, one frame each.
    void Press(const CVec2& at, float pressure = 1.0f)
    {
        input.SetFirstTouch(0, at.x, at.y, &handle, POINTER_NONE, pressure);
    }
    void Move(const CVec2& at, float pressure = 1.0f)
    {
        input.EndOfFrame();
        input.SetContinuedTouch(0, at.x, at.y, &handle, POINTER_NONE, pressure);
    }
    void Release(const CVec2& at)
    {
        input.EndOfFrame();
        input.SetReleasedTouch(0, at.x, at.y, &handle, POINTER_NONE);
    }
    static SGameTime Frame()
    {
        SGameTime time;
        time.fDeltaTime = 1.0f / 60.0f;
        return time;
    }

    // An ability weapon in a new slot of the tower, registered with the side.
    CWeapon* AddAbility(CBaseTower& tower, uint32_t type, bool accepts = true)
    {
        auto* weapon = new CWeapon(Side());
        weapon->SetUserTower(&tower, false);
        weapon->m_bManuallyFired = true;
        weapon->m_bRequiresTargetToFire = !accepts;
        weapon->m_State = CWeapon::eState_Idle;
        weapon->m_CooldownTime = 10.0f;
        weapon->m_Type = type;
        auto slot = std::make_unique<CWeaponSlot>(weapon);
        slot->m_bEnabled = true;
        tower.m_WeaponSlots.push_back(std::move(slot));
        CTowerAddedManualWeaponEvent added(&tower, weapon);
        bool handled = false;
        Side()->m_pManualWeaponManager->HandleEvent(&added, handled);
        return weapon;
    }

    CManualClock clock{100.0};
    CScopedClock scopedClock{clock};
    CInput input;
    CGameScreenWorld world;
    int handle = 0;
};
} // namespace

// --- The tower target screen ---

TEST_F(TowerPickingScreensTest, ATargetTapReachesStrictlyWithin65AndNeverAnAircraft)
{
    const CVec2 at = Middle();
    CBaseTower* tower = Place("TackTower", at);
    ASSERT_NE(tower, nullptr);
    STowerTargetScreenData data;
    data.secondFlag = true;
    data.sidePointers = Side();
    CEventRecorder<CPickedTowerTargetEvent> picked(Side()->m_pEventManager);

    struct SCase
    {
        const char* name;
        float distance;
        bool aircraft;
        bool expectTower;
    };
    const SCase cases[] = {
        {"64 points away", 64.0f, false, true},
        {"exactly 65 points away", 65.0f, false, false},
        {"an aircraft under the tap", 0.0f, true, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        tower->m_bIsAircraft = row.aircraft;
        auto* screen = OpenScreen<CTowerTargetScreen>("TowerTargetScreen", &data);
        ASSERT_NE(screen, nullptr);
        picked.seen.clear();
        Press(at + CVec2(row.distance, 0.0f));
        screen->Input(Frame());
        ASSERT_EQ(picked.seen.size(), 1u);
        EXPECT_EQ(picked.seen[0].m_pTower != nullptr, row.expectTower);
        EXPECT_FALSE(IsOpen(screen));
        Release(at);
        input.EndOfFrame();
    }
    tower->m_bIsAircraft = false;
}

TEST_F(TowerPickingScreensTest, TheEndOfTheMatchClosesTheTargetScreenWithoutAnAnswer)
{
    CEventRecorder<CPickedTowerTargetEvent> picked(Side()->m_pEventManager);
    CWonGameEvent won(0, 0, 0);
    CLostGameEvent lost(CLostGameEvent::Quit, "");
    CDisconnectGameEvent disconnect;
    for (int which = 0; which < 3; ++which)
    {
        SCOPED_TRACE(which);
        CWeapon weapon(Side());
        STowerTargetScreenData data;
        data.weapon = &weapon; // an overclock's pick
        data.prompt = "Select tower\nto overclock...";
        auto* screen = OpenScreen<CTowerTargetScreen>("TowerTargetScreen", &data);
        ASSERT_NE(screen, nullptr);
        bool handled = false;
        if (which == 0)
            screen->HandleEvent(&won, handled);
        else if (which == 1)
            screen->HandleEvent(&lost, handled);
        else
            screen->HandleEvent(&disconnect, handled);
        EXPECT_FALSE(IsOpen(screen));
        EXPECT_TRUE(picked.seen.empty());
    }
}

// --- The aircraft path screen ---

TEST_F(TowerPickingScreensTest, AReleaseFivePointsInsideTheEdgeFixesNoPatrolPoint)
{
    CBaseTower* tower = Place("TackTower", Middle());
    ASSERT_NE(tower, nullptr);
    CAircraft aircraft;
    aircraft.SetGameSystemPointers(Side());
    aircraft.SetUserTower(tower);
    SAircraftPathData data;
    data.aircraft = &aircraft;
    data.firstStep = 0;
    auto* screen = OpenScreen<CAircraftPathScreen>("AircraftPathScreen", &data, world.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetPointA(), CVec2(-100.0f, -100.0f));

    const RectStruct b = Bounds();
    screen->UpdatePoint(CVec2(b.minX + 5.0f, (b.minY + b.maxY) * 0.5f), true, Frame());
    EXPECT_EQ(screen->GetStep(), 0) << "5 points inside the edge counts as outside";
    EXPECT_EQ(screen->GetPointA(), CVec2(-100.0f, -100.0f));

    // A patrol inside the map goes to the aircraft and to the opponent around the tower.
    const CVec2 a = Middle() + CVec2(-30.0f, 0.0f);
    const CVec2 bPoint = Middle() + CVec2(30.0f, 20.0f);
    screen->UpdatePoint(a, true, Frame());
    EXPECT_EQ(screen->GetStep(), 1);
    screen->UpdatePoint(bPoint, true, Frame());
    EXPECT_EQ(aircraft.m_FlightMode, static_cast<uint32_t>(CAircraft::eFlightMode_Patrol));
    const auto sent = world.Sent<SOpponentPatrolPositionChanged>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].x1, a.x - tower->GetX());
    EXPECT_FLOAT_EQ(sent[0].y2, bPoint.y - tower->GetY());
    EXPECT_FALSE(IsOpen(screen));
    aircraft.SetUserTower(nullptr);
}

// --- The manual target screen ---

TEST_F(TowerPickingScreensTest, TheManualReticuleIsHeldOnTheMapAndPassiveTowersWithoutATierAimLarge)
{
    CBaseTower* tower = Place("TackTower", Middle());
    ASSERT_NE(tower, nullptr);
    tower->m_TargetMode = CManualTargetScreen::kModeManualPassive;
    EXPECT_STREQ(CManualTargetScreen::ReticuleFileFor(*tower), "mortar_large_reticule.json");
    tower->m_UpgradeLevels[0] = 1;
    EXPECT_STREQ(CManualTargetScreen::ReticuleFileFor(*tower), "mortar_small_reticule.json");

    SManualTargetData data;
    data.tower = tower;
    auto* screen = OpenScreen<CManualTargetScreen>("ManualTargetScreen", &data, world.screen);
    ASSERT_NE(screen, nullptr);
    const RectStruct b = Bounds();
    Press(CVec2(b.maxX + 100.0f, b.minY - 50.0f));
    screen->Input(Frame());
    EXPECT_EQ(screen->GetReticulePosition(), CVec2(b.maxX, b.minY));
    Release(CVec2(b.maxX + 100.0f, b.minY - 50.0f));
    screen->Input(Frame());
    EXPECT_EQ(tower->m_ManualTargetPosition, CVec2(b.maxX, b.minY));
    EXPECT_FALSE(IsOpen(screen));
}

// --- The tower move screen ---

TEST_F(TowerPickingScreensTest, TheMoveScreenPicksWithin65AndCancelsBeyondGivingTheAbilityBack)
{
    const CVec2 at = Middle();
    CBaseTower* tower = Place("TackTower", at);
    ASSERT_NE(tower, nullptr);
    struct SCase
    {
        float distance;
        bool picks;
    };
    for (const SCase& row : {SCase{64.0f, true}, SCase{65.0f, false}})
    {
        SCOPED_TRACE(row.distance);
        CWeapon weapon(Side());
        weapon.m_State = CWeapon::eState_Cooldown;
        weapon.m_CooldownTime = 30.0f;
        SInGameTowerSelectionData data;
        data.weapon = &weapon;
        data.flag = true;
        auto* screen = OpenScreen<CInGameTowerSelectionScreen>("InGameTowerSelectionScreen", &data);
        ASSERT_NE(screen, nullptr);
        screen->Process(Frame());
        Press(at + CVec2(0.0f, row.distance));
        screen->Input(Frame());
        EXPECT_EQ(screen->GetState() == CInGameTowerSelectionScreen::STATE_DRAGGING, row.picks);
        EXPECT_EQ(screen->IsClosed(), !row.picks);
        if (!row.picks)
        {
            EXPECT_FLOAT_EQ(weapon.m_Timer, 30.0f) << "a cancel leaves the ability ready";
        }
        screen->Close(true);
        Release(at);
        input.EndOfFrame();
    }
}

TEST_F(TowerPickingScreensTest, AValidReleaseSendsOneRedeployAndASoldTowerCancelsTheDrag)
{
    const CVec2 at = Middle();
    CBaseTower* owner = Place("TackTower", at + CVec2(-80.0f, 0.0f));
    CBaseTower* moved = Place("TackTower", at);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(moved, nullptr);
    CAircraft aircraft;
    aircraft.SetGameSystemPointers(Side());
    aircraft.SetUserTower(owner);
    aircraft.m_bIsAircraft = true;

    SInGameTowerSelectionData data;
    data.tower = &aircraft;
    auto* screen = OpenScreen<CInGameTowerSelectionScreen>("InGameTowerSelectionScreen", &data);
    ASSERT_NE(screen, nullptr);
    Press(at);
    screen->Input(Frame());
    ASSERT_EQ(screen->GetSelectedTower(), moved);
    // Drag to a spot the map allows, then let go there.
    const CVec2 spot = FreeSpot(at, 70.0f);
    ASSERT_NE(spot, at) << "no free spot on the map";
    Move(spot);
    screen->Input(Frame());
    ASSERT_TRUE(screen->IsSpotValid());
    Release(spot);
    screen->Input(Frame());
    const auto sent = world.Sent<SOpponentRedeploy>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].movedTowerId, moved->m_Id);
    EXPECT_FLOAT_EQ(sent[0].x, spot.x - owner->GetX());
    EXPECT_EQ(aircraft.m_FlightMode, static_cast<uint32_t>(CAircraft::eFlightMode_RedeployTower));
    input.EndOfFrame();

    // A second drag whose tower is sold meanwhile cancels.
    auto* again = OpenScreen<CInGameTowerSelectionScreen>("InGameTowerSelectionScreen", &data);
    ASSERT_NE(again, nullptr);
    Press(at);
    again->Input(Frame());
    ASSERT_EQ(again->GetSelectedTower(), moved);
    moved->m_bMarkedForRemoval = true;
    SGameTime step;
    Side()->m_pTowerManager->Process(step);
    EXPECT_TRUE(again->IsClosed());
    EXPECT_EQ(again->GetSelectedTower(), nullptr);
    aircraft.SetUserTower(nullptr);
}

TEST_F(TowerPickingScreensTest, AMoveOntoAnotherTowerIsRefusedWhileItsOwnSpotStaysValid)
{
    // The moved tower and the other one both stand on ground a tack tower may use.
    const CVec2 at = FreeSpot(Middle(), 0.0f);
    CBaseTower* moved = Place("TackTower", at);
    CBaseTower* owner = Place("TackTower", at + CVec2(-80.0f, 0.0f));
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(owner, nullptr);
    const CVec2 there = FreeSpot(at, 70.0f);
    ASSERT_NE(there, at) << "no second free spot on the map";
    CBaseTower* other = Place("TackTower", there);
    ASSERT_NE(other, nullptr);
    CAircraft aircraft;
    aircraft.SetGameSystemPointers(Side());
    aircraft.SetUserTower(owner);
    aircraft.m_bIsAircraft = true;
    SInGameTowerSelectionData data;
    data.tower = &aircraft;
    auto* screen = OpenScreen<CInGameTowerSelectionScreen>("InGameTowerSelectionScreen", &data);
    ASSERT_NE(screen, nullptr);
    Press(at);
    screen->Input(Frame());
    ASSERT_EQ(screen->GetSelectedTower(), moved);

    // Onto the other tower: refused, though the ground there is fine.
    Move(there);
    screen->Input(Frame());
    EXPECT_FALSE(screen->IsSpotValid());
    // Back where it stands it overlaps only itself.
    Move(at);
    screen->Input(Frame());
    EXPECT_TRUE(screen->IsSpotValid());

    // A release over the other tower moves nothing and keeps the screen for another try.
    Move(there);
    screen->Input(Frame());
    Release(there);
    screen->Input(Frame());
    EXPECT_EQ(world.CountSent(SOpponentRedeploy().type), 0u);
    EXPECT_FALSE(screen->IsClosed());
    EXPECT_EQ(screen->GetState(), CInGameTowerSelectionScreen::STATE_IDLE);
    EXPECT_EQ(moved->GetXY(), at);
    input.EndOfFrame();

    // With the other tower gone the same spot takes the move: it was the overlap that refused it.
    Side()->m_pTowerManager->Remove(other);
    Press(at);
    screen->Input(Frame());
    ASSERT_EQ(screen->GetSelectedTower(), moved);
    Move(there);
    screen->Input(Frame());
    EXPECT_TRUE(screen->IsSpotValid());
    screen->Close(true);
    Release(there);
    input.EndOfFrame();
    aircraft.SetUserTower(nullptr);
}

// --- The firm press ---

TEST_F(TowerPickingScreensTest, AFirmPressFiresOnlyTheFirstReadyAbilityAndOneThatMovedFiresNothing)
{
    const CVec2 at = Middle();
    CBaseTower* tower = Place("TackTower", at);
    CBaseTower* other = Place("TackTower", at + CVec2(0.0f, 90.0f));
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(other, nullptr);
    CWeapon* first = AddAbility(*tower, 300);
    CWeapon* second = AddAbility(*tower, 200);
    CWeapon* elsewhere = AddAbility(*other, 300);

    // A light press never fires.
    Press(at, 1.0f);
    clock.Advance(0.5);
    Move(at, 1.0f);
    Kesh5_ForceTouch::ProcessTowerAbilities(Side());
    EXPECT_EQ(first->m_State, CWeapon::eState_Idle);

    // A firm one fires the tower's first ability by slot, once for the whole press.
    Move(at, 5.0f);
    Kesh5_ForceTouch::ProcessTowerAbilities(Side());
    Move(at, 5.0f);
    Kesh5_ForceTouch::ProcessTowerAbilities(Side());
    EXPECT_NE(first->m_State, CWeapon::eState_Idle);
    EXPECT_EQ(second->m_State, CWeapon::eState_Idle);
    ASSERT_EQ(world.Sent<SOpponentUsedAbility>().size(), 1u);
    EXPECT_EQ(world.Sent<SOpponentUsedAbility>()[0].slot, tower->GetIndexOfSlot(tower->GetSlotByWeapon(first)));
    Release(at);
    input.EndOfFrame();
    Kesh5_ForceTouch::ProcessTowerAbilities(Side());

    // A firm press that slid from one tower to the other fires nothing.
    Press(at, 5.0f);
    clock.Advance(0.5);
    Move(at + CVec2(0.0f, 90.0f), 5.0f);
    Kesh5_ForceTouch::ProcessTowerAbilities(Side());
    EXPECT_EQ(elsewhere->m_State, CWeapon::eState_Idle);
    EXPECT_EQ(second->m_State, CWeapon::eState_Idle);
    EXPECT_EQ(world.Sent<SOpponentUsedAbility>().size(), 1u);
}

// --- Placing at once ---

TEST_F(TowerPickingScreensTest, AnAutoPlacedTowerOffTheMapIsRefusedWithALog)
{
    CCaptureLog log;
    world.Profile(0)->SetMoney(100000.0);
    const size_t before = Side()->m_pTowerManager->GetTowers().size();
    STowerPlacementData data;
    data.towerName = "TackTower";
    data.pointerPosition = CVec2(-100.0f, -100.0f);
    data.placeAtOnce = true;
    auto* placement = OpenScreen<CTowerPlacementScreen>("TowerPlacementScreen", &data, world.screen);
    ASSERT_NE(placement, nullptr);
    placement->Show();
    EXPECT_EQ(Side()->m_pTowerManager->GetTowers().size(), before) << "never placed off the map unchecked";
    bool logged = false;
    for (const std::string& line : log.lines)
        logged = logged || line.find("refused") != std::string::npos;
    EXPECT_TRUE(logged);
}
