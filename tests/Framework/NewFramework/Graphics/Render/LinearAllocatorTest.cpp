#include <gtest/gtest.h>

#include <cstdint>

#include "Framework/NewFramework/Graphics/Render/LinearAllocator.h"

namespace
{
struct SBlock
{
    alignas(64) unsigned char bytes[64];
};
} // namespace

TEST(LinearAllocatorTest, HandsOutAlignedPiecesFrontToBack)
{
    SBlock block;
    CLinearAllocator allocator(block.bytes, sizeof(block.bytes));

    void* first = allocator.Allocate(3, 1);
    void* second = allocator.Allocate(8, 8); // padded from offset 3 to 8
    EXPECT_EQ(first, block.bytes);
    EXPECT_EQ(second, block.bytes + 8);
    EXPECT_EQ(allocator.GetOffset(), 16u);
}

TEST(LinearAllocatorTest, ARequestPastTheEndWithItsPaddingAnswersNullAndChangesNothing)
{
    SBlock block;
    CLinearAllocator allocator(block.bytes, sizeof(block.bytes));
    ASSERT_NE(allocator.Allocate(60, 1), nullptr);

    EXPECT_EQ(allocator.Allocate(4, 8), nullptr); // 4 bytes fit, but not after padding to 64
    EXPECT_EQ(allocator.GetOffset(), 60u);
    EXPECT_EQ(allocator.Allocate(SIZE_MAX, 1), nullptr);
    EXPECT_EQ(allocator.GetOffset(), 60u);
    EXPECT_EQ(allocator.Allocate(4, 4), block.bytes + 60);
}

TEST(LinearAllocatorTest, ResetGivesTheWholeBlockBack)
{
    SBlock block;
    CLinearAllocator allocator(block.bytes, sizeof(block.bytes));
    ASSERT_NE(allocator.Allocate(64, 1), nullptr);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);

    allocator.Deallocate(block.bytes, 64, 1); // single pieces are not given back
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);

    allocator.Reset();
    EXPECT_EQ(allocator.Allocate(64, 1), block.bytes);
}
