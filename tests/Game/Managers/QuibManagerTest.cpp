#include "Game/Managers/QuibManager.h"

#include "tests/Game/Managers/QuibManagerTestSupport.h"

namespace QuibManagerTesting
{
// --- Moving, placing and lending ---

TEST_F(QuibManagerTest, EachQuibOfAStepMovesAtTheSpeedOfItsOwnSidesRound)
{
    // A quib handed over from another side keeps that side's pointers: the step moves each quib by
    // the speed terms of its own side's round, the late-round ramp among them, whatever the quibs
    // before it in the list read.
    CRoundManager lateRounds;
    lateRounds.SetCurrentRound(150);
    rounds.SetCurrentRound(1);
    CGameSystemPointers otherSide{IBasePointers()};
    otherSide.m_pRoundManager = &lateRounds;
    otherSide.m_pGameRules = &rules;
    const struct
    {
        float start;
        bool handedOver;
    } quibs[] = {{100.0f, false}, {200.0f, true}, {300.0f, false}};
    std::vector<CQuib*> placed;
    for (const auto& q : quibs)
    {
        CQuib* quib = OnPath("Red.quib", q.start);
        quib->m_bHoldMovement = false;
        if (q.handedOver)
            quib->m_pGameSystemPointers = &otherSide;
        placed.push_back(quib);
    }
    ASSERT_GT(CQuib::GetLateRoundSpeedRamp(150), CQuib::GetLateRoundSpeedRamp(1)) << "the rounds move apart";
    const float seconds = 1.0f / 60.0f;
    Step(seconds);
    for (size_t i = 0; i < placed.size(); ++i)
    {
        const int round = quibs[i].handedOver ? 150 : 1;
        const float expected =
            quibs[i].start + CQuib::GetLateRoundSpeedRamp(round) * placed[i]->GetQuibSpeed() * seconds;
        EXPECT_EQ(placed[i]->m_Distance, expected) << "quib " << i;
    }
}

// A quib placed like another stands at the distance on the other's path, with the other's move
// state: a new quib outside the grid, and one the grid holds.
TEST_F(QuibManagerTest, AQuibPlacedLikeAnotherStandsAtTheDistanceOnItsPathWithItsMoveState)
{
    const struct
    {
        const char* name;
        float distance;
        bool inGrid;
    } cases[] = {
        {"new, ahead of the other", 620.0f, false},      {"new, behind the other", 180.0f, false},
        {"new, at the path's start", 0.0f, false},       {"in the grid, ahead of the other", 620.0f, true},
        {"in the grid, behind the other", 180.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        CQuib* other = OnPath("Red.quib", 400.0f);
        std::unique_ptr<CQuib> fresh(world.quibs.Construct("Blue.quib"));
        ASSERT_NE(fresh, nullptr);
        CQuib* placed = fresh.get();
        if (c.inGrid)
        {
            placed->SetXY({50.0f, 50.0f});
            manager.Add(std::move(fresh));
            manager.RebuildGrid();
        }
        placed->PlaceLike(*other, c.distance);
        EXPECT_EQ(placed->m_pPath, &path);
        EXPECT_FLOAT_EQ(placed->m_Distance, c.distance);
        EXPECT_FLOAT_EQ(placed->GetXY().x, c.distance);
        EXPECT_FLOAT_EQ(placed->GetXY().y, 200.0f);
        EXPECT_EQ(placed->m_MoveState.distance, other->m_MoveState.distance);
        EXPECT_EQ(placed->m_MoveState.position, other->m_MoveState.position);
    }
}

TEST_F(QuibManagerTest, LentListsStartEmptyAndANestedBorrowerGetsItsOwn)
{
    CQuib* quib = Place({100.0f, 100.0f}, 10.0f);
    manager.RebuildGrid();
    const std::vector<CQuib*>* outerList = nullptr;
    {
        CQuibManager::CLentList outer(manager);
        outerList = &outer.Get();
        manager.GetQuibsInRange(outer.Get(), {100.0f, 100.0f}, 10.0f);
        {
            // A task fired while its parent still walks its list borrows in turn.
            CQuibManager::CLentList inner(manager);
            EXPECT_NE(&inner.Get(), &outer.Get());
            EXPECT_TRUE(inner.Get().empty());
            manager.GetQuibsInRange(inner.Get(), {100.0f, 100.0f}, 10.0f);
            inner.Get().push_back(quib);
        }
        EXPECT_EQ(outer.Get(), (std::vector<CQuib*>{quib})) << "the inner borrower left the outer list alone";
    }
    CQuibManager::CLentList again(manager);
    EXPECT_EQ(&again.Get(), outerList) << "a returned list is lent again rather than made anew";
    EXPECT_TRUE(again.Get().empty());
}

// --- Spawning ---

TEST_F(QuibManagerTest, HealthMultiplierScalesHealthAndReportsTheBonus)
{
    CQuib quib;
    quib.m_MaxHealth = 10.0f;
    quib.m_Health = 4.0f;
    EXPECT_FLOAT_EQ(CQuibManager::ApplyHealthMultiplier(quib, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(quib.m_Health, 20.0f);
    EXPECT_FLOAT_EQ(quib.m_MaxHealth, 20.0f);
    EXPECT_FLOAT_EQ(CQuibManager::ApplyHealthMultiplier(quib, 1.0f), -1.0f);
}

TEST_F(QuibManagerTest, ModifierWithACountChangesThatManyQuibsAndOnlyTheKindItAffects)
{
    SQuibSpawnModifier modifier;
    modifier.persists = 1;
    modifier.remainingTime = 10.0f;
    modifier.affects = SQuibSpawnModifier::kAffectsNatural;
    modifier.healthMultiplier = 2.0f;
    manager.AddQuibSpawnModifier(modifier);
    EXPECT_EQ(modifiersChanged.seen.size(), 1u);

    CQuib* sent = world.quibs.Construct("Red.quib");
    ASSERT_NE(sent, nullptr);
    manager.Add(std::unique_ptr<CQuib>(sent), true, false);
    EXPECT_FLOAT_EQ(sent->m_MaxHealth, 1.0f) << "natural-only modifiers leave sent quibs alone";
    CQuib* firstNatural = world.quibs.Construct("Red.quib");
    manager.Add(std::unique_ptr<CQuib>(firstNatural));
    CQuib* secondNatural = world.quibs.Construct("Red.quib");
    manager.Add(std::unique_ptr<CQuib>(secondNatural));
    EXPECT_FLOAT_EQ(firstNatural->m_MaxHealth, 2.0f);
    EXPECT_FLOAT_EQ(secondNatural->m_MaxHealth, 1.0f);
    EXPECT_EQ(manager.GetQuibSpawnModifiers().front().persists, 0);
    ASSERT_EQ(spawned.seen.size(), 3u);
    EXPECT_TRUE(spawned.seen[0].m_bSent);
    EXPECT_EQ(manager.GetNaturalList().size(), 2u);
}

TEST_F(QuibManagerTest, SpeedModifierBoostsMatchingQuibsOnBehalfOfTheNeutralTower)
{
    SQuibSpawnModifier modifier;
    modifier.remainingTime = 3.0f;
    modifier.affects = SQuibSpawnModifier::kAffectsSent;
    modifier.affectsChildren = true;
    modifier.speedMultiplier = 1.5f;
    manager.AddQuibSpawnModifier(modifier);
    CQuib* quib = world.quibs.Construct("Red.quib");
    manager.Add(std::unique_ptr<CQuib>(quib), true, false);
    const auto* boost = dynamic_cast<const CModifySpeedStatusEffect*>(quib->GetStatusEffect(QSE_QuibSpeedBoost));
    ASSERT_NE(boost, nullptr);
    EXPECT_FLOAT_EQ(boost->m_SpeedFactor, 1.5f);
    EXPECT_FLOAT_EQ(boost->m_Duration, 3.0f);
    EXPECT_EQ(boost->m_Depth, -1) << "lasts through pops when the modifier affects children";
    EXPECT_EQ(boost->GetUserTower(), manager.GetNeutralTower());
    EXPECT_EQ(manager.GetNeutralTower()->GetRefCount(), 2);
    quib->RemoveStatusEffect(QSE_QuibSpeedBoost);
    EXPECT_EQ(manager.GetNeutralTower()->GetRefCount(), 1);
}

TEST_F(QuibManagerTest, RankIncreaseStopsAtTheMaximumAndSkipsMisdirectedQuibs)
{
    SQuibInfo pink;
    pink.type = QT_Pink;
    const struct
    {
        uint32_t maximum;
        uint32_t expected;
    } cases[] = {{QT_ZEZU, QT_Zebra}, {QT_Black, QT_Black}, {QT_Pink, 0}};
    for (const auto& c : cases)
    {
        CQuib quib;
        quib.m_pInfo = &pink;
        apply_rank_increase_to_quib(&quib, 2, c.maximum);
        EXPECT_EQ(quib.m_PendingUpgradeType, c.expected) << "maximum " << c.maximum;
    }

    SQuibSpawnModifier modifier;
    modifier.remainingTime = 10.0f;
    modifier.affects = SQuibSpawnModifier::kAffectsNatural;
    modifier.upgradeCount = 1;
    manager.AddQuibSpawnModifier(modifier);
    CQuib* misdirected = world.quibs.Construct("Red.quib");
    misdirected->m_StatusEffects |= QSE_Misdirection;
    manager.Add(std::unique_ptr<CQuib>(misdirected));
    EXPECT_EQ(misdirected->m_PendingUpgradeType, 0u);
    CQuib* plain = world.quibs.Construct("Red.quib");
    manager.Add(std::unique_ptr<CQuib>(plain));
    EXPECT_EQ(plain->m_PendingUpgradeType, static_cast<uint32_t>(QT_Blue));
}

TEST_F(QuibManagerTest, SentBlimpBeforeTheFullStrengthRoundComesAtHalfHealth)
{
    rules.GetInfo().DifficultyDIVUFullStrengthRound = 30;
    rounds.m_CurrentRound = 10;
    SCompoundSprite* a = reinterpret_cast<SCompoundSprite*>(0x10);
    SCompoundSprite* b = reinterpret_cast<SCompoundSprite*>(0x20);
    SCompoundSprite* c = reinterpret_cast<SCompoundSprite*>(0x30);
    SQuibInfo& divu = infos.emplace_back();
    divu.type = QT_DIVU;
    for (bool sent : {true, false})
    {
        auto* quib = new CQuib;
        quib->m_pInfo = &divu;
        quib->m_Health = quib->m_MaxHealth = 200.0f;
        quib->m_SpritesAtDamageLevels = {{0, a}, {100, b}, {200, c}};
        manager.Add(std::unique_ptr<CQuib>(quib), sent, false);
        if (sent)
        {
            EXPECT_FLOAT_EQ(quib->m_Health, 100.0f);
            EXPECT_FLOAT_EQ(quib->m_MaxHealth, 100.0f);
            EXPECT_EQ(quib->m_SpritesAtDamageLevels, (CQuib::tSpriteMap{{0, a}, {50, b}, {100, c}}));
        }
        else
        {
            EXPECT_FLOAT_EQ(quib->m_Health, 200.0f);
            EXPECT_EQ(quib->m_SpritesAtDamageLevels, (CQuib::tSpriteMap{{0, a}, {100, b}, {200, c}}));
        }
    }
}

TEST_F(QuibManagerTest, OneAdjustingTaskChangesEveryFifthNaturalSpawn)
{
    manager.SetQuibAdjustmentSeed(123);
    manager.IncreaseQuibAdjustmentCounter();
    std::vector<uint32_t> changed;
    for (uint32_t spawn = 1; spawn <= 15; ++spawn)
    {
        manager.IncreaseSpawnCounter();
        SWaveInfo wave;
        wave.Type = QT_Green;
        manager.ApplyQuibAdjustments(wave);
        if (wave.IsCamo || wave.IsRegen || wave.Type != QT_Green)
            changed.push_back(spawn);
    }
    EXPECT_EQ(changed, (std::vector<uint32_t>{5, 10, 15}));

    // The same counters and seed make the same change.
    SWaveInfo once;
    once.Type = QT_Green;
    manager.ApplyQuibAdjustments(once);
    SWaveInfo again;
    again.Type = QT_Green;
    manager.ApplyQuibAdjustments(again);
    EXPECT_EQ(once, again);
}

// --- The step ---

class QuibManagerStepTest : public QuibManagerTest
{
protected:
    QuibManagerStepTest()
    {
        Write("Rainbow.quib", Definition("Rainbow", 1, 1.0f, {}));
        Write("Leaf.quib", Definition("Red", 1, 20.0f, {}));
        // Children are those of the quib's type, so each case is a type of its own.
        Write("Lead.quib", Definition("Lead", 104, 10.0f, {"Rainbow.quib"}));
        Write("Ceramic.quib", Definition("Ceramic", 104, 10.0f, {"Rainbow.quib", "Rainbow.quib"}));
        Write("Zebra.quib", Definition("Zebra", 104, 10.0f, {"Rainbow.quib", "Rainbow.quib", "Rainbow.quib"}));
        // x = true RBE − maximum health = 12 − 2 = 10.
        Write("Green.quib", Definition("Green", 12, 2.0f, {"Leaf.quib"}));
    }
};

TEST_F(QuibManagerStepTest, PoppedQuibSpreadsItsChildrenBehindAndAtItsDistance)
{
    const struct
    {
        const char* file;
        std::vector<float> distances;
    } cases[] = {{"Lead.quib", {500.0f}}, {"Ceramic.quib", {480.0f, 500.0f}}, {"Zebra.quib", {480.0f, 500.0f, 520.0f}}};
    for (const auto& c : cases)
    {
        manager.SafeClear();
        popped.seen.clear();
        CQuib* quib = OnPath(c.file, 500.0f);
        quib->ApplyDamage(10.0f, 1, false);
        Step();
        ASSERT_EQ(popped.seen.size(), 1u) << c.file;
        EXPECT_FALSE(popped.seen[0].m_bDestroyedEntirely);
        const auto quibs = manager.GetQuibs();
        ASSERT_EQ(quibs.size(), c.distances.size()) << c.file;
        EXPECT_EQ(popped.seen[0].m_pFirstChild, quibs.front());
        for (size_t i = 0; i < quibs.size(); ++i)
        {
            EXPECT_FLOAT_EQ(quibs[i]->m_Distance, c.distances[i]) << c.file << " child " << i;
            EXPECT_FLOAT_EQ(quibs[i]->GetXY().x, c.distances[i]);
            EXPECT_EQ(quibs[i]->m_pPath, &path);
        }
    }
}

TEST_F(QuibManagerStepTest, ChildrenFirstMoveInTheNextStep)
{
    CQuib* quib = OnPath("Ceramic.quib", 500.0f);
    quib->ApplyDamage(10.0f, 1, false);
    Step();
    ASSERT_EQ(manager.GetQuibs().size(), 2u);
    CQuib* child = manager.GetQuibs().front();
    EXPECT_FLOAT_EQ(child->m_Distance, 480.0f);
    Step();
    EXPECT_GT(child->m_Distance, 480.0f);
}

TEST_F(QuibManagerStepTest, RBEDamageDestroysEntirelyWhereMultiLayerDamageLeavesChildren)
{
    CQuib* rbe = OnPath("Green.quib", 300.0f);
    rbe->ApplyDamage(12.0f, 1, false);
    ASSERT_FLOAT_EQ(-rbe->m_Health, 10.0f);
    rbe->AddStatusEffect(new CRBEDamageEffect(), false);
    Step();
    ASSERT_EQ(popped.seen.size(), 1u);
    EXPECT_TRUE(popped.seen[0].m_bDestroyedEntirely) << "an overkill of 10 reaches x = 10";
    EXPECT_TRUE(manager.GetQuibs().empty());

    CQuib* multi = OnPath("Green.quib", 300.0f);
    multi->ApplyDamage(12.0f, 1, false);
    multi->AddStatusEffect(new CMultiLayerDamageEffect(true, 0.0f, true), false);
    Step();
    ASSERT_EQ(popped.seen.size(), 2u);
    EXPECT_FALSE(popped.seen[1].m_bDestroyedEntirely) << "10 is not greater than 10";
    ASSERT_EQ(manager.GetQuibs().size(), 1u);
    CQuib* child = manager.GetQuibs().front();
    EXPECT_FLOAT_EQ(child->m_Health, 10.0f) << "the overkill is carried into the child";
    EXPECT_FALSE(child->IsStatusEffectPresent(QSE_MultiLayerDamage)) << "removed on pop";
}

TEST_F(QuibManagerStepTest, QuibAtThePathEndEscapesOnceInTheNextStep)
{
    Write("Fast.quib", Definition("Red", 1, 1.0f, {}, 600.0f));
    CQuib* quib = OnPath("Fast.quib", 999.0f);
    quib->m_bHoldMovement = false;
    Step(1.0f);
    EXPECT_TRUE(quib->IsAtPathEnd());
    EXPECT_TRUE(escaped.seen.empty());
    Step(1.0f);
    ASSERT_EQ(escaped.seen.size(), 1u);
    EXPECT_EQ(escaped.seen[0].m_pQuib, quib);
    EXPECT_TRUE(manager.GetQuibs().empty());
    EXPECT_TRUE(manager.GetNaturalList().empty());
    Step(1.0f);
    EXPECT_EQ(escaped.seen.size(), 1u);
}

TEST_F(QuibManagerStepTest, PendingTypeReplacesTheQuibUnlessItPopped)
{
    CQuib* quib = OnPath("Rainbow.quib", 400.0f);
    quib->m_PendingUpgradeType = QT_Blue;
    Step();
    ASSERT_EQ(upgraded.seen.size(), 1u);
    ASSERT_EQ(manager.GetQuibs().size(), 1u);
    CQuib* replacement = manager.GetQuibs().front();
    EXPECT_EQ(upgraded.seen[0].m_pNewQuib, replacement);
    EXPECT_EQ(replacement->GetType(), static_cast<uint32_t>(QT_Blue));
    EXPECT_FLOAT_EQ(replacement->m_Distance, 400.0f);
    EXPECT_EQ(replacement->m_PendingUpgradeType, 0u);

    CQuib* both = OnPath("Rainbow.quib", 100.0f);
    both->m_PendingUpgradeType = QT_Blue;
    both->ApplyDamage(5.0f, 1, false);
    Step();
    EXPECT_EQ(upgraded.seen.size(), 1u) << "a popped quib is not replaced";
    EXPECT_EQ(popped.seen.size(), 1u);
}

TEST_F(QuibManagerStepTest, ModifiersRunOutByCountOrTimeWithOneNoticePerStep)
{
    SQuibSpawnModifier spent;
    spent.persists = 0;
    spent.remainingTime = 10.0f;
    SQuibSpawnModifier timed;
    timed.remainingTime = 0.1f;
    manager.AddQuibSpawnModifier(spent);
    manager.AddQuibSpawnModifier(spent);
    manager.AddQuibSpawnModifier(timed);
    modifiersChanged.seen.clear();

    Step(0.04f);
    ASSERT_EQ(manager.GetQuibSpawnModifiers().size(), 1u);
    EXPECT_EQ(modifiersChanged.seen.size(), 1u);
    const float expected[] = {0.02f, -0.02f};
    for (float remaining : expected)
    {
        Step(0.04f);
        ASSERT_EQ(manager.GetQuibSpawnModifiers().size(), 1u);
        EXPECT_NEAR(manager.GetQuibSpawnModifiers().front().remainingTime, remaining, 1e-5f);
    }
    Step(0.04f);
    EXPECT_TRUE(manager.GetQuibSpawnModifiers().empty());
    EXPECT_EQ(modifiersChanged.seen.size(), 2u);
}

TEST_F(QuibManagerStepTest, DeletedQuibsStayValidUntilTheNextStep)
{
    CQuib* quib = OnPath("Rainbow.quib", 100.0f);
    CQuib* target = quib;
    quib->ApplyDamage(5.0f, 1, false);
    Step();
    EXPECT_TRUE(target->IsPopped()) << "still readable in the step it left";
    CQuibManager::NullifyTargetIfInvalid(&target);
    EXPECT_EQ(target, nullptr);
    Step();
}

TEST_F(QuibManagerStepTest, QuibsThatPopInAStepLeaveTheOthersInTheirOrder)
{
    // Each row: which of six quibs pop in one step ('x'); the rest stay, in the order they came.
    const char* const cases[] = {"......", "x.....", ".....x", ".xx...", "x.x.x.", "..xxx.", "xxxxxx", "xx..xx"};
    for (const char* pops : cases)
    {
        manager.SafeClear();
        Step();
        std::vector<CQuib*> made;
        std::vector<CQuib*> kept;
        for (size_t i = 0; i < 6; ++i)
        {
            CQuib* quib = OnPath("Rainbow.quib", 100.0f + 10.0f * static_cast<float>(i));
            made.push_back(quib);
            if (pops[i] == 'x')
                quib->ApplyDamage(5.0f, 1, false);
            else
                kept.push_back(quib);
        }
        Step();
        const auto live = manager.GetQuibs();
        EXPECT_EQ(std::vector<CQuib*>(live.begin(), live.end()), kept) << pops;
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i]->IsPopped(), pops[i] == 'x') << pops << " quib " << i << " stays readable";
        Step();
        const auto after = manager.GetQuibs();
        EXPECT_EQ(std::vector<CQuib*>(after.begin(), after.end()), kept) << pops;
    }
}

namespace
{
// Quibs of given strengths and distances, each with a record of its own.
class CStrengthOrderQuibs
{
public:
    CQuib* Make(uint32_t rbe, float distance)
    {
        SQuibInfo& info = m_Infos.emplace_back();
        info.RBE = rbe;
        auto& quib = m_Quibs.emplace_back(std::make_unique<CQuib>());
        quib->m_pInfo = &info;
        quib->m_Distance = distance;
        return quib.get();
    }

private:
    std::deque<SQuibInfo> m_Infos;
    std::vector<std::unique_ptr<CQuib>> m_Quibs;
};

// The order the weapons sorted by before: std::sort over the quibs with the shared comparison.
std::vector<CQuib*> SortedByComparison(std::vector<CQuib*> quibs)
{
    std::sort(quibs.begin(), quibs.end(),
              [](const CQuib* a, const CQuib* b) { return QuibCompare_StrengthThenDistance(*a, *b); });
    return quibs;
}

// Whether the list holds the same quibs as the other, each as often: std::is_permutation compares
// every quib with every other, which on lists of thousands costs seconds in the sanitized build.
bool HoldsTheSameQuibs(std::vector<CQuib*> list, std::vector<CQuib*> other)
{
    std::sort(list.begin(), list.end(), std::less<CQuib*>());
    std::sort(other.begin(), other.end(), std::less<CQuib*>());
    return list == other;
}

// A small generator of its own, so the lists are the same on every run.
uint32_t NextStrengthOrderValue(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

struct SStrengthOrderCase
{
    std::string name;
    size_t count;
    uint32_t rbeValues;      // distinct strengths drawn from
    uint32_t distanceValues; // distinct distances drawn from: few make many exact ties
};

// The case's quibs, their strengths and distances drawn from the state.
std::vector<CQuib*> MakeStrengthOrderCase(CStrengthOrderQuibs& made, const SStrengthOrderCase& c, uint32_t& state)
{
    std::vector<CQuib*> quibs;
    for (size_t i = 0; i < c.count; ++i)
    {
        const uint32_t rbe = 1u + NextStrengthOrderValue(state) % c.rbeValues;
        const float distance = static_cast<float>(NextStrengthOrderValue(state) % c.distanceValues) * 2.5f;
        quibs.push_back(made.Make(rbe, distance));
    }
    return quibs;
}
} // namespace

// The nearest search may read the cells in another order than the listing's, nearest box first:
// a tie still goes to the quib the listing meets last, whichever cell is read first. A wide hit
// addon brings a cell's box nearer the point than its quib is.
TEST_F(QuibManagerTest, ClosestTieGoesToTheQuibListedLastWhicheverCellIsNearer)
{
    const struct
    {
        const char* name;
        float leftAddon;
        float rightAddon;
    } cases[] = {
        {"the later cell's box is nearer", 0.0f, 20.0f},
        {"the earlier cell's box is nearer", 20.0f, 0.0f},
        {"the boxes are as near", 0.0f, 0.0f},
    };
    const CVec2 point(250.0f, 200.0f);
    for (const auto& c : cases)
    {
        manager.Clear();
        Place({220.0f, 200.0f}, 20.0f, 1, 5.0f, c.leftAddon);
        CQuib* right = Place({280.0f, 200.0f}, 10.0f, 1, 5.0f, c.rightAddon);
        manager.RebuildGrid();
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, point, 50.0f);
        ASSERT_EQ(listed.size(), 2u) << c.name;
        EXPECT_EQ(listed.back(), right) << c.name;
        EXPECT_EQ(manager.GetClosestQuib(point, 50.0f), right) << c.name;
        EXPECT_EQ(manager.FindPreferredInRange(4, point, 50.0f, CEveryQuibTaken()), right) << c.name;
    }
}

// Equal quibs (same strength, same distance) may come out in any order under an unstable sort,
// but the weapons' results depend on that order: it must be the one sorting the quibs gave.
TEST(QuibStrengthOrder, GivesTheOrderOfSortingByTheComparisonTiesIncluded)
{
    const SStrengthOrderCase cases[] = {
        {"empty", 0, 1, 1},
        {"one", 1, 1, 1},
        {"a few, all equal", 12, 1, 1},
        {"below the insertion-sort size, ties", 15, 2, 3},
        {"many exact ties", 200, 3, 4},
        {"strengths alone decide", 150, 40, 1},
        {"distances alone decide", 150, 1, 1000},
        {"a late game's crowd", 2000, 6, 50},
    };
    uint32_t state = 12345u;
    for (const SStrengthOrderCase& c : cases)
    {
        CStrengthOrderQuibs made;
        std::vector<CQuib*> quibs = MakeStrengthOrderCase(made, c, state);
        const std::vector<CQuib*> expected = SortedByComparison(quibs);
        SortByStrengthThenDistance(quibs);
        EXPECT_EQ(quibs, expected) << c.name;
    }
}

// The sort compares both keys as one number: every value a distance or a strength can take must
// compare as the pair does, zeros of either sign equal, negatives and infinities in their place.
TEST(QuibStrengthOrder, DistancesOfEverySignAndStrengthsOfEverySizeOrderAsTheComparisonDoes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float distances[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -2.5f, tiny, -tiny, 1e30f, -1e30f, inf, -inf};
    const uint32_t strengths[] = {0u, 1u, 2u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
    uint32_t state = 99u;
    for (const size_t count : {size_t{12}, size_t{40}, size_t{300}})
    {
        CStrengthOrderQuibs made;
        std::vector<CQuib*> quibs;
        for (size_t i = 0; i < count; ++i)
        {
            const uint32_t rbe = strengths[NextStrengthOrderValue(state) % std::size(strengths)];
            quibs.push_back(made.Make(rbe, distances[NextStrengthOrderValue(state) % std::size(distances)]));
        }
        const std::vector<CQuib*> expected = SortedByComparison(quibs);
        std::vector<CQuib*> sorted = quibs;
        SortByStrengthThenDistance(sorted);
        EXPECT_EQ(sorted, expected) << count;
        for (const size_t first : {size_t{1}, size_t{5}, count - 1})
        {
            std::vector<CQuib*> selected = quibs;
            SelectStrongestThenFurthest(selected, first);
            EXPECT_TRUE(
                std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(first), selected.begin()))
                << count << ", first " << first;
        }
    }
}

TEST(QuibStrengthOrder, AShorterListAfterALongerOneHoldsOnlyItsOwnQuibs)
{
    CStrengthOrderQuibs made;
    std::vector<CQuib*> longer;
    for (int i = 0; i < 60; ++i)
        longer.push_back(made.Make(static_cast<uint32_t>(i % 5), static_cast<float>(i)));
    SortByStrengthThenDistance(longer);

    std::vector<CQuib*> shorter = {made.Make(1, 10.0f), made.Make(3, 2.0f), made.Make(1, 30.0f)};
    const std::vector<CQuib*> expected = {shorter[1], shorter[2], shorter[0]};
    std::vector<CQuib*> sorted = shorter;
    SortByStrengthThenDistance(sorted);
    EXPECT_EQ(sorted, expected);

    // The selection packs its keys in the same kind of buffer: after a longer list it too reads
    // only the keys of its own.
    std::vector<CQuib*> selectedLonger = longer;
    SelectStrongestThenFurthest(selectedLonger, 3);
    std::vector<CQuib*> selected = shorter;
    SelectStrongestThenFurthest(selected, 2);
    EXPECT_EQ(std::vector<CQuib*>(selected.begin(), selected.begin() + 2),
              (std::vector<CQuib*>{expected[0], expected[1]}));
}

TEST(QuibStrengthOrder, ADistanceThatIsNotANumberLandsWhereSortingByTheComparisonPutsIt)
{
    CStrengthOrderQuibs made;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<CQuib*> quibs = {made.Make(2, 5.0f), made.Make(2, nan), made.Make(4, 1.0f),
                                 made.Make(2, 9.0f), made.Make(1, nan), made.Make(2, 7.0f)};
    const std::vector<CQuib*> expected = SortedByComparison(quibs);
    SortByStrengthThenDistance(quibs);
    EXPECT_EQ(quibs, expected);
    EXPECT_EQ(quibs.front()->GetRBE(), 4u);
}

// An area that fires at its first few quibs only orders those places: they must be the quibs the
// whole sort puts there, in its order, ties and distances that are not numbers included, and the
// list must still hold every quib once.
TEST(QuibStrengthOrder, SelectingTheFirstPlacesGivesTheSortsFirstPlacesTiesIncluded)
{
    const SStrengthOrderCase cases[] = {
        {"one", 1, 1, 1},
        {"a few, all equal", 12, 1, 1},
        {"below the insertion-sort size, ties", 15, 2, 3},
        {"many exact ties", 200, 3, 4},
        {"strengths alone decide", 150, 40, 1},
        {"distances alone decide", 150, 1, 1000},
        {"every quib unlike the others", 300, 1, 1000000},
        {"a late game's crowd", 900, 6, 50},
        {"a late game's crowd, few ties", 900, 2, 100000},
    };
    uint32_t state = 777u;
    for (const SStrengthOrderCase& c : cases)
    {
        CStrengthOrderQuibs made;
        const std::vector<CQuib*> quibs = MakeStrengthOrderCase(made, c, state);
        const std::vector<CQuib*> expected = SortedByComparison(quibs);
        for (const size_t count : {size_t{0}, size_t{1}, size_t{4}, size_t{16}, c.count - 1, c.count, c.count + 3})
        {
            std::vector<CQuib*> selected = quibs;
            SelectStrongestThenFurthest(selected, count);
            const size_t placed = std::min(count, c.count);
            EXPECT_TRUE(
                std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(placed), selected.begin()))
                << c.name << ", first " << count;
            EXPECT_TRUE(HoldsTheSameQuibs(selected, quibs)) << c.name << ", first " << count;
        }
    }

    // A distance that is not a number equals every other: the sort decides those places.
    CStrengthOrderQuibs made;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<CQuib*> quibs;
    for (int i = 0; i < 40; ++i)
        quibs.push_back(made.Make(1u + static_cast<uint32_t>(i % 3), i == 17 ? nan : static_cast<float>(i * 7 % 40)));
    const std::vector<CQuib*> expected = SortedByComparison(quibs);
    std::vector<CQuib*> selected = quibs;
    SelectStrongestThenFurthest(selected, 10);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 10, selected.begin()));
}

