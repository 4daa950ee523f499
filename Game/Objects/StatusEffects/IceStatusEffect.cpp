#include "Game/Objects/StatusEffects/IceStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Game/Objects/Quibs/Quib.h"

CIceStatusEffect::CIceStatusEffect(CTextureManager* textures, float duration, int depth)
    : CStatusEffect(depth), m_pTextures(textures)
{
    m_Duration = duration;
    m_TimeLeft = duration;
    m_IceSprite.m_bVisible = false;
}

CStatusEffect* CIceStatusEffect::GetCopy()
{
    auto* copy = new CIceStatusEffect(m_pTextures, m_Duration, m_Depth);
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_TimeLeft = m_TimeLeft;
    copy->m_bHadPiercingImmunity = m_bHadPiercingImmunity;
    return copy;
}

CStatusEffect* CAbsoluteZeroStatusEffect::GetCopy()
{
    auto* copy = new CAbsoluteZeroStatusEffect(m_pTextures, m_Duration, m_Depth);
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_bHadPiercingImmunity = m_bHadPiercingImmunity;
    return copy;
}

void CIceStatusEffect::Apply()
{
    m_bStopsMotion = true;
    if (m_pQuib == nullptr)
        return;
    m_pQuib->AddChild(&m_IceSprite);
    m_bHadPiercingImmunity = (m_pQuib->m_DamageImmunity & kPiercing) != 0;
    m_pQuib->m_DamageImmunity |= kPiercing;
    m_bRegrowthLook = (m_pQuib->GetGraphicBase() & 2u) != 0;
    ApplyGraphic();
}

void CIceStatusEffect::ApplyGraphic()
{
    if (m_pTextures != nullptr)
        m_IceSprite.SetTexture(
            m_pTextures->GetSpriteInfoPtr("InGame", m_bRegrowthLook ? "ice_effect_regen" : "ice_effect"), false);
    m_IceSprite.SetAlphaf(0.75f, SPRITE_CORNER_ALL);
}

void CIceStatusEffect::Process(const SGameTime& time)
{
    if (m_bFinished)
        return;
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft <= 0.0f)
    {
        RemoveIceShards();
        m_bFinished = true;
    }
    if (m_pQuib != nullptr && ((m_pQuib->GetGraphicBase() & 2u) != 0) != m_bRegrowthLook)
    {
        m_bRegrowthLook = !m_bRegrowthLook;
        ApplyGraphic();
    }
}

void CIceStatusEffect::RemoveIceShards()
{
    if (m_pQuib == nullptr)
        return;
    if (CStatusEffect* shards = m_pQuib->GetStatusEffect(QSE_IceShards))
        shards->m_bFinished = true;
}

void CIceStatusEffect::Draw()
{
    if (m_pQuib == nullptr || !m_pQuib->m_bVisible)
        return;
    // Hidden from the quib's own walk of its children, shown only for this draw.
    m_IceSprite.m_bVisible = true;
    m_IceSprite.Draw(true);
    m_IceSprite.m_bVisible = false;
}

void CIceStatusEffect::Remove()
{
    m_IceSprite.SetParent(nullptr);
    if (m_pQuib == nullptr)
        return;
    if (!m_bHadPiercingImmunity)
        m_pQuib->m_DamageImmunity &= ~kPiercing;
    if (CStatusEffect* frost = m_pQuib->GetStatusEffect(QSE_ViralFrost))
        frost->m_bFinished = true;
}
