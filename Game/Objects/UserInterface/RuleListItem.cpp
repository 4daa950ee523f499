#include "Game/Objects/UserInterface/RuleListItem.h"

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/UserInterface/PoppingObject.h"

namespace
{
// Placement by orientation (above, beside), relative to the item's origin.
const CVec2 c_IconPosition[] = {CVec2(0.0f, -1.0f), CVec2(-2.0f, 0.0f)};
const SPRITE_ALIGNMENT c_IconAlignmentX[] = {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_RIGHT};
const SPRITE_ALIGNMENT c_IconAlignmentY[] = {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE};
const CVec2 c_CheckBoxPosition[] = {CVec2(0.0f, 1.0f), CVec2(2.0f, 0.0f)};
const SPRITE_ALIGNMENT c_CheckBoxAlignmentX[] = {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT};
const SPRITE_ALIGNMENT c_CheckBoxAlignmentY[] = {SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_CENTRE};
const CVec2 c_IconOffsetVerticalDefault(0.0f, -11.0f);
const CVec2 c_CheckBoxSizeDefault(21.0f, 21.0f);
constexpr float kTickPopSeconds = 0.05f;
} // namespace

CRuleListItem::CRuleListItem(const CVec2& size, std::string ruleName, SSpriteInfo* icon, SSpriteInfo* tick,
                             SSpriteInfo* checkBox, CGameSystemPointers* pointers, IButtonDelegate* delegate)
    : CUIListItem(size), m_vIconOffset(c_IconOffsetVerticalDefault), m_sRuleName(std::move(ruleName))
{
    m_pIcon = new CSprite(CVec2(), icon, false);
    m_pIcon->SetShader(SATURATION_SHADER_ID);
    m_pIcon->SetParent(this);
    if (checkBox)
    {
        m_pCheckBox = new CSprite(CVec2(), checkBox, false);
        m_pCheckBox->SetParent(this);
    }
    m_pTickHolder = new CPoppingObject(pointers ? pointers->m_pTransitions : nullptr, POPPED_OUT, TRANSITION_BACK_OUT,
                                       TRANSITION_QUAD_OUT, kTickPopSeconds);
    m_pTickHolder->SetParent(this);
    (new CSprite(CVec2(), tick, false))->SetParent(m_pTickHolder);
    RefreshIconPosition();

    m_pButton = new CColouredButton(pointers ? pointers->m_pInput : nullptr,
                                    StringHelper::Format("Rules_%s", m_sRuleName.c_str()), CVec2(), size, false);
    m_pButton->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
    m_pButton->SetParent(this);
    m_pButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, delegate});
}

void CRuleListItem::Clicked()
{
    if (m_bGrayed)
        return;
    m_bChecked = !m_bChecked;
    if (m_bChecked)
        m_pTickHolder->PopIn();
    else
        m_pTickHolder->PopOut();
}

void CRuleListItem::SetGrayed(bool grayed)
{
    if (!m_bChecked)
        m_bGrayed = grayed;
}

void CRuleListItem::SetIconOffset(const CVec2& offset)
{
    if (offset == m_vIconOffset)
        return;
    m_vIconOffset = offset;
    RefreshIconPosition();
}

void CRuleListItem::SetCheckBoxOffset(const CVec2& offset)
{
    if (offset == m_vCheckBoxOffset)
        return;
    m_vCheckBoxOffset = offset;
    RefreshIconPosition();
}

void CRuleListItem::SetIconOrientation(eIconOrientation orientation)
{
    if (orientation == m_eOrientation)
        return;
    m_eOrientation = orientation;
    RefreshIconPosition();
}

void CRuleListItem::SetIconOrientationAndOffset(eIconOrientation orientation, const CVec2& offset)
{
    if (orientation == m_eOrientation && offset == m_vIconOffset)
        return;
    m_eOrientation = orientation;
    m_vIconOffset = offset;
    RefreshIconPosition();
}

void CRuleListItem::RefreshIconPosition()
{
    const int o = m_eOrientation == ICON_BESIDE ? 1 : 0;

    // The icon.
    m_pIcon->SetXY(m_vIconOffset + c_IconPosition[o]);
    m_pIcon->SetAlignmentXY(c_IconAlignmentX[o], c_IconAlignmentY[o]);

    // The box, and its size (a default one without a box image).
    CVec2 at = m_vCheckBoxOffset + c_CheckBoxPosition[o];
    CVec2 boxSize = c_CheckBoxSizeDefault;
    if (m_pCheckBox)
    {
        m_pCheckBox->SetXY(at);
        m_pCheckBox->SetAlignmentXY(c_CheckBoxAlignmentX[o], c_CheckBoxAlignmentY[o]);
        boxSize = m_pCheckBox->GetWH();
    }

    // The tick at the box's centre, whichever edge the box hangs from.
    if (c_CheckBoxAlignmentX[o] == SPRITE_ALIGNMENT_RIGHT)
        at.x -= boxSize.x / 2.0f;
    else if (c_CheckBoxAlignmentX[o] == SPRITE_ALIGNMENT_LEFT)
        at.x += boxSize.x / 2.0f;
    if (c_CheckBoxAlignmentY[o] == SPRITE_ALIGNMENT_BOTTOM)
        at.y -= boxSize.y / 2.0f;
    else if (c_CheckBoxAlignmentY[o] == SPRITE_ALIGNMENT_TOP)
        at.y += boxSize.y / 2.0f;
    m_pTickHolder->SetXY(at);
    m_pTickHolder->SetAlignmentXY(c_CheckBoxAlignmentX[o], c_CheckBoxAlignmentY[o]);
}

void CRuleListItem::Draw(bool drawChildren)
{
    const float saturation = m_bGrayed ? 0.0f : 1.0f;
    CRenderSystem::SetShaderFloats(SATURATION_SHADER_ID, "saturation", &saturation, 1);
    CUIListItem::Draw(drawChildren);
}
