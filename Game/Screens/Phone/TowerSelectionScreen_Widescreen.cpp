#include "Game/Screens/Phone/TowerSelectionScreen_Widescreen.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Phone/SidePanelGeometry.h"

CTowerSelectionScreen_Widescreen::CTowerSelectionScreen_Widescreen(CGameSystemPointers* pointers)
    : CTowerSelectionScreen_SidePanel(pointers)
{
}

CTowerSelectionScreen_Widescreen::~CTowerSelectionScreen_Widescreen() = default;

void CTowerSelectionScreen_Widescreen::Uninit()
{
    CTowerSelectionScreen_SidePanel::Uninit();
    m_pContainer = nullptr;
    m_pPanel = nullptr;
    m_pTitle = nullptr;
}

CBasePositionableObject* CTowerSelectionScreen_Widescreen::GetRowParent() const
{
    return m_pContainer;
}

CTowerSelectionScreen::SRowFill CTowerSelectionScreen_Widescreen::GetRowFill() const
{
    SRowFill fill = CTowerSelectionScreen_SidePanel::GetRowFill();
    fill.towersWhileWatching = false;
    fill.abilitiesWhileWatching = false;
    return fill;
}

void CTowerSelectionScreen_Widescreen::InitLayout()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth.load());
    const float middle = static_cast<float>(globals->screenHeight.load() / 2);
    m_pHud = dynamic_cast<CGameHudScreen*>(GetParent());

    // 1. The container.
    m_pContainer = new CBasePositionableObject();
    m_pContainer->SetParent(&m_Root);

    // 2. The panel, hidden where the HUD stretches its own side bars over the margin.
    const int room = m_pHud != nullptr ? m_pHud->GetRoomImageIndex() : 0;
    const bool championship = m_pHud != nullptr && m_pHud->IsCustomHud();
    m_pPanel = new CSprite(CVec2(), NHud::GetHUDSideBG(m_pTextureManager, room, championship), false);
    m_pPanel->SetParent(m_pContainer);
    if (globals->preferScreenSize)
        m_pPanel->m_bVisible = false;
    const float panelHalfWidth = NSidePanel::HalfWidth(*m_pPanel);
    const float panelHalfHeight = NSidePanel::HalfHeight(*m_pPanel);

    // 3. The title two points below the panel's top edge.
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kTitleFont) : nullptr;
    m_pTitle = new CTextObject(font, "Towers");
    m_pTitle->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pTitle->SetParent(m_pContainer);
    m_pTitle->RefreshVertices();
    m_pTitle->SetXY(0.0f, std::round(NSidePanel::HalfHeight(*m_pTitle) - panelHalfHeight + 2.0f));

    // 4. Docked at the screen's edge of the side, the panel mirrored on the right.
    if (m_Side >= 0)
    {
        m_pContainer->SetXY(std::round(width - panelHalfWidth), middle);
        m_pPanel->SetScaleX(-1.0f);
    }
    else
    {
        m_pContainer->SetXY(std::round(panelHalfWidth), middle);
    }

    // 5. The container is as large as the panel, whichever way the panel faces.
    m_pContainer->SetWH(m_pPanel->GetSize());

    // 6. The power buttons.
    if (m_Side >= 0)
        BuildPowerButtons({CVec2(-22.0f, 92.0f), CVec2(-22.0f, 135.0f), CVec2(22.0f, 135.0f)});
    else
        BuildPowerButtons({CVec2(22.0f, 92.0f), CVec2(-22.0f, 135.0f), CVec2(22.0f, 135.0f)});
}
