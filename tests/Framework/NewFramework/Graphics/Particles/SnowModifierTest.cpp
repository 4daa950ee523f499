// Snow: fresh random fall, sideways and spin speeds each step, drift, death below the screen,
// and a zero range that must not divide by zero.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Particles/SnowModifier.h"
#include "tests/Framework/NewFramework/Graphics/Particles/ParticleTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class SnowModifierTest : public ::testing::Test
{
protected:
    SnowModifierTest() { CGlobalVariables::Instance()->screenHeight = 384; }
    ~SnowModifierTest() override
    {
        CGlobalVariables::DestroyInstance();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    CScopedRandomSeed seed{11};
    std::unique_ptr<SSpriteInfo> cell = MakeParticleCell();
    PARTICLES::CParticle particle{cell.get()};
};
} // namespace

TEST_F(SnowModifierTest, TheGamesSnowDrawsFreshSpeedsWithinItsRangesEachStep)
{
    // The game's settings: the negative sideways range still adds 0 … 249, since the remainder
    // takes the sign of rand(), which is never negative.
    PARTICLES::CSnowModifier snow(250.0f, 500, 100.0f, -250, 15.0f, 15.0f, CVec2());
    const double dt = 0.5;
    bool variedFall = false;
    float firstFall = -1.0f;
    for (int i = 0; i < 200; ++i)
    {
        snow.Update(dt, &particle);
        const float fall = particle.m_vVelocity.y / 0.5f;
        const float sideways = particle.m_vVelocity.x / 0.5f;
        EXPECT_GE(fall, 250.0f);
        EXPECT_LE(fall, 749.0f);
        EXPECT_GE(sideways, 100.0f);
        EXPECT_LE(sideways, 349.0f);
        variedFall = variedFall || (firstFall >= 0.0f && fall != firstFall);
        firstFall = fall;
        particle.SetXY(0.0f, 0.0f);
    }
    EXPECT_TRUE(variedFall);
}

TEST_F(SnowModifierTest, TheVelocityIsReplacedNotAddedAndSpinAndDriftApply)
{
    PARTICLES::CSnowModifier snow(100.0f, 1, 20.0f, 1, 30.0f, 0.0f, CVec2(2.0f, 3.0f));
    particle.m_vVelocity = CVec2(999.0f, 999.0f);
    particle.SetXY(10.0f, 10.0f);
    particle.SetAngle(5.0f);

    snow.Update(0.5, &particle);
    EXPECT_EQ(particle.m_vVelocity, CVec2(10.0f, 50.0f)) << "(20, 100) points per second × 0.5";
    EXPECT_FLOAT_EQ(particle.GetAngle(), 20.0f);
    EXPECT_EQ(particle.GetXY(), CVec2(12.0f, 13.0f)) << "the drift moves the flake; the velocity does not";
}

TEST_F(SnowModifierTest, AFlakeDiesOnlyOnceMoreThanTwentyPointsBelowTheScreen)
{
    struct SCase
    {
        float y;
        bool dead;
    };
    const SCase cases[] = {{384.0f, false}, {404.0f, false}, {404.5f, true}};
    PARTICLES::CSnowModifier snow(0.0f, 1, 0.0f, 1, 0.0f, 0.0f, CVec2());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.y);
        particle.m_bDead = false;
        particle.SetXY(0.0f, c.y);
        snow.Update(0.1, &particle);
        EXPECT_EQ(particle.m_bDead, c.dead);
    }
}

TEST_F(SnowModifierTest, ARangeOfZeroUsesTheBaseAndIsLoggedOnce)
{
    CCaptureLog log;
    PARTICLES::CSnowModifier snow(250.0f, 0, -30.0f, 0, 0.0f, 0.0f, CVec2());
    snow.Update(1.0, &particle);
    snow.Update(1.0, &particle);
    EXPECT_EQ(particle.m_vVelocity, CVec2(-30.0f, 250.0f));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.HasLineEndingWith("Snow modifier has a range of 0; using the base speed alone"));
}
