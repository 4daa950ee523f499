// The rectangle outline sampler: points spread evenly along the outline, starting at the
// minimum corner and going along x first.
#include <gtest/gtest.h>

#include <cmath>

#include "Framework/NewFramework/Graphics/Particles/ParticleSampler_RectangleOutline.h"

using PARTICLES::CParticleSampler_RectangleOutline;

namespace
{
void ExpectPoint(const CVec2& actual, const CVec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}
} // namespace

TEST(ParticleSampler_RectangleOutlineTest, TheWalkGoesRoundFromTheMinimumCornerAlongXFirst)
{
    // 10 × 5: the perimeter is 30.
    CParticleSampler_RectangleOutline rectangle(CVec2(0.0f, 0.0f), CVec2(10.0f, 5.0f));
    const std::pair<float, CVec2> cases[] = {
        {0.0f, CVec2(0.0f, 0.0f)},           {4.0f / 30.0f, CVec2(4.0f, 0.0f)},   {10.0f / 30.0f, CVec2(10.0f, 0.0f)},
        {12.5f / 30.0f, CVec2(10.0f, 2.5f)}, {15.0f / 30.0f, CVec2(10.0f, 5.0f)}, {19.0f / 30.0f, CVec2(6.0f, 5.0f)},
        {27.0f / 30.0f, CVec2(0.0f, 3.0f)},  {1.0f, CVec2(0.0f, 0.0f)},
    };
    for (const auto& [t, expected] : cases)
    {
        SCOPED_TRACE(t * 30.0f);
        ExpectPoint(rectangle.Sample(t), expected);
    }
}

TEST(ParticleSampler_RectangleOutlineTest, CornersInEitherOrderGiveTheSameRectangle)
{
    CParticleSampler_RectangleOutline ordered(CVec2(0.0f, 0.0f), CVec2(10.0f, 5.0f));
    CParticleSampler_RectangleOutline reversed(CVec2(10.0f, 0.0f), CVec2(0.0f, 5.0f));
    for (const float t : {0.1f, 0.4f, 0.7f, 0.95f})
    {
        SCOPED_TRACE(t);
        ExpectPoint(reversed.Sample(t), ordered.Sample(t));
    }
}

TEST(ParticleSampler_RectangleOutlineTest, ASizeGivesARectangleCentredOnTheOrigin)
{
    CParticleSampler_RectangleOutline centred(CVec2(-20.0f, 10.0f));
    ExpectPoint(centred.Sample(0.0f), CVec2(-10.0f, -5.0f));
    ExpectPoint(centred.Sample(0.5f), CVec2(10.0f, 5.0f));
}

TEST(ParticleSampler_RectangleOutlineTest, ARectangleWithoutAPerimeterGivesItsCornerNotNaN)
{
    CParticleSampler_RectangleOutline point(CVec2(3.0f, 4.0f), CVec2(3.0f, 4.0f));
    const CVec2 sample = point.Sample(0.6f);
    EXPECT_FALSE(std::isnan(sample.x) || std::isnan(sample.y));
    ExpectPoint(sample, CVec2(3.0f, 4.0f));

    CParticleSampler_RectangleOutline line(CVec2(0.0f, 0.0f), CVec2(0.0f, 8.0f));
    ExpectPoint(line.Sample(0.25f), CVec2(0.0f, 4.0f)); // a flat rectangle still walks its length
}
