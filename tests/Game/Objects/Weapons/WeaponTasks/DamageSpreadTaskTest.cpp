#include "Game/Objects/Weapons/WeaponTasks/DamageSpreadTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Game/Factories/QuibFactory.h"
#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/QuibRangeWorld.h"

namespace
{
using json = nlohmann::json;

constexpr uint32_t kSpreadPiercing = 1;
const CVec2 kCentre(100.0f, 100.0f);

class DamageSpreadTaskTest : public ::testing::Test
{
protected:
    DamageSpreadTaskTest()
    {
        // The children's records, as the quib factory reads them.
        for (const auto& [name, health] : {std::pair<const char*, float>{"Red", 1.0f}, {"Hollow", 0.0f}})
        {
            const json red = {{"Type", "Red"},
                              {"StatusImmunity", json::array()},
                              {"DamageImmunity", json::array()},
                              {"RBE", 1},
                              {"InitialHealth", health},
                              {"BaseSpeed", 10.0},
                              {"SpeedMultiplier", 1.0},
                              {"ChildQuibs", json::array()},
                              {"SpriteFile", "none"}};
            world.world.side.bag->m_pQuibFactory->GetInfo(red.get<JSONObject>(), std::string(name) + ".quib");
        }
    }

    // The spread of the definition, with the weapon and tower of a firing.
    CDamageSpreadTask* Make(uint32_t amount, float range = 80.0f)
    {
        const json spread = {{"Type", "DamageSpread"},
                             {"Range", range},
                             {"MaxTargets", 1},
                             {"Amount", amount},
                             {"DamageType", "Piercing"}};
        EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(spread)), nullptr);
        return world.FireFirst<CDamageSpreadTask>();
    }
    // A quib of a type, health and strength near the centre, with children named.
    CQuib* Near(float dx, uint32_t type, float health, uint32_t rbe, std::vector<std::string> children = {},
                float distance = 0.0f)
    {
        CQuib* quib = world.Place(CVec2(kCentre.x + dx, kCentre.y), type, health, rbe, distance);
        world.infos.back()->childQuibNames = std::move(children);
        return quib;
    }

    CQuibRangeWorld world;
};
} // namespace

TEST_F(DamageSpreadTaskTest, TheBudgetGoesToTheStrongestFirstEachTakingWhatItsHealthAllows)
{
    CQuib* weakest = Near(-10.0f, QT_Green, 5.0f, 1);
    CQuib* strongest = Near(10.0f, QT_Pink, 4.0f, 3);
    CQuib* middle = Near(0.0f, QT_Yellow, 3.0f, 2);
    world.Settle();
    CDamageSpreadTask* spread = Make(10);
    ASSERT_NE(spread, nullptr);
    spread->FireAt(nullptr, kCentre, CVec2());
    EXPECT_TRUE(strongest->IsPopped());
    EXPECT_TRUE(middle->IsPopped());
    EXPECT_FALSE(weakest->IsPopped());
    EXPECT_FLOAT_EQ(weakest->m_Health, 2.0f);
    EXPECT_EQ(spread->m_Amount, 0u);
    EXPECT_EQ(world.world.tower.m_PopCount, 2u);
    EXPECT_EQ(spread->GetXY(), kCentre);
    EXPECT_TRUE(spread->IsTerminated());
}

TEST_F(DamageSpreadTaskTest, AtEqualStrengthTheQuibFurthestAlongIsFirst)
{
    CQuib* behind = Near(-5.0f, QT_Green, 2.0f, 2, {}, 10.0f);
    CQuib* ahead = Near(5.0f, QT_Green, 2.0f, 2, {}, 50.0f);
    world.Settle();
    CDamageSpreadTask* spread = Make(3);
    ASSERT_NE(spread, nullptr);
    spread->FireAt(nullptr, kCentre, CVec2());
    EXPECT_TRUE(ahead->IsPopped());
    EXPECT_FLOAT_EQ(behind->m_Health, 1.0f);
}

