#include "Game/Screens/Phone/QuibSpawningScreen_Phone.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Phone/SidePanelGeometry.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Phone/QuibSpawningScreen_Widescreen.h"

namespace
{
bool IsQuibPanelFinished(eScreenState state)
{
    return state == SCREEN_HIDDEN || state == SCREEN_UNINITIALISED;
}
} // namespace

CQuibSpawningScreen_Phone::CQuibSpawningScreen_Phone(CGameSystemPointers* pointers)
    : CQuibSpawningScreen_SidePanel(pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CQuibSpawningScreen_Phone::~CQuibSpawningScreen_Phone() = default;

void CQuibSpawningScreen_Phone::Uninit()
{
    CQuibSpawningScreen_SidePanel::Uninit();
    m_pBackground = nullptr;
    m_pCloseMarker = nullptr;
}

CBasePositionableObject* CQuibSpawningScreen_Phone::GetPanelNode() const
{
    return m_pBackground;
}

CVec2 CQuibSpawningScreen_Phone::GetPanelSize() const
{
    return m_pBackground != nullptr ? m_pBackground->GetSize() : CVec2();
}

void CQuibSpawningScreen_Phone::InitLayout()
{
    // 1. The match's end closes the panel.
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);

    // 2. The buttons' backgrounds by availability, and the energy bar's height.
    const SSpriteInfo* energyBar = nullptr;
    if (m_pTextureManager != nullptr)
    {
        m_pNormalBackground = m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box");
        m_pExpensiveBackground = m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box_red");
        energyBar = m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "energy_bar_bg");
    }
    const float e = energyBar != nullptr ? energyBar->fH : 0.0f;

    // 3. The HUD, searched down from the root of the screen tree.
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    auto* hud = root->GetScreenRecursive<CGameHudScreen>("GameHudScreen");

    // 4. The background against the play area's edge of the side, a bar's height below the middle.
    const int room = hud != nullptr ? hud->GetRoomImageIndex() : 0;
    const bool championship = hud != nullptr && hud->IsCustomHud();
    m_pBackground = new CSprite(CVec2(), NHud::GetHUDSideBG(m_pTextureManager, room, championship), false);
    m_pBackground->SetParent(&m_Root);
    const float halfWidth = NSidePanel::HalfWidth(*m_pBackground);
    const float halfHeight = NSidePanel::HalfHeight(*m_pBackground);
    const float x = m_Side >= 0 ? m_PlayArea.minX + halfWidth : m_PlayArea.maxX - halfWidth;
    const int middle = CGlobalVariables::Instance()->screenHeight.load() / 2;
    m_pBackground->SetXY(MATHS::roundf(x), MATHS::roundf(static_cast<float>(middle) + e));

    // 5. The power buttons.
    if (!ArePowersDisabled())
    {
        if (m_Side >= 0)
            BuildPowerButtons(hud, {CVec2(22.0f, 71.0f), CVec2(-22.0f, 115.0f), CVec2(22.0f, 115.0f)});
        else
            BuildPowerButtons(hud, {CVec2(-22.0f, 71.0f), CVec2(-22.0f, 115.0f), CVec2(22.0f, 115.0f)});
    }

    // 6. The close marker beyond the edge facing the middle: a touch on it is a touch outside.
    const float side = static_cast<float>(m_Side);
    m_pCloseMarker = new CSprite(
        CVec2(),
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "close_button") : nullptr,
        false);
    m_pCloseMarker->SetParent(m_pBackground);
    m_pCloseMarker->SetXY(MATHS::roundf(side * (NSidePanel::HalfWidth(*m_pCloseMarker) + halfWidth)),
                          MATHS::roundf(halfHeight - e - NSidePanel::HalfHeight(*m_pCloseMarker)));

    // 7. - 8. The toggles and their labels, above the energy bar's height from the foot.
    PlaceToggles(GetPanelSize().x, halfHeight - e);

    // 9. The floating income texts beside the panel.
    m_pIncomeTextContainer = new CBasePositionableObject();
    m_pIncomeTextContainer->SetXY(MATHS::roundf(side * (halfWidth + 5.0f)), -60.0f);
    m_pIncomeTextContainer->SetParent(m_pBackground);
}

void CQuibSpawningScreen_Phone::Input(const SGameTime& time)
{
    // 1. - 2. The list, the buttons and the power buttons.
    CQuibSpawningScreen_SidePanel::Input(time);

    // 3. A touch that starts and ends off the panel closes it and reaches nothing else.
    if (IsQuibPanelFinished(GetState()) || m_pInput == nullptr || m_pBackground == nullptr ||
        !m_pInput->IsTouch(0, TOUCHSTATE_ENDED))
        return;
    const STouchInfo* touch = m_pInput->GetTouchInfo(0);
    if (touch == nullptr || m_pBackground->HitTest(touch->positions[TOUCHTYPE_START], 1.0f) ||
        m_pBackground->HitTest(touch->positions[TOUCHTYPE_END], 1.0f))
        return;
    Close();
    m_pInput->ResetInput();
}

bool CQuibSpawningScreen_Phone::HandleBackButton()
{
    if (IsQuibPanelFinished(GetState()))
        return false;
    Close();
    return true;
}

void CQuibSpawningScreen_Phone::HandleEvent(CWonGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CQuibSpawningScreen_Phone::HandleEvent(CLostGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CQuibSpawningScreen_Phone::HandleEvent(CDisconnectGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CQuibSpawningScreen_Phone::Close()
{
    Unload(this);
}

namespace
{
const CScreenRegistration
    kQuibSpawningScreenPhoneRegistration("QuibSpawningScreen",
                                         MakeWidePhoneScreen<CQuibSpawningScreen_Widescreen, CQuibSpawningScreen_Phone>,
                                         eScreenTable::Phone);
} // namespace
