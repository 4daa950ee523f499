#include "Game/Objects/Weapons/WeaponTasks/ParticleEffectTask.h"

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"

namespace
{
// One burst: every particle at once, by running an emitter for this long.
constexpr double kBurstTime = 0.4;
} // namespace

CParticleEffectTask::CParticleEffectTask() : m_pParticleModifier(std::make_shared<PARTICLES::CFadeWithGrav>()) {}

CParticleEffectTask::CParticleEffectTask(const CParticleEffectTask& other)
    : CWeaponTask(other), m_SpriteFile(other.m_SpriteFile), m_pParticleSprite(other.m_pParticleSprite),
      m_pParticleModifier(other.m_pParticleModifier)
{
    // A prototype has no bursts; live bursts are never shared between tasks.
    SetXY(other.GetXY());
}

CParticleEffectTask::~CParticleEffectTask() = default;

tWeaponTaskPtr CParticleEffectTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CParticleEffectTask>(pool, *this);
}

void CParticleEffectTask::SetSprite(const std::string& name)
{
    CTextureManager* textures = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTextureManager : nullptr;
    m_pParticleSprite = textures != nullptr ? textures->GetSpriteInfoPtr("InGame", name) : nullptr;
}

void CParticleEffectTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 /*direction*/)
{
    // The frame is looked up again only when the name no longer matches it.
    if (m_pParticleSprite == nullptr || m_pParticleSprite->name != m_SpriteFile)
        SetSprite(m_SpriteFile);

    // The emitter with the burst settings: directions over half a turn.
    auto emitter = std::make_unique<PARTICLES::CParticleEmitter>(position, m_pParticleSprite, nullptr);
    emitter->m_uParticlesPerBurst = kParticlesPerBurst;
    emitter->m_fDirection = MATHS::DegToRad(90.0f);
    emitter->m_fDirectionSpread = MATHS::DegToRad(90.0f);
    emitter->m_bFixedDirection = true;
    emitter->m_fLifetime = 0.25f;
    emitter->m_fLifetimeSpread = 0.05f;
    emitter->m_fSpeed = 200.0f;
    emitter->m_fSpeedSpread = 30.0f;
    emitter->m_modifiers.push_back(m_pParticleModifier.get());

    // One burst, then no more.
    emitter->m_bEmitting = true;
    emitter->m_fEmissionDuration = 0.0f;
    emitter->Process(kBurstTime);
    emitter->m_bEmitting = false;

    m_Emitters.push_back(std::move(emitter));
    m_bFired = true;
}

void CParticleEffectTask::Process(const SGameTime& time)
{
    for (size_t i = 0; i < m_Emitters.size();)
    {
        m_Emitters[i]->Process(static_cast<double>(time.fDeltaTime));
        if (m_Emitters[i]->HasAliveParticles())
            ++i;
        else
            m_Emitters.erase(m_Emitters.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Nothing is left to show: the task has done its work and would only be walked every step.
    if (m_bFired && m_Emitters.empty())
        Terminate();
}

void CParticleEffectTask::Draw()
{
    for (const std::unique_ptr<PARTICLES::CParticleEmitter>& emitter : m_Emitters)
        emitter->Draw();
}
