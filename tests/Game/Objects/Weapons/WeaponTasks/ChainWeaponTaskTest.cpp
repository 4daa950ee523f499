#include "Game/Objects/Weapons/WeaponTasks/ChainWeaponTask.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/ThickLines.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/QuibRangeWorld.h"

namespace
{
using json = nlohmann::json;

const CVec2 kTower(50.0f, 100.0f);

class ChainWeaponTaskTest : public ::testing::Test
{
protected:
    // A chain with one recording child; CutOffDistance 64 in the file reaches 40 on the map.
    CChainWeaponTask* Make(int persists, int jumps, float cutOff = 64.0f)
    {
        const json chain = {{"Type", "ChainTasks"},
                            {"NumPersists", persists},
                            {"NumJumps", jumps},
                            {"CutOffDistance", cutOff},
                            {"Tasks", json::array({CWeaponTaskWorld::Damage(1)})}};
        EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(chain), {{0, 0}}), nullptr);
        return world.FireFirst<CChainWeaponTask>();
    }
    // Steps until the chain ends (or a limit); the steps taken.
    int RunOut(CChainWeaponTask& chain, int limit = 600)
    {
        int steps = 0;
        while (!chain.IsTerminated() && steps < limit)
        {
            chain.Process(world.world.side.time);
            ++steps;
        }
        return steps;
    }
    // The distinct quibs the children were fired at, and how often each.
    std::vector<CQuib*> Reached() const
    {
        std::vector<CQuib*> reached;
        for (const auto& [name, quib] : world.Launched())
            reached.push_back(quib);
        return reached;
    }
    // A row of quibs 30 apart from x = 100: each within reach of its neighbours only.
    std::vector<CQuib*> Row(int count)
    {
        std::vector<CQuib*> row;
        for (int i = 0; i < count; ++i)
            row.push_back(world.Place(CVec2(100.0f + 30.0f * static_cast<float>(i), 100.0f)));
        world.Settle();
        return row;
    }

    CQuibRangeWorld world;
};
} // namespace

TEST_F(ChainWeaponTaskTest, ANullQuibEndsTheChainAtOnce)
{
    CChainWeaponTask* chain = Make(1, 1);
    ASSERT_NE(chain, nullptr);
    chain->FireAt(nullptr, kTower, CVec2());
    EXPECT_TRUE(chain->IsTerminated());
    EXPECT_TRUE(world.Launched().empty());
    EXPECT_NE(chain->GetProjectileId(), 0u) << "an id is drawn all the same";
}

TEST_F(ChainWeaponTaskTest, WithoutBoltsNothingIsHitAndTheChainFadesOut)
{
    std::vector<CQuib*> row = Row(2);
    CChainWeaponTask* chain = Make(0, 2);
    ASSERT_NE(chain, nullptr);
    chain->FireAt(row[0], kTower, CVec2());
    EXPECT_TRUE(world.Launched().empty());
    EXPECT_TRUE(chain->GetChainNodes().empty());
    chain->Process(world.world.side.time);
    EXPECT_EQ(chain->GetChainState(), CChainWeaponTask::eChainState_Fading);
    // 0.65 s of fade at 1/60 s a step, the first step of which only started it.
    const int steps = RunOut(*chain);
    EXPECT_TRUE(chain->IsTerminated());
    EXPECT_GE(steps, 39);
    EXPECT_LE(steps, 40);
}

TEST_F(ChainWeaponTaskTest, SeveralBoltsStartAtTheFirstQuibButHitItOnce)
{
    std::vector<CQuib*> row = Row(1);
    CChainWeaponTask* chain = Make(3, 1);
    ASSERT_NE(chain, nullptr);
    chain->FireAt(row[0], kTower, CVec2());
    EXPECT_EQ(Reached(), std::vector<CQuib*>{row[0]});
    EXPECT_EQ(chain->GetChainNodes().size(), 3u);
    ASSERT_EQ(chain->GetBolts().size(), 3u);
    for (const auto& bolt : chain->GetBolts())
    {
        EXPECT_EQ(bolt.front().position, kTower);
        EXPECT_EQ(bolt.back().position, row[0]->GetXY());
    }
    const auto children = world.Live<CRecordingTask>();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->m_Position, row[0]->GetXY());
    EXPECT_EQ(children[0]->m_Direction, CVec2(1.0f, 1.0f));
    EXPECT_TRUE(row[0]->CheckHit(chain->GetProjectileId()));
}

