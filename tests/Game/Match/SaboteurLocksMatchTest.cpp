#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "tests/Match/MatchHarness.h"

namespace
{
constexpr size_t kSaboteurSellingLock = 2;

class SaboteurLocksMatch : public ::testing::Test
{
protected:
    SaboteurLocksMatch()
    {
        std::string error;
        EXPECT_TRUE(
            LoadMatchScript(std::string(KESH5_SOURCE_DIR) + "/tests/Match/scripts/saboteur-locks.json", script, error))
            << error;
    }
    ~SaboteurLocksMatch() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    static void StepTo(CMatchHarness& harness, int32_t step)
    {
        while (harness.GetStep() < step)
            ASSERT_TRUE(harness.Step());
    }
    static const CGameProfile& Profile(CMatchHarness& harness, int side)
    {
        return *harness.GetSide(side).GetGameProfile();
    }

    SMatchScript script;
};
} // namespace

// Each client runs both sides: a lock fired by a side's saboteur counts on that side's profile
// only, on the local side and on the mirrored one alike, and ends by itself.
TEST_F(SaboteurLocksMatch, EachSidesLockAndPricesStayOnItsOwnProfile)
{
    CMatchHarness harness(script);
    StepTo(harness, 31);
    for (const int side : {0, 1})
    {
        ASSERT_EQ(harness.GetBag(side).m_pTowerManager->GetTowers().size(), 1u) << side;
        const CBaseTower* spy = harness.GetBag(side).m_pTowerManager->GetTowers()[0];
        ASSERT_GE(spy->m_WeaponSlots.size(), 5u) << side;
        const CWeapon* freeze = spy->m_WeaponSlots[3]->GetWeapon();
        ASSERT_NE(freeze, nullptr);
        EXPECT_TRUE(freeze->m_bManuallyFired);
        EXPECT_EQ(static_cast<int>(freeze->m_State), static_cast<int>(CWeapon::eState_Idle)) << side;
    }
    // Abilities fire once the rounds have begun.
    StepTo(harness, 430);
    EXPECT_EQ(Profile(harness, 1).m_UIFeatureLocks[kSaboteurSellingLock], 1) << "the mirrored side locked its selling";
    EXPECT_EQ(Profile(harness, 0).m_UIFeatureLocks[kSaboteurSellingLock], 0);

    StepTo(harness, 550);
    EXPECT_EQ(Profile(harness, 0).m_UITowerCostMultipliers, std::vector<float>{1.25f});
    EXPECT_TRUE(Profile(harness, 1).m_UITowerCostMultipliers.empty());
    EXPECT_EQ(Profile(harness, 0).m_UIFeatureLocks[kSaboteurSellingLock], 1) << "the local side locked its own too";
    EXPECT_EQ(Profile(harness, 1).m_UIFeatureLocks[kSaboteurSellingLock], 1);

    // Ten seconds after each lock, each lifts; the prices hold for twenty.
    StepTo(harness, 400 + 600 + 30);
    EXPECT_EQ(Profile(harness, 1).m_UIFeatureLocks[kSaboteurSellingLock], 0);
    EXPECT_EQ(Profile(harness, 0).m_UIFeatureLocks[kSaboteurSellingLock], 1);
    StepTo(harness, 520 + 600 + 30);
    EXPECT_EQ(Profile(harness, 0).m_UIFeatureLocks[kSaboteurSellingLock], 0);
    EXPECT_EQ(Profile(harness, 0).m_UITowerCostMultipliers, std::vector<float>{1.25f});
    StepTo(harness, 460 + 1200 + 30);
    EXPECT_TRUE(Profile(harness, 0).m_UITowerCostMultipliers.empty());
}

// A saboteur's misdirection flies a quib of its side over to the other side, which takes it as
// one of its own and lets it go on from its path start without the mark.
TEST_F(SaboteurLocksMatch, AMisdirectedQuibEndsUpOnTheOtherSideWithoutItsMark)
{
    CMatchHarness harness(script);
    const auto marked = [&](int side)
    {
        int count = 0;
        for (const CQuib* quib : harness.GetBag(side).m_pQuibManager->GetQuibs())
            count += quib->IsStatusEffectPresent(QSE_Misdirection) ? 1 : 0;
        return count;
    };
    bool handedOver = false;
    bool released = false;
    while (harness.GetStep() < 60 * 60 && !harness.IsOver() && !released)
    {
        ASSERT_TRUE(harness.Step());
        // On the receiving side a marked quib has crossed; once none is marked it was let go.
        if (marked(1) > 0)
            handedOver = true;
        else if (handedOver)
            released = true;
    }
    EXPECT_TRUE(handedOver) << "side 0's saboteur handed a quib to side 1";
    EXPECT_TRUE(released) << "the quib reached side 1's path start and lost its mark";
}
