#include "Framework/NewFramework/Graphics/Particles/ParticleSampler_Line.h"

namespace PARTICLES
{
CVec2 CParticleSampler_Line::Sample(float t)
{
    return m_vStart + m_vDelta * t;
}
} // namespace PARTICLES
