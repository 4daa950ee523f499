#include "Game/Objects/StatusEffects/EffectStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Objects/Quibs/Quib.h"

CEffectStatusEffect::CEffectStatusEffect(unsigned long long type, float duration, int depth, SCompoundSprite* layout)
    : CStatusEffect(depth), CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr), m_Type(type)
{
    m_DrawLayer = 1;
    m_Duration = duration;
    m_TimeLeft = duration;
}

CStatusEffect* CEffectStatusEffect::GetCopy()
{
    auto* copy = new CEffectStatusEffect(m_Type, m_TimeLeft, m_RemainingDepth, GetDefinition());
    copy->SetUserTower(GetUserTower());
    return copy;
}

void CEffectStatusEffect::Apply()
{
    CAnimationSystem* animation = GetAnimationSystem();
    if (animation == nullptr)
        return;
    animation->PlayLooping(false);
    animation->PlayChildrenLooping(false);
}

void CEffectStatusEffect::Remove()
{
    SetParent(nullptr);
}

void CEffectStatusEffect::Process(const SGameTime& time)
{
    CCompoundSprite::Process(time);
    if (m_TimeLeft <= 0.0f)
        return;
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft <= 0.0f)
        m_bFinished = true;
}

void CEffectStatusEffect::Draw()
{
    if (m_pQuib == nullptr || !m_pQuib->m_bVisible || GetDefinition() == nullptr)
        return;
    SetScale(m_pQuib->GetScale());
    const float minY = m_pQuib->GetMinXY().y;
    const float maxY = m_pQuib->GetMaxXY().y;
    SetXY(m_pQuib->GetXY() + CVec2(0.0f, -0.5f * (maxY - minY) - 3.0f));
    CCompoundSprite::Draw(true);
}
