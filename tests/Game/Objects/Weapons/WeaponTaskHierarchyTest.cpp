#include "Game/Objects/Weapons/WeaponTaskHierarchy.h"

#include <gtest/gtest.h>

#include "tests/Game/Objects/Weapons/WeaponTaskTestSupport.h"

using WeaponTaskHierarchy::SLocation;
using WeaponTaskHierarchy::SNode;

namespace
{
// A node with a prototype task of the type (named by the type), appended under the parent.
SNode* AddNode(SNode& parent, uint32_t type)
{
    parent.children.push_back(std::make_unique<SNode>());
    SNode* node = parent.children.back().get();
    node->parent = &parent;
    node->task = CWeaponTaskPool::Make<CScriptedTask>(nullptr, static_cast<int>(type), nullptr);
    node->task->m_TaskType = type;
    return node;
}

// root: [0] type 10, [1] type 11 with [1,0] type 12 and [1,1] type 10, [2] type 12.
struct STree
{
    STree()
    {
        AddNode(root, 10);
        SNode* second = AddNode(root, 11);
        AddNode(*second, 12);
        AddNode(*second, 10);
        AddNode(root, 12);
        root.CalculateChildLocations({.root = 77, .path = {}});
    }
    SNode root;
};

SLocation::tPath Path(std::initializer_list<uint32_t> indices)
{
    return SLocation::tPath(indices);
}
} // namespace

TEST(WeaponTaskHierarchyTest, NumberingGivesEveryNodeAndTaskItsPathFromTheRoot)
{
    STree tree;
    const SNode& root = tree.root;
    EXPECT_EQ(root.location.root, 77u);
    EXPECT_TRUE(root.location.path.empty());
    const SNode* nodes[] = {root.children[0].get(), root.children[1].get(), root.children[1]->children[0].get(),
                            root.children[1]->children[1].get(), root.children[2].get()};
    const SLocation::tPath expected[] = {Path({0}), Path({1}), Path({1, 0}), Path({1, 1}), Path({2})};
    for (size_t i = 0; i < std::size(nodes); ++i)
    {
        EXPECT_EQ(nodes[i]->location.path, expected[i]) << "node " << i;
        EXPECT_EQ(nodes[i]->task->m_Location.path, expected[i]) << "task " << i;
        EXPECT_EQ(nodes[i]->task->m_Location.root, 77u);
    }
}

TEST(WeaponTaskHierarchyTest, LocationsLeadBackToTheirNodes)
{
    STree tree;
    EXPECT_EQ(tree.root.GetChildByLocation({.root = 5, .path = {}}), &tree.root);
    EXPECT_EQ(tree.root.GetChildByLocation({.root = 0, .path = Path({1, 1})}),
              tree.root.children[1]->children[1].get());
    EXPECT_EQ(tree.root.children[1]->GetChildByLocation({.root = 0, .path = Path({0})}),
              tree.root.children[1]->children[0].get());
    EXPECT_EQ(tree.root.children[1]->children[1]->GetIndex(), 1u);
    EXPECT_EQ(tree.root.children[2]->GetIndex(), 2u);
    EXPECT_EQ(tree.root.GetIndex(), 0u);
}

TEST(WeaponTaskHierarchyTest, FirstChildByTypeSearchesParentsFirstThenEarlierSubtrees)
{
    STree tree;
    // Type 10 is at [0] and at [1, 1]: the earlier subtree wins.
    EXPECT_EQ(tree.root.GetFirstChildByTaskType(10), tree.root.children[0].get());
    // Type 12 is at [1, 0] and at [2]: [1]'s subtree comes before [2].
    EXPECT_EQ(tree.root.GetFirstChildByTaskType(12), tree.root.children[1]->children[0].get());
    // A node's own task before its children's.
    EXPECT_EQ(tree.root.children[1]->GetFirstChildByTaskType(11), tree.root.children[1].get());
    EXPECT_EQ(tree.root.GetFirstChildByTaskType(99), nullptr);
}

TEST(WeaponTaskHierarchyTest, CloneHoldsNewTasksAtTheSameLocationsAndOutlivesNothing)
{
    STree tree;
    std::unique_ptr<SNode> copy = tree.root.Clone(nullptr);
    ASSERT_EQ(copy->children.size(), 3u);
    ASSERT_EQ(copy->children[1]->children.size(), 2u);
    const SNode* original = tree.root.children[1]->children[1].get();
    const SNode* cloned = copy->children[1]->children[1].get();
    EXPECT_NE(cloned->task.get(), original->task.get());
    EXPECT_EQ(cloned->task->m_TaskType, 10u);
    EXPECT_EQ(cloned->location, original->location);
    EXPECT_EQ(cloned->task->m_Location, original->location);
    EXPECT_EQ(cloned->parent, copy->children[1].get());
    EXPECT_EQ(copy->task, nullptr);

    copy.reset();
    EXPECT_EQ(tree.root.children[1]->children[1]->task->m_TaskType, 10u);
    EXPECT_EQ(tree.root.GetSize(), 6 * sizeof(SNode) + 5 * sizeof(CWeaponTask));
}
