#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomScrollerItem.h"

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

void CRoomScrollerItem::Draw(bool drawChildren)
{
    if (!m_bInView)
        return;
    CBaseScrollerItem::Draw(drawChildren);
}

void CRoomScrollerItem::SetAvailable(bool available)
{
    m_bAvailable = available;
    if (m_pMainButton != nullptr)
        m_pMainButton->SetDisabled(!available);
}

void CRoomScrollerItem::SetExpired(bool expired)
{
    m_bExpired = expired;
    if (!expired)
        return;
    SetButtonsDisabled(true);
    if (m_pPlayerText != nullptr)
        m_pPlayerText->SetText("Active Players:\n0");
    if (m_pTimerText != nullptr)
        m_pTimerText->SetText("EXPIRED");
}

void CRoomScrollerItem::SetButtonsDisabled(bool disable)
{
    disable = disable || m_bExpired;
    if (m_pMainButton != nullptr && m_bAvailable && m_pMainButton->IsDisabled() != disable)
        m_pMainButton->SetDisabled(disable);
    if (m_pHelpButton != nullptr)
        m_pHelpButton->SetDisabled(disable);
}
