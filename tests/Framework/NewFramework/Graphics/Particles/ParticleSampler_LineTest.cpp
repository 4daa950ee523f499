// The line sampler: points along the segment from a to b.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Particles/ParticleSampler_Line.h"

TEST(ParticleSampler_LineTest, SamplesRunFromTheStartTowardTheEnd)
{
    PARTICLES::CParticleSampler_Line line(CVec2(10.0f, -4.0f), CVec2(-10.0f, 4.0f));
    const std::pair<float, CVec2> cases[] = {{0.0f, CVec2(10.0f, -4.0f)},
                                             {0.25f, CVec2(5.0f, -2.0f)},
                                             {0.5f, CVec2(0.0f, 0.0f)},
                                             {0.75f, CVec2(-5.0f, 2.0f)}};
    for (const auto& [t, expected] : cases)
    {
        SCOPED_TRACE(t);
        const CVec2 point = line.Sample(t);
        EXPECT_FLOAT_EQ(point.x, expected.x);
        EXPECT_FLOAT_EQ(point.y, expected.y);
    }
}
