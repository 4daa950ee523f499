#include "Game/Objects/Weapons/WeaponTasks/DamageSpreadTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Game/Factories/QuibFactory.h"
#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/WeaponTasks/TimerFireTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/QuibRangeWorld.h"

namespace
{
using json = nlohmann::json;

constexpr uint32_t kSpreadPiercing = 1;
const CVec2 kCentre(100.0f, 100.0f);

class DamageSpreadTaskTest : public ::testing::Test
{
protected:
    DamageSpreadTaskTest() { DefineChildren(world); }

    // The children's records, as the quib factory reads them.
    static void DefineChildren(CQuibRangeWorld& into)
    {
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
            into.world.side.bag->m_pQuibFactory->GetInfo(red.get<JSONObject>(), std::string(name) + ".quib");
        }
    }

    // A spread's definition.
    static json Spread(uint32_t amount, float range = 80.0f)
    {
        return {{"Type", "DamageSpread"},
                {"Range", range},
                {"MaxTargets", 1},
                {"Amount", amount},
                {"DamageType", "Piercing"}};
    }
    // The spread of the definition, with the weapon and tower of a firing.
    CDamageSpreadTask* Make(uint32_t amount, float range = 80.0f)
    {
        EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(Spread(amount, range))), nullptr);
        return world.FireFirst<CDamageSpreadTask>();
    }
    // A quib of a type, health and strength near the centre, with children named.
    static CQuib* NearIn(CQuibRangeWorld& in, float dx, uint32_t type, float health, uint32_t rbe,
                         std::vector<std::string> children = {}, float distance = 0.0f)
    {
        CQuib* quib = in.Place(CVec2(kCentre.x + dx, kCentre.y), type, health, rbe, distance);
        in.infos.back()->childQuibNames = std::move(children);
        return quib;
    }
    CQuib* Near(float dx, uint32_t type, float health, uint32_t rbe, std::vector<std::string> children = {},
                float distance = 0.0f)
    {
        return NearIn(world, dx, type, health, rbe, std::move(children), distance);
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
    // distance or to one that is not a number, which the order must see as it is now. Lists of
    // every length over a multiple of four, as the list is copied four quibs at a time.
    for (const int quibCount : {40, 41, 42, 43})
    {
        SCOPED_TRACE(quibCount);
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
            {"all but one place", static_cast<uint32_t>(quibCount - 1), 0},
            {"a unit a place", static_cast<uint32_t>(quibCount), 0},
            {"more than every quib holds", static_cast<uint32_t>(5 * quibCount), 0},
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
                for (int i = 0; i < quibCount; ++i)
                {
                    const bool free = i < c.costFree;
                    const float health = free ? 0.0f : static_cast<float>(i % 4) + 1.0f;
                    const uint32_t rbe = free ? 9u : static_cast<uint32_t>(i % 3) + 1u;
                    const float distance = static_cast<float>((i * 7) % 5) * 10.0f;
                    placed[w].push_back(
                        worlds[w].Place(CVec2(kCentre.x - 30.0f + 1.5f * static_cast<float>(i), kCentre.y), QT_Green,
                                        health, rbe, distance));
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
            ASSERT_EQ(sorted.size(), static_cast<size_t>(quibCount));
            SortByStrengthThenDistance(sorted);
            spreads[1]->ApplyDamageWave(sorted);

            EXPECT_EQ(spreads[0]->m_Amount, spreads[1]->m_Amount);
            EXPECT_EQ(worlds[0].world.tower.m_PopCount, worlds[1].world.tower.m_PopCount);
            for (int i = 0; i < quibCount; ++i)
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
}

TEST_F(DamageSpreadTaskTest, AFuseFiresItsSpreadInPlaceAsTheCopyItWouldPrepareFires)
{
    // Two worlds alike: in one a fuse fires its spread, which it does in place, in the other the
    // fuse prepares a copy of the spread, which joins the side and fires. The copy takes the
    // fuse's tower, place in the tree and camo ability; so must the spread fired in place.
    struct SCase
    {
        const char* name;
        uint32_t amount;
        bool seesCamo;
        bool camoPops; // in both worlds
    };
    const SCase cases[] = {
        {"a budget the strongest take", 4, true, false},
        {"a budget through every layer, camo unseen", 40, false, false},
        {"a budget through every layer, camo seen", 40, true, true},
        {"no budget", 0, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CQuibRangeWorld worlds[2];
        std::vector<CQuib*> placed[2];
        CTimerFireTask* fuses[2] = {};
        const SWeaponInfo* infos[2] = {};
        const json fuse = {{"Type", "TimerFire"},
                           {"TimeDelay", 2.0},
                           {"InitialTime", 0.0},
                           {"Tasks", json::array({Spread(c.amount)})}};
        for (int w = 0; w < 2; ++w)
        {
            DefineChildren(worlds[w]);
            placed[w] = {NearIn(worlds[w], -10.0f, QT_Green, 2.0f, 1),
                         NearIn(worlds[w], 0.0f, QT_Blue, 1.0f, 2, {"Red.quib"}),
                         NearIn(worlds[w], 5.0f, QT_Red, 1.0f, 1), NearIn(worlds[w], 10.0f, QT_Pink, 3.0f, 3)};
            placed[w][2]->m_StatusEffects = QSE_Camo;
            worlds[w].Settle();
            infos[w] = worlds[w].Define(CWeaponTaskWorld::Weapon(fuse));
            ASSERT_NE(infos[w], nullptr);
            fuses[w] = worlds[w].FireFirst<CTimerFireTask>();
            ASSERT_NE(fuses[w], nullptr);
            fuses[w]->m_bCanHitCamo = c.seesCamo;
        }

        // No wait: the fuse fires inside FireAt.
        fuses[0]->FireAt(nullptr, kCentre, CVec2());
        // The copy's road: built by the factory from the fuse, prepared and joined, then fired.
        fuses[1]->SetXY(kCentre);
        tWeaponTaskList built;
        worlds[1].world.factory->ConstructSubTasks(fuses[1], built, nullptr);
        ASSERT_EQ(built.size(), 1u);
        fuses[1]->AdoptSubtask(built[0]).FireAt(nullptr, kCentre, CVec2());

        EXPECT_TRUE(worlds[0].Live<CDamageSpreadTask>().empty()) << "no copy joins the side";
        EXPECT_EQ(worlds[1].Live<CDamageSpreadTask>().size(), 1u);
        EXPECT_EQ(placed[0][2]->IsPopped(), c.camoPops);
        EXPECT_EQ(placed[0][3]->IsPopped(), c.amount > 0) << "the strongest is hit first";
        EXPECT_EQ(worlds[0].world.tower.m_PopCount, worlds[1].world.tower.m_PopCount);
        for (size_t i = 0; i < placed[0].size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(placed[0][i]->m_Health, placed[1][i]->m_Health);
            EXPECT_EQ(placed[0][i]->IsPopped(), placed[1][i]->IsPopped());
            EXPECT_EQ(placed[0][i]->IsStatusEffectPresent(QSE_MultiLayerDamage),
                      placed[1][i]->IsStatusEffectPresent(QSE_MultiLayerDamage));
        }
        // The definition's own spread keeps its budget for the next firing.
        const auto* own =
            dynamic_cast<const CDamageSpreadTask*>(infos[0]->taskTree->children[0]->children[0]->task.get());
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->m_Amount, c.amount);
    }
}
