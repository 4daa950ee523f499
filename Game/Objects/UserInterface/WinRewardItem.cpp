#include "Game/Objects/UserInterface/WinRewardItem.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Audio/GameSFXManager.h"

namespace
{
constexpr float kWinRewardHold = 0.25f;
constexpr float kWinRewardGrow = 0.25f;
// Advancing the emitter this far at once spawns its burst.
constexpr double kWinRewardBurstStep = 0.4;
} // namespace

CWinRewardItem::CWinRewardItem(CTransitions* transitions, CSprite* icon, std::shared_ptr<CFont> font,
                               const std::string& caption, SSpriteInfo* particle)
    : m_pTransitions(transitions), m_pIcon(icon)
{
    // 1. The icon, invisible until the pop-in.
    if (m_pIcon != nullptr)
    {
        AddChild(m_pIcon);
        m_pIcon->SetScale(0.0f, 0.0f);
    }
    // 2. The pop-in: a hold, then an overshooting grow; kept after its end so the scale stays 1.
    if (m_pTransitions != nullptr)
    {
        m_iTransitionId = m_pTransitions->CreateTransition(0, true);
        if (m_iTransitionId >= 0)
        {
            m_pTransitions->AddCoreToTransition(m_iTransitionId, 0.0f, 0.0f, TRANSITION_STEP_TIME, kWinRewardHold,
                                                TRANSITION_LINEAR);
            m_pTransitions->AddCoreToTransition(m_iTransitionId, 0.0f, 1.0f, kWinRewardGrow, TRANSITION_BACK_OUT);
            m_pTransitions->Pause(m_iTransitionId);
        }
    }
    // 3. The caption below the icon; the text is shown as given, percent signs and all.
    m_pCaption = AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 40.0f), font, caption));
    m_pCaption->SetColour(CRGBA(72, 184, 255, 255), 0);
    m_pCaption->SetScale(0.0f, 0.0f);
    // 4. The burst, when there is something to burst.
    if (particle != nullptr)
    {
        m_pModifier = std::make_unique<PARTICLES::CFadeWithGrav>(
            0.0f, static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()));
        UpdateTransform(true);
        const CVec3 at = GetAbsoluteXYZ();
        m_pEmitter = std::make_unique<PARTICLES::CParticleEmitter>(CVec2(at.x, at.y), particle, nullptr);
        m_pEmitter->m_uParticlesPerBurst = kBurstSize;
        m_pEmitter->m_bFixedDirection = true;
        m_pEmitter->m_fDirection = MATHS::DegToRad(-90.0f);
        m_pEmitter->m_fDirectionSpread = MATHS::DegToRad(45.0f);
        m_pEmitter->m_fLifetime = 1.0f;
        m_pEmitter->m_fLifetimeSpread = 0.2f;
        m_pEmitter->m_fSpeed = 200.0f;
        m_pEmitter->m_fSpeedSpread = 30.0f;
        m_pEmitter->m_modifiers.push_back(m_pModifier.get());
        m_pEmitter->m_bEmitting = false;
        m_pEmitter->m_fEmissionDuration = 0.0f;
    }
}

CWinRewardItem::~CWinRewardItem()
{
    if (m_pTransitions != nullptr && m_iTransitionId >= 0)
        m_pTransitions->DeleteTransition(m_iTransitionId);
    // The icon and the caption are the item's children, which it owns.
    DeleteChildren();
    m_pIcon = nullptr;
    m_pCaption = nullptr;
    m_pEmitter.reset();
    m_pModifier.reset();
}

void CWinRewardItem::Start()
{
    if (m_pTransitions != nullptr && m_iTransitionId >= 0)
        m_pTransitions->Resume(m_iTransitionId);
}

bool CWinRewardItem::HasFinished() const
{
    return m_iTransitionId < 0 || m_pTransitions == nullptr || m_pTransitions->IsEnded(m_iTransitionId);
}

void CWinRewardItem::Process(const SGameTime& time)
{
    if (m_pTransitions == nullptr || m_iTransitionId < 0)
        return;
    const float scale = m_pTransitions->GetCurrentValue(m_iTransitionId);
    if (m_pIcon != nullptr)
        m_pIcon->SetScale(scale, scale);
    m_pCaption->SetScale(scale, scale);
    if (m_pEmitter)
        m_pEmitter->Process(time.fDeltaTime);
    // One burst at the end of the pop-in.
    if (m_bBurstDone || !m_pEmitter || !m_pTransitions->IsEnded(m_iTransitionId) ||
        m_pTransitions->IsPaused(m_iTransitionId))
        return;
    m_bBurstDone = true;
    m_pEmitter->m_bEmitting = true;
    UpdateTransform(true);
    const CVec3 at = GetAbsoluteXYZ();
    m_pEmitter->m_vPosition = CVec2(at.x, at.y);
    m_pEmitter->Process(kWinRewardBurstStep);
    m_pEmitter->m_bEmitting = false;
    C_GameSFXManager::PlayFromEnum(SFX_GAME_WIN);
}

void CWinRewardItem::Draw(bool /*drawChildren*/)
{
    UpdateTransform(true);
    if (m_pIcon != nullptr)
        m_pIcon->Draw(true);
    if (m_pEmitter)
        m_pEmitter->Draw();
    m_pCaption->Draw(true);
}
