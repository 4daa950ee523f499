#include <string>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/WeaponTasks/ForceSellTowerTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "tests/Match/MatchHarness.h"

namespace
{
class TowerTasksMatch : public ::testing::Test
{
protected:
    ~TowerTasksMatch() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    static SMatchScript Script()
    {
        const std::string folder = std::string(KESH5_SOURCE_DIR) + "/tests/Match/scripts/";
        SMatchScript script;
        std::string error;
        EXPECT_TRUE(LoadMatchScript(folder + "village-engineer.json", script, error)) << error;
        return script;
    }
    static CBaseTower* Placed(CMatchHarness& harness, int side, const char* type)
    {
        CGameSystemPointers& bag = harness.GetBag(side);
        const uint64_t flag = bag.m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, type);
        for (CBaseTower* tower : bag.m_pTowerManager->GetTowers())
        {
            if (tower->m_TowerType == flag)
                return tower;
        }
        return nullptr;
    }
    static void StepTo(CMatchHarness& harness, int step)
    {
        while (harness.GetStep() < step && harness.Step())
        {
        }
    }
};
} // namespace

// The village's tribute rite takes the tack tower off the map on the local player's side only; the
// opponent's copy of the other side counts it and leaves it standing until it is told.
TEST_F(TowerTasksMatch, TheTributeRiteTakesTowersOnlyOnTheLocalSide)
{
    CMatchHarness harness(Script());
    StepTo(harness, 690);
    for (int side : {0, 1})
    {
        CBaseTower* tack = Placed(harness, side, "TackTower");
        ASSERT_NE(tack, nullptr) << side;
        EXPECT_GT(tack->m_ModifierStack.CalculateTargetRange(100.0f), 100.0f)
            << "the village's aura lends its neighbour range, side " << side;
        CBaseTower* village = Placed(harness, side, "RazeviVillage");
        ASSERT_NE(village, nullptr);
        EXPECT_EQ(village->m_UpgradeLevels[1], 4u) << side;
    }
    StepTo(harness, 720);
    EXPECT_EQ(Placed(harness, 0, "TackTower"), nullptr) << "side 0 is the local player's";
    CBaseTower* standing = Placed(harness, 1, "TackTower");
    ASSERT_NE(standing, nullptr) << "the opponent's copy keeps it";
    EXPECT_FALSE(standing->m_bIsAvailable) << "but it cannot be taken again";
}

// A force-sell fired 40 units from a tower: the local side searches 10 units and sells nothing,
// the opponent's copy searches 100 and sells the tower for what it cost.
TEST_F(TowerTasksMatch, AForceSellReachesTenUnitsLocallyAndAHundredOnTheOpponentsCopy)
{
    CMatchHarness harness(Script());
    StepTo(harness, 45);
    double paid[2] = {0.0, 0.0};
    bool sold[2] = {false, false};
    for (int side : {0, 1})
    {
        CGameSystemPointers& bag = harness.GetBag(side);
        CBaseTower* tack = Placed(harness, side, "TackTower");
        ASSERT_NE(tack, nullptr);
        tack->m_TotalSpend = 280; // the script places towers without paying for them
        const double before = bag.m_pGameProfile->GetMoney();
        tWeaponTaskPtr task = CWeaponTaskPool::Make<CForceSellTowerTask>(&bag.m_pWeaponTaskManager->GetPool());
        auto* sell = static_cast<CForceSellTowerTask*>(task.get());
        sell->m_pGameSystemPointers = &bag;
        sell->m_bSellForFullRefund = true;
        bag.m_pWeaponTaskManager->Add(std::move(task));
        sell->FireAt(nullptr, tack->GetXY() + CVec2(0.0f, 40.0f), CVec2());
        harness.Step();
        harness.Step();
        sold[side] = Placed(harness, side, "TackTower") == nullptr;
        paid[side] = bag.m_pGameProfile->GetMoney() - before;
    }
    EXPECT_FALSE(sold[0]);
    EXPECT_TRUE(sold[1]);
    EXPECT_DOUBLE_EQ(paid[0], 0.0);
    EXPECT_DOUBLE_EQ(paid[1], 280.0);
}

// The engineer's sentry takes an id derived from the engineer's, the same on both sides when
// both know the engineer by the same id (as the opponent's copy does from the placement report).
TEST_F(TowerTasksMatch, SentriesOfEngineersWithOneIdGetOneId)
{
    CMatchHarness harness(Script());
    StepTo(harness, 41);
    CBaseTower* engineers[2] = {Placed(harness, 0, "RazeviEngineer"), Placed(harness, 1, "RazeviEngineer")};
    ASSERT_NE(engineers[0], nullptr);
    ASSERT_NE(engineers[1], nullptr);
    engineers[1]->m_Id = engineers[0]->m_Id;
    StepTo(harness, 590);
    CBaseTower* sentries[2] = {Placed(harness, 0, "RazeviEngineerSentry"), Placed(harness, 1, "RazeviEngineerSentry")};
    ASSERT_NE(sentries[0], nullptr) << "the engineer built a sentry once rounds began";
    ASSERT_NE(sentries[1], nullptr);
    EXPECT_EQ(sentries[0]->m_Id, sentries[1]->m_Id);
    EXPECT_EQ(sentries[0]->m_pParentTower, engineers[0]);
}
