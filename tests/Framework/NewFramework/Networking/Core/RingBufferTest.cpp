#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/Networking/Core/Message/RingBuffer.h"

namespace
{
using tRing = CRingBuffer<unsigned char, 8>;

void PutBytes(tRing& ring, size_t count, unsigned char first = 0)
{
    for (size_t i = 0; i < count; ++i)
        ring.Put(static_cast<unsigned char>(first + i));
}
} // namespace

TEST(RingBuffer, HoldsCapacityElementsAndRefusesTheNext)
{
    tRing ring;
    PutBytes(ring, 8);
    EXPECT_EQ(ring.GetLength(), 8u);
    tRing::SResult result = ring.Put(99);
    EXPECT_EQ(result.iStatus, tRing::STATUS_FULL);
    EXPECT_EQ(ring.GetLength(), 8u);
    unsigned char byte = 0;
    ring.Take(byte);
    EXPECT_EQ(byte, 0);
}

TEST(RingBuffer, PutMultiStoresWhatFitsAndReportsFull)
{
    tRing ring;
    PutBytes(ring, 4);
    std::vector<unsigned char> bytes(10, 7);
    tRing::SResult result = ring.PutMulti(bytes.data(), bytes.size());
    EXPECT_EQ(result.iStatus, tRing::STATUS_FULL);
    EXPECT_EQ(result.uLengthBefore, 4u);
    EXPECT_EQ(result.uLengthAfter, 8u);
    EXPECT_EQ(ring.PutMulti(bytes.data(), 0).iStatus, tRing::STATUS_DONE);
}

TEST(RingBuffer, ReadAtTheEndReportsEmptyAndLeavesOutput)
{
    tRing ring;
    unsigned char byte = 42;
    EXPECT_EQ(ring.Read(byte).iStatus, tRing::STATUS_EMPTY);
    EXPECT_EQ(byte, 42);
    PutBytes(ring, 2, 1);
    EXPECT_EQ(ring.Read(byte).iStatus, tRing::STATUS_DONE);
    EXPECT_EQ(ring.Read(byte).iStatus, tRing::STATUS_DONE);
    EXPECT_EQ(byte, 2);
    EXPECT_EQ(ring.Read(byte).iStatus, tRing::STATUS_EMPTY);
    EXPECT_EQ(byte, 2);
    EXPECT_EQ(ring.GetLength(), 2u); // reading removes nothing
}

TEST(RingBuffer, SetReadOffsetIsClampedToTheLength)
{
    tRing ring;
    PutBytes(ring, 7);
    ring.SetReadOffset(1000);
    EXPECT_EQ(ring.GetReadOffset(), 7u);
}

TEST(RingBuffer, DiscardPullsTheReadOffsetAlongButNotBelowZero)
{
    tRing ring;
    PutBytes(ring, 7);
    ring.SetReadOffset(5);
    EXPECT_EQ(ring.Discard(3), 3u);
    EXPECT_EQ(ring.GetReadOffset(), 2u);
    EXPECT_EQ(ring.Discard(100), 4u);
    EXPECT_EQ(ring.GetLength(), 0u);
    EXPECT_EQ(ring.GetReadOffset(), 0u);
}

TEST(RingBuffer, IndicesWrapAroundAndKeepOrder)
{
    tRing ring;
    unsigned char byte = 0;
    // Walk the indices round several times with a partly filled ring.
    for (int round = 0; round < 30; ++round)
    {
        PutBytes(ring, 3, static_cast<unsigned char>(round * 3));
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_EQ(ring.Take(byte).iStatus, tRing::STATUS_DONE);
            ASSERT_EQ(byte, static_cast<unsigned char>(round * 3 + i));
        }
        ASSERT_EQ(ring.GetLength(), 0u);
    }
    // A full ring across the wrap point.
    PutBytes(ring, 8, 100);
    for (int i = 0; i < 8; ++i)
    {
        ring.Take(byte);
        EXPECT_EQ(byte, 100 + i);
    }
    EXPECT_EQ(ring.Take(byte).iStatus, tRing::STATUS_EMPTY);
}

TEST(RingBuffer, ReadOffsetSurvivesTheWrap)
{
    tRing ring;
    PutBytes(ring, 6);
    ring.Discard(6);
    PutBytes(ring, 8, 10); // the write index wraps past the end of the slots
    ring.SetReadOffset(6);
    unsigned char byte = 0;
    ring.Read(byte);
    EXPECT_EQ(byte, 16);
    EXPECT_EQ(ring.GetReadOffset(), 7u);
}

TEST(RingBuffer, ClearEmptiesAtOnce)
{
    tRing ring;
    PutBytes(ring, 5);
    ring.SetReadOffset(3);
    ring.Clear();
    EXPECT_EQ(ring.GetLength(), 0u);
    EXPECT_EQ(ring.GetReadOffset(), 0u);
}

TEST(RingBuffer, TakenFrameSlotIsReset)
{
    CRingBuffer<std::vector<unsigned char>, 4> frames;
    frames.Put({1, 2, 3});
    std::vector<unsigned char> out;
    frames.Take(out);
    EXPECT_EQ(out, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(frames.GetLength(), 0u);
}
