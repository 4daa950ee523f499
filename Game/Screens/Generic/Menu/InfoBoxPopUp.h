#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBasePositionableObject;
class CColouredQuad;
class CCompoundSprite;
class CSpriteButton;
class CTextObject;

// What an information panel shows.
struct SInfoBoxPopUpData : public IScreenData
{
    std::string title;
    CRGBA titleColour{255, 222, 0, 255};
    std::string titleFont = "vudadure_44";
    std::string text;
    CRGBA textColour{255, 255, 255, 255};
    IButtonDelegate* delegate = nullptr; // also told of the close and buy buttons' clicks
    bool showBuy = false;
    CBasePositionableObject* extraNode = nullptr; // put on the panel, which then owns it
};

// A large wooden panel that slides up from below the screen over a darkening backdrop, with a
// title, a wrapped text, a close button and, when asked, a buy button. Registered as
// "InfoBoxPopUp". It runs its own slide: in, then armed back out; the end of the slide out
// unloads the screen. Buttons take input only while the panel is at rest.
class CInfoBoxPopUp : public CQuibsBaseScreen, public CScreenDataReceiver<SInfoBoxPopUpData>
{
public:
    explicit CInfoBoxPopUp(CGameSystemPointers* pointers);
    ~CInfoBoxPopUp() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    // Shows the screen and starts the slide in.
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Slides out when at rest and without child screens; otherwise not handled.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Starts the slide out, as the close button does.
    void Close();

    CColouredQuad* GetBackdrop() const { return m_pBackdrop.get(); }
    CCompoundSprite* GetPanel() const { return m_pPanel.get(); }
    CSpriteButton* GetCloseButton() const { return m_pCloseButton; }
    CSpriteButton* GetBuyBox() const { return m_pBuyBox; }
    CSpriteButton* GetBuyText() const { return m_pBuyText; }
    CTextObject* GetTitle() const { return m_pTitle; }
    CTextObject* GetText() const { return m_pText; }
    int GetSlideTween() const { return m_iSlideTween; }

private:
    // Frees the panel's tree and the backdrop.
    void DeleteContent();

    std::unique_ptr<CColouredQuad> m_pBackdrop;
    std::unique_ptr<CCompoundSprite> m_pPanel;
    CSpriteButton* m_pCloseButton = nullptr; // in the panel's tree
    CSpriteButton* m_pBuyBox = nullptr;
    CSpriteButton* m_pBuyText = nullptr;
    int m_iSlideTween = -1;
    CTextObject* m_pTitle = nullptr;
    CTextObject* m_pText = nullptr;
};
