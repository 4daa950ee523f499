#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Weapons/WeaponTasks/ForceSellTowerTask.h"
#include "Game/Objects/Weapons/WeaponTasks/OverclockTowerTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RedeployTowerTask.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/InGameTowerSelectionScreen.h"
#include "Game/Screens/Generic/Game/TowerTargetScreen.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/TowerTaskWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class CPickMatchSides : public IMatchSides
{
public:
    CGame* GetSideGame(int /*side*/) const override { return nullptr; }
    CGameSystemPointers* GetSidePointers(int /*side*/) const override { return nullptr; }
    int GetLocalSideIndex() const override { return m_Local; }

    int m_Local = 0;
};

class TowerPickTasksTest : public ::testing::Test
{
protected:
    TowerPickTasksTest()
    {
        world.pointers.m_pMatchSides = &sides;
        SetNetworkEventRecorder(&sent);
    }
    ~TowerPickTasksTest() override
    {
        SetNetworkEventRecorder(nullptr);
        world.pointers.m_pScreenManager = nullptr;
        screens.reset();
        world.pointers.m_pMatchSides = nullptr;
    }

    CBaseTower* Tower(const CVec2& position, uint32_t spent = 300)
    {
        CWeapon* weapon = CTowerTestWorld::EagerWeapon();
        weapon->m_pGameSystemPointers = &world.pointers;
        CBaseTower* tower = world.PlaceTower(position, {weapon});
        tower->m_TotalSpend = spent;
        return tower;
    }
    void Arm(CWeaponTask& task, CBaseTower* tower)
    {
        task.m_pGameSystemPointers = &world.pointers;
        task.SetWeapon(tower->m_WeaponSlots[0]->GetWeapon());
        task.SetUserTower(tower);
    }
    // A HUD on a screen tree of the side's, which the pick screens open on.
    CGameHudScreen* Hud()
    {
        screens = std::make_unique<CScreenManager>(&world.pointers);
        world.pointers.m_pScreenManager = screens.get();
        auto* hud = new CGameHudScreen("GameHudScreen", &world.pointers);
        screens->Load(hud, nullptr, 0.0f, {});
        return hud;
    }
    // Fires a force-sell at the point and steps it once; what it sold, or null.
    CBaseTower* ForceSell(const CVec2& point, float range, bool fullRefund, CBaseTower*& host)
    {
        host = Tower(CVec2(400.0f, 300.0f));
        host->m_bHidden = true;
        CForceSellTowerTask task;
        task.m_Range = range;
        task.m_bSellForFullRefund = fullRefund;
        Arm(task, host);
        task.FireAt(nullptr, point, CVec2());
        CBaseTower* chosen = task.m_pChosenTower;
        task.Process(CTowerTestWorld::Step());
        EXPECT_TRUE(task.IsTerminated());
        task.SetUserTower(nullptr);
        return chosen != nullptr && chosen->m_bMarkedForRemoval ? chosen : nullptr;
    }

    CTowerTaskWorld world;
    CPickMatchSides sides;
    std::vector<SSentNetworkEvent> sent;
    std::unique_ptr<CScreenManager> screens;
};
} // namespace

TEST_F(TowerPickTasksTest, TheLocalSideSearchesTenUnitsAndTheOpponentsCopyItsRange)
{
    struct SCase
    {
        const char* name;
        int local;
        float distance;
        bool sold;
    };
    const SCase cases[] = {
        {"local, 8 away", 0, 8.0f, true},
        {"local, 12 away", 0, 12.0f, false},
        {"opponent's copy, 12 away", 1, 12.0f, true},
        {"opponent's copy, 99 away", 1, 99.0f, true},
        {"opponent's copy, 101 away", 1, 101.0f, false},
        {"spectated, 12 away", IMatchSides::kNoLocalSide, 12.0f, false},
    };
    for (const SCase& row : cases)
    {
        sides.m_Local = row.local;
        world.profile.m_PlayerIndex = 0;
        CBaseTower* target = Tower(CVec2(100.0f + row.distance, 100.0f));
        CBaseTower* host = nullptr;
        CBaseTower* sold = ForceSell(CVec2(100.0f, 100.0f), 100.0f, true, host);
        EXPECT_EQ(sold == target, row.sold) << row.name;
        EXPECT_NE(sold, host) << row.name;
        world.towers.Clear();
    }
}

TEST_F(TowerPickTasksTest, TheNearestQualifyingTowerIsSoldForWhatItCostAndPaidToTheSide)
{
    sides.m_Local = 1; // the opponent's copy: the definition's range
    CBaseTower* nearest = Tower(CVec2(110.0f, 100.0f), 450);
    CBaseTower* farther = Tower(CVec2(130.0f, 100.0f), 700);
    CBaseTower* child = Tower(CVec2(101.0f, 100.0f), 50);
    child->m_pParentTower = farther;
    const double before = world.profile.GetMoney();
    CBaseTower* host = nullptr;
    EXPECT_EQ(ForceSell(CVec2(100.0f, 100.0f), 100.0f, true, host), nearest) << "a child tower does not qualify";
    EXPECT_DOUBLE_EQ(world.profile.GetMoney() - before, 450.0);
    EXPECT_FALSE(nearest->m_bIsAvailable);
    EXPECT_FALSE(farther->m_bMarkedForRemoval);
    child->m_pParentTower = nullptr;
}

