// Fading with gravity: alpha falls from 1 to 0 over the particle's lifetime while gravity pulls.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"
#include "tests/Framework/NewFramework/Graphics/Particles/ParticleTestSupport.h"

namespace
{
class FadeWithGravTest : public ::testing::Test
{
protected:
    std::unique_ptr<SSpriteInfo> cell = MakeParticleCell();
    PARTICLES::CParticle particle{cell.get()};
};

// One alpha byte either way: the byte is alpha × 255 truncated.
constexpr float kAlphaStep = 1.0f / 255.0f;
} // namespace

TEST_F(FadeWithGravTest, AParticleAtHalfItsLifetimeHasAlphaOneHalf)
{
    PARTICLES::CFadeWithGrav fade;
    PARTICLES::tParticleModifierList modifiers{&fade};
    particle.Spawn(CVec2(), CVec2(), 2.0f, &modifiers);
    EXPECT_FLOAT_EQ(particle.GetCornerAlpha(SPRITE_CORNER_ALL), 1.0f) << "opaque at birth";

    particle.Process(1.0 - 1.0e-4); // age 1.0 from here on
    particle.Process(0.1);          // the step that sees age 1.0
    for (int corner = SPRITE_CORNER_TOP_LEFT; corner <= SPRITE_CORNER_ALL; ++corner)
        EXPECT_NEAR(particle.GetCornerAlpha(static_cast<eSpriteCorner>(corner)), 0.5f, kAlphaStep);
}

TEST_F(FadeWithGravTest, GravityIsAddedAfterTheFade)
{
    PARTICLES::CFadeWithGrav fade(2.0f, -4.0f);
    particle.m_fLifetime = 4.0f;
    particle.m_fAge = 3.0f;
    fade.Update(0.5, &particle);
    EXPECT_NEAR(particle.GetCornerAlpha(SPRITE_CORNER_ALL), 0.25f, kAlphaStep);
    EXPECT_EQ(particle.m_vVelocity, CVec2(1.0f, -2.0f));
}

TEST_F(FadeWithGravTest, AParticleThatNeverEndsStaysOpaque)
{
    // 1 − age / −1 grows past 1, and the alpha byte would wrap round to nearly transparent.
    PARTICLES::CFadeWithGrav fade;
    particle.m_fLifetime = -1.0f;
    particle.m_fAge = 0.5f;
    fade.Update(0.1, &particle);
    EXPECT_FLOAT_EQ(particle.GetCornerAlpha(SPRITE_CORNER_ALL), 1.0f);
}
