#include "Game/Objects/Weapons/TargetingFilter.h"

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Factories/QuibFactory.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Waves/WaveInfo.h"
#include "Game/Objects/Weapons/EnabledSubtaskFilter.h"
#include "Game/Objects/Weapons/QuibWaveTargetingFilter.h"
#include "Game/Objects/Weapons/ModifierStack.h"
#include "Game/Objects/Weapons/QuibFilterFlags.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/TowerTargetingFilter.h"

namespace
{
using STerm = CTargetingFilter::STerm;

constexpr uint32_t kFilterRed = 0x2;
constexpr uint32_t kFilterBlue = 0x4;
constexpr uint32_t kGreen = 0x8;

// A filter over a plain record of attribute values, to pin the term rules themselves.
struct SValues
{
    uint64_t type = 0;
    uint64_t status = 0;
};

class CValuesFilter : public CTypedTargetingFilter<const SValues*>
{
public:
    uint64_t GetFlags(const SValues* values, uint32_t attribute) const override
    {
        if (attribute == 1)
            return values->type;
        if (attribute == 2)
            return values->status;
        if (attribute == 16)
            return reinterpret_cast<uintptr_t>(values);
        return 0;
    }
};
} // namespace

TEST(TargetingFilterTest, IncludeAndExcludeTermsAsTheRulesSay)
{
    const SValues blue{kFilterBlue, 0};
    const SValues green{kGreen, 0};
    const SValues camoBlue{kFilterBlue, 1024};
    const SValues camoRed{kFilterRed, 1024 | 1};

    CValuesFilter filter;
    EXPECT_TRUE(filter.Filter(&green)) << "no terms, everything passes";

    filter.AddFilterTerm(1, {.attribute = 1, .mask = kFilterRed | kFilterBlue, .mode = 0});
    EXPECT_TRUE(filter.Filter(&blue));
    EXPECT_FALSE(filter.Filter(&green));
    EXPECT_TRUE(filter.Filter(&camoBlue));

    filter.AddFilterTerm(1, {.attribute = 2, .mask = 1024, .mode = 1});
    EXPECT_TRUE(filter.Filter(&blue));
    EXPECT_FALSE(filter.Filter(&camoBlue));
    EXPECT_FALSE(filter.Filter(&camoRed));

    // Any mode but 0 excludes; an attribute the class does not know reads 0.
    filter.Reset();
    filter.AddFilterTerm(1, {.attribute = 2, .mask = 1, .mode = 7});
    EXPECT_FALSE(filter.Filter(&camoRed));
    EXPECT_TRUE(filter.Filter(&camoBlue));
    filter.AddFilterTerm(1, {.attribute = 64, .mask = ~uint64_t{0}, .mode = 0});
    EXPECT_FALSE(filter.Filter(&blue));

    // Lists other than 0 and 1 are ignored.
    filter.Reset();
    filter.AddFilterTerm(2, {.attribute = 1, .mask = kFilterRed, .mode = 0});
    EXPECT_TRUE(filter.GetTerms().empty());
    EXPECT_TRUE(filter.GetPreCheckTerms().empty());
}

TEST(TargetingFilterTest, PreCheckExcludesExactlyOneObjectAndOnlyInExcludeMode)
{
    const SValues first{kFilterRed, 0};
    const SValues second{kFilterRed, 0};
    const STerm notFirst{.attribute = 16, .mask = reinterpret_cast<uintptr_t>(&first), .mode = 1};

    CValuesFilter filter;
    filter.AddFilterTerm(0, {.attribute = 16, .mask = reinterpret_cast<uintptr_t>(&first), .mode = 0});
    EXPECT_TRUE(filter.Filter(&first));

    filter.AddFilterTerm(0, notFirst);
    EXPECT_FALSE(filter.Filter(&first));
    EXPECT_TRUE(filter.Filter(&second));

    filter.RemoveFilterTerm(0, notFirst);
    EXPECT_TRUE(filter.Filter(&first));
}