TEST_F(DamageSpreadTaskTest, APoppedQuibWithChildrenDrainsTheRestLayerByLayerWithOneMarker)
{
    CQuib* blue = Near(0.0f, QT_Blue, 1.0f, 2, {"Red.quib"});
    world.Settle();
    CDamageSpreadTask* spread = Make(5);
    ASSERT_NE(spread, nullptr);
    spread->FireAt(nullptr, kCentre, CVec2());
    EXPECT_TRUE(blue->IsPopped());
    EXPECT_EQ(spread->m_Amount, 0u) << "every later sweep takes a red's health from the budget";
    EXPECT_FLOAT_EQ(blue->m_Health, -4.0f);
    EXPECT_TRUE(blue->IsStatusEffectPresent(QSE_MultiLayerDamage));
    EXPECT_EQ(blue->GetStatusEffects().size(), 1u);
    EXPECT_EQ(world.world.tower.m_PopCount, 1u) << "layers beneath count no pop";
}

TEST_F(DamageSpreadTaskTest, WithNothingLeftToTakeItTheSpreadStopsWithBudgetLeft)
{
    // A popped red never takes more, even with children; a layer of no health takes nothing.
    CQuib* red = Near(-5.0f, QT_Red, 1.0f, 1, {"Red.quib"});
    CQuib* hollow = Near(5.0f, QT_Blue, 1.0f, 1, {"Hollow.quib"});
    world.Settle();
    CDamageSpreadTask* spread = Make(10);
    ASSERT_NE(spread, nullptr);
    spread->FireAt(nullptr, kCentre, CVec2());
    EXPECT_TRUE(red->IsPopped());
    EXPECT_TRUE(hollow->IsPopped());
    EXPECT_EQ(spread->m_Amount, 8u);
    EXPECT_FALSE(red->IsStatusEffectPresent(QSE_MultiLayerDamage));
}

TEST_F(DamageSpreadTaskTest, ImmunityAndFractionsStillCostTheBudget)
{
    {
        // Half a unit of health costs a whole unit of the budget.
        CQuib* frail = Near(5.0f, QT_Red, 0.5f, 1);
        world.Settle();
        CDamageSpreadTask* spread = Make(10);
        ASSERT_NE(spread, nullptr);
        spread->FireAt(nullptr, kCentre, CVec2());
        EXPECT_TRUE(frail->IsPopped());
        EXPECT_EQ(spread->m_Amount, 9u);
    }
    CQuibRangeWorld other;
    CQuib* lead = other.Place(kCentre, QT_Lead, 2.0f, 5);
    lead->m_DamageImmunity = kSpreadPiercing;
    other.Settle();
    ASSERT_NE(
        other.Define(CWeaponTaskWorld::Weapon(json{
            {"Type", "DamageSpread"}, {"Range", 80}, {"MaxTargets", 1}, {"Amount", 7}, {"DamageType", "Piercing"}})),
        nullptr);
    auto* spread = other.FireFirst<CDamageSpreadTask>();
    ASSERT_NE(spread, nullptr);
    spread->FireAt(nullptr, kCentre, CVec2());
    EXPECT_FLOAT_EQ(lead->m_Health, 2.0f) << "immune: untouched";
    EXPECT_FALSE(lead->IsPopped());
    EXPECT_EQ(spread->m_Amount, 0u) << "charged 2 a sweep as if it had taken the hit";
}

TEST_F(DamageSpreadTaskTest, NoBudgetNoTowerOrCamoQuibsChangeWhatIsHit)
{
    CQuib* camo = Near(-5.0f, QT_Red, 1.0f, 1);
    camo->m_StatusEffects = QSE_Camo;
    CQuib* plain = Near(5.0f, QT_Red, 1.0f, 1);
    CQuib* far = world.Place(CVec2(kCentre.x + 60.0f, kCentre.y));
    world.Settle();
    const CQuibTargetingFilter* own = world.quibs->m_pCurrentFilter;

    CDamageSpreadTask* none = Make(0);
    ASSERT_NE(none, nullptr);
    none->FireAt(nullptr, kCentre, CVec2());
    EXPECT_FALSE(plain->IsPopped());
    EXPECT_TRUE(none->IsTerminated());

    tWeaponTaskPtr copy = none->Clone();
    auto& spread = static_cast<CDamageSpreadTask&>(*copy);
    spread.m_Amount = 10;
    spread.SetUserTower(nullptr);
    spread.FireAt(nullptr, kCentre, CVec2());
    EXPECT_TRUE(plain->IsPopped());
    EXPECT_FALSE(camo->IsPopped()) << "the task cannot see camo";
    EXPECT_FALSE(far->IsPopped()) << "50 map units of range";
    EXPECT_EQ(world.world.tower.m_PopCount, 0u) << "no tower, no pop counted";
    EXPECT_EQ(world.quibs->m_pCurrentFilter, own);
}

