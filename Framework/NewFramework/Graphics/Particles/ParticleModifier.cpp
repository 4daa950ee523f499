#include "Framework/NewFramework/Graphics/Particles/ParticleModifier.h"

namespace PARTICLES
{
void CParticleModifier::Spawned(CParticle* /*particle*/) {}

void CParticleModifier::Reset(CParticle* /*particle*/) {}

void CParticleModifier::Died() {}
} // namespace PARTICLES
