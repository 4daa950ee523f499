#include "Framework/NewFramework/Graphics/Particles/Particle.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"

namespace PARTICLES
{
namespace
{
// The first step a spawned particle takes: 1.0e−4 s as a float.
constexpr float kSpawnStep = 1.0e-4f;
} // namespace

CParticle::CParticle(SSpriteInfo* cell) : CSprite(CVec2(), cell, false) {}

CParticle::CParticle(SCompoundSprite* definition)
    : CSprite(CVec2(), nullptr, false), m_pBody(std::make_unique<CCompoundSprite>(CVec2(), definition, nullptr))
{
    m_pBody->PlayLoopingRecursive(0.0f);
    m_pBody->SetParent(this);
}

CParticle::~CParticle() = default;

void CParticle::Spawn(const CVec2& position, const CVec2& velocity, const float& lifetime,
                      tParticleModifierList* modifiers)
{
    SetXY(position);
    m_vVelocity = velocity;
    m_fLifetime = lifetime;
    m_fAge = 0.0f;
    m_bDead = false;
    m_pModifiers = modifiers;
    Process(static_cast<double>(kSpawnStep));
}

void CParticle::SetAnimationSpeed(const float& speed)
{
    if (m_pBody && m_pBody->GetAnimationSystem())
        m_pBody->GetAnimationSystem()->SetAnimationSpeed(speed, false);
}

void CParticle::SetAnimationStart(const float& start)
{
    if (!m_pBody || !m_pBody->GetAnimationSystem())
        return;
    CAnimationSystem* animation = m_pBody->GetAnimationSystem();
    animation->SetTime(animation->GetLength() + start, false);
}

void CParticle::Process(const double& dt)
{
    // A particle past its lifetime dies.
    if (m_bDead)
        return;
    if (m_fLifetime >= 0.0f && m_fLifetime <= m_fAge)
    {
        m_bDead = true;
        return;
    }

    // Run its body's animation.
    if (m_pBody)
    {
        SGameTime time;
        time.fDeltaTime = static_cast<float>(dt);
        m_pBody->Process(time);
    }

    // Apply the modifiers.
    if (m_pModifiers)
    {
        for (CParticleModifier* modifier : *m_pModifiers)
            modifier->Update(dt, this);
    }

    // Apply the drag.
    if (m_fDragBase != 1.0f)
    {
        const double g = MATHS::pow(static_cast<double>(m_fDragBase), dt);
        const auto factor = static_cast<float>(g - 1.0);
        m_vVelocity += CVec2(m_vDragWeights.x * m_vVelocity.x, m_vDragWeights.y * m_vVelocity.y) * factor;
    }

    // Accelerate.
    const float acceleration = m_vAcceleration.Length();
    if (acceleration > 0.0f)
        m_vVelocity += (m_vAcceleration / acceleration) * (acceleration * static_cast<float>(dt));

    // Move and spin.
    MoveXY(m_vVelocity * static_cast<float>(dt));
    m_fAngle += m_fSpin * static_cast<float>(dt);
    FlagDirty();

    // Age.
    m_fAge += static_cast<float>(dt);
}

void CParticle::Draw(bool drawChildren)
{
    if (m_bDead)
        return;
    CSprite::Draw(drawChildren);
}

void CParticle::_DeleteChildrenInternal()
{
    m_pBody.reset();
}
} // namespace PARTICLES
