#pragma once

#include <memory>
#include <string>

#include "Game/Screens/PopupScreenBase.h"

class CCompoundSprite;
class CFont;
class CSpriteChangeButton;
class IButtonDelegate;

// What the two account questions share: a panel, a positive and a negative button, and an
// opener's handler that hears the pressed button once the popup has started closing. Neither
// question acts on the answer itself. Input reaches the buttons only while fully shown, and input
// stops at the popup. Main thread only.
class CLinkPopupBase : public CPopupScreenBase
{
public:
    // The popup base's processing, then the buttons' and the panel's.
    void Process(const SGameTime& time) override;
    // Buttons only while fully shown.
    void Input(const SGameTime& time) override;
    // As the negative button: closes and tells the handler with a default callback record.
    bool HandleBackButton() override;
    // Plays the panel's timeline once as the popup starts showing.
    void ChangeState(eScreenSubState state) override;

    IButtonDelegate* GetHandler() const { return m_pHandler; }
    CCompoundSprite* GetPanel() const { return m_pPanel; }
    CSpriteChangeButton* GetPositiveButton() const { return m_pPositive; }
    CSpriteChangeButton* GetNegativeButton() const { return m_pNegative; }

protected:
    CLinkPopupBase(const std::string& name, CGameSystemPointers* pointers, float backdropAlpha);

    // How one of the two buttons looks and where it sits on the panel's lower edge.
    struct SButtonLook
    {
        std::string name;
        std::string normal; // cells of "lobby_screen"
        std::string pressed;
        std::string label;
        std::shared_ptr<CFont> labelFont;
        float x = 0.0f;
        float aboveBottom = 0.0f; // the button's centre above the panel's lower edge
        float widthScale = 1.0f;
        float labelRise = 0.0f; // the label's centre above the button's
    };

    // The shared panel under the root, at its centre.
    void BuildPanel();
    // A button of the look under the root, listened to for clicks.
    CSpriteChangeButton* MakeButton(const SButtonLook& look);
    // Closes the popup, then hands the press to the handler when there is one; answers whether
    // one was told.
    bool CloseAndPassOn(CBaseButton* button, SButtonCB& cb);

    IButtonDelegate* m_pHandler = nullptr;      // the opener's; may be null
    CCompoundSprite* m_pPanel = nullptr;        // under the root
    CSpriteChangeButton* m_pPositive = nullptr; // under the root
    CSpriteChangeButton* m_pNegative = nullptr; // under the root
};
