#include "Game/Screens/Tablet/QuibSpawningScreen_Tablet.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Objects/UserInterface/QuibButtonScrollerItem.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr float kQuibStripFirstPage = -1.5f;
} // namespace

CQuibSpawningScreen_Tablet::CQuibSpawningScreen_Tablet(CGameSystemPointers* pointers) : CQuibSpawningScreen(pointers) {}

CQuibSpawningScreen_Tablet::~CQuibSpawningScreen_Tablet() = default;

void CQuibSpawningScreen_Tablet::Process(const SGameTime& time)
{
    CQuibSpawningScreen::Process(time);
}

void CQuibSpawningScreen_Tablet::InitLayout()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth.load());
    const float height = static_cast<float>(globals->screenHeight.load());

    // 1. The buttons' backgrounds by availability.
    if (m_pTextureManager != nullptr)
    {
        m_pNormalBackground = m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box");
        m_pExpensiveBackground = m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box_red");
    }

    // 2. The panel: an invisible frame of the strip in the local side's bottom corner.
    m_pPanel = new CColouredQuad(CVec2(0.0f, 0.0f), CVec2(kPanelWidth, kPanelHeight));
    m_pPanel->SetParent(&m_Root);
    const float x = m_Side >= 0 ? kPanelWidth / 2.0f : width - kPanelWidth / 2.0f;
    // Our send buttons and toggles (one box sprite) are taller than the strip was drawn for: it
    // stands higher by what the lower row and the regrow toggle, a whole box below the middle
    // line, would otherwise lose under the window's bottom edge.
    const float box = m_pNormalBackground != nullptr ? m_pNormalBackground->fH : 0.0f;
    const float reach = std::max(RowOffset() + box * 0.5f, box);
    const float overhang = std::max(0.0f, reach - (kPanelHeight - 35.0f));
    m_pPanel->SetXY(MATHS::roundf(x), MATHS::roundf(height - kPanelHeight + 35.0f - overhang));
    m_pPanel->SetWH(CVec2(kPanelWidth, kPanelHeight));
    m_pPanel->SetColour(CRGBA(0, 0, 0, 0), SPRITE_CORNER_ALL);

    // 3. The label font.
    const std::shared_ptr<CFont> font = GetLayoutFont();

    // 4. The toggles, camo above regrow, meeting on the panel's middle line.
    const float toggleX = MATHS::roundf(kPanelWidth / 2.0f - 23.0f);
    BuildToggles(*m_pPanel);
    m_pCamoToggle->SetXY(toggleX, MATHS::roundf(-m_pCamoToggle->GetH() * m_pCamoToggle->GetScale().y / 2.0f));
    auto* camoLabel = new CTextObject(CVec2(0.0f, -10.0f), font, "Camo");
    camoLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    camoLabel->SetColour(g_UIGreenText, 0);
    camoLabel->SetParent(m_pCamoToggle);

    m_pRegenToggle->SetXY(toggleX, MATHS::roundf(m_pCamoToggle->GetH() * m_pCamoToggle->GetScale().y / 2.0f));
    auto* regenLabel = new CTextObject(CVec2(0.0f, -10.0f), font, "Regen");
    regenLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    regenLabel->SetColour(g_UIGreenText, 0);
    regenLabel->SetParent(m_pRegenToggle);
    // Our font is wider than the toggles were drawn for: a label is shrunk to its toggle's
    // width, less a point each side, so it stays on the toggle.
    const float labelRoom = m_pCamoToggle->GetSize().x - 2.0f;
    for (CTextObject* label : {camoLabel, regenLabel})
        label->ScaleToFit(labelRoom, 0.0f);

    // The floating income texts rise above the strip.
    m_pIncomeTextContainer = new CBasePositionableObject();
    m_pIncomeTextContainer->SetXY(0.0f, MATHS::roundf(-42.5f));
    m_pIncomeTextContainer->SetParent(m_pPanel);
}

