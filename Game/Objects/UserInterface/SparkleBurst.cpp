#include "Game/Objects/UserInterface/SparkleBurst.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

namespace SparkleBurst
{
namespace
{
constexpr float kPi = 3.14159265f;
constexpr unsigned kSparks = 40;
} // namespace

CParticleEmitterObject* Make(CTextureManager* textures, const CRGBA& colour)
{
    SSpriteInfo* spark = textures != nullptr ? textures->GetSpriteInfoPtr("shared_sheet", "sparkle_shared") : nullptr;
    auto* emitter = new PARTICLES::CParticleEmitter(CVec2(), spark, nullptr);
    emitter->m_bEmitting = false; // one burst, when asked
    emitter->m_uParticlesPerBurst = kSparks;
    // From straight up, a half turn either way.
    emitter->m_bFixedDirection = true;
    emitter->m_fDirection = -0.5f * kPi;
    emitter->m_fDirectionSpread = kPi;
    emitter->m_fLifetime = 0.5f;
    emitter->m_fLifetimeSpread = 0.2f;
    emitter->m_fSpeed = 150.0f;
    emitter->m_fSpeedSpread = 30.0f;
    const float gravity = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()) * 0.1f;
    auto* fade = new PARTICLES::CFadeWithGrav(0.0f, gravity);
    emitter->m_modifiers.push_back(fade);
    auto* sparkles = new CParticleEmitterObject(emitter, fade);
    sparkles->m_colour = colour;
    return sparkles;
}
} // namespace SparkleBurst