TEST_F(DamageSpreadTaskTest, EveryBudgetHitsAsAFullSortOfTheQuibsInRangeWould)
{
    // The spread settles only the first places of its order that a sweep reads. Against two
    // worlds alike, one fired, the other swept over the whole list sorted: a long list whose
    // strengths and distances tie often, budgets that end in the first places, at the end and
    // beyond it, and places up front that cost nothing, so that a sweep gets past those settled;
    // and a quib of the greatest strength moved along its path after the grid was built, to a
    // distance or to one that is not a number, which the order must see as it is now.
    constexpr int kQuibs = 40;
    constexpr int kMoved = 5;
    constexpr float kNotMoved = -1.0f;
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        const char* name;
        uint32_t amount;
        int costFree; // popped by a hit that takes nothing from the budget, at the greatest strength
        float moved = kNotMoved;
    };
    const SCase cases[] = {
        {"no budget", 0, 0},
        {"one unit", 1, 0},
        {"a few units", 4, 0},
        {"units ending among ties", 9, 0},
        {"all but one place", kQuibs - 1, 0},
        {"a unit a place", kQuibs, 0},
        {"more than every quib holds", 5 * kQuibs, 0},
        {"free places first", 5, 3},
        {"only free places settled", 3, 6},
        {"one moved ahead of all", 2, 0, 1000.0f},
        {"one moved behind all", 12, 0, 0.5f},
        {"one whose distance is not a number", 9, 0, notANumber},
        {"one whose distance is not a number, the budget beyond the settled places", 30, 0, notANumber},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CQuibRangeWorld worlds[2];
        std::vector<CQuib*> placed[2];
        for (int w = 0; w < 2; ++w)
        {
            for (int i = 0; i < kQuibs; ++i)
            {
                const bool free = i < c.costFree;
                const float health = free ? 0.0f : static_cast<float>(i % 4) + 1.0f;
                const uint32_t rbe = free ? 9u : static_cast<uint32_t>(i % 3) + 1u;
                const float distance = static_cast<float>((i * 7) % 5) * 10.0f;
                placed[w].push_back(worlds[w].Place(CVec2(kCentre.x - 30.0f + 1.5f * static_cast<float>(i), kCentre.y),
                                                    QT_Green, health, rbe, distance));
            }
            worlds[w].Settle();
            if (!(c.moved == kNotMoved))
                placed[w][kMoved]->SetDistanceOutsidePass(c.moved);
        }
        const json definition = {{"Type", "DamageSpread"},
                                 {"Range", 80},
                                 {"MaxTargets", 1},
                                 {"Amount", c.amount},
                                 {"DamageType", "Piercing"}};
        CDamageSpreadTask* spreads[2];
        for (int w = 0; w < 2; ++w)
        {
            ASSERT_NE(worlds[w].Define(CWeaponTaskWorld::Weapon(definition)), nullptr);
            spreads[w] = worlds[w].FireFirst<CDamageSpreadTask>();
            ASSERT_NE(spreads[w], nullptr);
        }

        spreads[0]->FireAt(nullptr, kCentre, CVec2());
        std::vector<CQuib*> sorted;
        worlds[1].quibs->GetQuibsInRange(sorted, kCentre, spreads[1]->m_Range);
        ASSERT_EQ(sorted.size(), static_cast<size_t>(kQuibs));
        SortByStrengthThenDistance(sorted);
        spreads[1]->ApplyDamageWave(sorted);

        EXPECT_EQ(spreads[0]->m_Amount, spreads[1]->m_Amount);
        EXPECT_EQ(worlds[0].world.tower.m_PopCount, worlds[1].world.tower.m_PopCount);
        for (int i = 0; i < kQuibs; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(placed[0][i]->m_Health, placed[1][i]->m_Health);
            EXPECT_EQ(placed[0][i]->IsPopped(), placed[1][i]->IsPopped());
            const float distances[2] = {placed[0][i]->m_Distance, placed[1][i]->m_Distance};
            EXPECT_TRUE(distances[0] == distances[1] || (std::isnan(distances[0]) && std::isnan(distances[1])))
                << distances[0] << " against " << distances[1];
        }
    }
}
