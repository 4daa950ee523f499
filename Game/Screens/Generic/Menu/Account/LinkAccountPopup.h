#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/Generic/Menu/Account/LinkPopupBase.h"
#include "Game/Objects/UserInterface/LinkAccountPopupData.h"

struct SLinkAccountPopup_Data;

// "LinkAccountPopup": a yes/no question before a login service is connected to the account
// (an invitation may need it). "LinkAccount_Accept" records the sign-in source and, like
// "LinkAccount_Decline", closes and passes the press on.
class CLinkAccountPopup : public CLinkPopupBase, public CScreenDataReceiver<SLinkAccountPopup_Data>
{
public:
    explicit CLinkAccountPopup(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    CTextObject* GetTitleText() const { return m_pTitle; }
    CTextObject* GetMessageText() const { return m_pMessage; }
    const std::string& GetSource() const { return m_sSource; }

private:
    std::string m_sSource;
    CTextObject* m_pTitle = nullptr;   // under the root
    CTextObject* m_pMessage = nullptr; // under the root
};