// The selection leaves the sort of the parts past the first places out: on long lists with runs
// of equal quibs (a crowd entering at the path's start shares one distance) every first count
// places must still be the whole sort's, whichever part of the partition they end in.
TEST(QuibStrengthOrder, SelectingFromLongListsWithRunsOfEqualQuibsGivesTheSortsFirstPlaces)
{
    const SStrengthOrderCase cases[] = {
        {"every quib equal", 500, 1, 1},           {"two values", 700, 1, 2},     {"a crowd in runs", 2000, 2, 30},
        {"a crowd of one strength", 2000, 1, 400}, {"few ties", 2000, 3, 100000},
    };
    uint32_t state = 4242u;
    for (const SStrengthOrderCase& c : cases)
    {
        CStrengthOrderQuibs made;
        const std::vector<CQuib*> quibs = MakeStrengthOrderCase(made, c, state);
        const std::vector<CQuib*> expected = SortedByComparison(quibs);
        for (const size_t count :
             {size_t{2}, size_t{3}, size_t{17}, size_t{33}, size_t{100}, c.count / 2, c.count - 17, c.count - 2})
        {
            std::vector<CQuib*> selected = quibs;
            SelectStrongestThenFurthest(selected, count);
            EXPECT_TRUE(
                std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(count), selected.begin()))
                << c.name << ", first " << count;
            EXPECT_TRUE(HoldsTheSameQuibs(selected, quibs)) << c.name << ", first " << count;
        }
    }
}