TEST(TargetingFilterTest, RemovingNeedsAnEqualTermAndTakesOnlyTheFirst)
{
    CValuesFilter filter;
    const STerm include{.attribute = 1, .mask = kFilterRed, .mode = 0};
    filter.AddFilterTerm(1, include);
    filter.AddFilterTerm(1, include);

    filter.RemoveFilterTerm(1, {.attribute = 1, .mask = kFilterRed, .mode = 1});
    filter.RemoveFilterTerm(0, include);
    filter.RemoveFilterTerm(5, include);
    EXPECT_EQ(filter.GetTerms().size(), 2u);

    filter.RemoveFilterTerm(1, include);
    EXPECT_EQ(filter.GetTerms().size(), 1u);
}

TEST(TargetingFilterTest, ChildIndexFilterBuildsEveryChildButTheExcludedOnes)
{
    CEnabledSubtaskFilter filter;
    filter.AddFilterTerm(1, {.attribute = 1, .mask = uint64_t{1} << 2, .mode = 1});
    EXPECT_TRUE(filter.FilterIndex(0));
    EXPECT_TRUE(filter.FilterIndex(1));
    EXPECT_FALSE(filter.FilterIndex(2));
    EXPECT_TRUE(filter.FilterIndex(3));
    EXPECT_EQ(filter.GetFlags(63u, 1), uint64_t{1} << 63);
    EXPECT_EQ(filter.GetFlags(64u, 1), 0u);
    EXPECT_EQ(filter.GetFlags(2u, 2), 0u);

    // A projectile choosing children 0 and 3.
    CEnabledSubtaskFilter chosen;
    chosen.AddFilterTerm(1, {.attribute = 1, .mask = 0b1001, .mode = 0});
    EXPECT_TRUE(chosen.FilterIndex(0));
    EXPECT_FALSE(chosen.FilterIndex(1));
    EXPECT_TRUE(chosen.FilterIndex(3));
}

TEST(TargetingFilterTest, WaveAndTowerFiltersReadTheirAttributes)
{
    SWaveInfo wave;
    wave.Type = kFilterBlue;
    wave.IsCamo = true;
    wave.IsSent = true;
    const CQuibWaveTargetingFilter waves;
    EXPECT_EQ(waves.GetFlags(&wave, 1), kFilterBlue);
    EXPECT_EQ(waves.GetFlags(&wave, 2), 1u);
    EXPECT_EQ(waves.GetFlags(&wave, 4), 0u);
    EXPECT_EQ(waves.GetFlags(&wave, 8), 1u);
    EXPECT_EQ(waves.GetFlags(&wave, 16), 0u);

    CQuibWaveTargetingFilter notSent;
    notSent.AddFilterTerm(1, {.attribute = 8, .mask = 1, .mode = 1});
    EXPECT_FALSE(notSent.Filter(&wave));
    wave.IsSent = false;
    EXPECT_TRUE(notSent.Filter(&wave));

    CBaseTower tower;
    tower.m_TowerType = 1ull << 40;
    tower.m_UpgradeLevels[0] = 3;
    tower.m_UpgradeLevels[1] = 2;
    CTowerTargetingFilter towers;
    EXPECT_EQ(towers.GetFlags(&tower, 1), 1ull << 40);
    EXPECT_EQ(towers.GetFlags(&tower, 2), 1u << 17);
    towers.AddFilterTerm(1, {.attribute = 2, .mask = CreateUpgradeLevelMaskForMinUpgrades(3, 0), .mode = 0});
    EXPECT_TRUE(towers.Filter(&tower));
    tower.m_UpgradeLevels[0] = 2;
    EXPECT_FALSE(towers.Filter(&tower));
}

