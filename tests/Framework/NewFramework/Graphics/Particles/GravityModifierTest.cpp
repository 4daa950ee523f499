// Gravity: a constant pull added to the velocity on each step.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Particles/GravityModifier.h"
#include "tests/Framework/NewFramework/Graphics/Particles/ParticleTestSupport.h"

TEST(GravityModifierTest, GravityAddsToTheVelocityInProportionToTheStep)
{
    auto cell = MakeParticleCell();
    PARTICLES::CGravityModifier gravity(CVec2(0.0f, 98.0f));
    PARTICLES::CParticle particle(cell.get());
    particle.m_vVelocity = CVec2(5.0f, -10.0f);

    gravity.Update(0.5, &particle);
    EXPECT_FLOAT_EQ(particle.m_vVelocity.x, 5.0f);
    EXPECT_FLOAT_EQ(particle.m_vVelocity.y, 39.0f);
    EXPECT_EQ(PARTICLES::CGravityModifier().m_vGravity, CVec2()) << "no pull unless given";
}
