#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"

class CGameSystemPointers;

// The base of every game screen: an engine screen that drives its buttons and keeps the game's
// pointer bag. The back key (Escape) reaches HandleBackButton unless an alert or confirmation is open.
class CQuibsBaseScreen : public CBaseScreen, public IButtonDelegate
{
public:
    CQuibsBaseScreen(const std::string& name, CGameSystemPointers* pointers);
    ~CQuibsBaseScreen() override;

    void ButtonPressed(CBaseButton* /*button*/, SButtonCB& /*cb*/) override {}
    // Log the screen's name, then the engine screen's.
    void Show() override;
    void Hide() override;
    void BackButtonPressed() override;
    // Whether the screen acted on the back key; a screen that did plays "TAP".
    virtual bool HandleBackButton() { return false; }

    CGameSystemPointers* GetGamePointers() const { return m_pGamePointers; }

protected:
    CGameSystemPointers* m_pGamePointers = nullptr;
};
