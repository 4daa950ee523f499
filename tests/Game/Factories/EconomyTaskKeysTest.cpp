#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/QuibWaveTargetingFilter.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

// Points the factory's reader at a definition (and, for a patch, at an adjustment).
class EconomyTaskKeysTest : public ::testing::Test
{
protected:
    ~EconomyTaskKeysTest() override
    {
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    JSON_PropertyReader& Over(const json& object, const json& adjustment = json())
    {
        m_Object = object.get<JSONObject>();
        world.factory->m_Reader.Unload();
        world.factory->m_Reader.m_pObject = &m_Object;
        if (!adjustment.is_null())
        {
            m_Adjustment = adjustment.get<JSONObject>();
            world.factory->m_Reader.m_pAdjustmentObject = &m_Adjustment;
        }
        return world.factory->m_Reader;
    }

    CWeaponTaskWorld world;
    JSONObject m_Object;
    JSONObject m_Adjustment;
};
} // namespace

TEST_F(EconomyTaskKeysTest, AffectsIsSearchedAsText)
{
    struct SCase
    {
        const char* text;
        uint32_t affects;
    };
    const SCase cases[] = {{"PlayerSent", 4}, {"NaturalPlayer", 4}, {"Natural", 2},
                           {"Player", 4},     {"Play", 0},          {"Other rounds", 0}};
    for (const SCase& test : cases)
    {
        SQuibSpawnModifierTaskKeys keys;
        CQuibTargetingFilter quibs;
        CQuibWaveTargetingFilter waves;
        Over({{"Affects", test.text}});
        world.factory->ReadQuibSpawnModifierKeys(keys, &quibs, &waves);
        EXPECT_EQ(keys.m_Affects, test.affects) << test.text;
    }
}

TEST_F(EconomyTaskKeysTest, TheSpawnModifiersFilterTypeChoosesWhichFilterItFills)
{
    const json include = {{"Include", {{"QuibType", "Red"}}}};
    for (const char* type : {"QuibWave", "Quib"})
    {
        json filter = include;
        filter["Type"] = type;
        SQuibSpawnModifierTaskKeys keys;
        CQuibTargetingFilter quibs;
        CQuibWaveTargetingFilter waves;
        Over({{"TargetingFilter", filter}, {"SpeedMultiplier", 2.0}});
        world.factory->ReadQuibSpawnModifierKeys(keys, &quibs, &waves);
        const bool wave = std::string(type) == "QuibWave";
        EXPECT_EQ(waves.GetTerms().size(), wave ? 1u : 0u) << type;
        EXPECT_EQ(quibs.GetTerms().size(), wave ? 0u : 1u) << type;
        EXPECT_FLOAT_EQ(keys.m_SpeedMultiplier, 2.0f) << type;
        EXPECT_EQ(world.factory->m_Reader.m_pObject, &m_Object) << "the reader is pointed back";
    }
}

TEST_F(EconomyTaskKeysTest, MoneySourceListsGiveTheirMasks)
{
    struct SCase
    {
        json definition;
        uint32_t mask;
    };
    const SCase cases[] = {
        {{{"DurationRound", 1}, {"MoneySourceBlacklist", json::array({"Tax", "PerPop"})}}, 0xffffu & ~48u},
        {{{"DurationRound", 1}, {"MoneySourceWhitelist", json::array({"Tax"})}}, 16u},
        {{{"DurationRound", 1}}, 0u},
        // Names are compared exactly; an unknown one stands for no source.
        {{{"DurationRound", 1}, {"MoneySourceWhitelist", json::array({"Taxes", "tax", "Tax"})}}, 16u},
        {{{"DurationRound", 1}, {"MoneySourceBlacklist", json::array({"Taxes"})}}, 0xffffu},
    };
    for (const SCase& test : cases)
    {
        SAddCashMultTaskKeys keys;
        CWeaponFactory::ReadAddCashMultKeys(Over(test.definition), keys, 5);
        EXPECT_EQ(keys.m_MoneySources, test.mask) << test.definition.dump();
        EXPECT_EQ(keys.m_EndRound, 6) << test.definition.dump();
    }
    SAddCashMultTaskKeys keys;
    EXPECT_THROW(CWeaponFactory::ReadAddCashMultKeys(Over({{"MoneySourceWhitelist", json::array({1})}}), keys, 0),
                 JSON_PropertyException)
        << "an element that is not a name is the reader's type error";
}

