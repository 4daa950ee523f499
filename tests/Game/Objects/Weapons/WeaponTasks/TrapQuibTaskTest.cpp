#include "Game/Objects/Weapons/WeaponTasks/TrapQuibTask.h"

#include <gtest/gtest.h>

#include "tests/Game/Objects/Weapons/WeaponTasks/EffectsWorld.h"

namespace
{
class TrapQuibTaskTest : public ::testing::Test
{
protected:
    // A quib of RBE 5 immune to every damage type.
    CQuib* ArmouredQuib()
    {
        CQuib* quib = world.PlaceQuib(CVec2(50.0f, 50.0f), 10.0f);
        quib->m_pInfo->RBE = 5;
        quib->m_pInfo->type = QT_DIVU;
        quib->m_DamageImmunity = 0xFFFFFFFFu;
        quib->m_Health = 200.0f;
        quib->m_MaxHealth = 200.0f;
        return quib;
    }

    CEffectsWorld world;
};
} // namespace

TEST_F(TrapQuibTaskTest, RemovesTheQuibWholeAndCreditsItsRBEToTheTower)
{
    CBaseTower* tower = world.Armed(CVec2(), world.Define({{"Type", "TrapQuib"}, {"RemovesQuib", true}}));
    CQuib* quib = ArmouredQuib();
    std::vector<CWeaponTask*> fired = world.Fire(tower, quib, CVec2());
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_TRUE(fired[0]->IsTerminated());
    EXPECT_EQ(tower->GetPopCount(), 5u);
    EXPECT_TRUE(quib->m_bHoldMovementByTask);
    EXPECT_TRUE(quib->IsPopped()) << "the damage is forced through every immunity";
}

TEST_F(TrapQuibTaskTest, WithoutAQuibATowerOrTheSwitchNothingHappensAndItStillEnds)
{
    struct SCase
    {
        const char* name;
        bool removes;
        bool withQuib;
        bool withTower;
    };
    const SCase cases[] = {
        {"switch off", false, true, true},
        {"no quib", true, false, true},
        {"no tower", true, true, false},
    };
    for (const SCase& row : cases)
    {
        CTrapQuibTask task;
        task.m_bRemovesQuib = row.removes;
        CBaseTower* tower = world.PlaceTower(CVec2(), {});
        if (row.withTower)
            task.SetUserTower(tower);
        CQuib* quib = ArmouredQuib();
        task.FireAt(row.withQuib ? quib : nullptr, CVec2(), CVec2());
        EXPECT_TRUE(task.IsTerminated()) << row.name;
        EXPECT_EQ(tower->GetPopCount(), 0u) << row.name;
        EXPECT_FALSE(quib->IsPopped()) << row.name;
        EXPECT_FALSE(quib->m_bHoldMovementByTask) << row.name;
        task.SetUserTower(nullptr);
    }
}