namespace
{
// The cell index the grid took before it stopped dividing: the quotient, floored and clamped; a
// quotient that is not a number falls into cell 0.
int DividedCellIndex(float coordinate, float cellSize, int last)
{
    const double value = static_cast<double>(coordinate) / cellSize;
    if (!(value >= 0.0))
        return 0;
    if (value >= static_cast<double>(last + 1))
        return last;
    return static_cast<int>(value);
}

// A fixed series of float bit patterns of every exponent.
float PatternFloat(uint64_t& state)
{
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const auto bits = static_cast<uint32_t>(state >> 32);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The coordinates a cell test must settle like the division: a few steps of a float either
// side of every border, far beyond the grid, patterns of every exponent and the special values.
std::vector<float> BorderCoordinates(float cellSize, int cells)
{
    std::vector<float> coordinates;
    for (int k = -2; k <= cells + 2; ++k)
    {
        float at = static_cast<float>(static_cast<double>(k) * cellSize);
        for (int step = 0; step < 3; ++step)
            at = std::nextafter(at, -std::numeric_limits<float>::infinity());
        for (int step = 0; step < 7; ++step)
        {
            coordinates.push_back(at);
            at = std::nextafter(at, std::numeric_limits<float>::infinity());
        }
    }
    uint64_t state = 12345;
    for (int i = 0; i < 2000; ++i)
        coordinates.push_back(PatternFloat(state));
    const float inf = std::numeric_limits<float>::infinity();
    for (const float special : {0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min()})
        coordinates.push_back(special);
    return coordinates;
}
} // namespace

TEST_F(QuibManagerTest, AProjectileAboutACellBorderHitsALoneQuibAcrossItAsTheCirclesTouch)
{
    // A projectile with nothing near it leaves before its scan: about every border, and beyond the
    // grid, it must still find the lone quib just across the border (or on its own side) that its
    // circle touches, and none it does not. Each row: the quib's offset from the projectile, and
    // whether the offsets run along the columns or the rows.
    const struct
    {
        float offset;
        bool alongColumns;
    } cases[] = {{3.0f, true}, {-3.0f, true}, {3.0f, false}, {-3.0f, false}, {4.5f, true}, {-4.5f, false}};
    const float projectileRadius = 1.0f;
    const float quibRadius = 2.5f;
    for (const auto& c : cases)
    {
        manager.Clear();
        manager.RebuildGrid();
        const float cellSize = c.alongColumns ? manager.GetCellWidth() : manager.GetCellHeight();
        const int cells = c.alongColumns ? CQuibManager::kGridColumns : CQuibManager::kGridRows;
        for (const float along : BorderCoordinates(cellSize, cells))
        {
            if (!std::isfinite(along) || std::fabs(along) > 4.0f * cellSize * static_cast<float>(cells))
                continue;
            manager.Clear();
            const CVec2 at = c.alongColumns ? CVec2(along, 100.0f) : CVec2(100.0f, along);
            const CVec2 quibAt = c.alongColumns ? CVec2(along + c.offset, 100.0f) : CVec2(100.0f, along + c.offset);
            CQuib* quib = Place(quibAt, 1.0f, 1, quibRadius);
            manager.RebuildGrid();
            CRecordingProjectile projectile;
            projectile.StandAt(at, projectileRadius, 1);
            manager.HandleCollision(&projectile);
            const bool touches = CCollisionFunctions::CircleToCircle(at, projectileRadius, quibAt, quibRadius);
            EXPECT_EQ(projectile.hits, touches ? std::vector<CQuib*>{quib} : std::vector<CQuib*>{})
                << "projectile at " << along << ", quib " << c.offset << (c.alongColumns ? " along x" : " along y");
        }
    }
}

TEST_F(QuibManagerTest, ARebuildPutsEveryQuibInTheCellOfTheDivisionWhateverCellItHadBefore)
{
    // A rebuild first tries the cell a quib had at the last one, against that cell's borders. On
    // screens whose cells are whole, awkward, tiny, huge or of no size at all, quibs go from
    // coordinates about every border (and beyond the grid, of every exponent, not numbers) to
    // others of them: each is listed in the cell GetCell and the division give.
    const struct
    {
        int width;
        int height;
    } screens[] = {{512, 384}, {1366, 768}, {1000, 700}, {24, 16}, {23, 15}, {0, 0}, {2000000000, 7}, {49, 1000003}};
    for (const auto& screen : screens)
    {
        manager.Clear();
        CGlobalVariables::Instance()->screenWidth = screen.width;
        CGlobalVariables::Instance()->screenHeight = screen.height;
        manager.RebuildGrid();
        const float width = manager.GetCellWidth();
        const float height = manager.GetCellHeight();
        const std::vector<float> xs = BorderCoordinates(width, CQuibManager::kGridColumns);
        const std::vector<float> ys = BorderCoordinates(height, CQuibManager::kGridRows);
        const size_t count = std::max(xs.size(), ys.size());
        std::vector<CQuib*> quibs;
        for (size_t i = 0; i < count; ++i)
            quibs.push_back(Place({xs[i % xs.size()], ys[i % ys.size()]}, static_cast<float>(i), 1, 0.0f));
        // From each coordinate to the same, to the next ones, and to ones far along the lists.
        for (const size_t shift : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, count / 3})
        {
            for (size_t i = 0; i < count; ++i)
                quibs[i]->SetXY(CVec2(xs[(i + shift) % xs.size()], ys[(i * 3 + shift) % ys.size()]));
            manager.RebuildGrid();
            std::map<const CQuib*, CQuibManager::SCell> listedIn;
            for (int column = 0; column < CQuibManager::kGridColumns; ++column)
            {
                for (int row = 0; row < CQuibManager::kGridRows; ++row)
                {
                    for (const CQuib* quib : manager.GetDistanceList(column, row))
                        listedIn[quib] = {column, row};
                }
            }
            ASSERT_EQ(listedIn.size(), quibs.size());
            for (CQuib* quib : quibs)
            {
                const CVec2 at = quib->GetXY();
                const CQuibManager::SCell cell{DividedCellIndex(at.x, width, CQuibManager::kGridColumns - 1),
                                               DividedCellIndex(at.y, height, CQuibManager::kGridRows - 1)};
                ASSERT_EQ(manager.GetCell(at), cell) << at.x << ", " << at.y;
                ASSERT_EQ(listedIn[quib], cell)
                    << screen.width << " x " << screen.height << ", shift " << shift << ": " << at.x << ", " << at.y;
            }
        }
    }
}