TEST_F(TowerPickTasksTest, ARerirAruvedPastTierThreeIsNeverTaken)
{
    sides.m_Local = 1;
    for (const uint32_t tier : {3u, 4u})
    {
        CBaseTower* tower = Tower(CVec2(110.0f, 100.0f));
        tower->m_TowerType = world.TowerType("RerirAruved");
        tower->m_UpgradeLevels[0] = tier;
        CBaseTower* host = nullptr;
        EXPECT_EQ(ForceSell(CVec2(100.0f, 100.0f), 100.0f, true, host) == tower, tier == 3) << "tier " << tier;
        world.towers.Clear();
    }
}

TEST_F(TowerPickTasksTest, OverclockSendsItsOffsetFromTheOverclockingTowerAndFiresAtTheTarget)
{
    CBaseTower* tower = Tower(CVec2(50.0f, 60.0f));
    tower->m_Id = 12;
    COverclockTowerTask task;
    Arm(task, tower);
    task.m_bTargetChosen = true;
    task.m_TargetPosition = CVec2(80.0f, 40.0f);
    task.FireAt(nullptr, CVec2(), CVec2());
    EXPECT_FALSE(task.IsTerminated());
    task.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(task.IsTerminated());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, static_cast<uint32_t>(eNET_OpponentOverclock));
    CNetworkEventReader reader(sent[0].bytes.data(), sent[0].bytes.size());
    SOpponentOverclock payload;
    payload.Deserialise(reader);
    EXPECT_EQ(payload.towerId, 12);
    EXPECT_FLOAT_EQ(payload.x, 30.0f);
    EXPECT_FLOAT_EQ(payload.y, -20.0f);
    task.SetUserTower(nullptr);
}

TEST_F(TowerPickTasksTest, AnOverclockThatCannotAskOrIsCancelledEnds)
{
    CBaseTower* tower = Tower(CVec2(50.0f, 60.0f));
    {
        CCaptureLog log;
        COverclockTowerTask task;
        Arm(task, tower);
        task.FireAt(nullptr, CVec2(), CVec2());
        EXPECT_TRUE(task.IsTerminated()) << "no HUD to ask on: waiting would never end";
        EXPECT_TRUE(log.HasLineContaining("No HUD"));
        task.SetUserTower(nullptr);
    }

    CGameHudScreen* hud = Hud();
    COverclockTowerTask task;
    Arm(task, tower);
    task.FireAt(nullptr, CVec2(), CVec2());
    auto* screen = dynamic_cast<CTowerTargetScreen*>(hud->GetScreen("TowerTargetScreen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetData().prompt, "Select tower\nto overclock...");
    EXPECT_FALSE(task.IsTerminated());
    for (int i = 0; i < 10; ++i)
        task.Process(CTowerTestWorld::Step());
    EXPECT_FALSE(task.IsTerminated()) << "it waits for the pick";
    screen->Cancel();
    EXPECT_TRUE(task.IsTerminated());
    task.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(sent.empty());
    task.SetUserTower(nullptr);
}

TEST_F(TowerPickTasksTest, APickedTowerIsOverclocked)
{
    CBaseTower* tower = Tower(CVec2(50.0f, 60.0f));
    CBaseTower* picked = Tower(CVec2(150.0f, 60.0f));
    CGameHudScreen* hud = Hud();
    COverclockTowerTask task;
    Arm(task, tower);
    task.FireAt(nullptr, CVec2(), CVec2());
    auto* screen = dynamic_cast<CTowerTargetScreen*>(hud->GetScreen("TowerTargetScreen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->FindTowerNear(CVec2(150.0f, 130.0f)), nullptr) << "70 away is beyond the pick radius";
    screen->PickAt(CVec2(150.0f, 100.0f));
    EXPECT_TRUE(task.m_bTargetChosen);
    EXPECT_EQ(task.m_TargetPosition, picked->GetXY());
    task.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_EQ(sent.size(), 1u);
    task.SetUserTower(nullptr);
}

TEST_F(TowerPickTasksTest, RedeployOpensTheTowerSelectionAndEndsAtItsFirstStep)
{
    CBaseTower* tower = Tower(CVec2(50.0f, 60.0f));
    CGameHudScreen* hud = Hud();
    CRedeployTowerTask task;
    Arm(task, tower);
    task.FireAt(nullptr, CVec2(), CVec2());
    auto* screen = dynamic_cast<CInGameTowerSelectionScreen*>(hud->GetScreen("InGameTowerSelectionScreen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetData().tower, tower);
    EXPECT_EQ(screen->GetData().weapon, tower->m_WeaponSlots[0]->GetWeapon());
    EXPECT_TRUE(screen->GetData().flag);
    EXPECT_FALSE(task.IsTerminated());
    task.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(task.IsTerminated());
    task.SetUserTower(nullptr);
}