TEST_F(ChainWeaponTaskTest, TheJumpBudgetDecidesHowManyQuibsAreReached)
{
    // (jumps, quibs reached) in a cluster where every quib is within reach of every other, so a
    // jump point never runs out of victims: each reached quib branches NumJumps times, the budget
    // falling by one a branch.
    const struct
    {
        int jumps;
        size_t reached;
    } cases[] = {{0, 1}, {1, 3}, {2, 5}};
    for (const auto& c : cases)
    {
        CQuibRangeWorld fresh;
        std::vector<CQuib*> row;
        for (int i = 0; i < 8; ++i)
            row.push_back(fresh.Place(CVec2(100.0f + 10.0f * static_cast<float>(i % 4), 100.0f + 10.0f * (i / 4))));
        fresh.Settle();
        const json definition = {{"Type", "ChainTasks"},
                                 {"NumPersists", 1},
                                 {"NumJumps", c.jumps},
                                 {"CutOffDistance", 64},
                                 {"Tasks", json::array({CWeaponTaskWorld::Damage(1)})}};
        ASSERT_NE(fresh.Define(CWeaponTaskWorld::Weapon(definition), {{0, 0}}), nullptr);
        auto* chain = fresh.FireFirst<CChainWeaponTask>();
        ASSERT_NE(chain, nullptr);
        chain->FireAt(row[0], kTower, CVec2());
        for (int step = 0; step < 600 && !chain->IsTerminated(); ++step)
            chain->Process(fresh.world.side.time);
        EXPECT_TRUE(chain->IsTerminated()) << c.jumps << " jumps";
        const auto launched = fresh.Launched();
        std::set<CQuib*> distinct;
        for (const auto& [name, quib] : launched)
            distinct.insert(quib);
        EXPECT_EQ(launched.size(), c.reached) << c.jumps << " jumps";
        EXPECT_EQ(distinct.size(), c.reached) << "each quib once, " << c.jumps << " jumps";
        EXPECT_EQ(chain->GetLitList().size(), c.reached);
    }
}

TEST_F(ChainWeaponTaskTest, InARowEachPointReachesOnlyItsNeighbour)
{
    // Two jumps: the first point branches at the second quib with 1 and 0 jumps left; the 0 branch
    // finds everything in its reach lit, the 1 branch goes on to the third, whose 0 branch the fourth.
    std::vector<CQuib*> row = Row(6);
    CChainWeaponTask* chain = Make(1, 2);
    ASSERT_NE(chain, nullptr);
    chain->FireAt(row[0], kTower, CVec2());
    RunOut(*chain);
    EXPECT_EQ(Reached(), (std::vector<CQuib*>{row[0], row[1], row[2], row[3]}));
    EXPECT_EQ(chain->GetBolts().size(), 1u) << "one bolt, carried on by its branches";
}

TEST_F(ChainWeaponTaskTest, WithNoJumpsTheBoltReachesOnButFiresNothingThere)
{
    std::vector<CQuib*> row = Row(2);
    CChainWeaponTask* chain = Make(1, 0);
    ASSERT_NE(chain, nullptr);
    chain->FireAt(row[0], kTower, CVec2());
    RunOut(*chain);
    EXPECT_EQ(Reached(), std::vector<CQuib*>{row[0]});
    ASSERT_EQ(chain->GetBolts().size(), 1u);
    EXPECT_EQ(chain->GetBolts()[0].back().position, row[1]->GetXY()) << "drawn on to the next";
}

TEST_F(ChainWeaponTaskTest, QuibsAlreadyReachedHitOrOutOfReachAreNeverChosen)
{
    CQuib* first = world.Place(CVec2(100.0f, 100.0f));
    CQuib* struck = world.Place(CVec2(125.0f, 100.0f));
    CQuib* camo = world.Place(CVec2(100.0f, 125.0f));
    camo->m_StatusEffects = QSE_Camo;
    CQuib* far = world.Place(CVec2(200.0f, 100.0f));
    world.Settle();
    CChainWeaponTask* chain = Make(1, 3);
    ASSERT_NE(chain, nullptr);
    // The next firing's id: a quib whose recent hits hold it is passed over.
    struck->RecordProjectileHit(1);
    chain->FireAt(first, kTower, CVec2());
    ASSERT_EQ(chain->GetProjectileId(), 1u);
    RunOut(*chain);
    EXPECT_TRUE(chain->IsTerminated());
    EXPECT_EQ(Reached(), std::vector<CQuib*>{first}) << "struck, camo and far are all out";
    (void)far;
}