CDynamicScroller* CQuibSpawningScreen_Tablet::CreateScroller()
{
    if (m_pPanel == nullptr)
        return nullptr;

    // 1. and 2. Four columns wide, as tall as the panel.
    const float width = MATHS::roundf(0.5f * kPanelWidth + 25.0f);
    const float height = MATHS::roundf(kPanelHeight);
    auto* scroller = new CDynamicScroller(this, CVec2(0.0f, 0.0f), CVec2(width, height));
    scroller->SetParent(m_pPanel);

    // 3. and 4. A column per quarter of the view, kept within the content.
    scroller->m_vStep = CVec2(width / static_cast<float>(kVisibleColumns), 0.0f);
    scroller->m_fStepLength = scroller->m_vStep.Length();
    scroller->SetRestrictScrollMode(RESTRICT_SCROLL_WITHIN_VIEW, 0.5f, 0.0f);

    // 5. Left of the toggles.
    scroller->SetXY(-17.0f, 0.0f);

    // 6. A column per entry of the longer list, the upper slot from "Top".
    const SQuibSetColumns columns = LoadQuibSets();
    for (size_t i = 0; i < columns.Columns(); ++i)
        scroller->AddItem(BuildSetItem(columns, i, CVec2(0.0f, -RowOffset()), CVec2(0.0f, RowOffset())));

    // 7. Never fewer than four columns.
    while (scroller->GetItemCount() <= kVisibleColumns - 1)
        scroller->AddItem(std::make_unique<CQuibButtonScrollerItem>());

    // 8. The page arrows either side of the columns.
    const CVec2 at = scroller->GetXY();
    m_pPrevPageButton =
        BuildPageButton("PrevPage", "left_arrow", CVec2(at.x + MATHS::roundf(-3.0f - width / 2.0f), at.y), *m_pPanel);
    m_pPrevPageButton->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_pNextPageButton =
        BuildPageButton("NextPage", "right_arrow", CVec2(at.x + MATHS::roundf(width / 2.0f), at.y), *m_pPanel);
    m_pNextPageButton->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);

    // 9. The first four columns, in place before the first frame.
    scroller->SetIncrementalScroll(0.0f);
    SGameTime zero;
    zero.fDeltaTime = 0.0f;
    scroller->Process(zero);
    return scroller;
}

void CQuibSpawningScreen_Tablet::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    CQuibSpawningScreen::ButtonPressed(button, cb);
    if (button == nullptr || m_pScroller == nullptr)
        return;
    const float s = m_pScroller->GetScrollPosition();
    if (button->GetName() == "PrevPage")
        m_pScroller->SetIncrementalScroll(PrevPageScroll(s));
    else if (button->GetName() == "NextPage")
        m_pScroller->SetIncrementalScroll(NextPageScroll(s, m_pScroller->GetItemCount()));
}

float CQuibSpawningScreen_Tablet::RowOffset() const
{
    // Rows of boxes taller than their spacing would cover the upper row's prices.
    const float box = m_pNormalBackground != nullptr ? m_pNormalBackground->fH : 0.0f;
    return std::max(kRowOffset, box * 0.5f);
}

float CQuibSpawningScreen_Tablet::PrevPageScroll(float s)
{
    return std::min(kQuibStripFirstPage, s + static_cast<float>(kVisibleColumns));
}

float CQuibSpawningScreen_Tablet::NextPageScroll(float s, int n)
{
    // The last page stops a hair short of the bound so it never lands past it.
    const float beyond = static_cast<float>(n - kVisibleColumns) - 0.01f;
    const float last = beyond > 0.0f ? kQuibStripFirstPage - beyond : kQuibStripFirstPage;
    return std::max(last, s - static_cast<float>(kVisibleColumns));
}

namespace
{
const CScreenRegistration kQuibSpawningScreenTabletRegistration("QuibSpawningScreen",
                                                                MakeScreen<CQuibSpawningScreen_Tablet>,
                                                                eScreenTable::Tablet);
} // namespace
