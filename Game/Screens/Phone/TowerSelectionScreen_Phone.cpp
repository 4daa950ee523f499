#include "Game/Screens/Phone/TowerSelectionScreen_Phone.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Phone/SidePanelGeometry.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Phone/TowerSelectionScreen_Widescreen.h"

namespace
{
bool IsTowerPanelFinished(eScreenState state)
{
    return state == SCREEN_HIDDEN || state == SCREEN_UNINITIALISED;
}
} // namespace

CTowerSelectionScreen_Phone::CTowerSelectionScreen_Phone(CGameSystemPointers* pointers)
    : CTowerSelectionScreen_SidePanel(pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CTowerSelectionScreen_Phone::~CTowerSelectionScreen_Phone() = default;

void CTowerSelectionScreen_Phone::Uninit()
{
    CTowerSelectionScreen_SidePanel::Uninit();
    m_pPanel = nullptr;
    m_pCloseMarker = nullptr;
}

CBasePositionableObject* CTowerSelectionScreen_Phone::GetRowParent() const
{
    return m_pPanel;
}

void CTowerSelectionScreen_Phone::InitLayout()
{
    // 1. The match's end and each placement's end close the panel.
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
    CObserver<CTowerPlacementDone>::Subscribe(events);

    // 2. The HUD and the energy bar's height.
    m_pHud = FindHud();
    const SSpriteInfo* energyBar =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "energy_bar_bg") : nullptr;
    const float eh = energyBar != nullptr ? energyBar->fH : 0.0f;

    // 3. The panel against the play area's edge on the side, a bar's height below the middle.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int room = m_pHud != nullptr ? m_pHud->GetRoomImageIndex() : 0;
    const bool championship = m_pHud != nullptr && m_pHud->IsCustomHud();
    m_pPanel = new CSprite(CVec2(), NHud::GetHUDSideBG(m_pTextureManager, room, championship), false);
    m_pPanel->SetParent(&m_Root);
    const float panelHalfWidth = NSidePanel::HalfWidth(*m_pPanel);
    const float x = m_Side >= 0 ? m_PlayArea.maxX - panelHalfWidth : m_PlayArea.minX + panelHalfWidth;
    m_pPanel->SetXY(std::round(x), std::round(static_cast<float>(globals->screenHeight.load() / 2) + eh));

    // 4. The close marker just outside the edge facing the middle: a tap on it is a tap outside.
    const float side = static_cast<float>(m_Side);
    m_pCloseMarker = new CSprite(
        CVec2(),
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "close_button") : nullptr,
        false);
    m_pCloseMarker->SetParent(m_pPanel);
    m_pCloseMarker->SetXY(std::round(side * (-panelHalfWidth - NSidePanel::HalfWidth(*m_pCloseMarker))),
                          std::round(NSidePanel::HalfHeight(*m_pPanel) - NSidePanel::HalfHeight(*m_pCloseMarker) - eh));

    // 5. The power buttons.
    if (m_Side >= 0)
        BuildPowerButtons({CVec2(-22.0f, 65.0f), CVec2(-22.0f, 115.0f), CVec2(22.0f, 115.0f)});
    else
        BuildPowerButtons({CVec2(22.0f, 65.0f), CVec2(-22.0f, 115.0f), CVec2(22.0f, 115.0f)});
}

void CTowerSelectionScreen_Phone::Input(const SGameTime& time)
{
    // 1.
    if (!m_bInput)
        return;

    // 2. - 3. The rows, the ability buttons and the power buttons.
    CTowerSelectionScreen_SidePanel::Input(time);

    // 4. A tap that begins and ends off the panel closes it and still reaches the map.
    CInput* input = GetInput();
    if (IsTowerPanelFinished(GetState()) || input == nullptr || m_pPanel == nullptr ||
        !input->IsTouch(0, TOUCHSTATE_ENDED))
        return;
    const STouchInfo* touch = input->GetTouchInfo(0);
    if (touch == nullptr || m_pPanel->HitTest(touch->positions[TOUCHTYPE_START], 1.0f) ||
        m_pPanel->HitTest(touch->positions[TOUCHTYPE_END], 1.0f))
        return;
    Close();
    if (m_pGamePointers != nullptr)
    {
        if (m_pGamePointers->m_pTowerManager != nullptr)
            m_pGamePointers->m_pTowerManager->Input(time, m_pGamePointers);
        if (m_pGamePointers->m_pAircraftManager != nullptr)
            m_pGamePointers->m_pAircraftManager->Input(time);
    }
    input->ResetInput();
}

void CTowerSelectionScreen_Phone::Draw()
{
    if (m_bVisible)
        CTowerSelectionScreen_SidePanel::Draw();
}

bool CTowerSelectionScreen_Phone::HandleBackButton()
{
    if (IsTowerPanelFinished(GetState()))
        return false;
    Close();
    return true;
}

void CTowerSelectionScreen_Phone::ScrollerDraggedOffItem(CDynamicScroller* scroller, int item)
{
    if (!m_sTutorialButtonFilter.empty())
        return;
    CTowerSelectionScreen_SidePanel::ScrollerDraggedOffItem(scroller, item);

    // An available tower dragged off the row closes the panel for the placement.
    if (scroller == nullptr || item < 0 || item >= scroller->GetItemCount())
        return;
    const auto* button = dynamic_cast<const CTowerSelectionButtons*>(scroller->GetItems()[static_cast<size_t>(item)]);
    if (button != nullptr && button->m_Availability == CTowerTileTexts::eAvailable &&
        (m_AllowedTowerType == 0 || button->m_TowerType == m_AllowedTowerType))
        Close();
}

void CTowerSelectionScreen_Phone::HandleEvent(CTowerPlacementDone* event, bool& handled)
{
    CTowerSelectionScreen_SidePanel::HandleEvent(event, handled);
    m_bVisible = true;
    m_bInput = true;
    Close();
}

void CTowerSelectionScreen_Phone::HandleEvent(CWonGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CTowerSelectionScreen_Phone::HandleEvent(CLostGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CTowerSelectionScreen_Phone::HandleEvent(CDisconnectGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CTowerSelectionScreen_Phone::HideUntilTowerPlacementDone()
{
    m_bVisible = false;
    m_bInput = false;
}

void CTowerSelectionScreen_Phone::Close()
{
    Unload(this);
}

namespace
{
const CScreenRegistration kTowerSelectionScreenPhoneRegistration(
    "TowerSelectionScreen", MakeWidePhoneScreen<CTowerSelectionScreen_Widescreen, CTowerSelectionScreen_Phone>,
    eScreenTable::Phone);
} // namespace
