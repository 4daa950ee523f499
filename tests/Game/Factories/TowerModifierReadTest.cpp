#include <gtest/gtest.h>

#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/TowerTargetingFilter.h"
#include "tests/Game/Factories/DefinitionWorld.h"

namespace
{
class TowerModifierRead : public ::testing::Test
{
protected:
    CTowerStatModifier Read(const char* text, CTowerTargetingFilter* filter = nullptr)
    {
        const JSONObject object = nlohmann::json::parse(text).get<JSONObject>();
        CTowerStatModifier modifier;
        world.towers.ReadTowerModifier(object, &modifier, filter);
        return modifier;
    }

    CDefinitionWorld world;
};
} // namespace

TEST_F(TowerModifierRead, CostPairTurnsOneHundredIntoSixty)
{
    const CTowerStatModifier modifier = Read(R"({"Modifier":{"Cost":[0.5,10]}})");
    EXPECT_FLOAT_EQ(modifier.CalculateCost(100.0f), 60.0f);
    EXPECT_EQ(modifier.m_DoublePierceChance, CTowerStatModifier::tFloatPair(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(modifier.CalculateDamage(3.0f), 3.0f);
}

TEST_F(TowerModifierRead, WithoutModifierOnlyTheRequirementIsRead)
{
    const CTowerStatModifier modifier =
        Read(R"({"Cost":[0.5,10],"ActiveTowerRequirement":{"TowerType":"ZiriroRive","NumRequired":2}})");
    EXPECT_FLOAT_EQ(modifier.CalculateCost(100.0f), 100.0f);
    EXPECT_EQ(modifier.m_RequiredTowerType, 16384u);
    EXPECT_EQ(modifier.m_NumRequired, 2u);
}

TEST_F(TowerModifierRead, SwitchesTargetModeAndSubtasks)
{
    const CTowerStatModifier modifier = Read(R"({"Modifier":{
        "CanTargetCamo":[true,false], "CanPopAllQuibs":[false,true], "TargetMode":"Strong",
        "EnabledSubtasks":[[1,[0,2],true],[1,[0,2],false],[2,[1],true]],
        "ActiveWeapon":[[0,false],[3,true]], "PlacementRect":[[2,1],[0.5,0]], "Damage":"lots"}})");
    EXPECT_FALSE(modifier.CalculateCanTargetCamo(true));
    EXPECT_TRUE(modifier.CalculateCanPopAllQuibs(true));
    EXPECT_FALSE(modifier.CalculateCanPopAllQuibs(false));
    EXPECT_EQ(modifier.CalculateTargetMode(1), 8u);
    EXPECT_EQ(CTowerStatModifier().CalculateTargetMode(1), 1u);
    ASSERT_EQ(modifier.m_DisabledSubtasks.size(), 1u);
    ASSERT_EQ(modifier.m_EnabledSubtasks.size(), 1u);
    EXPECT_FALSE(modifier.CalculateSubtaskEnabled(true, 1, {0, 2}));
    EXPECT_TRUE(modifier.CalculateSubtaskEnabled(false, 2, {1}));
    EXPECT_TRUE(modifier.CalculateSubtaskEnabled(true, 4, {0}));
    EXPECT_FALSE(modifier.CalculateWeaponSlotEnabled(true, 0));
    EXPECT_TRUE(modifier.CalculateWeaponSlotEnabled(false, 3));
    EXPECT_TRUE(modifier.CalculateWeaponSlotEnabled(true, 1));
    EXPECT_EQ(modifier.m_PlacementWidth, CTowerStatModifier::tFloatPair(2.0f, 1.0f));
    EXPECT_EQ(modifier.m_PlacementHeight, CTowerStatModifier::tFloatPair(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(modifier.CalculateDamage(4.0f), 4.0f);
}

TEST_F(TowerModifierRead, CamoPairWithoutOverrideChangesNothing)
{
    const CTowerStatModifier modifier = Read(R"({"Modifier":{"CanTargetCamo":[false,true]}})");
    EXPECT_FALSE(modifier.CalculateCanTargetCamo(false));
}

TEST_F(TowerModifierRead, MissingRequiredElementsThrowKeepingEarlierAttributes)
{
    const JSONObject object =
        nlohmann::json::parse(R"({"Modifier":{"Cost":[2,0],"ActiveWeapon":[[1]]}})").get<JSONObject>();
    CTowerStatModifier modifier;
    EXPECT_THROW(world.towers.ReadTowerModifier(object, &modifier, nullptr), JSON_PropertyException);
    EXPECT_FLOAT_EQ(modifier.CalculateCost(10.0f), 20.0f);

    const JSONObject requirement =
        nlohmann::json::parse(R"({"ActiveTowerRequirement":{"TowerType":"ZiriroRive"}})").get<JSONObject>();
    EXPECT_THROW(world.towers.ReadTowerModifier(requirement, &modifier, nullptr), JSON_PropertyException);
}

TEST_F(TowerModifierRead, ShortPairsKeepTheMissingElement)
{
    const CTowerStatModifier modifier = Read(R"({"Modifier":{"Cost":[0.5],"TargetRange":[]}})");
    EXPECT_EQ(modifier.m_Cost, CTowerStatModifier::tFloatPair(0.5f, 0.0f));
    EXPECT_EQ(modifier.m_TargetRange, CTowerStatModifier::tFloatPair(1.0f, 0.0f));
}
