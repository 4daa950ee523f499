#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"

#include "Framework/NewFramework/Graphics/Objects/ButtonSoundPlayer.h"

namespace
{
IButtonSoundPlayer* g_pSoundPlayer = nullptr;
}

CSpriteChangeButton::CSpriteChangeButton(CInput* input, const std::string& name, CVec2 pos, SSpriteInfo* normal,
                                         std::string sound, bool scaleOnPress)
    : CSpriteChangeButton(input, name, pos, normal, normal, normal, std::move(sound), scaleOnPress)
{
}

CSpriteChangeButton::CSpriteChangeButton(CInput* input, const std::string& name, CVec2 pos, SSpriteInfo* normal,
                                         SSpriteInfo* pressed, SSpriteInfo* disabled, std::string sound,
                                         bool scaleOnPress)
    : CSpriteButton(input, name, pos, normal, scaleOnPress), m_pNormalFrame(normal), m_pPressedFrame(pressed),
      m_pDisabledFrame(disabled ? disabled : normal), m_iClickSound(LookUpSound(sound))
{
}

void CSpriteChangeButton::SetSoundPlayer(IButtonSoundPlayer* player)
{
    g_pSoundPlayer = player;
}

IButtonSoundPlayer* CSpriteChangeButton::GetSoundPlayer()
{
    return g_pSoundPlayer;
}

int CSpriteChangeButton::LookUpSound(const std::string& name)
{
    if (!g_pSoundPlayer)
        return -1;
    return g_pSoundPlayer->GetSFXID(name);
}

void CSpriteChangeButton::SetClicked()
{
    if (m_iClickSound != -1 && g_pSoundPlayer)
        g_pSoundPlayer->Play(m_iClickSound);
}

void CSpriteChangeButton::SetPressed()
{
    if (!IsDisabled())
    {
        CSpriteButton::SetPressed();
        if (m_pPressedFrame)
            SetTexture(m_pPressedFrame, false);
    }
    m_bPressed = true;
}

void CSpriteChangeButton::SetReleased()
{
    if (!IsDisabled() && m_bPressed)
    {
        CSpriteButton::SetReleased();
        if (m_pNormalFrame)
            SetTexture(m_pNormalFrame, false);
    }
    m_bPressed = false;
}

void CSpriteChangeButton::SetDisabled(bool disabled)
{
    SetDisabled(disabled, true);
}

void CSpriteChangeButton::SetDisabled(bool disabled, bool updateFrame)
{
    CBaseButton::SetDisabled(disabled);
    if (!updateFrame)
        return;
    SSpriteInfo* frame = disabled ? m_pDisabledFrame : m_pNormalFrame;
    if (frame)
        SetTexture(frame, false);
}

void CSpriteChangeButton::SetNormalSpriteInfo(SSpriteInfo* frame)
{
    if (GetSpriteInfoStruct() == m_pNormalFrame)
        SetTexture(frame, false);
    m_pNormalFrame = frame;
}

void CSpriteChangeButton::SetPressedSpriteInfo(SSpriteInfo* frame)
{
    if (GetSpriteInfoStruct() == m_pPressedFrame)
        SetTexture(frame, false);
    m_pPressedFrame = frame;
}
