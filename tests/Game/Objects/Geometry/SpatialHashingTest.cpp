#include "Game/Objects/Geometry/SpatialHashing.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

namespace
{
struct SScreen
{
    SScreen()
    {
        CGlobalVariables::DestroyInstance();
        CGlobalVariables::Instance()->screenWidth = 480;
        CGlobalVariables::Instance()->screenHeight = 320;
    }
    ~SScreen() { CGlobalVariables::DestroyInstance(); }
};
} // namespace

TEST(SpatialHashing, OneLevelSplitsTheScreenIntoFourCells)
{
    SScreen screen;
    CSpatialHashing hashing(1);
    const CVec2 expected[4][2] = {
        {{0, 0}, {240, 160}}, {{240, 0}, {480, 160}}, {{0, 160}, {240, 320}}, {{240, 160}, {480, 320}}};
    for (int q = 0; q < 4; ++q)
    {
        SCOPED_TRACE(q);
        const SQuadNode* cell = hashing.GetRoot().children[static_cast<size_t>(q)].get();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->minCorner, expected[q][0]);
        EXPECT_EQ(cell->maxCorner, expected[q][1]);
        EXPECT_EQ(cell->quadrant, q);
        EXPECT_EQ(cell->children[0], nullptr);
    }
    EXPECT_EQ(hashing.FindNodeAtLocation(&hashing.GetRoot(), CVec2(300, 200)), hashing.GetRoot().children[3].get());
    EXPECT_EQ(hashing.FindNodeAtLocation(&hashing.GetRoot(), CVec2(240, 100)), nullptr);
}

TEST(SpatialHashing, DeeperTreesFindTheDeepestCellAndMoveObjectsBetweenThem)
{
    SScreen screen;
    CSpatialHashing hashing(2);
    SQuadNode* leaf = hashing.FindNodeAtLocation(&hashing.GetRoot(), CVec2(10, 10));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->maxCorner, CVec2(120, 80));

    IPartitioningTrackedObject object;
    object.SetXY(CVec2(10, 10));
    hashing.AddObject(&object);
    EXPECT_EQ(object.m_pPartitionNode, leaf);

    object.SetXY(CVec2(400, 300));
    hashing.MoveObject(&object, &hashing.GetRoot());
    SQuadNode* moved = object.m_pPartitionNode;
    ASSERT_NE(moved, leaf);
    EXPECT_EQ(moved->objects, std::vector<IPartitioningTrackedObject*>{&object});

    // Escaping re-files from the enclosing cell; a place in no cell keeps the object.
    object.SetXY(CVec2(470, 170));
    hashing.ObjectEscaped(&object, eSpatialMovement_Escaped);
    EXPECT_NE(object.m_pPartitionNode, moved);
    EXPECT_TRUE(moved->objects.empty());
    SQuadNode* escaped = object.m_pPartitionNode;
    object.SetXY(CVec2(-5, -5));
    hashing.MoveObject(&object, &hashing.GetRoot());
    EXPECT_EQ(object.m_pPartitionNode, escaped);
}