TEST_F(QuibManagerTest, QuibsThatCrossACellBorderBetweenRebuildsJoinTheirNewCell)
{
    // Quibs a float's step either side of the borders, then moved a step or a cell across them
    // (or to where no cell is a number): each rebuild lists every quib in the cell of its position.
    std::vector<CQuib*> quibs;
    for (int column = 0; column < CQuibManager::kGridColumns; column += 3)
    {
        for (int row = 0; row < CQuibManager::kGridRows; row += 2)
        {
            const float x = static_cast<float>(column) * 21.0f;
            const float y = static_cast<float>(row) * 24.0f;
            quibs.push_back(Place({std::nextafter(x, -1.0f), y}, static_cast<float>(quibs.size())));
            quibs.push_back(Place({x, std::nextafter(y, -1.0f)}, static_cast<float>(quibs.size())));
        }
    }
    const auto moves = std::vector<CVec2 (*)(const CVec2&, size_t)>{
        [](const CVec2& at, size_t) { return at; },
        [](const CVec2& at, size_t i)
        { return CVec2(std::nextafter(at.x, i % 2 == 0 ? 1.0e9f : -1.0e9f), std::nextafter(at.y, 1.0e9f)); },
        [](const CVec2& at, size_t i) { return CVec2(at.x + (i % 3 == 0 ? 21.0f : -21.0f), at.y - 24.0f); },
        [](const CVec2& at, size_t i)
        { return i % 5 == 0 ? CVec2(std::numeric_limits<float>::quiet_NaN(), at.y) : CVec2(at.x, at.y + 0.5f); },
        [](const CVec2& at, size_t i)
        { return i % 5 == 0 ? CVec2(30.0f, std::numeric_limits<float>::quiet_NaN()) : at; },
    };
    for (size_t m = 0; m < moves.size(); ++m)
    {
        for (size_t i = 0; i < quibs.size(); ++i)
            quibs[i]->SetXY(moves[m](quibs[i]->GetXY(), i));
        manager.RebuildGrid();
        for (CQuib* quib : quibs)
        {
            const CQuibManager::SCell cell{DividedCellIndex(quib->GetXY().x, 21.0f, CQuibManager::kGridColumns - 1),
                                           DividedCellIndex(quib->GetXY().y, 24.0f, CQuibManager::kGridRows - 1)};
            const std::vector<const CQuib*> list = manager.GetDistanceList(cell.column, cell.row);
            EXPECT_NE(std::find(list.begin(), list.end(), quib), list.end())
                << "move " << m << ": " << quib->GetXY().x << ", " << quib->GetXY().y;
        }
    }
}

