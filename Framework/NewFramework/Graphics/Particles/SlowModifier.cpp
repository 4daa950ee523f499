#include "Framework/NewFramework/Graphics/Particles/SlowModifier.h"

#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Math/Maths.h"

namespace PARTICLES
{
void CSlowModifier::Update(const double& dt, CParticle* particle)
{
    CVec2& velocity = particle->m_vVelocity;
    if (velocity.x * velocity.x + velocity.y * velocity.y > m_fThreshold)
        velocity *= MATHS::powf(m_fFactor, static_cast<float>(dt));
}
} // namespace PARTICLES