TEST(TargetingFilterTest, QuibFilterReadsTheQuibsAttributes)
{
    SQuibInfo blueInfo;
    blueInfo.type = kFilterBlue;
    SQuibInfo greenInfo;
    greenInfo.type = kGreen;
    CQuib blue;
    blue.m_pInfo = &blueInfo;
    CQuib camoBlue;
    camoBlue.m_pInfo = &blueInfo;
    camoBlue.m_StatusEffects = 1024;
    CQuib green;
    green.m_pInfo = &greenInfo;
    green.m_StatusImmunity = 0x30;
    green.m_DamageImmunity = 0x4;

    CQuibTargetingFilter filter;
    EXPECT_EQ(filter.GetFlags(&green, 1), kGreen);
    EXPECT_EQ(filter.GetFlags(&camoBlue, 2), 1024u);
    EXPECT_EQ(filter.GetFlags(&green, 4), 0x30u);
    EXPECT_EQ(filter.GetFlags(&green, 8), 0x4u);
    EXPECT_EQ(filter.GetFlags(&green, 16), reinterpret_cast<uintptr_t>(&green));
    EXPECT_EQ(filter.GetFlags(&green, 32), green.GetId());
    EXPECT_EQ(filter.GetFlags(&green, 64), 0u);
    EXPECT_EQ(filter.GetFlags(&green, 128), 0u);

    filter.AddFilterTerm(1, {.attribute = 1, .mask = kFilterRed | kFilterBlue, .mode = 0});
    EXPECT_TRUE(filter.Filter(&blue));
    EXPECT_FALSE(filter.Filter(&green));
    filter.AddFilterTerm(1, {.attribute = 2, .mask = 1024, .mode = 1});
    EXPECT_TRUE(filter.Filter(&blue));
    EXPECT_FALSE(filter.Filter(&camoBlue));

    // One quib left out by its address, the others of its kind still pass.
    CQuib otherBlue;
    otherBlue.m_pInfo = &blueInfo;
    filter.AddFilterTerm(0, {.attribute = 16, .mask = reinterpret_cast<uintptr_t>(&blue), .mode = 1});
    EXPECT_FALSE(filter.Filter(&blue));
    EXPECT_TRUE(filter.Filter(&otherBlue));
}

// The quib filter reads the attributes in place; through the base class it reads them by
// GetFlags. Both must give the answers the term rules give, for every kind of term.
TEST(TargetingFilterTest, QuibFilterAnswersAsTheBaseFilterForEveryKindOfTerm)
{
    SQuibInfo blueInfo;
    blueInfo.type = kFilterBlue;
    SQuibInfo redInfo;
    redInfo.type = kFilterRed;
    CQuib blue;
    blue.m_pInfo = &blueInfo;
    CQuib camoRed;
    camoRed.m_pInfo = &redInfo;
    camoRed.m_StatusEffects = 1024;
    camoRed.m_StatusImmunity = 0x30;
    camoRed.m_DamageImmunity = 0x4;

    const struct
    {
        const char* name;
        std::vector<std::pair<uint32_t, STerm>> terms;
        const CQuib* quib;
        bool passes;
    } cases[] = {
        {"no terms", {}, &blue, true},
        {"no terms, no quib", {}, nullptr, true},
        {"type included", {{1, {.attribute = 1, .mask = kFilterBlue, .mode = 0}}}, &blue, true},
        {"type not included", {{1, {.attribute = 1, .mask = kFilterBlue, .mode = 0}}}, &camoRed, false},
        {"camo excluded", {{1, {.attribute = 2, .mask = 1024, .mode = 1}}}, &camoRed, false},
        {"camo excluded, plain quib", {{1, {.attribute = 2, .mask = 1024, .mode = 1}}}, &blue, true},
        {"status immunity included", {{1, {.attribute = 4, .mask = 0x10, .mode = 0}}}, &camoRed, true},
        {"damage immunity excluded", {{1, {.attribute = 8, .mask = 0x4, .mode = 2}}}, &camoRed, false},
        {"address pre-checked out",
         {{0, {.attribute = 16, .mask = reinterpret_cast<uintptr_t>(&blue), .mode = 1}}},
         &blue,
         false},
        {"address pre-check of another quib",
         {{0, {.attribute = 16, .mask = reinterpret_cast<uintptr_t>(&blue), .mode = 1}}},
         &camoRed,
         true},
        {"pre-check in include mode is not looked at", {{0, {.attribute = 1, .mask = 0, .mode = 0}}}, &blue, true},
        {"id included", {{1, {.attribute = 32, .mask = ~uint64_t{0}, .mode = 0}}}, &blue, blue.GetId() != 0},
        {"not underground", {{1, {.attribute = 64, .mask = 1, .mode = 1}}}, &blue, true},
        {"unknown attribute reads 0", {{1, {.attribute = 128, .mask = ~uint64_t{0}, .mode = 0}}}, &blue, false},
        {"a term on no quib", {{1, {.attribute = 1, .mask = kFilterBlue, .mode = 1}}}, nullptr, true},
        {"second term fails",
         {{1, {.attribute = 1, .mask = kFilterRed | kFilterBlue, .mode = 0}},
          {1, {.attribute = 2, .mask = 1024, .mode = 1}}},
         &camoRed,
         false},
    };
    for (const auto& c : cases)
    {
        CQuibTargetingFilter filter;
        for (const auto& [list, term] : c.terms)
            filter.AddFilterTerm(list, term);
        const CTypedTargetingFilter<const CQuib*>& base = filter;
        EXPECT_EQ(filter.Filter(c.quib), c.passes) << c.name;
        EXPECT_EQ(base.Filter(c.quib), c.passes) << c.name;
    }
}

