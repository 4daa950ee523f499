#include "Game/Objects/UserInterface/FlashingButton.h"

#include <utility>

#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Audio/GameSFXManager.h"

namespace
{
constexpr float kFlashPressedScale = 0.9f;
constexpr float kPressedLookTime = 0.1f;
constexpr float kFlashSpeed = 1.5f;
// Setting the time to the very end would wrap it to 0, so the flash stops just short of it.
constexpr float kFlashEndMargin = 0.0001f;
} // namespace

CFlashingButton::CFlashingButton(CInput* input, const std::string& name, CVec2 position, SCompoundSprite* layout,
                                 bool scaleOnPress, std::string soundName)
    : CCompoundSpriteButton(input, name, position, layout, false), m_bFlashScaleOnPress(scaleOnPress),
      m_iSoundId(C_GameSFXManager::GetSFXID(soundName))
{
    m_bScaleOnHover = true;
}

void CFlashingButton::SetPressed()
{
    if (m_bFlashScaleOnPress)
    {
        CCompoundSprite::SetScale(kFlashPressedScale, kFlashPressedScale);
        m_vHitScale = CVec2(1.0f / kFlashPressedScale, 1.0f / kFlashPressedScale);
    }
    if (CAnimationSystem* timeline = GetAnimationSystem())
        timeline->SetTime(kPressedLookTime, false);
}

void CFlashingButton::SetReleased()
{
    if (m_bFlashScaleOnPress)
    {
        CCompoundSprite::SetScale(1.0f, 1.0f);
        m_vHitScale = CVec2(1.0f, 1.0f);
    }
    if (CAnimationSystem* timeline = GetAnimationSystem())
        timeline->SetTime(0.0f, false);
}

void CFlashingButton::SetClicked()
{
    // Play the flash once, faster, with the nested layouts.
    if (CAnimationSystem* timeline = GetAnimationSystem())
    {
        timeline->PlayTill(timeline->GetLength() - kFlashEndMargin);
        timeline->SetAnimationSpeed(kFlashSpeed, true);
    }
    // Back to full size.
    if (m_bFlashScaleOnPress)
    {
        m_vHitScale = CVec2(1.0f, 1.0f);
        CCompoundSprite::SetScale(1.0f, 1.0f);
    }
    // Releasing puts the timeline back to 0, so the flash plays from its start.
    ResetInput();
    // Flash, with its sound.
    m_bFlashing = true;
    if (m_iSoundId != -1)
        C_GameSFXManager::Instance()->Play(m_iSoundId);
}

void CFlashingButton::Process(const SGameTime& time)
{
    CCompoundSpriteButton::Process(time);
    UpdateFlashing();
}

void CFlashingButton::Process_r(const SGameTime& time)
{
    CCompoundSpriteButton::Process_r(time);
    UpdateFlashing();
}

void CFlashingButton::UpdateFlashing()
{
    const CAnimationSystem* timeline = GetAnimationSystem();
    if (m_bFlashing && (!timeline || timeline->GetPlayMode() == CAnimationSystem::PLAY_STOPPED))
        m_bFlashing = false;
}

CBaseButton* TakeButtonAfterFlash(CBaseButton*& pending)
{
    const auto* flashing = dynamic_cast<const CFlashingButton*>(pending);
    if (pending == nullptr || (flashing != nullptr && flashing->IsFlashing()))
        return nullptr;
    return std::exchange(pending, nullptr);
}
