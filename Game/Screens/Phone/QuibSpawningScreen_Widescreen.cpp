#include "Game/Screens/Phone/QuibSpawningScreen_Widescreen.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Phone/SidePanelGeometry.h"

CQuibSpawningScreen_Widescreen::CQuibSpawningScreen_Widescreen(CGameSystemPointers* pointers)
    : CQuibSpawningScreen_SidePanel(pointers)
{
}

CQuibSpawningScreen_Widescreen::~CQuibSpawningScreen_Widescreen() = default;

void CQuibSpawningScreen_Widescreen::Uninit()
{
    CQuibSpawningScreen_SidePanel::Uninit();
    m_pContainer = nullptr;
    m_pBackground = nullptr;
    m_pTitle = nullptr;
}

CBasePositionableObject* CQuibSpawningScreen_Widescreen::GetPanelNode() const
{
    return m_pContainer;
}

CVec2 CQuibSpawningScreen_Widescreen::GetPanelSize() const
{
    return m_pContainer != nullptr ? m_pContainer->GetSize() : CVec2();
}

void CQuibSpawningScreen_Widescreen::InitLayout()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth.load());
    const float middle = static_cast<float>(globals->screenHeight.load() / 2);

    // 1. The buttons' backgrounds by availability.
    if (m_pTextureManager != nullptr)
    {
        m_pNormalBackground = m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box");
        m_pExpensiveBackground = m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box_red");
    }

    // 2. - 3. The container, and the HUD it hangs in.
    m_pContainer = new CBasePositionableObject();
    m_pContainer->SetParent(&m_Root);
    auto* hud = dynamic_cast<CGameHudScreen*>(GetParent());

    // 4. The background, hidden where the HUD stretches its own side bars over the margin.
    const int room = hud != nullptr ? hud->GetRoomImageIndex() : 0;
    const bool championship = hud != nullptr && hud->IsCustomHud();
    m_pBackground = new CSprite(CVec2(), NHud::GetHUDSideBG(m_pTextureManager, room, championship), false);
    m_pBackground->SetParent(m_pContainer);
    if (globals->preferScreenSize)
        m_pBackground->m_bVisible = false;

    // 5. Docked at the screen's edge, mirrored on the right; the container as large as the panel.
    const float halfWidth = NSidePanel::HalfWidth(*m_pBackground);
    if (m_Side >= 0)
    {
        m_pContainer->SetXY(MATHS::roundf(width - halfWidth), middle);
        m_pBackground->SetScaleX(-1.0f);
    }
    else
    {
        m_pContainer->SetXY(MATHS::roundf(halfWidth), middle);
    }
    m_pContainer->SetWH(m_pBackground->GetSize());
    const CVec2 size = GetPanelSize();

    // 6. The title two points below the top edge.
    m_pTitle = new CTextObject(GetLayoutFont(), "Spawn Quibs");
    m_pTitle->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pTitle->SetParent(m_pContainer);
    m_pTitle->RefreshVertices();
    // The title keeps inside the panel, which is narrower than the words in our font.
    const float titleRoom = size.x - 2.0f * kLabelGap;
    if (m_pTitle->GetW() > titleRoom && m_pTitle->GetW() > 0.0f)
        m_pTitle->SetScale(titleRoom / m_pTitle->GetW(), titleRoom / m_pTitle->GetW());
    m_pTitle->SetXY(0.0f, MATHS::roundf(NSidePanel::HalfHeight(*m_pTitle) - size.y / 2.0f + 2.0f));

    // 7. The power buttons.
    if (!ArePowersDisabled())
    {
        if (m_Side >= 0)
            BuildPowerButtons(hud, {CVec2(-22.0f, 92.0f), CVec2(-22.0f, 135.0f), CVec2(22.0f, 135.0f)});
        else
            BuildPowerButtons(hud, {CVec2(22.0f, 92.0f), CVec2(-22.0f, 135.0f), CVec2(22.0f, 135.0f)});
    }

    // 8. The toggles and their labels, from the foot of the panel.
    PlaceToggles(size.x, size.y / 2.0f);

    // 9. The floating income texts beside the panel, towards the middle of the screen; side 0
    // docks on the right like +1, so its texts rise on the left too.
    const float side = m_Side >= 0 ? 1.0f : -1.0f;
    m_pIncomeTextContainer = new CBasePositionableObject();
    m_pIncomeTextContainer->SetXY(MATHS::roundf(-side * (size.x / 2.0f + 5.0f)), -60.0f);
    m_pIncomeTextContainer->SetParent(m_pContainer);
}
