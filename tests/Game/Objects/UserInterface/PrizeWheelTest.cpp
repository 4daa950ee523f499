// The daily prize wheel: it turns while the prize is awaited, then slows, without a jump in its
// speed, to rest with a sector of the prize's kind under its pointer.
#include "Game/Objects/UserInterface/PrizeWheel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"

namespace
{
void Frame(CPrizeWheel& wheel, float dt)
{
    SGameTime time;
    time.fDeltaTime = dt;
    wheel.Process(time);
}

// The angle turned between two readings, the short way forward.
float Turned(float from, float to)
{
    const float d = std::fmod(to - from + 720.0f, 360.0f);
    return d;
}
} // namespace

TEST(PrizeWheelTest, SectorsAlternateMedallionsAndEnergyFromTheTop)
{
    for (int sector = 0; sector < CPrizeWheel::kSectors; ++sector)
        EXPECT_EQ(CPrizeWheel::PrizeOf(sector),
                  sector % 2 == 0 ? CPrizeWheel::EPrize::Medallions : CPrizeWheel::EPrize::Energy);
    // Every draw picks a sector of the asked kind, and the four draws modulo four pick all four.
    for (int32_t draw : {0, 1, 2, 3, 4, 2147483647, -5})
    {
        EXPECT_EQ(CPrizeWheel::PrizeOf(CPrizeWheel::SectorFor(CPrizeWheel::EPrize::Energy, draw)),
                  CPrizeWheel::EPrize::Energy);
        EXPECT_EQ(CPrizeWheel::PrizeOf(CPrizeWheel::SectorFor(CPrizeWheel::EPrize::Medallions, draw)),
                  CPrizeWheel::EPrize::Medallions);
    }
    EXPECT_EQ(CPrizeWheel::SectorFor(CPrizeWheel::EPrize::Energy, 3), 7);
    // Turned clockwise by one sector, the sector left of the top stands under the pointer.
    EXPECT_EQ(CPrizeWheel::SectorUnderPointer(0.0f), 0);
    EXPECT_EQ(CPrizeWheel::SectorUnderPointer(45.0f), 7);
    EXPECT_EQ(CPrizeWheel::SectorUnderPointer(-90.0f), 2);
    EXPECT_EQ(CPrizeWheel::SectorUnderPointer(359.0f), 0);
}

TEST(PrizeWheelTest, ItTurnsUntilToldThenRestsOnTheSectorAfterAtLeastAWholeTurn)
{
    const struct
    {
        float waited; // seconds turned before the answer
        int sector;
    } rows[] = {{0.0f, 0}, {0.1f, 3}, {1.37f, 6}, {0.5f, 7}, {2.0f, 11}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.sector);
        CPrizeWheel wheel(nullptr, nullptr);
        EXPECT_FALSE(wheel.IsTurning());
        Frame(wheel, 0.1f);
        EXPECT_EQ(wheel.GetAngle(), 0.0f) << "it turns only once spun";
        wheel.Spin();
        for (float t = 0.0f; t < row.waited; t += 0.01f)
            Frame(wheel, 0.01f);
        EXPECT_TRUE(wheel.IsTurning());

        // Slowing down: never backwards, never faster than it turned, and more than a turn in all.
        wheel.StopOn(row.sector);
        EXPECT_TRUE(wheel.IsSlowingDown());
        float previous = wheel.GetAngle();
        float total = 0.0f;
        float lastStep = CPrizeWheel::kTurnSpeed * 0.01f;
        int frames = 0;
        while (wheel.IsTurning() && frames < 10000)
        {
            Frame(wheel, 0.01f);
            const float step = Turned(previous, wheel.GetAngle());
            EXPECT_LE(step, lastStep + 0.01f) << "it sped up at frame " << frames;
            // No jump: the first frame of the slowing down turns about as far as a waiting one.
            if (frames == 0)
            {
                EXPECT_NEAR(step, CPrizeWheel::kTurnSpeed * 0.01f, 0.1f);
            }
            total += step;
            lastStep = step;
            previous = wheel.GetAngle();
            ++frames;
        }
        EXPECT_FALSE(wheel.IsTurning());
        EXPECT_GE(total, CPrizeWheel::kLeastLastTurn - 0.5f);
        EXPECT_EQ(CPrizeWheel::SectorUnderPointer(wheel.GetAngle()), row.sector % CPrizeWheel::kSectors);
        // Its rest is the sector's middle.
        const float rest = std::fmod(wheel.GetAngle() + CPrizeWheel::kSectorDegrees * (row.sector % 8), 360.0f);
        EXPECT_NEAR(std::fmin(rest, 360.0f - rest), 0.0f, 0.01f);
        Frame(wheel, 0.1f);
        EXPECT_FALSE(wheel.IsTurning()) << "it rests once at rest";
    }
}

TEST(PrizeWheelTest, HaltStopsItWhereItIs)
{
    CPrizeWheel wheel(nullptr, nullptr);
    wheel.Spin();
    Frame(wheel, 0.1f);
    const float at = wheel.GetAngle();
    EXPECT_NEAR(at, CPrizeWheel::kTurnSpeed * 0.1f, 0.01f);
    wheel.Halt();
    Frame(wheel, 0.5f);
    EXPECT_EQ(wheel.GetAngle(), at);
    EXPECT_FALSE(wheel.IsTurning());
}
