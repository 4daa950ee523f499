#include "Game/Objects/StatusEffects/NapalmStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"

CNapalmStatusEffect::CNapalmStatusEffect(CTextureManager* textures, float duration, float tickInterval)
    : CStatusEffect(-1), CCompoundSprite(CVec2(0.0f, 0.0f), nullptr, nullptr), m_pTextures(textures),
      m_TickInterval(tickInterval)
{
    m_DrawLayer = 1;
    m_Duration = duration;
    m_TimeLeft = duration;
}

CStatusEffect* CNapalmStatusEffect::GetCopy()
{
    auto* copy = new CNapalmStatusEffect(m_pTextures, m_Duration, m_TickInterval);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_TimeLeft = m_TimeLeft;
    copy->m_Elapsed = m_Elapsed;
    copy->SetUserTower(GetUserTower());
    return copy;
}

void CNapalmStatusEffect::Apply()
{
    if (m_pTextures == nullptr)
        return;
    // The texture manager keeps the layout once read, so every flame shares one.
    SCompoundSprite* layout = m_pTextures->LoadCompound(kFlameFolder, kFlameFile, true);
    if (layout == nullptr)
        return;
    Load(layout, true, true);
    if (CAnimationSystem* animation = GetAnimationSystem())
        animation->PlayLooping(false);
}

void CNapalmStatusEffect::Remove()
{
    SetParent(nullptr);
}

void CNapalmStatusEffect::Process(const SGameTime& time)
{
    // The flame.
    CCompoundSprite::Process(time);

    // The clock.
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft < 0.0f)
        m_bFinished = true;

    // At most one tick per step; every tick is credited, popped or not.
    if (m_TickInterval < 0.0f || m_pQuib == nullptr)
        return;
    m_Elapsed += time.fDeltaTime;
    if (m_Elapsed < m_TickInterval - 0.0001f)
        return;
    m_Elapsed -= m_TickInterval;
    m_pQuib->ApplyDamage(1.0f, 0, false);
    if (CBaseTower* tower = GetUserTower())
        tower->IncPopCount(1);
}

void CNapalmStatusEffect::Draw()
{
    // Blimps and hidden quibs show no flame.
    if (m_pQuib == nullptr || !m_pQuib->m_bVisible || m_pQuib->IsBlimp() || GetDefinition() == nullptr)
        return;

    // At the quib's scale, just beyond its half-height.
    SetScale(m_pQuib->GetScale());
    const float minY = m_pQuib->GetMinXY().y;
    const float maxY = m_pQuib->GetMaxXY().y;
    SetXY(m_pQuib->GetXY() + CVec2(0.0f, -0.5f * (maxY - minY) - 3.0f));

    // With its children.
    CCompoundSprite::Draw(true);
}
