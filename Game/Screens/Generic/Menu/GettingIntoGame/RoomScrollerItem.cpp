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

void CRoomScrollerItem::Flip()
{
    if (m_pFront == nullptr || m_pBack == nullptr)
        return;
    m_bFrontShown = !m_bFrontShown;
    m_pFront->m_bVisible = m_bFrontShown;
    m_pBack->m_bVisible = !m_bFrontShown;
    SetButtonsDisabled(false);
}

void CRoomScrollerItem::SetButtonsDisabled(bool disable)
{
    if (m_pCloseButton != nullptr)
        m_pCloseButton->SetDisabled(disable || m_bFrontShown);
    disable = disable || m_bExpired || !m_bFrontShown;
    if (m_pMainButton != nullptr && m_bAvailable && m_pMainButton->IsDisabled() != disable)
        m_pMainButton->SetDisabled(disable);
    if (m_pHelpButton != nullptr)
        m_pHelpButton->SetDisabled(disable);
}
