#pragma once

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"

class IButtonSoundPlayer;

// A sprite button with its own frames for the pressed and disabled looks and a click sound.
class CSpriteChangeButton : public CSpriteButton
{
public:
    // All three looks use the one frame.
    CSpriteChangeButton(CInput* input, const std::string& name, CVec2 pos, SSpriteInfo* normal, std::string sound,
                        bool scaleOnPress);
    // A null disabled frame falls back to the normal one.
    CSpriteChangeButton(CInput* input, const std::string& name, CVec2 pos, SSpriteInfo* normal, SSpriteInfo* pressed,
                        SSpriteInfo* disabled, std::string sound, bool scaleOnPress);

    // The game's sound effects; null (the default) silences every click.
    static void SetSoundPlayer(IButtonSoundPlayer* player);
    static IButtonSoundPlayer* GetSoundPlayer();

    void SetClicked() override;
    void SetPressed() override;
    void SetReleased() override;
    void SetDisabled(bool disabled) override;
    void SetDisabled(bool disabled, bool updateFrame);
    void SetNormalSpriteInfo(SSpriteInfo* frame);
    void SetPressedSpriteInfo(SSpriteInfo* frame);

    int GetClickSoundId() const { return m_iClickSound; }
    SSpriteInfo* GetNormalSpriteInfo() const { return m_pNormalFrame; }
    SSpriteInfo* GetDisabledSpriteInfo() const { return m_pDisabledFrame; }

private:
    static int LookUpSound(const std::string& name);

    SSpriteInfo* m_pNormalFrame = nullptr;   // not owned
    SSpriteInfo* m_pPressedFrame = nullptr;  // not owned
    SSpriteInfo* m_pDisabledFrame = nullptr; // not owned
    int m_iClickSound = -1;
    bool m_bPressed = false;
};
