#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"

#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Math/Maths.h"

namespace PARTICLES
{
void CFadeWithGrav::Update(const double& dt, CParticle* particle)
{
    // Clamped because the alpha byte wraps outside 0 … 1: a negative lifetime would make
    // 1 − age / lifetime grow past 1 and the particle flicker.
    const float alpha = MATHS::clampf(1.0f - particle->m_fAge / particle->m_fLifetime, 0.0f, 1.0f);
    particle->SetAlphaf(alpha, SPRITE_CORNER_ALL);
    particle->m_vVelocity += m_vGravity * static_cast<float>(dt);
}
} // namespace PARTICLES