TEST_F(QuibManagerTest, ListingsAndProjectilesOverCrowdedCellsFindWhatAPassOverEveryQuibFinds)
{
    // Many quibs in few cells (runs of slots longer than the four a step settles at once), some of
    // no size or where no coordinate is a number: the range listing (also under a negative range,
    // which no cell skips) and the projectiles' hits are those of a pass over every quib.
    uint64_t state = 99;
    auto next = [&state](float low, float high)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * static_cast<float>(state >> 40) / static_cast<float>(1u << 24);
    };
    std::vector<CQuib*> quibs;
    for (int i = 0; i < 300; ++i)
    {
        CVec2 at(next(80.0f, 160.0f), next(80.0f, 150.0f));
        if (i % 37 == 0)
            at.x = std::numeric_limits<float>::quiet_NaN();
        const float radius = i % 11 == 0 ? 0.0f : next(1.0f, 8.0f);
        quibs.push_back(Place(at, next(0.0f, 500.0f), 1 + static_cast<uint32_t>(i % 3), radius, next(0.0f, 4.0f)));
    }
    manager.RebuildGrid();
    auto inRange = [](const CQuib* quib, const CVec2& point, float radius)
    {
        const float dx = quib->GetXY().x - point.x;
        const float dy = quib->GetXY().y - point.y;
        const float reach = quib->GetHitAddon() + radius;
        return reach * reach >= dx * dx + dy * dy;
    };
    for (int search = 0; search < 60; ++search)
    {
        const CVec2 point(next(60.0f, 180.0f), next(60.0f, 170.0f));
        const float radius = search % 13 == 0 ? -2.0f : next(0.0f, 40.0f);
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, point, radius);
        std::vector<CQuib*> expected;
        for (CQuib* quib : quibs)
        {
            if (inRange(quib, point, radius))
                expected.push_back(quib);
        }
        std::vector<CQuib*> sortedListed = listed;
        std::sort(sortedListed.begin(), sortedListed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedListed, expected) << point.x << ", " << point.y << " within " << radius;

        // A still projectile touches the quibs whose circles meet its own, each once.
        if (radius < 0.0f)
            continue;
        CRecordingProjectile projectile;
        projectile.StandAt(point, radius, 1000);
        manager.HandleCollision(&projectile);
        std::vector<CQuib*> touched;
        for (CQuib* quib : quibs)
        {
            if (CCollisionFunctions::CircleToCircle(point, radius, quib->GetXY(), quib->GetRadius()) ||
                CCollisionFunctions::CircleToLine(point, CVec2(0.0f, 0.0f), quib->GetXY(), quib->GetRadius()))
                touched.push_back(quib);
        }
        std::vector<CQuib*> hits = projectile.hits;
        std::sort(hits.begin(), hits.end());
        std::sort(touched.begin(), touched.end());
        EXPECT_EQ(hits, touched) << point.x << ", " << point.y << " radius " << radius;
    }
}

namespace
{
// A projectile that a hit moves on and shrinks (past zero, into sizes below it), as a hit may
// change a projectile in the middle of its scan.
class CShrinkingProjectile : public CRecordingProjectile
{
public:
    void OnCollision(CQuib* quib) override
    {
        CRecordingProjectile::OnCollision(quib);
        SetXY(GetXY() + step);
        m_Radius -= 1.0f;
    }
    CVec2 step;
};

// Whether a projectile at the point, of the radius, that moved by motion touches the quib: the
// collision's comparison of squares, then its two exact tests, one quib at a time.
bool TouchesOneByOne(const CVec2& at, float radius, const CVec2& motion, const CQuib& quib)
{
    const float quibRadius = quib.GetRadius();
    const float moved = std::sqrt(motion.x * motion.x + motion.y * motion.y);
    if (quibRadius >= 0.0f && radius >= 0.0f)
    {
        const float reach = quibRadius + std::max(radius, moved) + 1.0f;
        const float dx = quib.GetXY().x - at.x;
        const float dy = quib.GetXY().y - at.y;
        if (dx * dx + dy * dy > reach * reach)
            return false;
    }
    return CCollisionFunctions::CircleToCircle(at, radius, quib.GetXY(), quibRadius) ||
           CCollisionFunctions::CircleToLine(at, motion, quib.GetXY(), quibRadius);
}
} // namespace

TEST_F(QuibManagerTest, ProjectilesOnAWholeNumberLatticeHitWhatAOneByOnePassFindsTiesAndOddQuibsIncluded)
{
    // Quibs on a lattice of half points with whole radii, crowded into few cells, and projectiles
    // at whole points with whole radii and movements: so circles that just touch and movements that
    // graze a circle come often, with exact squares. Among the quibs sizes of zero, below zero and
    // no number; places that are no number or infinite; large quibs and one of infinite size in
    // the overflow list; some moved after the rebuild and some gone (empty slots). A projectile
    // that each hit moves on and shrinks hits, in the grid's order (cells by column then row, the
    // large quibs last), what a pass over every quib one by one finds, changing it alike.
    uint64_t state = 2027;
    auto below = [&state](uint32_t bound)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33) % bound;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<CQuib*> placed;
    for (int i = 0; i < 400; ++i)
    {
        CVec2 at(5.0f + 0.5f * static_cast<float>(below(130)), 5.0f + 0.5f * static_cast<float>(below(110)));
        float radius = static_cast<float>(below(7));
        if (i % 41 == 0)
            at.x = nan;
        if (i % 43 == 0)
            at.y = i % 2 == 0 ? infinity : -infinity;
        if (i % 31 == 0)
            radius = -static_cast<float>(1 + below(3));
        if (i % 53 == 0)
            radius = nan;
        placed.push_back(Place(at, static_cast<float>(below(300)), 1, radius));
    }
    for (const float large : {22.0f, 25.0f, 30.0f, 24.0f, infinity})
        placed.push_back(Place(CVec2(30.0f + large, 40.0f), 1.0f, 1, large));
    manager.RebuildGrid();
    for (size_t i = 0; i < placed.size(); i += 9)
        placed[i]->SetXY(placed[i]->GetXY() + CVec2(static_cast<float>(below(5)) - 2.0f, 1.0f));
    std::vector<std::unique_ptr<CQuib>> gone;
    for (size_t i = 4; i < placed.size(); i += 17)
        gone.push_back(manager.ReleaseQuib(placed[i]));
    ASSERT_NE(manager.GetDistanceOverflow().size(), 0u);

    // The grid's order over the cells a projectile looks at, those around its first place and
    // size with one of margin, then the large quibs: nothing leaves the grid during the shots.
    const CQuibManager::SCell last = manager.GetCell(CVec2(1.0e6f, 1.0e6f));
    const std::vector<const CQuib*> large = manager.GetDistanceOverflow();
    auto orderAround = [&](const CVec2& point, float radius)
    {
        auto index = [](float coordinate, float size, int margin, int highest)
        {
            const int floored = static_cast<int>(std::floor(static_cast<double>(coordinate) / size)) + margin;
            return std::clamp(floored, 0, highest);
        };
        std::vector<const CQuib*> order;
        const float width = manager.GetCellWidth();
        const float height = manager.GetCellHeight();
        for (int column = index(point.x - radius, width, -1, last.column);
             column <= index(point.x + radius, width, 1, last.column); ++column)
        {
            for (int row = index(point.y - radius, height, -1, last.row);
                 row <= index(point.y + radius, height, 1, last.row); ++row)
            {
                const std::vector<const CQuib*> cell = manager.GetDistanceList(column, row);
                order.insert(order.end(), cell.begin(), cell.end());
            }
        }
        order.insert(order.end(), large.begin(), large.end());
        return order;
    };

    size_t hitsSeen = 0;
    for (int shot = 0; shot < 400; ++shot)
    {
        const CVec2 to(static_cast<float>(5 + below(65)), static_cast<float>(5 + below(55)));
        const float radius = static_cast<float>(below(7));
        const int axis = shot % 3;
        const CVec2 motion(axis == 1 ? 0.0f : static_cast<float>(below(9)) - 4.0f,
                           axis == 2 ? 0.0f : static_cast<float>(below(9)) - 4.0f);
        const CVec2 step(static_cast<float>(below(3)) - 1.0f, static_cast<float>(below(3)) - 1.0f);
        const int32_t pierce = shot % 4 == 0 ? 3 : -1;

        std::vector<CQuib*> expected;
        CVec2 at = to;
        float size = radius;
        int32_t persists = pierce;
        for (const CQuib* quib : orderAround(to, radius))
        {
            if (persists == 0)
                break;
            if (!TouchesOneByOne(at, size, motion, *quib))
                continue;
            expected.push_back(const_cast<CQuib*>(quib));
            at = at + step;
            size -= 1.0f;
            persists -= persists > 0 ? 1 : 0;
        }

        CShrinkingProjectile projectile;
        projectile.MovedTo(to, to + motion, radius, pierce);
        projectile.step = step;
        manager.HandleCollision(&projectile);
        EXPECT_EQ(projectile.hits, expected) << "shot " << shot << " at " << to.x << ", " << to.y << " radius "
                                             << radius << " moving " << motion.x << ", " << motion.y;
        hitsSeen += expected.size();
    }
    EXPECT_GT(hitsSeen, 1000u) << "the shots must hit many quibs";
}

TEST_F(QuibManagerTest, AHitThatBringsAFarQuibOfTheCellAndTheProjectileTogetherLetsItHitThatQuibToo)
{
    // One cell crowded with quibs on a lattice, too far apart to touch two at once, so that the
    // scan passes over the runs of slots away from the projectile; of every count up to many
    // runs' worth. A hit on the first in the cell's order that brings the last quib of the cell to
    // the projectile, or the projectile to it, lets the same projectile hit it at its place at the
    // end of the cell's order, as a pass one by one would.
    struct SCase
    {
        const char* name;
        bool pullsQuib; // else the projectile jumps
    };
    const SCase cases[] = {{"the quib is pulled to the projectile", true}, {"the projectile jumps to the quib", false}};
    class CMovingProjectile : public CRecordingProjectile
    {
    public:
        void OnCollision(CQuib* quib) override
        {
            CRecordingProjectile::OnCollision(quib);
            if (far == nullptr)
                return;
            if (pullsQuib)
                far->SetXY(GetXY());
            else
                SetXY(far->GetXY());
            far = nullptr;
        }
        CQuib* far = nullptr;
        bool pullsQuib = false;
    };
    for (const SCase& c : cases)
    {
        for (int count = 2; count <= 160; count += 3)
        {
            manager.Clear();
            std::vector<CQuib*> lattice;
            for (int i = 0; i < count; ++i)
                lattice.push_back(
                    Place(CVec2(127.0f + 1.2f * static_cast<float>(i % 16), 122.0f + 1.2f * static_cast<float>(i / 16)),
                          1000.0f - static_cast<float>(i), 1, 0.1f));
            manager.RebuildGrid();
            ASSERT_EQ(manager.GetCell(lattice.front()->GetXY()), manager.GetCell(lattice.back()->GetXY()));
            CMovingProjectile projectile;
            projectile.StandAt(lattice.front()->GetXY(), 0.3f, 5);
            projectile.far = lattice.back();
            projectile.pullsQuib = c.pullsQuib;
            manager.HandleCollision(&projectile);
            EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{lattice.front(), lattice.back()}))
                << c.name << ", " << count << " quibs";
        }
    }
}

