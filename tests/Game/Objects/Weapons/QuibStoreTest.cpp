#include "Game/Objects/Weapons/QuibStore.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

constexpr uint32_t kSmall = 0x2;

// A TestTower whose slot 0 holds a quib store read from a definition with "UseQuibStore" (and no
// tasks: a shot only counts).
class QuibStoreTest : public ::testing::Test
{
protected:
    QuibStoreTest()
    {
        json definition = CWeaponTaskWorld::Weapon(json::array());
        definition["UseQuibStore"] = true;
        info = world.Define(definition);
        store = dynamic_cast<CQuibStore*>(world.factory->Instantiate(info));
        world.tower.m_WeaponSlots[0] = std::make_unique<CWeaponSlot>(store);
        store->SetUserTower(&world.tower, false);
        store->m_bSlotEnabled = true;
    }
    ~QuibStoreTest() override { CLogging::DestroySingleton(); }

    void Fill(uint32_t type, int count)
    {
        for (int i = 0; i < count; ++i)
            store->m_StoredQuibs.push_back(world.Quib(type));
    }
    // Steps the store; whether it fired in any of the steps.
    bool Step(int steps)
    {
        bool fired = false;
        for (int i = 0; i < steps; ++i)
            fired = store->Process(world.side.time) || fired;
        return fired;
    }

    CWeaponTaskWorld world;
    SWeaponInfo* info = nullptr;
    CQuibStore* store = nullptr; // owned by the tower's slot
};
} // namespace

TEST_F(QuibStoreTest, ADefinitionWithUseQuibStoreBuildsAStoreOfDefaultRoom)
{
    ASSERT_NE(info, nullptr);
    ASSERT_NE(dynamic_cast<CQuibStore*>(info->prototype.get()), nullptr);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->m_QuibStoreCap, 10u);
    EXPECT_TRUE(store->m_StoredQuibs.empty());
}

TEST_F(QuibStoreTest, RoomIsCountedInUnitsAndABlimpFillsTheStore)
{
    struct SCase
    {
        const char* what;
        std::vector<uint32_t> types;
        bool canFire;
    };
    const SCase cases[] = {
        {"empty", {}, true},
        {"nine small quibs", std::vector<uint32_t>(9, kSmall), true},
        {"ten small quibs", std::vector<uint32_t>(10, kSmall), false},
        {"three ceramics", {QT_Ceramic, QT_Ceramic, QT_Ceramic}, true},
        {"three ceramics and one more", {QT_Ceramic, QT_Ceramic, QT_Ceramic, kSmall}, false},
        {"one blimp", {QT_DIVU}, false},
    };
    for (const SCase& test : cases)
    {
        store->m_StoredQuibs.clear();
        for (uint32_t type : test.types)
            Fill(type, 1);
        store->m_StoredQuibs.push_back(nullptr);
        EXPECT_EQ(store->CanFire(), test.canFire) << test.what;
    }
    store->m_StoredQuibs.assign(1, world.Quib(QT_DIVU));
    store->m_QuibStoreCap = 1000;
    EXPECT_FALSE(store->CanFire()) << "a blimp stops the store whatever its room";
}

TEST_F(QuibStoreTest, AFullStoreHoldsItsShotAndShootsInTheFirstStepWithRoom)
{
    Fill(kSmall, 10);
    CQuib* target = world.Quib(kSmall);
    store->m_pTarget = target;
    world.tower.m_bRotatesToTarget = true;

    store->BeginFiring(target);
    ASSERT_EQ(store->m_State, CWeapon::eState_Firing);
    EXPECT_FALSE(Step(30)) << "no shot while the store is full";
    EXPECT_EQ(store->m_State, CWeapon::eState_Firing);
    EXPECT_GT(store->m_Timer, 0.4f) << "the wind-up goes on";
    EXPECT_FALSE(world.tower.m_bRotatesToTarget) << "a full store stops the tower turning";

    CQuib* leaving = store->m_StoredQuibs[3];
    CQuibPoppedEvent popped(leaving, nullptr, true);
    bool handled = false;
    store->HandleEvent(&popped, handled);
    ASSERT_EQ(store->m_StoredQuibs.size(), 9u);
    EXPECT_TRUE(Step(1));
    EXPECT_EQ(store->m_State, CWeapon::eState_Cooldown);
    ASSERT_EQ(store->m_StoredQuibs.size(), 10u);
    EXPECT_EQ(store->m_StoredQuibs.back(), target) << "the shot's target enters the store";
    EXPECT_EQ(store->m_ShotsThisRound, 1u) << "the shot was fired";
}

TEST_F(QuibStoreTest, ALeavingQuibIsRemovedEntirelyByEachKindOfEvent)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        store->m_StoredQuibs.clear();
        CQuib* twice = world.Quib(kSmall);
        CQuib* other = world.Quib(kSmall);
        store->m_StoredQuibs = {twice, other, twice};
        bool handled = false;
        if (kind == 0)
        {
            CQuibPoppedEvent event(twice, nullptr, true);
            store->HandleEvent(&event, handled);
        }
        else if (kind == 1)
        {
            CQuibEscapedEvent event(twice);
            store->HandleEvent(&event, handled);
        }
        else
        {
            CQuibLeftStoreEvent event(twice);
            store->HandleEvent(&event, handled);
        }
        EXPECT_EQ(store->m_StoredQuibs, std::vector<CQuib*>{other}) << kind;
    }
}

TEST_F(QuibStoreTest, AShotWithoutATargetStoresNothingButFires)
{
    store->m_bRequiresTargetToFire = false;
    store->m_pTarget = nullptr;
    EXPECT_TRUE(Step(2));
    EXPECT_TRUE(store->m_StoredQuibs.empty());
    EXPECT_EQ(store->m_ShotsThisRound, 1u);
}

TEST_F(QuibStoreTest, TheTowerTurnsAgainWithRoomUnlessItsAbilityWasJustUsed)
{
    auto* ability = new CWeapon;
    ability->m_bManuallyFired = true;
    ability->EnterCooldown();
    ability->m_Timer = 3.0f;
    world.tower.m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(ability));
    store->m_pTarget = world.Quib(kSmall);
    Step(1);
    EXPECT_FALSE(world.tower.m_bRotatesToTarget) << "the ability was used 3 seconds ago";
    ability->m_Timer = 9.0f;
    Step(1);
    EXPECT_TRUE(world.tower.m_bRotatesToTarget);
}

TEST_F(QuibStoreTest, ACloneIsAnEmptyStoreOfDefaultRoomAndAnUpgradeChangesTheRoom)
{
    JSONObject patch;
    patch["Replace"] = {{"QuibStoreCap", 20}};
    world.factory->ApplyUpgrade(store, patch, 0);
    EXPECT_EQ(store->m_QuibStoreCap, 20u);
    Fill(kSmall, 3);
    store->m_CooldownTime = 4.0f;
    std::unique_ptr<CWeapon> copy(store->Clone());
    auto* clone = dynamic_cast<CQuibStore*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->m_StoredQuibs.empty());
    EXPECT_EQ(clone->m_QuibStoreCap, 10u);
    EXPECT_FLOAT_EQ(clone->m_CooldownTime, 4.0f);
    EXPECT_EQ(clone->GetUserTower(), &world.tower);
}
