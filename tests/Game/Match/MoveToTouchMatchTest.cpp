#include <vector>

#include <gtest/gtest.h>

#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/MoveToTouchMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "tests/Match/MatchHarness.h"

namespace
{
// The positions of a side's steered tasks, in list order.
std::vector<CVec2> SteeredPositions(CGameSystemPointers& bag)
{
    std::vector<CWeaponTask*> tasks;
    bag.m_pWeaponTaskManager->FindTasksOfType(0, tasks);
    std::vector<CVec2> positions;
    for (const CWeaponTask* task : tasks)
    {
        if (dynamic_cast<const CMoveToTouchMovement*>(task->m_pMovement.get()) != nullptr && !task->IsTerminated())
            positions.push_back(task->GetXY());
    }
    return positions;
}

// Fires the tower's manually fired weapon in the slot, as the ability button does.
void UseAbility(CBaseTower& tower, size_t slot)
{
    CWeapon* weapon = tower.m_WeaponSlots.at(slot)->GetWeapon();
    ASSERT_TRUE(weapon->m_bManuallyFired);
    weapon->m_pTarget = nullptr;
    ASSERT_TRUE(weapon->BeginFiring(nullptr));
}
} // namespace

// Side 0 is the local player, side 1 an opponent's copy of the same board. The copy reads no
// pointer of its own: it hears the local side's steering points as network payloads (the test
// maps tower ids as the copy's own build would) and must fly the steered shell exactly as the
// local side does.
TEST(MoveToTouchMatchTest, TheOpponentsCopyOfASteeredShellFollowsTheLocalSidesRecordedPointer)
{
    SMatchScript script;
    script.sides = 2;
    script.rounds = 1;
    script.actions = {
        {.step = 30, .side = 0, .kind = SMatchAction::Place, .tower = "MortarTower", .set = {}, .x = 180, .y = 210},
        {.step = 30, .side = 1, .kind = SMatchAction::Place, .tower = "MortarTower", .set = {}, .x = 180, .y = 210},
    };
    CMatchHarness harness(script);
    CGameSystemPointers& local = harness.GetBag(0);
    CGameSystemPointers& copy = harness.GetBag(1);
    int reports = 0;
    local.m_pTowerManager->m_SendTargetChange = [&](const SOpponentTargetPositionChanged& change)
    {
        ++reports;
        SOpponentTargetPositionChanged received = change;
        received.towerId = copy.m_pTowerManager->GetTowers().front()->m_Id;
        copy.m_pTowerManager->ApplyReceivedTargetChange(received);
    };

    // Into the first round, when abilities may be used.
    while (harness.GetStep() < 420)
        ASSERT_TRUE(harness.Step());
    UseAbility(*local.m_pTowerManager->GetTowers().front(), 2);
    UseAbility(*copy.m_pTowerManager->GetTowers().front(), 2);

    // The local player's pointer, as the screen records it before each step: dragged, then let go.
    const struct
    {
        int step;
        bool held;
        CVec2 point;
    } pointer[] = {{425, true, CVec2(120, 150)},
                   {470, true, CVec2(300, 120)},
                   {520, true, CVec2(250, 300)},
                   {560, false, CVec2(0, 0)}};
    size_t next = 0;
    size_t compared = 0;
    while (harness.GetStep() < 700)
    {
        if (next < std::size(pointer) && harness.GetStep() == pointer[next].step)
        {
            local.m_pTowerManager->RecordStepPointer(pointer[next].held, pointer[next].point);
            ++next;
        }
        ASSERT_TRUE(harness.Step());
        const std::vector<CVec2> mine = SteeredPositions(local);
        const std::vector<CVec2> theirs = SteeredPositions(copy);
        ASSERT_EQ(mine, theirs) << "at step " << harness.GetStep();
        compared += mine.size();
    }
    EXPECT_GT(compared, 100u) << "the shells flew while being compared";
    EXPECT_GE(reports, 3);
    EXPECT_FALSE(copy.m_pTowerManager->IsRemote() == local.m_pTowerManager->IsRemote());
    // Let go at (250, 300): both shells end up there, unless a quib ended them first.
    const std::vector<CVec2> last = SteeredPositions(local);
    for (const CVec2& position : last)
    {
        EXPECT_FLOAT_EQ(position.x, 250.0f);
        EXPECT_FLOAT_EQ(position.y, 300.0f);
    }
}
