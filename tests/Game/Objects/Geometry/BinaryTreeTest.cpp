#include "Game/Objects/Geometry/BinaryTree.h"

#include <gtest/gtest.h>

#include "tests/Support/CaptureLog.h"

namespace
{
class CCountedItem : public IBinaryTreeItem
{
public:
    explicit CCountedItem(int* alive) : m_pAlive(alive) { ++*m_pAlive; }
    ~CCountedItem() override { --*m_pAlive; }
    void SpewToTerminal() const override {}

private:
    int* m_pAlive;
};
} // namespace

TEST(BinaryTree, LocationsMapToLevelOrderSlots)
{
    CBinaryTree tree;
    EXPECT_EQ(tree.GetLinearIndexFromLocation({}), 0u);
    EXPECT_EQ(tree.GetLinearIndexFromLocation({1, 0}), 5u);
    EXPECT_EQ(tree.GetLinearIndexFromLocation({0, 1}), 4u);
}

TEST(BinaryTree, AddingGrowsToAPowerOfTwoAndReplacesTheSlotsItem)
{
    int alive = 0;
    {
        CBinaryTree tree;
        auto* first = new CCountedItem(&alive);
        tree.AddItem(first, {0, 1});
        EXPECT_EQ(tree.GetSlotCount(), 8u);
        EXPECT_EQ(tree.GetItem({0, 1}), first);
        EXPECT_EQ(tree.GetItem({1, 1, 1}), nullptr);
        EXPECT_EQ(tree.GetItem({1}), nullptr);

        auto* second = new CCountedItem(&alive);
        tree.AddItem(second, {0, 1});
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(tree.GetItem({0, 1}), second);
    }
    EXPECT_EQ(alive, 0);
}

TEST(BinaryTree, TooDeepALocationIsRefused)
{
    int alive = 0;
    CBinaryTree tree;
    CCaptureLog log;
    tree.AddItem(new CCountedItem(&alive), SBinaryTreeLocation(40, 1));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(tree.GetSlotCount(), 0u);
    EXPECT_TRUE(log.HasLineContaining("too deep"));
}