TEST_F(ChainWeaponTaskTest, ABlimpIsKeptFromLaterJumpsByTheLitListAlone)
{
    CQuib* first = world.Place(CVec2(100.0f, 100.0f), QT_DIVU, 200.0f, 616);
    CQuib* second = world.Place(CVec2(125.0f, 100.0f));
    world.Settle();
    CChainWeaponTask* chain = Make(1, 2);
    ASSERT_NE(chain, nullptr);
    chain->FireAt(first, kTower, CVec2());
    EXPECT_FALSE(first->CheckHit(chain->GetProjectileId())) << "a blimp keeps no record";
    RunOut(*chain);
    EXPECT_EQ(Reached(), (std::vector<CQuib*>{first, second}));
    EXPECT_TRUE(second->CheckHit(chain->GetProjectileId()));
}

TEST_F(ChainWeaponTaskTest, LongSegmentsBendTwiceByTheTowersSequenceAndShortOnesStayStraight)
{
    CChainWeaponTask* chain = Make(1, 1);
    ASSERT_NE(chain, nullptr);
    world.world.tower.m_RandomSeed = 1;
    CChainWeaponTask::tBoltPoints lines;
    chain->ProduceNoise(CVec2(0.0f, 0.0f), CVec2(10.0f, 9.0f), lines);
    ASSERT_EQ(lines.size(), 2u) << "181 squared units: straight";
    EXPECT_EQ(world.world.tower.m_RandomSeed, 1u);

    lines.clear();
    chain->ProduceNoise(CVec2(0.0f, 0.0f), CVec2(30.0f, 0.0f), lines);
    ASSERT_EQ(lines.size(), 4u);
    // Seeds 48271, 182605794, 1291394886, 1914720637: offsets (seed mod 12) - 6 = 1, 0, 0, -5.
    EXPECT_EQ(lines[1].position, CVec2(11.0f, 0.0f));
    EXPECT_EQ(lines[2].position, CVec2(20.0f, -5.0f));
    EXPECT_EQ(lines[3].position, CVec2(30.0f, 0.0f));
    EXPECT_EQ(world.world.tower.m_RandomSeed, 1914720637u);
    for (const SThickLinePoint& point : lines)
        EXPECT_FLOAT_EQ(point.width, CChainWeaponTask::kOuterLineThickness);

    lines.clear();
    chain->ProduceNoise(CVec2(0.0f, 0.0f), CVec2(10.0f, 10.0f), lines);
    EXPECT_EQ(lines.size(), 4u) << "exactly 200 squared units bends";
}

TEST_F(ChainWeaponTaskTest, TheBoltsFadeLinearlyOverTheirLastSecondsAndTheTaskEnds)
{
    std::vector<CQuib*> row = Row(1);
    CChainWeaponTask* chain = Make(1, 0);
    ASSERT_NE(chain, nullptr);
    chain->FireAt(row[0], kTower, CVec2());
    EXPECT_EQ(chain->GetBoltAlpha(), 255);
    while (chain->GetChainState() == CChainWeaponTask::eChainState_Jumping)
        chain->Process(world.world.side.time);
    EXPECT_EQ(chain->GetBoltAlpha(), 255) << "the fade starts with the next step";
    SGameTime half;
    half.fDeltaTime = CChainWeaponTask::kFadeTime / 2.0f;
    chain->Process(half);
    EXPECT_NEAR(chain->GetBoltAlpha(), 127, 1);
    EXPECT_FALSE(chain->IsTerminated());
    chain->Process(half);
    EXPECT_TRUE(chain->IsTerminated());
    EXPECT_EQ(chain->GetBoltAlpha(), 0);
}

TEST_F(ChainWeaponTaskTest, ACloneCopiesTheDefinitionButNoneOfAFiringsState)
{
    std::vector<CQuib*> row = Row(2);
    CChainWeaponTask* chain = Make(2, 3, 80.0f);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->m_NumPersists, 2);
    EXPECT_EQ(chain->m_NumJumps, 3);
    EXPECT_FLOAT_EQ(chain->m_CutOffDistance, 50.0f);
    chain->FireAt(row[0], kTower, CVec2());
    tWeaponTaskPtr copy = chain->Clone();
    const auto& clone = static_cast<const CChainWeaponTask&>(*copy);
    EXPECT_EQ(clone.m_NumPersists, 2);
    EXPECT_EQ(clone.m_NumJumps, 3);
    EXPECT_FLOAT_EQ(clone.m_CutOffDistance, 50.0f);
    EXPECT_TRUE(clone.GetChainNodes().empty());
    EXPECT_TRUE(clone.GetBolts().empty());
    EXPECT_TRUE(clone.GetLitList().empty());
}
