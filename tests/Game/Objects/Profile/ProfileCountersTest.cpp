#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Game/Objects/Profile/ProfileCounters.h"

TEST(ProfileCountersTest, GuardedAddNeverWraps)
{
    constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
    struct Case
    {
        uint64_t value, amount, expected;
        bool changed;
    } const cases[] = {
        {5, 3, 8, true},        {5, 0, 5, false},    {max - 1, 1, max, true}, {max - 1, 2, max - 1, false},
        {max, max, max, false}, {0, max, max, true},
    };
    for (const Case& c : cases)
    {
        uint64_t value = c.value;
        EXPECT_EQ(ProfileCounters::GuardedAdd(value, c.amount), c.changed) << c.value << " + " << c.amount;
        EXPECT_EQ(value, c.expected) << c.value << " + " << c.amount;
    }
    uint32_t small = std::numeric_limits<uint32_t>::max();
    EXPECT_FALSE(ProfileCounters::GuardedAdd<uint32_t>(small, 1));
    EXPECT_EQ(small, std::numeric_limits<uint32_t>::max());
}

TEST(ProfileCountersTest, ClampedSubtractStopsAtZero)
{
    struct Case
    {
        uint64_t value, amount, expected;
    } const cases[] = {{20, 5, 15}, {20, 20, 0}, {20, 25, 0}, {0, 1, 0}, {7, 0, 7}};
    for (const Case& c : cases)
    {
        uint64_t value = c.value;
        ProfileCounters::ClampedSubtract(value, c.amount);
        EXPECT_EQ(value, c.expected) << c.value << " - " << c.amount;
    }
}
