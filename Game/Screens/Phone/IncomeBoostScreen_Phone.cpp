#include "Game/Screens/Phone/IncomeBoostScreen_Phone.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Phone/IncomeBoostScreen_Widescreen.h"

namespace
{
float HalfWidth(const CBasePositionableObject& node)
{
    return node.GetHalfSize().x * node.GetScale().x;
}

float HalfHeight(const CBasePositionableObject& node)
{
    return node.GetHalfSize().y * node.GetScale().y;
}
} // namespace

CIncomeBoostScreen_Phone::CIncomeBoostScreen_Phone(CGameSystemPointers* pointers) : CIncomeBoostScreen(pointers) {}

void CIncomeBoostScreen_Phone::InitLayout()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int halfHeight = globals->screenHeight.load() / 2;
    const float s = static_cast<float>(m_Side);

    // 1. The match's end closes the panel.
    CEventManager* events = m_pGamePointers ? m_pGamePointers->m_pEventManager : nullptr;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);

    // 3. The background of the room's art.
    m_pBackground =
        new CSprite(CVec2(0.0f, 0.0f), NHud::GetHUDSideBG(m_pTextureManager, m_RoomImageIndex, m_bCustomHud), false);
    m_pBackground->SetParent(&m_Root);
    const float backgroundHalfWidth = HalfWidth(*m_pBackground);
    const float backgroundHalfHeight = HalfHeight(*m_pBackground);

    // 4. The close mark just beyond the edge that faces the play area, at the energy bar's height.
    const SSpriteInfo* energyBar =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "energy_bar_bg") : nullptr;
    const float e = energyBar ? energyBar->fH : 0.0f;
    const SSpriteInfo* markFrame =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "close_button") : nullptr;
    auto* mark = new CSprite(CVec2(0.0f, 0.0f), markFrame, false);
    mark->SetXY(MATHS::roundf(s * (backgroundHalfWidth + HalfWidth(*mark))),
                MATHS::roundf(backgroundHalfHeight - HalfHeight(*mark) - e));
    mark->SetParent(m_pBackground);

    // 5. The title in the top corner.
    auto* title = new CTextObject(m_pFont, "Income\nBoost");
    title->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->RefreshVertices();
    title->SetXY(MATHS::roundf(s * (backgroundHalfWidth - HalfWidth(*title) - 6.0f)),
                 MATHS::roundf(HalfHeight(*title) - backgroundHalfHeight + 6.0f));
    title->SetParent(m_pBackground);

    // 6. Mostly outside the play rectangle, just inside its edge.
    const float x = m_Side >= 0 ? m_PlayRect.minX + backgroundHalfWidth : m_PlayRect.maxX - backgroundHalfWidth;
    m_pBackground->SetXY(MATHS::roundf(x - s * 0.85f * backgroundHalfWidth),
                         MATHS::roundf(static_cast<float>(halfHeight) + e));

    // 7. and 8. A column of buttons.
    CreateScroller(m_pBackground, CVec2(MATHS::roundf(s * (backgroundHalfWidth - 24.0f - 4.0f)), -14.0f),
                   CVec2(0.0f, 56.0f));

    // 9. The buttons.
    BuildButtons();
    SettleScroller();

    // 10. The floating texts stand beside the panel.
    m_pFloatingTextAnchor = new CBasePositionableObject();
    m_pFloatingTextAnchor->SetXY(MATHS::roundf(s * (backgroundHalfWidth + 5.0f)), -60.0f);
    m_pFloatingTextAnchor->SetParent(m_pBackground);
}

void CIncomeBoostScreen_Phone::Input(const SGameTime& time)
{
    // 1. The buttons.
    CIncomeBoostScreen::Input(time);

    // 2. Only a tap that ended this frame, while shown.
    const eScreenState state = GetState();
    if (state == SCREEN_HIDDEN || state == SCREEN_UNINITIALISED || !m_pInput || !m_pBackground)
        return;
    if (!m_pInput->IsTouch(0, TOUCHSTATE_ENDED))
        return;
    const STouchInfo* touch = m_pInput->GetTouchInfo(0);
    if (!touch)
        return;

    // 3. Outside at both ends closes the panel; the close mark lies outside too.
    const bool startInside = m_pBackground->HitTest(touch->positions[TOUCHTYPE_START], 1.0f);
    const bool endInside = m_pBackground->HitTest(touch->positions[TOUCHTYPE_END], 1.0f);
    if (startInside || endInside)
        return;
    Close();
    m_pInput->ResetInput();
}

bool CIncomeBoostScreen_Phone::HandleBackButton()
{
    const eScreenState state = GetState();
    if (state == SCREEN_HIDDEN || state == SCREEN_UNINITIALISED)
        return false;
    Close();
    return true;
}

void CIncomeBoostScreen_Phone::HandleEvent(CWonGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CIncomeBoostScreen_Phone::HandleEvent(CLostGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CIncomeBoostScreen_Phone::HandleEvent(CDisconnectGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CIncomeBoostScreen_Phone::Close()
{
    Unload(this);
}

namespace
{
const CScreenRegistration
    kIncomeBoostScreenPhoneRegistration("IncomeBoostScreen",
                                        MakeWidePhoneScreen<CIncomeBoostScreen_Widescreen, CIncomeBoostScreen_Phone>,
                                        eScreenTable::Phone);
} // namespace