TEST_F(QuibManagerTest, ClosestSearchChoosesAsAPassOverTheRangedListWhenNearerQuibsAreRefused)
{
    // Crowds where the nearest quibs are often untargetable, popped or captured, with exact ties of
    // distance and slots of no position: the closest quib is the one a pass over the range's list
    // chooses (nearest, the later of equals), however many nearer quibs were passed over first.
    uint64_t state = 7;
    auto next = [&state](uint32_t below)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33) % below;
    };
    std::vector<CQuib*> quibs;
    for (int i = 0; i < 400; ++i)
    {
        // Coordinates on a coarse lattice, so many distances tie exactly.
        CVec2 at(100.0f + 4.0f * static_cast<float>(next(40)), 80.0f + 4.0f * static_cast<float>(next(40)));
        if (i % 53 == 0)
            at.y = std::numeric_limits<float>::quiet_NaN();
        CQuib* quib = Place(at, static_cast<float>(next(500)), 1 + next(3), 5.0f, static_cast<float>(next(3)));
        quib->SetTargetable(next(4) != 0);
        quib->SetPopped(next(9) == 0);
        quib->SetCaptured(next(11) == 0);
        quibs.push_back(quib);
    }
    manager.RebuildGrid();
    for (int search = 0; search < 80; ++search)
    {
        const CVec2 point(90.0f + 2.0f * static_cast<float>(next(100)), 70.0f + 2.0f * static_cast<float>(next(100)));
        const float radius = search % 17 == 0 ? 0.0f : static_cast<float>(next(60));
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, point, radius);
        CQuib* expected = nullptr;
        float nearest = 1e37f;
        for (CQuib* quib : listed)
        {
            const float dx = quib->GetXY().x - point.x;
            const float dy = quib->GetXY().y - point.y;
            if (dx * dx + dy * dy <= nearest)
            {
                nearest = dx * dx + dy * dy;
                expected = quib;
            }
        }
        EXPECT_EQ(manager.GetClosestQuib(point, radius), expected)
            << point.x << ", " << point.y << " within " << radius;
    }
}

// A listing through a filter holds what the listing through none holds that the filter passes,
// in the same order, whether the filter turns quibs away or is known to pass them all.
TEST_F(QuibManagerTest, AListingThroughAFilterHoldsThePlainListingsQuibsThatTheFilterPasses)
{
    using STerm = CTargetingFilter::STerm;
    uint32_t seed = 4711;
    auto next = [&seed](uint32_t below)
    {
        seed = static_cast<uint32_t>(static_cast<uint64_t>(seed) * 48271u % 2147483647u);
        return seed % below;
    };
    for (int i = 0; i < 400; ++i)
    {
        CQuib* quib = Place({static_cast<float>(next(512)), static_cast<float>(next(384))},
                            static_cast<float>(next(60)) * 10.0f, 1 + next(3));
        infos.back().type = next(4) == 0 ? QT_Lead : QT_Red;
        quib->m_StatusEffects = next(3) == 0 ? uint64_t{QSE_Camo} : uint64_t{0};
        quib->m_LastMoveFlags = next(5) == 0 ? CQuib::kUndergroundFlag : 0;
        quib->SetTargetable(next(9) != 0);
        quib->m_StatusImmunity = i % 7 == 0 ? 0x30u : 0x1u;
        quib->m_DamageImmunity = i % 5 == 0 ? 0x4u : 0u;
    }
    manager.RebuildGrid();

    const struct
    {
        const char* name;
        std::vector<STerm> terms;
    } filters[] = {
        {"no terms", {}},
        {"an exclusion of an empty mask", {{.attribute = 2, .mask = 0, .mode = 1}}},
        {"camo left out", {{.attribute = 2, .mask = QSE_Camo, .mode = 1}}},
        {"lead left out", {{.attribute = 1, .mask = QT_Lead, .mode = 1}}},
        {"underground left out", {{.attribute = 64, .mask = 1, .mode = 1}}},
        {"status immunity left out", {{.attribute = 4, .mask = 0x20, .mode = 1}}},
        {"damage immunity left out", {{.attribute = 8, .mask = 0x4, .mode = 1}}},
        {"camo and damage immunity left out",
         {{.attribute = 2, .mask = QSE_Camo, .mode = 1}, {.attribute = 8, .mask = 0x4, .mode = 1}}},
        {"lead alone", {{.attribute = 1, .mask = QT_Lead, .mode = 0}}},
        {"lead, camo and underground left out",
         {{.attribute = 1, .mask = QT_Lead, .mode = 1},
          {.attribute = 2, .mask = QSE_Camo, .mode = 1},
          {.attribute = 64, .mask = 1, .mode = 1}}},
    };
    const CVec2 points[] = {{256.0f, 192.0f}, {30.0f, 350.0f}, {400.0f, 60.0f}};
    for (const auto& f : filters)
    {
        CQuibTargetingFilter filter;
        for (const STerm& term : f.terms)
            filter.AddFilterTerm(CTargetingFilter::eList_Terms, term);
        for (const CVec2& point : points)
        {
            for (const float radius : {40.0f, 150.0f, 1000.0f})
            {
                std::vector<CQuib*> plain;
                manager.GetQuibsInRange(plain, point, radius);
                std::vector<CQuib*> expected;
                std::copy_if(plain.begin(), plain.end(), std::back_inserter(expected),
                             [&](const CQuib* quib) { return filter.Filter(quib); });
                const CQuibTargetingFilter* own = manager.m_pCurrentFilter;
                manager.m_pCurrentFilter = &filter;
                std::vector<CQuib*> listed;
                manager.GetQuibsInRange(listed, point, radius);
                manager.m_pCurrentFilter = own;
                EXPECT_EQ(listed, expected) << f.name << " at " << point.x << "," << point.y << " within " << radius;
                EXPECT_FALSE(plain.empty()) << "the plain listing must hold quibs for the case to mean anything";
            }
        }
    }
}

namespace
{
// What each search through a filter finds around one point.
struct SFoundBySearches
{
    std::vector<CQuib*> listed;
    CQuib* first = nullptr;
    CQuib* closest = nullptr;
    CQuib* seeker = nullptr;
    bool operator==(const SFoundBySearches&) const = default;
};

void PrintTo(const SFoundBySearches& found, std::ostream* out)
{
    *out << "listed " << found.listed.size() << " {";
    for (const CQuib* quib : found.listed)
        *out << " id " << quib->GetId();
    auto id = [](const CQuib* quib) { return quib != nullptr ? static_cast<int64_t>(quib->GetId()) : -1; };
    *out << " }, first id " << id(found.first) << ", closest id " << id(found.closest) << ", seeker id "
         << id(found.seeker);
}
} // namespace

// An effect a quib takes or drops after the rebuild changes what every search through a filter
// on effects finds at once, not from the next rebuild on: the listing, the end and nearest
// searches, a seeker's and a projectile's.
TEST_F(QuibManagerTest, AnEffectTakenOrDroppedAfterTheRebuildChangesWhatTheSearchesFindAtOnce)
{
    CQuib* ahead = Place({100.0f, 100.0f}, 300.0f);
    CQuib* behind = Place({150.0f, 100.0f}, 200.0f);
    manager.RebuildGrid();
    CQuibTargetingFilter noCamo;
    noCamo.AddFilterTerm(CTargetingFilter::eList_Terms,
                         {.attribute = CQuibTargetingFilter::eAttribute_StatusEffects, .mask = QSE_Camo, .mode = 1});
    const CVec2 point(100.0f, 100.0f);
    const float radius = 100.0f;
    auto search = [&]
    {
        const CQuibTargetingFilter* own = manager.m_pCurrentFilter;
        manager.m_pCurrentFilter = &noCamo;
        SFoundBySearches found;
        manager.GetQuibsInRange(found.listed, point, radius);
        found.first = manager.GetFirstQuib(point, radius);
        found.closest = manager.GetClosestQuib(point, radius);
        found.seeker = manager.FindPreferredInRange(1, point, radius, CEveryQuibTaken());
        manager.m_pCurrentFilter = own;
        return found;
    };
    auto touched = [&]
    {
        CRecordingProjectile projectile;
        projectile.MovedTo(CVec2(100.0f, 100.0f), CVec2(100.0f, 100.0f), 2.0f, 5);
        manager.HandleCollision(&projectile);
        return projectile.hits;
    };
    const SFoundBySearches both{{ahead, behind}, ahead, ahead, ahead};
    EXPECT_EQ(search(), both);

    ahead->AddStatusEffect(new CCamoStatusEffect(), true);
    EXPECT_EQ(search(), (SFoundBySearches{{behind}, behind, behind, behind}));
    EXPECT_TRUE(touched().empty());

    ahead->RemoveStatusEffect(QSE_Camo);
    EXPECT_EQ(search(), both);
    EXPECT_EQ(touched(), (std::vector<CQuib*>{ahead}));
}

// A listing gathers its quibs in batches before they join the list: however many it finds, on
// either side of a batch's size, the list holds them in the grid's order, cell by cell (columns,
// then rows) and the large quibs last, behind what it held before.
TEST_F(QuibManagerTest, AListingOfAnyLengthHoldsItsQuibsInTheGridsOrderBehindWhatTheListHeld)
{
    uint32_t seed = 8191;
    auto next = [&seed](uint32_t below)
    {
        seed = static_cast<uint32_t>(static_cast<uint64_t>(seed) * 48271u % 2147483647u);
        return seed % below;
    };
    for (const size_t count :
         {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{128}, size_t{129}, size_t{300}})
    {
        manager.Clear();
        for (size_t i = 0; i < count; ++i)
        {
            const bool large = next(40) == 0;
            CQuib* quib = Place({static_cast<float>(next(504)), static_cast<float>(next(384))},
                                static_cast<float>(next(30)) * 10.0f, 1, large ? 100.0f : 5.0f);
            quib->SetTargetable(next(8) != 0);
        }
        manager.RebuildGrid();
        std::vector<CQuib*> expected;
        auto take = [&expected](const std::vector<const CQuib*>& quibs)
        {
            for (const CQuib* quib : quibs)
            {
                if (quib->IsTargetable())
                    expected.push_back(const_cast<CQuib*>(quib));
            }
        };
        for (int column = 0; column < CQuibManager::kGridColumns; ++column)
        {
            for (int row = 0; row < CQuibManager::kGridRows; ++row)
                take(manager.GetDistanceList(column, row));
        }
        take(manager.GetDistanceOverflow());

        CQuib held;
        std::vector<CQuib*> listed = {&held};
        manager.GetQuibsInRange(listed, {252.0f, 192.0f}, 1000.0f);
        ASSERT_FALSE(listed.empty()) << count;
        EXPECT_EQ(listed.front(), &held) << count;
        EXPECT_EQ(std::vector<CQuib*>(listed.begin() + 1, listed.end()), expected) << count;
    }
}

