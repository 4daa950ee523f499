#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomScrollerItem.h"

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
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

namespace
{
void SetTreeAlpha(CBasePositionableObject* node, float alpha)
{
    if (node == nullptr)
        return;
    if (auto* sprite = dynamic_cast<CSprite*>(node))
        sprite->SetAlphaf(alpha, SPRITE_CORNER_ALL);
    else if (auto* text = dynamic_cast<CTextObject*>(node))
        text->SetAlpha(alpha);
    for (const CBasePositionableObject& child : node->GetChildren())
        SetTreeAlpha(const_cast<CBasePositionableObject*>(&child), alpha);
}
} // namespace

void CRoomScrollerItem::SetExpired(bool expired)
{
    m_bExpired = expired;
    if (!expired)
    {
        SetTreeAlpha(m_pFadeLayer, 1.0f);
        return;
    }
    SetButtonsDisabled(true);
    if (m_pPlayerText != nullptr)
        m_pPlayerText->SetText("Active Players:\n0");
    if (m_pTimerText != nullptr)
        m_pTimerText->SetText("EXPIRED");
    if (m_pTimerBanner != nullptr)
        m_pTimerBanner->m_bVisible = true;
    SetTreeAlpha(m_pFadeLayer, kExpiredAlpha);
    // The greyed button art says enough; only its labels fade.
    if (auto* button = dynamic_cast<CSprite*>(m_pMainButton))
        button->SetAlphaf(1.0f, SPRITE_CORNER_ALL);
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