TEST_F(EconomyTaskKeysTest, TowerColourKeepsEachComponentsLowBits)
{
    SCreateTowerTaskKeys keys;
    Over({{"TowerType", "TackTower"}, {"TowerColour", {255, 128, 0, 256}}, {"TowerLifetime", 3.0}});
    world.factory->ReadCreateTowerKeys(keys);
    EXPECT_EQ(keys.m_TowerColour.rgba, CRGBA(255, 128, 0, 0).rgba);
    EXPECT_EQ(keys.m_TowerType, world.side.bag->m_pTowerFactory->StringToFlag(0, "TackTower"));
    EXPECT_TRUE(keys.m_bTimed);

    SCreateTowerTaskKeys three;
    Over({{"TowerType", "TackTower"}, {"TowerColour", {255, 128, 0}}});
    EXPECT_THROW(world.factory->ReadCreateTowerKeys(three), JSON_PropertyException);
    SCreateTowerTaskKeys untyped;
    Over({{"TowerColour", {1, 2, 3, 4}}});
    EXPECT_THROW(world.factory->ReadCreateTowerKeys(untyped), JSON_PropertyException) << "the type is required";
}

TEST_F(EconomyTaskKeysTest, CooldownTimesMapQuibTypeFlagsToSeconds)
{
    STransferGameTaskKeys keys;
    Over({{"CooldownTimes", {{"Red", 2.0}, {"Nothing", 5.0}}}});
    world.factory->ReadTransferGameKeys(keys);
    const auto red =
        static_cast<uint32_t>(world.side.bag->m_pQuibFactory->StringToFlag(CQuibFactory::eCategory_QuibType, "Red"));
    ASSERT_NE(red, 0u);
    EXPECT_FLOAT_EQ(keys.m_CooldownTimes.at(red), 2.0f);
    EXPECT_FLOAT_EQ(keys.m_CooldownTimes.at(0), 5.0f) << "a name that is no quib type gives the key 0";
}

TEST_F(EconomyTaskKeysTest, TimedTasksAssertWhatTheyLackAndStillRead)
{
    CCaptureLog log;
    SDisableUIFeatureTaskKeys keys;
    CWeaponFactory::ReadDisableUIFeatureKeys(Over({{"DurationRound", 2}}), keys, 3);
    EXPECT_TRUE(log.HasLineContaining("It's required to set what you want to be disabled."));
    EXPECT_FALSE(log.HasLineContaining("It's required to set the duration of the task."));
    EXPECT_EQ(keys.m_EndRound, 5);

    SIncomeOverTimeTaskKeys income;
    CWeaponFactory::ReadIncomeOverTimeKeys(Over({{"IncomeMultiplier", 1.5}}), income, 3);
    EXPECT_TRUE(log.HasLineContaining("It's required to set the duration of the task."));
    EXPECT_FLOAT_EQ(income.m_IncomeMultiplier, 1.5f);
    EXPECT_EQ(income.m_EndRound, 0);
}

