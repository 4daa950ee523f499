// The scene node as far as it exists now: the tree, stored values and its defaults.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

namespace
{
// Counts its own deletion.
class CCountedNode : public CBasePositionableObject
{
public:
    explicit CCountedNode(int* deleted) : m_deleted(deleted) {}
    ~CCountedNode() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST(BasePositionableObjectTest, StartsVisibleAtTheOriginAsAPlainNode)
{
    CBasePositionableObject node;
    EXPECT_TRUE(node.m_bVisible);
    EXPECT_EQ(node.GetParent(), nullptr);
    EXPECT_TRUE(node.GetChildren().empty());
    EXPECT_EQ(node.GetX(), 0.0f);
    EXPECT_EQ(node.GetScale(), CVec2(1.0f, 1.0f));
    EXPECT_EQ(node.GetTransform(), CMatrix(1));
    EXPECT_EQ(node.GetBaseObjectType(), BASE_OBJECT_NODE);
    EXPECT_EQ(static_cast<int>(BASE_OBJECT_NODE), 9);
}

TEST(BasePositionableObjectTest, SettersStoreWhatTheyAreGiven)
{
    CBasePositionableObject node;
    node.SetXY(CVec2(3.0f, 4.0f));
    node.MoveX(2.5f);
    node.SetScaleY(-2.0f);
    node.SetWH(CVec2(10.0f, 6.0f));
    node.SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    node.SetAlignmentY(SPRITE_ALIGNMENT_BOTTOM);

    EXPECT_EQ(node.GetX(), 5.5f);
    EXPECT_EQ(node.GetY(), 4.0f);
    EXPECT_EQ(node.GetScale(), CVec2(1.0f, -2.0f));
    EXPECT_EQ(node.GetSize(), CVec2(10.0f, 6.0f));
    EXPECT_EQ(node.GetAlignmentX(), SPRITE_ALIGNMENT_RIGHT);
    EXPECT_EQ(node.GetAlignmentY(), SPRITE_ALIGNMENT_BOTTOM);
}

TEST(BasePositionableObjectTest, SetParentMovesTheNodeToTheEndOfItsNewParent)
{
    CBasePositionableObject first, second, child, other;
    child.SetParent(&first);
    other.SetParent(&second);
    child.SetParent(&second);

    EXPECT_TRUE(first.GetChildren().empty());
    EXPECT_EQ(second.GetChildren(), (std::vector<CBasePositionableObject*>{&other, &child}));
    EXPECT_EQ(child.GetParent(), &second);

    child.SetParent(&second); // already there: keeps its place
    other.SetParent(nullptr);
    EXPECT_EQ(second.GetChildren(), std::vector<CBasePositionableObject*>{&child});
    EXPECT_EQ(other.GetParent(), nullptr);
}

TEST(BasePositionableObjectTest, DeleteChildrenDeletesTheWholeSubtree)
{
    int deleted = 0;
    CBasePositionableObject root;
    auto* child = new CCountedNode(&deleted);
    auto* grandchild = new CCountedNode(&deleted);
    auto* sibling = new CCountedNode(&deleted);
    child->SetParent(&root);
    grandchild->SetParent(child);
    sibling->SetParent(&root);

    root.DeleteChildren();
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(BasePositionableObjectTest, DestroyingANodeDetachesItButDeletesNothing)
{
    CBasePositionableObject parent, child;
    {
        CBasePositionableObject middle;
        middle.SetParent(&parent);
        child.SetParent(&middle);
    }
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_EQ(child.GetParent(), nullptr);
}
} // namespace
