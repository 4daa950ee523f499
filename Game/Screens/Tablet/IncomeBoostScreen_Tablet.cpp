#include "Game/Screens/Tablet/IncomeBoostScreen_Tablet.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr float kPanelWidth = 204.0f;
constexpr float kPanelHeight = 65.0f;
} // namespace

CIncomeBoostScreen_Tablet::CIncomeBoostScreen_Tablet(CGameSystemPointers* pointers) : CIncomeBoostScreen(pointers) {}

void CIncomeBoostScreen_Tablet::InitLayout()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth.load());
    const float height = static_cast<float>(globals->screenHeight.load());
    const float s = static_cast<float>(m_Side);
    const float halfPanelHeight = kPanelHeight / 2.0f;

    // 2. The panel: a strip in the bottom corner.
    m_pPanel = new CBasePositionableObject();
    m_pPanel->SetWH(CVec2(kPanelWidth, kPanelHeight));
    m_pPanel->SetParent(&m_Root);

    // 5. The title beside the buttons' row.
    auto* title = new CTextObject(m_pFont, "Income Boost");
    title->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->RefreshVertices();
    const float titleHalfHeight = title->GetHalfSize().y * title->GetScale().y;
    title->SetXY(MATHS::roundf(s * 20.0f), MATHS::roundf(titleHalfHeight - halfPanelHeight + 2.0f));
    title->SetParent(m_pPanel);

    // 6. In the corner of the local side.
    const float x = m_Side >= 0 ? kPanelWidth / 2.0f : width - kPanelWidth / 2.0f;
    m_pPanel->SetXY(MATHS::roundf(x), MATHS::roundf(height - halfPanelHeight));

    // 7. and 8. One row of buttons.
    CreateScroller(m_pPanel, CVec2(0.0f, 5.0f), CVec2(kButtonSpacing, 0.0f));

    // 9. The buttons.
    BuildButtons();
    SettleScroller();

    // 10. The floating texts stand above the row.
    m_pFloatingTextAnchor = new CBasePositionableObject();
    m_pFloatingTextAnchor->SetXY(0.0f, MATHS::roundf(-42.5f));
    m_pFloatingTextAnchor->SetParent(m_pPanel);
}

void CIncomeBoostScreen_Tablet::Input(const SGameTime& time)
{
    CIncomeBoostScreen::Input(time);
}

namespace
{
const CScreenRegistration kIncomeBoostScreenTabletRegistration("IncomeBoostScreen",
                                                               MakeScreen<CIncomeBoostScreen_Tablet>,
                                                               eScreenTable::Tablet);
} // namespace
