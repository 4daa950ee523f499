#include "Game/Objects/StatusEffects/VisualStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Objects/Quibs/Quib.h"

CVisualStatusEffect::CVisualStatusEffect(eQuibStatusEffect type, SCompoundSprite* layout, SCompoundSprite* endingLayout,
                                         float duration, unsigned int depth)
    : CStatusEffect(static_cast<int>(depth)), m_pEndingLayout(endingLayout), m_Type(type), m_pLayout(layout)
{
    m_TimeLeft = duration;
}

CVisualStatusEffect::~CVisualStatusEffect() = default;

CStatusEffect* CVisualStatusEffect::GetCopy()
{
    auto* copy = new CVisualStatusEffect(static_cast<eQuibStatusEffect>(GetType()), m_pLayout, m_pEndingLayout,
                                         m_TimeLeft, static_cast<unsigned int>(m_RemainingDepth));
    copy->m_HealthAtApply = m_HealthAtApply;
    copy->m_HealthThreshold = m_HealthThreshold;
    copy->m_TimeLeft = m_TimeLeft;
    return copy;
}

void CVisualStatusEffect::Apply()
{
    if (m_pQuib == nullptr)
        return;
    m_HealthAtApply = m_pQuib->m_Health;
    if (m_pSprite)
        m_pSprite->Load(m_pLayout, true, true);
    else
        m_pSprite = std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), m_pLayout, nullptr);
    if (CAnimationSystem* animation = m_pSprite->GetAnimationSystem())
        animation->PlayLooping(false);
}

void CVisualStatusEffect::Process(const SGameTime& time)
{
    // The clock.
    m_TimeLeft -= time.fDeltaTime;

    // The sprite follows the quib.
    if (m_pSprite && m_pQuib != nullptr)
    {
        m_pSprite->SetXY(m_pQuib->GetXYConcat());
        m_pSprite->SetAngle(m_pQuib->GetAngle());
        m_pSprite->Process_r(time);
    }

    // Whether it is ending.
    const bool healthLost =
        m_HealthThreshold >= 0.0f && m_pQuib != nullptr && m_pQuib->m_Health < m_HealthAtApply - m_HealthThreshold;
    if (!healthLost && !(m_TimeLeft <= 0.0f && m_bEndOnTimeout))
        return;

    // The ending plays through once, then the effect goes; without one it goes at once. A
    // played-once animation halts a hair short of its length, so its halt counts as the end too.
    CAnimationSystem* animation = m_pSprite ? m_pSprite->GetAnimationSystem() : nullptr;
    const bool atEnd =
        animation != nullptr && (animation->GetTime() >= animation->GetLength() ||
                                 (m_bEnded && animation->GetPlayMode() == CAnimationSystem::PLAY_STOPPED));
    if (m_pEndingLayout == nullptr || atEnd)
        m_bFinished = true;
    if (!m_bEnded && m_pEndingLayout != nullptr && m_pSprite)
    {
        m_pSprite->Load(m_pEndingLayout, true, true);
        if (CAnimationSystem* ending = m_pSprite->GetAnimationSystem())
        {
            ending->Reset();
            ending->PlayOnce(false);
            ending->PlayChildrenOnce(false);
        }
        m_bEnded = true;
    }
}

void CVisualStatusEffect::Draw()
{
    if (m_pSprite)
        m_pSprite->Draw(true);
}
