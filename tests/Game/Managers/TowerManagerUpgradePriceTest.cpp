#include <memory>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "tests/Game/Factories/DefinitionWorld.h"

namespace
{
// An upgrade bought under the match's rules adds what it cost then, not its listed price.
TEST(TowerManagerUpgradePrice, SpendGrowsByTheRulesPriceAtTheSidesRound)
{
    CDefinitionWorld world;
    CEventManager events;
    CTowerManager manager;
    world.pointers->m_pEventManager = &events;
    world.pointers->m_pTowerManager = &manager;
    manager.SetGameSystemPointers(world.pointers.get());
    world.Write("Assets/JSON/TowerDefinitions/TestTower.tower", CDefinitionWorld::Tower("TestTower"));
    world.Write("Assets/JSON/UpgradeDefinitions/TestTower.upgrades",
                nlohmann::json{{"Upgrades",
                                {{{"Name", "A0"}, {"TowerUpgrade", nlohmann::json::object()}},
                                 {{"Name", "A1"}, {"TowerUpgrade", nlohmann::json::object()}}}}});
    SGameRulesInfo info;
    info.PriceModifier = 1.5f;
    info.RoundPriceModifier = 0.1f;
    CGameRules rules(info);
    CGameProfile profile;
    profile.m_CurrentRound = 3;
    world.pointers->m_pGameRules = &rules;
    world.pointers->m_pGameProfile = &profile;

    std::unique_ptr<CBaseTower> tower(world.towers.Construct("TestTower.tower"));
    ASSERT_NE(tower, nullptr);
    // 100 × 1.5 = 150, two rounds past: 150 + 2 × 15 = 180.
    EXPECT_TRUE(manager.UpgradeTower(tower.get(), 0, true, false, false));
    EXPECT_EQ(tower->m_TotalSpend, 180u);
    // 200 × 1.5 = 300 → 360.
    EXPECT_TRUE(manager.UpgradeTower(tower.get(), 0, true, false, false));
    EXPECT_EQ(tower->m_TotalSpend, 540u);
}
} // namespace
