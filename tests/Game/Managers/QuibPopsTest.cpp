#include "Game/Managers/QuibPops.h"

#include <map>
#include <string>
#include <vector>

#include "Game/Managers/QuibChildPool.h"
#include "Game/Objects/StatusEffects/DamageOverTimeStatusEffect.h"
#include "tests/Game/Managers/QuibManagerTestSupport.h"

namespace QuibManagerTesting
{
class QuibPopsTest : public QuibManagerTest
{
protected:
    QuibPopsTest()
    {
        Write("Rainbow.quib", Definition("Rainbow", 1, 1.0f, {}));
        Write("Ceramic.quib", Definition("Ceramic", 104, 10.0f, {"Rainbow.quib", "Rainbow.quib"}));
    }
    // Pops a Ceramic at the distance in a step; its two children, in the side's order.
    std::vector<CQuib*> PopCeramic(float distance)
    {
        CQuib* ceramic = OnPath("Ceramic.quib", distance);
        ceramic->ApplyDamage(10.0f, 1, false);
        Step();
        std::vector<CQuib*> children;
        for (CQuib* quib : manager.GetQuibs())
        {
            if (quib->GetType() == QT_Rainbow)
                children.push_back(quib);
        }
        return children;
    }
    // Pops the quibs in the next step and lets the step after take them out of the side.
    void PopAndLetGo(const std::vector<CQuib*>& quibs)
    {
        for (CQuib* quib : quibs)
            quib->ApplyDamage(5.0f, 1, false);
        Step();
    }
    CQuibChildPool& Pool() { return manager.GetPops().GetChildPool(); }
};

TEST_F(QuibPopsTest, ChildrenOfALaterPopAreTheQuibsThatLeftMadeAsNewOnes)
{
    // The first pop's children, changed as a match changes them, pop and leave.
    const std::vector<CQuib*> first = PopCeramic(500.0f);
    ASSERT_EQ(first.size(), 2u);
    for (CQuib* child : first)
    {
        child->m_ProjectileRing.Push(77);
        child->m_AncestorRing.Push(78);
        child->m_bHoldMovement = true;
        child->m_PendingUpgradeType = QT_Blue;
        child->m_LastDamageTypes = 4;
        child->SetCaptured(true);
        child->m_bVisible = false;
        child->AddStatusEffect(new CCamoStatusEffect(), false);
    }
    PopAndLetGo(first);
    ASSERT_TRUE(manager.GetQuibs().empty());

    // The next pop makes its children of them, each with the next id and nothing of its past.
    const uint32_t idBefore = CQuib::iIDPool.load();
    const std::vector<CQuib*> second = PopCeramic(300.0f);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE((second[0] == first[0] && second[1] == first[1]) || (second[0] == first[1] && second[1] == first[0]))
        << "the kept quibs are made again";
    EXPECT_EQ(Pool().GetKeptCount(), 0u);
    // The Ceramic took the first of the ids, its children the next two in their order.
    EXPECT_EQ(second[0]->GetId(), idBefore + 2);
    EXPECT_EQ(second[1]->GetId(), idBefore + 3);
    std::unique_ptr<CQuib> fresh(world.quibs.Construct("Rainbow.quib"));
    ASSERT_NE(fresh, nullptr);
    const float distances[] = {280.0f, 300.0f};
    for (size_t i = 0; i < second.size(); ++i)
    {
        const CQuib* child = second[i];
        EXPECT_FLOAT_EQ(child->m_Distance, distances[i]);
        EXPECT_FLOAT_EQ(child->GetXY().x, distances[i]);
        EXPECT_FLOAT_EQ(child->GetXY().y, 200.0f);
        EXPECT_EQ(child->m_pPath, &path);
        EXPECT_EQ(child->m_pInfo, fresh->m_pInfo);
        EXPECT_FLOAT_EQ(child->m_Health, fresh->m_Health);
        EXPECT_FLOAT_EQ(child->m_MaxHealth, fresh->m_MaxHealth);
        EXPECT_EQ(child->m_ProjectileRing.count, 0u);
        EXPECT_EQ(child->m_AncestorRing.count, 0u);
        EXPECT_FALSE(child->m_ProjectileRing.Contains(77));
        EXPECT_FALSE(child->m_AncestorRing.Contains(78));
        EXPECT_EQ(child->m_StatusEffects, 0u);
        EXPECT_TRUE(child->GetStatusEffects().empty());
        EXPECT_FALSE(child->m_bHoldMovement);
        EXPECT_EQ(child->m_PendingUpgradeType, 0u);
        EXPECT_EQ(child->m_LastDamageTypes, 0u);
        EXPECT_FALSE(child->IsPopped());
        EXPECT_FALSE(child->m_bDeleted);
        EXPECT_TRUE(child->IsTargetable());
        EXPECT_TRUE(child->m_bVisible);
        EXPECT_EQ(child->m_DrawLayer, fresh->m_DrawLayer);
    }
    // They are the side's quibs again: the searches find them, and they move.
    EXPECT_EQ(manager.GetFirstQuib(CVec2(300.0f, 200.0f), 50.0f), second[1]);
    second[0]->m_bHoldMovement = false;
    Step();
    EXPECT_GT(second[0]->m_Distance, 280.0f);
}

TEST_F(QuibPopsTest, ThePoolKeepsOnlyTheKindsChildrenAreMadeOfAndAsManyAsAStepMade)
{
    // Quibs of a kind no pop made are deleted once they leave.
    CQuib* red = OnPath("Red.quib", 100.0f);
    PopAndLetGo({red});
    Step();
    EXPECT_EQ(Pool().GetKeptCount(), 0u);

    // Of a kind two were made of in a step, two are kept, however many leave.
    const std::vector<CQuib*> children = PopCeramic(500.0f);
    ASSERT_EQ(children.size(), 2u);
    CQuib* more = OnPath("Rainbow.quib", 200.0f);
    PopAndLetGo({children[0], children[1], more});
    Step();
    EXPECT_EQ(Pool().GetKeptCount(), 2u);

    // Clearing the side deletes nothing of the pool, which keeps its quibs for the next pops.
    manager.SafeClear();
    EXPECT_EQ(Pool().GetKeptCount(), 2u);
    Pool().Clear();
    EXPECT_EQ(Pool().GetKeptCount(), 0u);
}

// A pop of a quib whose children are of more kinds than the pool finds by a hash of their records
// makes each child of a kept quib of its own kind.
TEST_F(QuibPopsTest, EachKindOfManyMakesItsChildrenOfItsOwnKeptQuibs)
{
    constexpr int kKinds = 40;
    std::vector<std::string> names;
    for (int i = 0; i < kKinds; ++i)
    {
        names.push_back("Kind" + std::to_string(i) + ".quib");
        Write(names.back(), Definition("Red", 1, 1.0f, {}));
    }
    Write("Zebra.quib", Definition("Zebra", 100, 10.0f, names));
    const auto popZebra = [this](float distance)
    {
        CQuib* zebra = OnPath("Zebra.quib", distance);
        zebra->ApplyDamage(10.0f, 1, false);
        Step();
        std::vector<CQuib*> children(manager.GetQuibs().begin(), manager.GetQuibs().end());
        return children;
    };
    const std::vector<CQuib*> first = popZebra(500.0f);
    ASSERT_EQ(first.size(), static_cast<size_t>(kKinds));
    std::map<const SQuibInfo*, CQuib*> firstByKind;
    for (CQuib* child : first)
        firstByKind[child->m_pInfo] = child;
    ASSERT_EQ(firstByKind.size(), static_cast<size_t>(kKinds));
    PopAndLetGo(first);
    Step();
    EXPECT_EQ(Pool().GetKeptCount(), static_cast<size_t>(kKinds));

    const std::vector<CQuib*> second = popZebra(300.0f);
    ASSERT_EQ(second.size(), static_cast<size_t>(kKinds));
    for (CQuib* child : second)
        EXPECT_EQ(firstByKind[child->m_pInfo], child) << "a child of " << child->GetId();
    EXPECT_EQ(Pool().GetKeptCount(), 0u);
}

// A popped quib's burn goes to each child as a burn of its own, with the parent's tower and the
// time gathered toward its next tick; the children that leave drop theirs, letting the tower go.
TEST_F(QuibPopsTest, EachChildTakesACopyOfTheBurnAndDropsItAsItLeaves)
{
    CBaseTower tower;
    CQuib* ceramic = OnPath("Ceramic.quib", 500.0f);
    auto* burn = new CDamageOverTimeStatusEffect(-1, 1.0f, -1.0f, false);
    burn->SetUserTower(&tower);
    burn->m_Elapsed = 0.25f;
    ceramic->AddBurn(burn, false);
    ceramic->AddStatusEffect(new CCamoStatusEffect(), false);
    ASSERT_EQ(tower.GetRefCount(), 2);
    ceramic->ApplyDamage(10.0f, 1, false);
    Step();
    std::vector<CQuib*> children(manager.GetQuibs().begin(), manager.GetQuibs().end());
    ASSERT_EQ(children.size(), 2u);
    std::vector<const CStatusEffect*> burns;
    for (CQuib* child : children)
    {
        const auto* copy = static_cast<const CDamageOverTimeStatusEffect*>(child->GetStatusEffect(QSE_DamageOverTime));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsBurn());
        EXPECT_EQ(copy->m_pQuib, child);
        EXPECT_EQ(copy->GetUserTower(), &tower);
        EXPECT_EQ(copy->m_Depth, -1);
        EXPECT_FLOAT_EQ(copy->m_TickInterval, 1.0f);
        EXPECT_GT(copy->m_Elapsed, 0.0f) << "the time gathered goes on in the copy";
        EXPECT_NE(child->m_StatusEffects & QSE_DamageOverTime, 0u);
        EXPECT_NE(child->GetStatusEffect(QSE_Camo), nullptr) << "the other effects are copied too";
        burns.push_back(copy);
    }
    EXPECT_NE(burns[0], burns[1]);
    EXPECT_EQ(tower.GetRefCount(), 3) << "the popped quib's burn went with it, each copy holds the tower";

    PopAndLetGo(children);
    for (CQuib* child : children)
    {
        EXPECT_EQ(child->m_StatusEffects, 0u);
        EXPECT_TRUE(child->GetStatusEffects().empty());
    }
    EXPECT_EQ(tower.GetRefCount(), 1);
}

TEST_F(QuibPopsTest, APopWithNoKeptQuibMakesNewChildren)
{
    const std::vector<CQuib*> first = PopCeramic(500.0f);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(Pool().GetKeptCount(), 0u);
    // A second pop in the step after: the first children are still the side's.
    const std::vector<CQuib*> both = PopCeramic(300.0f);
    ASSERT_EQ(both.size(), 4u);
    EXPECT_EQ(both[0], first[0]);
    EXPECT_EQ(both[1], first[1]);
}
} // namespace QuibManagerTesting