TEST_F(QuibManagerTest, AListingAppendsBehindWhatTheListHoldsAndKeepsNothingOfALongerOne)
{
    // The weapons list into buffers they reuse: what the list held stays in front, and a listing
    // after a longer one holds only its own quibs, none of the earlier listing's left behind.
    CQuib* near = Place({100.0f, 100.0f}, 10.0f);
    CQuib* far = Place({300.0f, 100.0f}, 20.0f);
    std::vector<CQuib*> crowd;
    for (int i = 0; i < 40; ++i)
        crowd.push_back(Place({200.0f + static_cast<float>(i % 8), 300.0f + static_cast<float>(i / 8)}, 30.0f));
    manager.RebuildGrid();

    std::vector<CQuib*> list = {far};
    manager.GetQuibsInRange(list, {100.0f, 100.0f}, 20.0f);
    EXPECT_EQ(list, (std::vector<CQuib*>{far, near}));

    list.clear();
    manager.GetQuibsInRange(list, {204.0f, 302.0f}, 30.0f);
    EXPECT_EQ(list.size(), crowd.size());
    list.clear();
    manager.GetQuibsInRange(list, {300.0f, 100.0f}, 5.0f);
    EXPECT_EQ(list, (std::vector<CQuib*>{far}));
}

// The cells are 21 wide and 24 high here. The nearest-quib searches pass over cells whose places
// cannot come nearer than the choice so far, yet choose what a pass over every quib in range does:
// the nearest, and of equal distances the quib later in the listing's order.
struct SNearestCase
{
    const char* name;
    struct SQuibAt
    {
        CVec2 at;
        float hitAddon;
        bool targetable;
    };
    std::vector<SQuibAt> quibs;
    CVec2 point;
    float radius;
    int expected; // an index into quibs, -1 for none
};

TEST_F(QuibManagerTest, NearestFirstSearchesChooseWhatTheWalkInTheListingsOrderChooses)
{
    const std::vector<SNearestCase> cases = {
        {"a farther cell's quib that its addon brings into range wins over refused nearer ones",
         {{{100.0f, 100.0f}, 0.0f, false}, {{105.0f, 100.0f}, 0.0f, false}, {{160.0f, 100.0f}, 20.0f, true}},
         {100.0f, 100.0f},
         50.0f,
         2},
        {"at equal distances the later cell wins though its box is the nearer",
         {{{85.0f, 100.0f}, 0.0f, true}, {{95.0f, 130.0f}, 0.0f, false}, {{125.0f, 100.0f}, 0.0f, true}},
         {105.0f, 100.0f},
         50.0f,
         2},
        {"at equal distances the later cell wins when it is visited last",
         {{{68.0f, 100.0f}, 0.0f, true}, {{108.0f, 100.0f}, 0.0f, true}},
         {88.0f, 100.0f},
         50.0f,
         1},
        {"a negative addon leaves its quib's place inside the cell's bound",
         {{{86.0f, 100.0f}, -5.0f, true}, {{76.0f, 88.0f}, 0.0f, true}},
         {76.0f, 100.0f},
         20.0f,
         0},
        {"nothing in range chooses nothing", {{{300.0f, 300.0f}, 0.0f, true}}, {50.0f, 50.0f}, 20.0f, -1},
    };
    world.pointers->m_pQuibManager = &manager;
    const CEveryQuibTaken accept;
    for (const SNearestCase& row : cases)
    {
        manager.Clear();
        std::vector<CQuib*> quibs;
        for (const SNearestCase::SQuibAt& quib : row.quibs)
        {
            quibs.push_back(Place(quib.at, 10.0f, 1, 5.0f, quib.hitAddon));
            quibs.back()->SetTargetable(quib.targetable);
        }
        manager.RebuildGrid();
        CQuib* expected = row.expected < 0 ? nullptr : quibs[static_cast<size_t>(row.expected)];
        EXPECT_EQ(manager.GetClosestQuib(row.point, row.radius), expected) << row.name;
        EXPECT_EQ(manager.FindPreferredInRange(4, row.point, row.radius, accept), expected) << row.name;
    }
}

// A cell's lists are read from their ends for their first target in range, past runs of other
// quibs of every length; the choice is the furthest (or nearest) along, or the strongest, of both
// cells' targets in range.
TEST_F(QuibManagerTest, TheEndQuibsInRangeAreFoundPastRunsOfQuibsOutOfPlayOrOutOfRange)
{
    // A letter a quib, furthest along first within its cell: T a target in range, o a target out
    // of range, u in range but not targetable, p in range but popped, c in range but captured.
    const struct
    {
        const char* name;
        const char* left;
        const char* right;
    } cases[] = {
        {"the first quib", "Tuuuuuu", ""},
        {"after three", "uuuTuuu", ""},
        {"after four", "uuuuTuu", ""},
        {"after five, the last", "upcuoT", ""},
        {"after seven", "uuuuuuuTT", ""},
        {"after eight", "oooooooouT", ""},
        {"the last of nine", "uuuupuuuT", ""},
        {"after eleven", "uuuuuuuuuuuTu", ""},
        {"after sixteen", "uuuuuuuupuuuuuuuTuuuuuuuuuuuT", ""},
        {"none in the cell", "uuuuooooupc", ""},
        {"none at all", "uuuuoooo", "ooouuuucp"},
        {"one in each cell", "uuuuuTuuu", "uuTuuuuuuuuu"},
        {"several in each cell", "uTuuuTuTTuuuuT", "ouuuuTTuuuuuuuTuuT"},
        {"only the right cell's", "uuuuuuuuuuuu", "uuuuuuuuTuuuuuuT"},
    };
    // The point lies at the border of columns 4 and 5 (the cells are 21 wide): the places in
    // range are a unit either side of it, those out of range well inside each cell.
    const CVec2 point(104.5f, 108.0f);
    const float radius = 3.0f;
    for (const auto& c : cases)
    {
        manager.Clear();
        struct SPlaced
        {
            CQuib* quib;
            char kind;
        };
        std::vector<SPlaced> placed;
        // The left cell's distances are the even ones from 500 down, the right's the odd ones,
        // so the two lists interleave along the path.
        auto fill = [&](const char* kinds, float inRangeX, float outOfRangeX, float first)
        {
            for (size_t i = 0; kinds[i] != '\0'; ++i)
            {
                const bool near = kinds[i] != 'o';
                const CVec2 at = near ? CVec2(inRangeX, 108.0f) : CVec2(outOfRangeX, 100.0f);
                const uint32_t rbe = 1 + static_cast<uint32_t>(placed.size() * 5 % 4);
                placed.push_back({Place(at, first - 2.0f * static_cast<float>(i), rbe), kinds[i]});
            }
        };
        fill(c.left, 103.5f, 88.0f, 500.0f);
        fill(c.right, 105.5f, 122.0f, 499.0f);
        manager.RebuildGrid();
        CQuib* furthest = nullptr;
        CQuib* nearest = nullptr;
        CQuib* strongest = nullptr; // by RBE, then the further along
        for (const SPlaced& p : placed)
        {
            if (p.kind == 'u')
                p.quib->SetTargetable(false);
            else if (p.kind == 'p')
                p.quib->SetPopped(true);
            else if (p.kind == 'c')
                p.quib->SetCaptured(true);
            if (p.kind != 'T')
                continue;
            if (furthest == nullptr || p.quib->m_Distance > furthest->m_Distance)
                furthest = p.quib;
            if (nearest == nullptr || p.quib->m_Distance < nearest->m_Distance)
                nearest = p.quib;
            if (strongest == nullptr || p.quib->GetRBE() > strongest->GetRBE() ||
                (p.quib->GetRBE() == strongest->GetRBE() && p.quib->m_Distance > strongest->m_Distance))
                strongest = p.quib;
        }
        EXPECT_EQ(manager.GetFirstQuib(point, radius), furthest) << c.name;
        EXPECT_EQ(manager.GetLastQuib(point, radius), nearest) << c.name;
        EXPECT_EQ(manager.FindTarget(1, point, radius), furthest) << c.name;
        EXPECT_EQ(manager.GetStrongestQuib(point, radius), strongest) << c.name;
    }
}

// The cells' first distances let the search for the furthest along pass over cells; at an equal
// distance the quib of the later cell still wins, whichever cell's list starts further along.
TEST_F(QuibManagerTest, FurthestFirstSearchKeepsTheLaterCellsQuibAtAnEqualDistance)
{
    world.pointers->m_pQuibManager = &manager;
    const CEveryQuibTaken accept;
    // Column 4 (the earlier cell) starts at 40, column 6 at 50; each has a target at 30.
    Place({90.0f, 100.0f}, 40.0f)->SetTargetable(false);
    Place({92.0f, 100.0f}, 30.0f);
    Place({130.0f, 100.0f}, 50.0f)->SetTargetable(false);
    CQuib* later = Place({132.0f, 100.0f}, 30.0f);
    manager.RebuildGrid();
    EXPECT_EQ(manager.FindPreferredInRange(1, {110.0f, 100.0f}, 60.0f, accept), later);
}

// A cell wholly within the range by its places lists its quibs without their own tests, but only
// when its least addon keeps every one of them in range.
TEST_F(QuibManagerTest, AListingTakesACellWholeOnlyWhenItsLeastAddonKeepsEveryQuibInRange)
{
    CQuib* centre = Place({90.0f, 100.0f}, 20.0f);
    CQuib* shy = Place({100.0f, 100.0f}, 10.0f, 1, 5.0f, -10.0f);
    manager.RebuildGrid();
    std::vector<CQuib*> found;
    manager.GetQuibsInRange(found, {90.0f, 100.0f}, 15.0f);
    EXPECT_EQ(found, (std::vector<CQuib*>{centre})) << "the addon of -10 leaves the quib 10 away out of 15";
    found.clear();
    manager.GetQuibsInRange(found, {90.0f, 100.0f}, 20.0f);
    EXPECT_EQ(found, (std::vector<CQuib*>{centre, shy}));
}

