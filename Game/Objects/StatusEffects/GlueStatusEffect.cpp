#include "Game/Objects/StatusEffects/GlueStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Quibs/QuibNumbers.h"
#include "Game/Objects/Towers/BaseTower.h"

CGlueStatusEffect::CGlueStatusEffect(CTextureManager* textures, unsigned int depth, float duration, float speedFactor,
                                     float tickInterval, float initialTimer, const CQuibTargetingFilter& filter,
                                     uint64_t type)
    : CModifySpeedStatusEffect(type, speedFactor, duration, static_cast<int>(depth), filter, false),
      m_pTextures(textures), m_TickInterval(tickInterval), m_DamageTimer(initialTimer), m_SpeedFactorCopy(speedFactor)
{
    m_Duration = duration;
    m_TimeLeft = duration;
    m_GlueSprite.m_bVisible = false;
}

CGlueStatusEffect::~CGlueStatusEffect()
{
    // The overlay hangs under the glue sprite; it goes first.
    m_pDivuOverlay.reset();
}

CStatusEffect* CGlueStatusEffect::GetCopy()
{
    auto* copy = new CGlueStatusEffect(m_pTextures, static_cast<unsigned int>(m_Depth), m_Duration, m_SpeedFactorCopy,
                                       m_TickInterval, 0.0f, m_QuibFilter, m_Type);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_TimeLeft = m_TimeLeft;
    copy->SetUserTower(GetUserTower());
    return copy;
}

void CGlueStatusEffect::Apply()
{
    if (m_pQuib == nullptr)
        return;
    m_bRegrowthLook = (m_pQuib->GetGraphicBase() & 2u) != 0;
    m_pQuib->AddChild(&m_GlueSprite);
    if (m_pQuib->IsBlimp())
    {
        m_pDivuOverlay = std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), nullptr, nullptr);
        m_GlueSprite.AddChild(m_pDivuOverlay.get());
    }
    ApplyGraphic();
}

void CGlueStatusEffect::ApplyGraphic()
{
    if (m_pQuib == nullptr)
        return;
    if (m_pQuib->IsBlimp())
    {
        RefreshDivuVisuals();
        return;
    }
    const bool strong = IsCorrosive();
    const char* cell = m_bRegrowthLook ? (strong ? "glue_effect_regen_02" : "glue_effect_regen_01")
                                       : (strong ? "glue_effect_02" : "glue_effect_01");
    if (m_pTextures != nullptr)
        m_GlueSprite.SetTexture(m_pTextures->GetSpriteInfoPtr("InGame", cell), false);
    m_GlueSprite.SetXY(0.0f, m_bRegrowthLook ? -4.0f : -3.0f);
}

void CGlueStatusEffect::RefreshDivuVisuals()
{
    if (m_pQuib == nullptr || m_pQuib->m_Health <= 0.0f)
        return;
    SCompoundSprite* layout =
        m_pQuib->GetGlueSpriteFileForDamageAmount(QuibNumbers::TruncateToInt(m_pQuib->m_Health), IsCorrosive());
    if (m_pDivuOverlay == nullptr)
        return;
    if (layout != nullptr && layout != m_pDivuOverlay->GetDefinition())
        m_pDivuOverlay->Load(layout, true, true);
    if (m_pDivuOverlay->GetAnimationSystem() == nullptr)
        return;
    const CAnimationSystem* own = m_pQuib->GetAnimationSystem();
    const float time = own != nullptr ? own->GetTime() : 0.001f;
    m_pDivuOverlay->SetTime(time);
    m_pDivuOverlay->PlayLoopingRecursive(time);
}

void CGlueStatusEffect::Process(const SGameTime& time)
{
    if (m_pDivuOverlay != nullptr)
        m_pDivuOverlay->Process(time);
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft <= 0.0f)
        m_bFinished = true;

    // At most one tick of damage a step.
    if (m_TickInterval >= 0.0f && m_pQuib != nullptr)
    {
        m_DamageTimer += time.fDeltaTime;
        if (m_DamageTimer >= m_TickInterval)
        {
            m_DamageTimer -= m_TickInterval;
            const bool wasPopped = m_pQuib->IsPopped();
            m_pQuib->ApplyDamage(1.0f, 0, false);
            // Only the tick that pops the quib counts for the tower.
            if (!wasPopped && m_pQuib->IsPopped() && GetUserTower() != nullptr)
                GetUserTower()->IncPopCount(1);
        }
    }

    if (m_pQuib != nullptr && ((m_pQuib->GetGraphicBase() & 2u) != 0) != m_bRegrowthLook)
    {
        m_bRegrowthLook = !m_bRegrowthLook;
        ApplyGraphic();
    }
}

void CGlueStatusEffect::Draw()
{
    if (m_pQuib == nullptr || !m_pQuib->m_bVisible)
        return;
    // Hidden from the quib's own walk of its children, shown only for this draw.
    m_GlueSprite.m_bVisible = true;
    m_GlueSprite.Draw(true);
    m_GlueSprite.m_bVisible = false;
}

void CGlueStatusEffect::Remove()
{
    m_pDivuOverlay.reset();
    m_GlueSprite.SetParent(nullptr);
}
