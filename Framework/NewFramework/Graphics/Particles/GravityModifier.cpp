#include "Framework/NewFramework/Graphics/Particles/GravityModifier.h"

#include "Framework/NewFramework/Graphics/Particles/Particle.h"

namespace PARTICLES
{
void CGravityModifier::Update(const double& dt, CParticle* particle)
{
    particle->m_vVelocity += m_vGravity * static_cast<float>(dt);
}
} // namespace PARTICLES
