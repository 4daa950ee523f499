#pragma once

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/PopupScreenBase.h"

class CNineSlice;
class CSprite;
class CSpriteButton;
class CTextObject;
struct SPowerInfo;

// What the power information popup describes.
struct SPowerInfoPopupData : public IScreenData
{
    explicit SPowerInfoPopupData(const SPowerInfo* info = nullptr) : power(info) {}

    const SPowerInfo* power = nullptr;
};

// A small popup describing one power: its name, its icon in a recess and its description, with a
// close button. Input and the back key stop at it. Main thread only.
class CPowerInfoPopup : public CPopupScreenBase, public CScreenDataReceiver<SPowerInfoPopupData>
{
public:
    explicit CPowerInfoPopup(CGameSystemPointers* pointers);
    ~CPowerInfoPopup() override;

    // The popup's base, then the panel, close button, title, description and icon of the power.
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    // Input reaches the close button.
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Closes when fully shown; otherwise does nothing and answers false.
    bool HandleBackButton() override;
    // "Close" closes the popup; every press then resets the input state.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    CNineSlice* GetPanel() const { return m_pPanel; }
    CSpriteButton* GetCloseButton() const { return m_pCloseButton; }
    CTextObject* GetTitle() const { return m_pTitle; }
    CNineSlice* GetInset() const { return m_pInset; }
    CTextObject* GetDescription() const { return m_pDescription; }
    CSprite* GetIcon() const { return m_pIcon; }

private:
    // The nodes below belong to the popup's root.
    CNineSlice* m_pPanel = nullptr;
    CSpriteButton* m_pCloseButton = nullptr;
    CTextObject* m_pTitle = nullptr;
    CNineSlice* m_pInset = nullptr;
    CTextObject* m_pDescription = nullptr;
    CSprite* m_pIcon = nullptr;
};