TEST_F(EconomyTaskKeysTest, TowerModifierScalesItsRangeAndNeedsItsPriority)
{
    STowerModifierTaskKeys keys;
    CWeaponFactory::ReadTowerModifierKeys(Over({{"Range", 160},
                                                {"Area", {20, 10}},
                                                {"PriorityLevel", 2},
                                                {"TerminateOnUserUpgrade", true},
                                                {"RoundDuration", 3}}),
                                          keys, 4);
    EXPECT_FLOAT_EQ(keys.m_Range, 100.0f);
    EXPECT_FALSE(keys.m_bHasArea) << "a rectangle is read only where the circle is not given";
    EXPECT_EQ(keys.m_PriorityLevel, 2u);
    EXPECT_EQ(keys.m_EndRound, 7);
    EXPECT_FLOAT_EQ(world.factory->m_Reader.m_baseScale, 1.0f);

    STowerModifierTaskKeys area;
    CWeaponFactory::ReadTowerModifierKeys(
        Over({{"Area", {20, 10}}, {"PriorityLevel", 0}, {"TerminateOnUserUpgrade", false}}), area, 4);
    EXPECT_TRUE(area.m_bHasArea);
    EXPECT_EQ(area.m_Area, CVec2(20.0f, 10.0f)) << "the rectangle is not scaled";
    EXPECT_EQ(area.m_EndRound, -1) << "no round duration, no end round";
    EXPECT_EQ(area.m_NumPersists, -1);
    EXPECT_TRUE(area.m_bStackable);

    STowerModifierTaskKeys missing;
    EXPECT_THROW(CWeaponFactory::ReadTowerModifierKeys(Over({{"TerminateOnUserUpgrade", true}}), missing, 0),
                 JSON_PropertyException);
}

TEST_F(EconomyTaskKeysTest, APatchAdjustsOrReplacesOnlyTheKeysItHolds)
{
    SMoneyChangeTaskKeys keys;
    CWeaponFactory::ReadMoneyChangeKeys(Over({{"MoneyRange", {10, 20}}, {"MaxMoney", 100}}), keys);
    EXPECT_EQ(keys.m_MoneyRange, CVec2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(keys.m_MoneyMultiplier, 1.0f) << "an absent key keeps the default";

    // An "Adjust" patch: its values add to the task's.
    world.factory->m_Reader.Unload();
    m_Adjustment = json{{"MaxMoney", 50}}.get<JSONObject>();
    world.factory->m_Reader.m_pAdjustmentObject = &m_Adjustment;
    world.factory->m_Reader.m_bOptional = true;
    CWeaponFactory::ReadMoneyChangeKeys(world.factory->m_Reader, keys);
    world.factory->m_Reader.m_bOptional = false;
    EXPECT_FLOAT_EQ(keys.m_MaxMoney, 150.0f);
    EXPECT_EQ(keys.m_MoneyRange, CVec2(10.0f, 20.0f));

    SPlayerDamageTaskKeys damage;
    damage.m_Amount = 3;
    CWeaponFactory::ReadPlayerDamageKeys(Over({{"MinHealth", 1}}), damage);
    EXPECT_EQ(damage.m_Amount, 3u) << "an absent amount keeps the task's own";
    EXPECT_EQ(damage.m_MinHealth, 1u);
}

TEST_F(EconomyTaskKeysTest, RequiredKeysOfTheSlotAndAmmoTasksThrowWhenMissing)
{
    SEnableWeaponSlotTaskKeys slot;
    EXPECT_THROW(CWeaponFactory::ReadEnableWeaponSlotKeys(Over({{"Enable", false}}), slot), JSON_PropertyException);
    SRestoreAmmoTaskKeys ammo;
    CWeaponFactory::ReadRestoreAmmoKeys(Over({{"Amount", 4}, {"SlotIndex", 2}}), ammo);
    EXPECT_EQ(ammo.m_Amount, 4);
    EXPECT_TRUE(ammo.m_bHasSlotIndex);
    SRestoreAmmoTaskKeys noAmount;
    EXPECT_THROW(CWeaponFactory::ReadRestoreAmmoKeys(Over({{"SlotIndex", 2}}), noAmount), JSON_PropertyException);
    SCollectCollectablesTaskKeys collect;
    EXPECT_THROW(CWeaponFactory::ReadCollectCollectablesKeys(Over({{"Range", 10}}), collect), JSON_PropertyException);
    SChangeSubtaskEnabledTaskKeys change;
    change.m_ToDisable = {7};
    CWeaponFactory::ReadChangeSubtaskEnabledKeys(Over({{"ToEnable", {1, 2}}}), change);
    EXPECT_EQ(change.m_ToEnable, (std::vector<int>{1, 2}));
    EXPECT_EQ(change.m_ToDisable, std::vector<int>{7}) << "a list not given stays";
}
