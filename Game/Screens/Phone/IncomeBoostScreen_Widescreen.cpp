#include "Game/Screens/Phone/IncomeBoostScreen_Widescreen.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Objects/UserInterface/HudSprites.h"

CIncomeBoostScreen_Widescreen::CIncomeBoostScreen_Widescreen(CGameSystemPointers* pointers)
    : CIncomeBoostScreen(pointers)
{
}

void CIncomeBoostScreen_Widescreen::InitLayout()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth.load());
    const int halfHeight = globals->screenHeight.load() / 2;
    const float s = static_cast<float>(m_Side);

    // 2. The panel.
    m_pPanel = new CBasePositionableObject();
    m_pPanel->SetParent(&m_Root);

    // 3. The side background only sizes the panel.
    auto* background =
        new CSprite(CVec2(0.0f, 0.0f), NHud::GetHUDSideBG(m_pTextureManager, m_RoomImageIndex, m_bCustomHud), false);
    background->m_bVisible = false;
    background->SetParent(m_pPanel);
    m_pPanel->SetWH(background->GetWH());
    const float backgroundHalfWidth = background->GetHalfSize().x * background->GetScale().x;
    const float panelHalfWidth = m_pPanel->GetHalfSize().x * m_pPanel->GetScale().x;
    const float panelHalfHeight = m_pPanel->GetHalfSize().y * m_pPanel->GetScale().y;

    // 5. The title at the top.
    auto* title = new CTextObject(m_pFont, "Income\nBoost");
    title->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->RefreshVertices();
    const float titleHalfHeight = title->GetHalfSize().y * title->GetScale().y;
    title->SetXY(0.0f, MATHS::roundf(titleHalfHeight - panelHalfHeight + 6.0f));
    title->SetParent(m_pPanel);

    // 6. Docked at the screen edge of the local side.
    if (m_Side >= 0)
    {
        m_pPanel->SetXY(MATHS::roundf(width - backgroundHalfWidth), static_cast<float>(halfHeight));
        background->SetScaleX(-1.0f);
    }
    else
    {
        m_pPanel->SetXY(MATHS::roundf(backgroundHalfWidth), static_cast<float>(halfHeight));
    }

    // 7. and 8. A column of buttons.
    CreateScroller(m_pPanel, CVec2(0.0f, -14.0f), CVec2(0.0f, 56.0f));

    // 9. The buttons.
    BuildButtons();

    // 10. The floating texts stand beside the panel, toward the map.
    m_pFloatingTextAnchor = new CBasePositionableObject();
    m_pFloatingTextAnchor->SetXY(MATHS::roundf(-s * (panelHalfWidth + 5.0f)), -60.0f);
    m_pFloatingTextAnchor->SetParent(m_pPanel);

    // 11. An empty item after the buttons.
    m_pScroller->AddItem(std::make_unique<CBaseScrollerItem>());
    SettleScroller();
}

void CIncomeBoostScreen_Widescreen::Input(const SGameTime& time)
{
    CIncomeBoostScreen::Input(time);
}
