// test-labels: threads
#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

TEST(RecyclingAllocatorTest, FreedBlockServesTheNextRequestOfItsSizeClassOnly)
{
    const struct
    {
        std::size_t freed;
        std::size_t asked;
        bool reused;
    } cases[] = {
        {40, 40, true},   {40, 33, true}, // the same class of granules
        {40, 24, false},                  // a smaller class
        {40, 200, false},                 // a larger class
        {1, 16, true},    {CRecyclingAllocator::kLargestBlock, CRecyclingAllocator::kLargestBlock, true},
    };
    for (const auto& c : cases)
    {
        void* block = CRecyclingAllocator::Allocate(c.freed);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % CRecyclingAllocator::kGranule, 0u);
        CRecyclingAllocator::Free(block, c.freed);
        void* again = CRecyclingAllocator::Allocate(c.asked);
        EXPECT_EQ(again == block, c.reused) << c.freed << " then " << c.asked;
        CRecyclingAllocator::Free(again, c.asked);
    }
}

TEST(RecyclingAllocatorTest, LiveBlocksNeverOverlapAndSurviveRecycling)
{
    // Blocks of one class, freed in a mix and taken again, each written whole while live.
    std::vector<unsigned char*> live;
    for (int round = 0; round < 3; ++round)
    {
        while (live.size() < 64)
        {
            auto* block = static_cast<unsigned char*>(CRecyclingAllocator::Allocate(48));
            for (std::size_t i = 0; i < 48; ++i)
                block[i] = static_cast<unsigned char>(live.size());
            live.push_back(block);
        }
        std::set<unsigned char*> distinct(live.begin(), live.end());
        EXPECT_EQ(distinct.size(), live.size());
        for (std::size_t k = 0; k < live.size(); ++k)
        {
            for (std::size_t i = 0; i < 48; ++i)
                ASSERT_EQ(live[k][i], static_cast<unsigned char>(k)) << "block " << k << " was written over";
        }
        // Every other block goes back.
        std::vector<unsigned char*> kept;
        for (std::size_t k = 0; k < live.size(); ++k)
        {
            if (k % 2 == 0)
                CRecyclingAllocator::Free(live[k], 48);
            else
                kept.push_back(live[k]);
        }
        live = kept;
        for (std::size_t k = 0; k < live.size(); ++k)
            for (std::size_t i = 0; i < 48; ++i)
                live[k][i] = static_cast<unsigned char>(k);
    }
    for (unsigned char* block : live)
        CRecyclingAllocator::Free(block, 48);
}

TEST(RecyclingAllocatorTest, BlocksMadeOnOneThreadMayBeFreedOnAnotherThatThenEnds)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.push_back(CRecyclingAllocator::Allocate(64));
    // The other thread keeps them on its own lists, which go back to the heap as it ends (the
    // leak checker would see any it lost).
    std::thread other(
        [&blocks]
        {
            for (void* block : blocks)
                CRecyclingAllocator::Free(block, 64);
            void* reused = CRecyclingAllocator::Allocate(64);
            EXPECT_EQ(reused, blocks.back());
            CRecyclingAllocator::Free(reused, 64);
        });
    other.join();
}

TEST(RecyclingAllocatorTest, BlocksOutliveTheThreadThatMadeThem)
{
    // Enough blocks of two classes to need several chunks each; the thread that cut them ends
    // while they are live, and its lists with the spare blocks go.
    constexpr std::size_t kSizes[] = {24, CRecyclingAllocator::kLargestBlock};
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    std::thread maker(
        [&blocks, &kSizes]
        {
            for (std::size_t size : kSizes)
            {
                for (int i = 0; i < 300; ++i)
                {
                    auto* block = static_cast<unsigned char*>(CRecyclingAllocator::Allocate(size));
                    blocks.emplace_back(block, size);
                }
            }
            // Some go back before the thread ends, to be dropped with its lists.
            for (std::size_t k = 0; k < blocks.size(); k += 3)
                CRecyclingAllocator::Free(blocks[k].first, blocks[k].second);
        });
    maker.join();
    std::vector<std::pair<unsigned char*, std::size_t>> live;
    for (std::size_t k = 0; k < blocks.size(); ++k)
    {
        if (k % 3 != 0)
            live.push_back(blocks[k]);
    }
    // Every live block is still whole memory of its own (the address sanitizer sees a freed chunk).
    for (std::size_t k = 0; k < live.size(); ++k)
        std::fill(live[k].first, live[k].first + live[k].second, static_cast<unsigned char>(k));
    for (std::size_t k = 0; k < live.size(); ++k)
    {
        const auto [block, size] = live[k];
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(block[i], static_cast<unsigned char>(k)) << "block " << k << " was written over";
    }
    // Freed here, they wait on this thread's lists and serve its next requests.
    for (const auto& [block, size] : live)
        CRecyclingAllocator::Free(block, size);
    unsigned char* lastSmall = nullptr;
    for (const auto& [block, size] : live)
        lastSmall = size == 24 ? block : lastSmall;
    void* again = CRecyclingAllocator::Allocate(24);
    EXPECT_EQ(again, lastSmall);
    CRecyclingAllocator::Free(again, 24);
}

namespace
{
// Made on its thread before the thread's first request, so it ends after the thread's lists: what
// it frees then cannot wait on them, and what it asks for then is never a block it gave back.
struct SEndingHolder
{
    void* kept = nullptr;  // keeps its chunk alive, so a new chunk lies elsewhere
    void* freed = nullptr; // given back once the lists are gone
    bool* reused = nullptr;
    bool* ran = nullptr;

    ~SEndingHolder()
    {
        CRecyclingAllocator::Free(freed, 64);
        void* late = CRecyclingAllocator::Allocate(64);
        *reused = late == freed;
        static_cast<unsigned char*>(late)[63] = 1;
        CRecyclingAllocator::Free(late, 64);
        CRecyclingAllocator::Free(kept, 64);
        *ran = true;
    }
};
} // namespace

TEST(RecyclingAllocatorTest, BlocksFreedAfterTheThreadsListsWentAreNotListedAgain)
{
    bool reused = true;
    bool ran = false;
    std::thread ending(
        [&reused, &ran]
        {
            static thread_local SEndingHolder holder;
            holder.reused = &reused;
            holder.ran = &ran;
            holder.kept = CRecyclingAllocator::Allocate(64);
            holder.freed = CRecyclingAllocator::Allocate(64);
        });
    ending.join();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(reused);
}
