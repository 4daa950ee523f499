#include "Game/Objects/Weapons/WeaponSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/TowerRemovedManualWeaponEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
int g_weaponDeletions = 0;

// A weapon that counts its deletion.
class CCountedWeapon : public CWeapon
{
public:
    ~CCountedWeapon() override { ++g_weaponDeletions; }
};

// Records the withdrawals, and that the weapon was still alive when each was heard.
class CWithdrawals : public CObserver<CTowerRemovedManualWeaponEvent>
{
public:
    void HandleEvent(CTowerRemovedManualWeaponEvent* event, bool& /*handled*/) override
    {
        heard.push_back({event->m_pTower, event->m_pWeapon, event->m_pWeapon->m_Type, g_weaponDeletions});
    }
    struct SHeard
    {
        CBaseTower* tower;
        CWeapon* weapon;
        uint32_t type;
        int deletionsSoFar;
    };
    std::vector<SHeard> heard;
};

class WeaponSlotTest : public ::testing::Test
{
protected:
    WeaponSlotTest() : bag(base)
    {
        g_weaponDeletions = 0;
        bag.Own(bag.m_OwnedEventManager, std::make_unique<CEventManager>());
        tower.SetGameSystemPointers(&bag);
        withdrawals.Subscribe(bag.m_pEventManager);
    }
    ~WeaponSlotTest() override { withdrawals.Subscribe(nullptr); }

    CWeapon* Weapon(uint32_t type, bool manual)
    {
        auto* weapon = new CCountedWeapon();
        weapon->m_Type = type;
        weapon->m_bManuallyFired = manual;
        weapon->SetUserTower(&tower, false);
        return weapon;
    }

    IBasePointers base;
    CGameSystemPointers bag;
    CBaseTower tower;
    CWithdrawals withdrawals;
};
} // namespace

TEST_F(WeaponSlotTest, ManualWeaponIsWithdrawnOnceBeforeItIsDeleted)
{
    CWeaponSlot slot(Weapon(5, true));
    EXPECT_FALSE(slot.m_bEnabled);
    CWeapon* weapon = slot.GetWeapon();
    slot.RemoveWeapon();
    ASSERT_EQ(withdrawals.heard.size(), 1u);
    EXPECT_EQ(withdrawals.heard[0].tower, &tower);
    EXPECT_EQ(withdrawals.heard[0].weapon, weapon);
    EXPECT_EQ(withdrawals.heard[0].type, 5u);
    EXPECT_EQ(withdrawals.heard[0].deletionsSoFar, 0);
    EXPECT_EQ(g_weaponDeletions, 1);
    EXPECT_EQ(slot.GetWeapon(), nullptr);

    slot.RemoveWeapon();
    EXPECT_EQ(withdrawals.heard.size(), 1u);
}

TEST_F(WeaponSlotTest, OtherWeaponsLeaveWithoutAWord)
{
    {
        CWeaponSlot slot(Weapon(1, false));
        slot.SetWeapon(Weapon(2, false));
        EXPECT_EQ(g_weaponDeletions, 1);
        EXPECT_EQ(slot.GetWeapon()->m_Type, 2u);
    }
    EXPECT_EQ(g_weaponDeletions, 2) << "the slot deletes its weapon with itself";
    EXPECT_TRUE(withdrawals.heard.empty());
}

TEST_F(WeaponSlotTest, ReplacingAManualWeaponWithdrawsItAndDestroyingTheSlotToo)
{
    {
        CWeaponSlot slot(Weapon(1, true));
        slot.SetWeapon(Weapon(2, true));
        ASSERT_EQ(withdrawals.heard.size(), 1u);
        EXPECT_EQ(withdrawals.heard[0].type, 1u);
    }
    ASSERT_EQ(withdrawals.heard.size(), 2u);
    EXPECT_EQ(withdrawals.heard[1].type, 2u);
}

TEST_F(WeaponSlotTest, GivingTheSlotItsOwnWeaponKeepsIt)
{
    CWeaponSlot slot(Weapon(1, true));
    CWeapon* weapon = slot.GetWeapon();
    slot.SetWeapon(weapon);
    EXPECT_EQ(slot.GetWeapon(), weapon);
    EXPECT_EQ(g_weaponDeletions, 0);
    EXPECT_TRUE(withdrawals.heard.empty());
}

TEST_F(WeaponSlotTest, SwapHandsBackTheOldWeaponAlive)
{
    CWeaponSlot slot(Weapon(1, true));
    CWeapon* before = slot.GetWeapon();
    std::unique_ptr<CWeapon> old = slot.SwapWeapon(Weapon(2, false));
    EXPECT_EQ(old.get(), before);
    EXPECT_EQ(old->m_Type, 1u);
    EXPECT_EQ(slot.GetWeapon()->m_Type, 2u);
    EXPECT_EQ(g_weaponDeletions, 0);
    EXPECT_TRUE(withdrawals.heard.empty());

    CWeaponSlot empty;
    EXPECT_EQ(empty.SwapWeapon(nullptr), nullptr);
}