// The searches test many quibs against the filter's terms gathered once: for filters of every
// shape (joined exclusions, inclusions, pre-checks, unknown attributes, empty masks, more terms
// than there is room for) each quib must get the filter's own answer.
TEST(TargetingFilterTest, GatheredMasksAnswerAsTheFilterForEveryQuib)
{
    SQuibInfo infos[3];
    infos[0].type = kFilterRed;
    infos[1].type = kFilterBlue;
    infos[2].type = kGreen;
    std::vector<std::unique_ptr<CQuib>> quibs;
    for (int i = 0; i < 12; ++i)
    {
        auto quib = std::make_unique<CQuib>();
        quib->m_pInfo = &infos[i % 3];
        quib->m_StatusEffects = (i & 1) != 0 ? 1024u : 0u;
        quib->m_StatusImmunity = (i & 2) != 0 ? 0x30u : 0x1u;
        quib->m_DamageImmunity = (i & 4) != 0 ? 0x4u : 0u;
        quib->m_LastMoveFlags = (i & 8) != 0 ? CQuib::kUndergroundFlag : 0;
        quibs.push_back(std::move(quib));
    }
    const uintptr_t first = reinterpret_cast<uintptr_t>(quibs[0].get());
    const uint32_t attributes[] = {1, 2, 4, 8, 16, 32, 64, 3, 128, 0};
    const uint64_t masks[] = {0, kFilterRed, kFilterBlue | kGreen, 1024, 0x10, 0x4, 1, first, ~uint64_t{0}};

    // A small generator of its own, so every run builds the same filters.
    uint32_t state = 2024u;
    auto next = [&state](uint32_t below)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    int rejectingFilters = 0;
    int filtersPassingEvery = 0;
    for (int round = 0; round < 400; ++round)
    {
        CQuibTargetingFilter filter;
        const uint32_t terms = next(9);
        for (uint32_t t = 0; t < terms; ++t)
        {
            const STerm term{.attribute = attributes[next(std::size(attributes))],
                             .mask = masks[next(std::size(masks))],
                             .mode = next(3)};
            filter.AddFilterTerm(next(4) == 0 ? 0u : 1u, term);
        }
        const CQuibFilterMasks gathered(&filter);
        bool rejected = false;
        for (const auto& quib : quibs)
        {
            EXPECT_EQ(gathered.Passes(quib.get()), filter.Filter(quib.get())) << "round " << round;
            rejected = rejected || !filter.Filter(quib.get());
        }
        // A search that trusts the filter to pass every quib asks it about none of them.
        if (gathered.PassesEveryQuib())
        {
            EXPECT_FALSE(rejected) << "round " << round;
            ++filtersPassingEvery;
        }
        EXPECT_EQ(gathered.Passes(nullptr), filter.Filter(nullptr)) << "round " << round;
        rejectingFilters += rejected ? 1 : 0;
    }
    EXPECT_GT(rejectingFilters, 50) << "the filters must reject some quibs for the test to mean anything";
    EXPECT_LT(rejectingFilters, 350) << "and pass some";
    EXPECT_GT(filtersPassingEvery, 20) << "some filters must be known to pass every quib";
    EXPECT_TRUE(CQuibFilterMasks(nullptr).PassesEveryQuib());
    EXPECT_TRUE(CQuibFilterMasks(nullptr).Passes(quibs[0].get()));
    ASSERT_TRUE(quibs[8]->IsUnderground()) << "some quibs must be underground";
}
