// Slowing: particles faster than the threshold lose speed by a factor per second.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Particles/SlowModifier.h"
#include "tests/Framework/NewFramework/Graphics/Particles/ParticleTestSupport.h"

TEST(SlowModifierTest, OnlyParticlesAboveTheSquaredSpeedThresholdAreSlowed)
{
    struct SCase
    {
        const char* name;
        CVec2 velocity;
        double dt;
        CVec2 expected;
    };
    // Threshold 100 is a speed of 10; factor 0.25 per second.
    const SCase cases[] = {
        {"fast: one second quarters it", CVec2(20.0f, 0.0f), 1.0, CVec2(5.0f, 0.0f)},
        {"fast: half a second halves it", CVec2(0.0f, -20.0f), 0.5, CVec2(0.0f, -10.0f)},
        {"exactly at the threshold: untouched", CVec2(6.0f, 8.0f), 1.0, CVec2(6.0f, 8.0f)},
        {"slow: untouched", CVec2(3.0f, 4.0f), 1.0, CVec2(3.0f, 4.0f)},
    };
    auto cell = MakeParticleCell();
    PARTICLES::CSlowModifier slow(123.0f, 100.0f, 0.25f);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PARTICLES::CParticle particle(cell.get());
        particle.m_vVelocity = c.velocity;
        slow.Update(c.dt, &particle);
        EXPECT_NEAR(particle.m_vVelocity.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(particle.m_vVelocity.y, c.expected.y, 1e-5f);
    }
}
