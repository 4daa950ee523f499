#include "Game/Objects/StatusEffects/FreeplayStatusEffect.h"

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Objects/Quibs/Quib.h"

CFreeplayStatusEffect::CFreeplayStatusEffect(CTextureManager* textures) : CStatusEffect(-1), m_pTextures(textures) {}

CFreeplayStatusEffect::~CFreeplayStatusEffect() = default;

CStatusEffect* CFreeplayStatusEffect::GetCopy()
{
    auto* copy = new CFreeplayStatusEffect(m_pTextures);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    return copy;
}

void CFreeplayStatusEffect::Apply()
{
    if (m_pQuib == nullptr || m_pQuib->GetType() != QT_Ceramic)
        return;
    m_pQuib->m_Health = kCeramicHealth;
    m_pQuib->m_MaxHealth = kCeramicHealth;
    m_pQuib->m_CashPerPopBase = kCeramicPopReward;
}

void CFreeplayStatusEffect::Remove()
{
    m_pOverlay.reset();
}

void CFreeplayStatusEffect::Process(const SGameTime& time)
{
    if (m_pOverlay)
        m_pOverlay->Process(time);
}

void CFreeplayStatusEffect::Draw()
{
    if (m_pQuib == nullptr || !m_pQuib->m_bVisible || !m_pOverlay)
        return;
    m_pOverlay->SetXY(m_pQuib->GetXY());
    m_pOverlay->SetScale(m_pQuib->GetScale());
    m_pOverlay->Draw(true);
}
