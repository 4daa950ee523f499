#include "Game/Objects/StatusEffects/ParticleEffectStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Game/Objects/Quibs/Quib.h"

CParticleEffectStatusEffect::CParticleEffectStatusEffect(unsigned int type, float duration, int depth,
                                                         SCompoundSprite* layout, const CQuibTargetingFilter& filter)
    : CStatusEffect(depth, filter), m_Type(type), m_pLayout(layout)
{
    m_Duration = duration;
    m_TimeLeft = duration;
    for (auto& puff : m_Puffs)
    {
        puff = std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), layout, nullptr);
        puff->m_bVisible = false;
    }
}

CParticleEffectStatusEffect::~CParticleEffectStatusEffect() = default;

CStatusEffect* CParticleEffectStatusEffect::GetCopy()
{
    auto* copy = new CParticleEffectStatusEffect(static_cast<unsigned int>(m_Type), m_TimeLeft, m_RemainingDepth,
                                                 m_pLayout, m_QuibFilter);
    copy->SetUserTower(GetUserTower());
    copy->m_SpawnTimer = m_SpawnTimer;
    for (size_t i = 0; i < kPuffCount; ++i)
    {
        copy->m_Puffs[i]->SetXY(m_Puffs[i]->GetXY());
        copy->m_Puffs[i]->m_bVisible = m_Puffs[i]->m_bVisible;
        copy->m_Puffs[i]->SetScale(m_Puffs[i]->GetScale());
    }
    return copy;
}

void CParticleEffectStatusEffect::EmitPuff()
{
    for (auto& puff : m_Puffs)
    {
        if (puff->m_bVisible)
            continue;
        // Shown.
        puff->m_bVisible = true;
        // The same offset on both axes.
        const float fraction = static_cast<float>(CGlobalRandom::Rand()) * 0x1p-31f;
        const float offset = -7.0f + 14.0f * fraction;
        const CVec2 at = m_pQuib != nullptr ? m_pQuib->GetXYConcat() : CVec2(0.0f, 0.0f);
        puff->SetXY(at + CVec2(offset, offset));
        // Blimps leave larger puffs.
        const float scale = m_pQuib != nullptr && m_pQuib->IsBlimp() ? 1.0f : 0.4f;
        puff->SetScale(scale, scale);
        // Played once from the start.
        if (CAnimationSystem* animation = puff->GetAnimationSystem())
        {
            animation->SetTime(0.0f, false);
            animation->PlayTill(animation->GetLength() - 0.0001f);
        }
        return;
    }
}

void CParticleEffectStatusEffect::Process(const SGameTime& time)
{
    // The clocks.
    m_TimeLeft -= time.fDeltaTime;
    m_SpawnTimer += time.fDeltaTime;

    // One puff at most; with all five busy the emission is skipped.
    if (m_SpawnTimer >= kEmitInterval)
    {
        m_SpawnTimer = 0.0f;
        EmitPuff();
    }

    // Puffs play out and hide again.
    for (auto& puff : m_Puffs)
    {
        if (!puff->m_bVisible)
            continue;
        puff->Process(time);
        const CAnimationSystem* animation = puff->GetAnimationSystem();
        if (animation == nullptr || animation->GetPlayMode() == CAnimationSystem::PLAY_STOPPED)
            puff->m_bVisible = false;
    }

    // The end.
    if (m_TimeLeft < 0.0f)
        m_bFinished = true;
}

void CParticleEffectStatusEffect::Draw()
{
    if (m_pQuib == nullptr || !m_pQuib->m_bVisible)
        return;
    for (auto& puff : m_Puffs)
    {
        if (puff->m_bVisible)
            puff->Draw(true);
    }
}