// The cells are 21 wide and 24 high here. A quib's addon may be negative, and its place may not be
// a number: a cell's bound must still hold every place a quib of it can be reached from, so that
// no search passes over a cell with a quib in range.
struct SReachCase
{
    const char* name;
    struct SQuibAt
    {
        CVec2 at;
        float hitAddon;
        float distance;
        uint32_t rbe;
    };
    std::vector<SQuibAt> quibs;
    CVec2 point;
    float radius;
    size_t shy; // the quib in range the cell's bound must not leave out
    // Where the shy quib stood when the grid was built, in the same cell, when it moves after.
    std::optional<CVec2> shyAtRebuild;
};

TEST_F(QuibManagerTest, EverySearchFindsAQuibInRangeWhateverItsAddonOrItsCellsOtherPlaces)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The point (100, 100) lies in column 4, row 4; the shy quibs in column 5, row 4.
    const std::vector<SReachCase> cases = {
        {"a negative addon in a cell of its own",
         {{{110.6f, 110.6f}, -5.0f, 50.0f, 3}, {{300.0f, 300.0f}, 0.0f, 60.0f, 4}},
         {100.0f, 100.0f},
         20.0f,
         0,
         std::nullopt},
        {"a negative addon beside a quib of its cell out of range",
         {{{110.6f, 110.6f}, -5.0f, 50.0f, 3}, {{120.0f, 118.0f}, 0.0f, 60.0f, 4}},
         {100.0f, 100.0f},
         20.0f,
         0,
         std::nullopt},
        {"an addon more negative than the range is wide squares into a reach beyond the range",
         {{{120.0f, 118.0f}, 0.0f, 60.0f, 4}, {{119.8f, 119.8f}, -50.0f, 50.0f, 3}},
         {100.0f, 100.0f},
         20.0f,
         1,
         std::nullopt},
        {"a negative addon among quibs in range in other cells",
         {{{110.6f, 110.6f}, -5.0f, 50.0f, 3}, {{120.0f, 118.0f}, 0.0f, 60.0f, 4}, {{84.0f, 104.0f}, 0.0f, 20.0f, 1}},
         {100.0f, 100.0f},
         20.0f,
         0,
         std::nullopt},
        {"a negative addon that a move after the rebuild brings into range",
         {{{120.0f, 118.0f}, 0.0f, 60.0f, 4}, {{110.6f, 110.6f}, -5.0f, 50.0f, 3}},
         {100.0f, 100.0f},
         20.0f,
         1,
         CVec2(123.0f, 119.0f)},
        {"a place that is not a number met first in the cell",
         {{{nan, 100.0f}, 0.0f, 60.0f, 4}, {{10.0f, 100.0f}, 0.0f, 50.0f, 3}},
         {30.0f, 100.0f},
         25.0f,
         1,
         std::nullopt},
    };
    world.pointers->m_pQuibManager = &manager;
    const CEveryQuibTaken accept;
    for (const SReachCase& row : cases)
    {
        manager.Clear();
        std::vector<CQuib*> quibs;
        for (const SReachCase::SQuibAt& quib : row.quibs)
            quibs.push_back(Place(quib.at, quib.distance, quib.rbe, 5.0f, quib.hitAddon));
        if (row.shyAtRebuild)
            quibs[row.shy]->SetXY(*row.shyAtRebuild);
        manager.RebuildGrid();
        quibs[row.shy]->SetXY(row.quibs[row.shy].at);
        ASSERT_TRUE(IsInRangeOneByOne(quibs[row.shy], row.point, row.radius)) << row.name;

        const SEveryQuibPass pass = PassOverEveryQuib(quibs, row.point, row.radius);
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, row.point, row.radius);
        EXPECT_NE(std::find(listed.begin(), listed.end(), quibs[row.shy]), listed.end()) << row.name;
        std::vector<CQuib*> sortedListed = listed;
        std::sort(sortedListed.begin(), sortedListed.end());
        EXPECT_EQ(sortedListed, pass.inRange) << row.name;
        EXPECT_EQ(manager.GetFirstQuib(row.point, row.radius), pass.furthest) << row.name;
        EXPECT_EQ(manager.GetLastQuib(row.point, row.radius), pass.nearest) << row.name;
        EXPECT_EQ(manager.GetStrongestQuib(row.point, row.radius), pass.strongest) << row.name;
        EXPECT_EQ(manager.GetClosestQuib(row.point, row.radius), pass.closest) << row.name;
        EXPECT_EQ(manager.FindPreferredInRange(1, row.point, row.radius, accept), pass.furthest) << row.name;
        EXPECT_EQ(manager.FindPreferredInRange(2, row.point, row.radius, accept), pass.nearest) << row.name;
        EXPECT_EQ(manager.FindPreferredInRange(4, row.point, row.radius, accept), pass.closest) << row.name;
        EXPECT_EQ(manager.FindPreferredInRange(8, row.point, row.radius, accept), pass.strongest) << row.name;
        EXPECT_EQ(manager.FindLastInRange(row.point, row.radius, accept), listed.empty() ? nullptr : listed.back())
            << row.name;
    }
    world.pointers->m_pQuibManager = nullptr;
}

// A quib of negative size touches a projectile within the size of the sum of both sizes, as the
// touch tests square it: its cell's bound must hold it though another quib of the cell lies beyond.
TEST_F(QuibManagerTest, AProjectileTouchesAQuibOfNegativeSizeWhateverTheOtherQuibsOfItsCell)
{
    // The projectile stands in column 4, row 4; the quibs lie in column 5, row 4.
    struct SQuibOnRow
    {
        float x; // on the row y = 100
        float radius;
    };
    const struct
    {
        const char* name;
        std::vector<SQuibOnRow> quibs; // in the order they join
    } cases[] = {
        {"alone in its cell", {{114.0f, -20.0f}}},
        {"before a quib out of touch", {{114.0f, -20.0f}, {118.0f, 2.0f}}},
        {"after a quib out of touch", {{118.0f, 2.0f}, {114.0f, -20.0f}}},
        {"between quibs out of touch", {{121.0f, 1.0f}, {114.0f, -20.0f}, {118.0f, 2.0f}}},
        {"among a cell's worth of quibs out of touch",
         {{118.0f, 2.0f},
          {121.0f, 1.0f},
          {114.0f, -20.0f},
          {119.0f, 1.0f},
          {120.0f, 2.0f},
          {117.0f, 1.0f},
          {116.0f, 1.0f},
          {121.0f, 2.0f}}},
    };
    const CVec2 point(100.0f, 100.0f);
    for (const auto& row : cases)
    {
        manager.Clear();
        std::vector<CQuib*> quibs;
        for (const SQuibOnRow& quib : row.quibs)
            quibs.push_back(Place({quib.x, 100.0f}, 10.0f, 1, quib.radius));
        manager.RebuildGrid();
        std::vector<CQuib*> touched;
        for (CQuib* quib : quibs)
        {
            if (TouchesOneByOne(point, 5.0f, CVec2(0.0f, 0.0f), *quib))
                touched.push_back(quib);
        }
        ASSERT_EQ(touched.size(), 1u) << row.name;
        EXPECT_LT(touched.front()->GetRadius(), 0.0f) << row.name;
        CRecordingProjectile projectile;
        projectile.StandAt(point, 5.0f, 1000);
        manager.HandleCollision(&projectile);
        EXPECT_EQ(projectile.hits, touched) << row.name;
    }
}

// Cells wholly in range, none of whose quibs is camouflaged, are listed whole through a filter
// that leaves camo out; a quib of such a cell that takes camo after the rebuild, or drops it, is
// left out of the next listing, or back in it, as the filter answers for it then.
TEST_F(QuibManagerTest, AListingWithoutCamoFollowsQuibsOfWholeCellsThatTakeOrDropCamoAfterTheRebuild)
{
    // Three quibs to a cell over a block of cells about the point, the middle ones wholly in range.
    std::vector<CQuib*> placed;
    for (int column = 0; column < 6; ++column)
    {
        for (int row = 0; row < 6; ++row)
        {
            for (int i = 0; i < 3; ++i)
                placed.push_back(Place({150.0f + 21.0f * static_cast<float>(column) + 4.0f * static_cast<float>(i),
                                        120.0f + 21.0f * static_cast<float>(row) + 3.0f * static_cast<float>(i)},
                                       static_cast<float>(placed.size())));
        }
    }
    CQuib* camo = placed[40];
    camo->AddStatusEffect(new CCamoStatusEffect(), true);
    manager.RebuildGrid();
    CQuibTargetingFilter noCamo;
    noCamo.AddFilterTerm(CTargetingFilter::eList_Terms,
                         {.attribute = CQuibTargetingFilter::eAttribute_StatusEffects, .mask = QSE_Camo, .mode = 1});
    const CVec2 point(210.0f, 180.0f);
    const float radius = 60.0f;
    auto check = [&](const char* when)
    {
        std::vector<CQuib*> plain;
        manager.GetQuibsInRange(plain, point, radius);
        std::vector<CQuib*> expected;
        std::copy_if(plain.begin(), plain.end(), std::back_inserter(expected),
                     [&](const CQuib* quib) { return noCamo.Filter(quib); });
        const CQuibTargetingFilter* own = manager.m_pCurrentFilter;
        manager.m_pCurrentFilter = &noCamo;
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, point, radius);
        manager.m_pCurrentFilter = own;
        EXPECT_EQ(listed, expected) << when;
        return listed;
    };
    const std::vector<CQuib*> before = check("as rebuilt");
    ASSERT_GT(before.size(), 30u);
    EXPECT_EQ(std::count(before.begin(), before.end(), camo), 0);
    // A quib in the middle of the block, whose cell lay wholly in range without camo.
    CQuib* middle = placed[3 * (2 * 6 + 3) + 1];
    ASSERT_EQ(std::count(before.begin(), before.end(), middle), 1);
    middle->AddStatusEffect(new CCamoStatusEffect(), true);
    const std::vector<CQuib*> taken = check("taken");
    EXPECT_EQ(std::count(taken.begin(), taken.end(), middle), 0);
    EXPECT_EQ(taken.size(), before.size() - 1);
    middle->RemoveStatusEffect(QSE_Camo);
    camo->RemoveStatusEffect(QSE_Camo);
    const std::vector<CQuib*> after = check("dropped");
    EXPECT_EQ(std::count(after.begin(), after.end(), middle), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), camo), 1)
        << "the camo quib, in range, listed once it dropped camo";
}
} // namespace QuibManagerTesting
