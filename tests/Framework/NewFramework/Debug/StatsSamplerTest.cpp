#include <gtest/gtest.h>

#include <stdexcept>

#include "Framework/NewFramework/Debug/StatsSampler.h"

TEST(StatsSamplerTest, KeepsTheWindowOfLatestSamples)
{
    CStatsSampler sampler(20);
    for (int i = 1; i <= 25; ++i)
        sampler.AddSample(static_cast<double>(i));
    // 6 to 25 remain.
    EXPECT_DOUBLE_EQ(sampler.GetAverage(), 15.5);
    EXPECT_DOUBLE_EQ(sampler.GetPeak(), 25.0);
    EXPECT_DOUBLE_EQ(sampler.GetRecentSample(0), 25.0);
    EXPECT_DOUBLE_EQ(sampler.GetRecentSample(19), 6.0);
    EXPECT_THROW(sampler.GetRecentSample(20), std::out_of_range);
}

TEST(StatsSamplerTest, PeakIsNeverBelowZero)
{
    CStatsSampler sampler(20);
    sampler.AddSample(-3.0);
    sampler.AddSample(-1.0);
    EXPECT_DOUBLE_EQ(sampler.GetPeak(), 0.0);
    EXPECT_DOUBLE_EQ(sampler.GetAverage(), -2.0);
}

TEST(StatsSamplerTest, EmptySamplerReadsZero)
{
    CStatsSampler sampler(5);
    EXPECT_DOUBLE_EQ(sampler.GetRecentSample(0), 0.0);
    EXPECT_DOUBLE_EQ(sampler.GetAverage(), 0.0);
    EXPECT_DOUBLE_EQ(sampler.GetPeak(), 0.0);
}

TEST(StatsSamplerTest, ClearingKeepsAverageAndPeakUntilTheNextSample)
{
    CStatsSampler sampler(5);
    sampler.AddSample(4.0);
    sampler.AddSample(8.0);
    sampler.ClearSamples();
    EXPECT_DOUBLE_EQ(sampler.GetAverage(), 6.0);
    EXPECT_DOUBLE_EQ(sampler.GetPeak(), 8.0);
    EXPECT_DOUBLE_EQ(sampler.GetRecentSample(0), 0.0);

    sampler.AddSample(1.0);
    EXPECT_DOUBLE_EQ(sampler.GetAverage(), 1.0);
    EXPECT_DOUBLE_EQ(sampler.GetPeak(), 1.0);
}

TEST(StatsSamplerTest, AWindowBeyondSixteenBitsAveragesEverySample)
{
    // 65,536 samples would count as none in a 16-bit counter, and 70,000 as 4,464.
    CStatsSampler sampler(100000);
    for (int i = 0; i < 70000; ++i)
        sampler.AddSample(i < 35000 ? 1.0 : 3.0);
    EXPECT_DOUBLE_EQ(sampler.GetAverage(), 2.0);
}

TEST(StatsSamplerTest, AWindowOfNothingKeepsNothing)
{
    CStatsSampler sampler(0);
    sampler.AddSample(5.0);
    EXPECT_DOUBLE_EQ(sampler.GetRecentSample(0), 0.0);
    EXPECT_DOUBLE_EQ(sampler.GetAverage(), 0.0);
}
