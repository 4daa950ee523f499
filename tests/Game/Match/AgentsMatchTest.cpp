// The two agents of the shipped content in a scripted match: each stands where it is dropped,
// fires at the round's quibs and pops them, and, as an agent, takes no upgrade.
#include <string>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "tests/Match/MatchHarness.h"

namespace
{
class AgentsMatch : public ::testing::Test
{
protected:
    ~AgentsMatch() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    // Ten red quibs down the fixture lane, the agent dropped beside the road and then asked for an
    // upgrade on each path.
    static SMatchScript Script(const std::string& agent)
    {
        SMatchScript script;
        script.map = "lane";
        script.assets = std::string(KESH5_SOURCE_DIR) + "/tests/Match/fixtures";
        script.modes = {"Default/Default.mode", "Fixture/TenRed.mode"};
        script.sides = 1;
        script.rounds = 1;
        script.digestEvery = 300;
        SMatchAction place;
        place.step = 1;
        place.kind = SMatchAction::Place;
        place.tower = agent;
        place.x = 120.0f;
        place.y = 230.0f;
        script.actions.push_back(place);
        for (uint32_t path : {0u, 1u})
        {
            SMatchAction upgrade;
            upgrade.step = 2;
            upgrade.kind = SMatchAction::Upgrade;
            upgrade.placed = 0;
            upgrade.path = path;
            script.actions.push_back(upgrade);
        }
        return script;
    }
};
} // namespace

TEST_F(AgentsMatch, EachAgentStandsFiresAndTakesNoUpgrade)
{
    for (const char* agent : {"RazeviFarmer", "DodaRerozo"})
    {
        SCOPED_TRACE(agent);
        CMatchHarness harness(Script(agent));
        ASSERT_TRUE(harness.IsReady()) << harness.GetError();
        harness.Run();

        CGameSystemPointers& bag = harness.GetBag(0);
        const uint64_t type = bag.m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, agent);
        const STowerInfo* info = bag.m_pTowerFactory->GetTowerInfo(type);
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->absent) << "the agent has a definition";
        CBaseTower* placed = nullptr;
        for (CBaseTower* tower : bag.m_pTowerManager->GetTowers())
        {
            if (tower->m_TowerType == type)
                placed = tower;
        }
        ASSERT_NE(placed, nullptr) << "the agent was not placed";
        EXPECT_TRUE(placed->m_bIsAgent);
        EXPECT_FALSE(placed->m_WeaponSlots.empty()) << "the agent carries its weapon";
        EXPECT_GT(placed->GetPopCount(), 0u) << "the agent never popped a quib";
        // Neither path has a tier to buy: both upgrades are refused and nothing is paid.
        EXPECT_EQ(placed->m_UpgradeLevels[0], 0u);
        EXPECT_EQ(placed->m_UpgradeLevels[1], 0u);
        EXPECT_EQ(harness.GetRefusedActions(), 2) << "the two upgrades of an agent are refused";
    }
}
