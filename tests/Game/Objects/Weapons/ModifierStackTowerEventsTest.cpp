#include "Game/Objects/Weapons/ModifierStack.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
constexpr uint64_t kRequiredType = 16;
constexpr uint64_t kOtherType = 2;

// A side with its event bus and tower manager, and one tower whose stack holds a modifier that
// needs two towers of the required type.
class ModifierStackTowerEventsTest : public ::testing::Test
{
protected:
    ModifierStackTowerEventsTest() : pointers(IBasePointers())
    {
        CModifierStack::ResetIdCounter();
        pointers.m_pEventManager = &events;
        pointers.m_pInput = &input;
        pointers.m_pTowerManager = &towers;
        towers.SetGameSystemPointers(&pointers);

        holder = Place(kOtherType);
        holder->m_ModifierStack.SetUserTower(holder);
        CTowerStatModifier needsTwo;
        needsTwo.m_TargetRange = {2.0f, 0.0f};
        needsTwo.m_RequiredTowerType = kRequiredType;
        needsTwo.m_NumRequired = 2;
        holder->m_ModifierStack.AddModifier(needsTwo, 0);
        holder->m_ModifierStack.SubscribeToEvents();
    }
    ~ModifierStackTowerEventsTest() override
    {
        towers.Clear();
        pointers.Nullify();
        CModifierStack::ResetIdCounter();
    }

    CBaseTower* Place(uint64_t type)
    {
        auto* tower = new CBaseTower();
        tower->m_TowerType = type;
        tower->SetGameSystemPointers(&pointers);
        towers.Add(tower);
        return tower;
    }
    void RemoveAndStep(CBaseTower* tower)
    {
        tower->m_bMarkedForRemoval = true;
        towers.Process(SGameTime());
    }
    float Range() const { return holder->m_ModifierStack.CalculateTargetRange(10.0f); }

    CEventManager events;
    CInput input;
    CGameSystemPointers pointers;
    CTowerManager towers;
    CBaseTower* holder = nullptr;
};
} // namespace

TEST_F(ModifierStackTowerEventsTest, RequirementTogglesAsTowersAreSpawnedAndRemoved)
{
    EXPECT_FLOAT_EQ(Range(), 20.0f) << "active as read, until a tower event";

    CBaseTower* first = Place(kRequiredType);
    EXPECT_FLOAT_EQ(Range(), 10.0f) << "one of two";

    Place(kOtherType);
    EXPECT_FLOAT_EQ(Range(), 10.0f);

    CBaseTower* second = Place(kRequiredType);
    EXPECT_FLOAT_EQ(Range(), 20.0f) << "two of two";

    // The removal is announced while the tower is still listed, so it still counts.
    RemoveAndStep(second);
    EXPECT_FLOAT_EQ(Range(), 20.0f);
    // The next tower event sees it gone.
    Place(kOtherType);
    EXPECT_FLOAT_EQ(Range(), 10.0f);

    Place(kRequiredType);
    EXPECT_FLOAT_EQ(Range(), 20.0f);
    RemoveAndStep(first);
    RemoveAndStep(Place(kOtherType));
    EXPECT_FLOAT_EQ(Range(), 10.0f);
}

TEST_F(ModifierStackTowerEventsTest, StackWithoutUserTowerOrSubscriptionHearsNothing)
{
    CModifierStack copy(holder->m_ModifierStack);
    CModifierStack lone;
    CTowerStatModifier needsOne;
    needsOne.m_Damage = {3.0f, 0.0f};
    needsOne.m_RequiredTowerType = kRequiredType;
    needsOne.m_NumRequired = 1;
    lone.AddModifier(needsOne, 0);
    lone.SubscribeToEvents(); // no user tower: nothing to listen on

    Place(kRequiredType);
    EXPECT_FLOAT_EQ(Range(), 10.0f);
    EXPECT_FLOAT_EQ(copy.CalculateTargetRange(10.0f), 20.0f) << "a copy is never subscribed";
    EXPECT_EQ(lone.CalculateDamage(1.0f), 3u);
}
