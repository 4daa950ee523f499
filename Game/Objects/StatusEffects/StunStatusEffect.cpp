#include "Game/Objects/StatusEffects/StunStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Game/Objects/Quibs/Quib.h"

CStunStatusEffect::CStunStatusEffect(CTextureManager* textures, float duration, int depth,
                                     const CQuibTargetingFilter& filter)
    : CStunStatusEffect(QSE_Stun, 0.0f, textures, duration, depth, filter)
{
}

CStunStatusEffect::CStunStatusEffect(uint64_t type, float speedFactor, CTextureManager* textures, float duration,
                                     int depth, const CQuibTargetingFilter& filter)
    : CModifySpeedStatusEffect(type, speedFactor, duration, depth, filter, false), m_pTextures(textures)
{
    m_Duration = duration;
    m_TimeLeft = duration;
    m_Overlay.m_bVisible = false;
}

CStatusEffect* CStunStatusEffect::GetCopy()
{
    auto* copy = new CStunStatusEffect(m_pTextures, m_Duration, m_Depth, m_QuibFilter);
    CopyTo(copy);
    copy->m_TimeLeft = m_TimeLeft;
    return copy;
}

void CStunStatusEffect::Apply()
{
    if (m_pQuib == nullptr)
        return;
    m_pQuib->AddChild(&m_Overlay);
    const float height = m_pQuib->GetMaxXY().y - m_pQuib->GetMinXY().y;
    m_Overlay.SetXY(0.0f, -0.5f * height);
    if (m_pTextures == nullptr)
        return;
    SCompoundSprite* layout = m_pTextures->LoadCompound("Assets/JSON/QuibSprites/", "confused_status.json", true);
    if (layout != nullptr)
        m_Overlay.Load(layout, true, true);
    m_Overlay.PlayLoopingRecursive(0.0f);
}

void CStunStatusEffect::Process(const SGameTime& time)
{
    m_Overlay.Process(time);
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft <= 0.0f)
        m_bFinished = true;
}

void CStunStatusEffect::Draw()
{
    // Drawn even on a hidden quib; hidden from the quib's own walk of its children.
    m_Overlay.m_bVisible = true;
    m_Overlay.Draw(true);
    m_Overlay.m_bVisible = false;
}

void CStunStatusEffect::Remove()
{
    m_Overlay.SetParent(nullptr);
}
