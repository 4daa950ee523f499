#include "Game/Objects/UserInterface/CheckBoxWidget.h"

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/PoppingObject.h"

namespace
{
constexpr float kTickPopSeconds = 0.05f;
} // namespace

CCheckBoxWidget* CCheckBoxWidget::Build(const std::string& label, const std::string& key, bool checked,
                                        const std::shared_ptr<CFont>& font, CTextureManager& textures,
                                        CGameSystemPointers& pointers)
{
    // 1. The widget and its container.
    auto* widget = new CCheckBoxWidget(key);
    auto* container = widget->AddChild(std::make_unique<CBasePositionableObject>());
    // 2. The label.
    widget->m_pLabel = new CTextObject(CVec2(-15.0f, 0.0f), font, label);
    widget->m_pLabel->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    container->AddChild(widget->m_pLabel);
    widget->m_pLabel->RefreshVertices();
    // 3. The invisible button, reaching 20 points past the box.
    widget->m_pButton =
        new CColouredButton(pointers.m_pInput, "check", CVec2(200.0f, 0.0f), CVec2(30.0f, 20.0f), false);
    widget->m_pButton->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
    const float w = widget->m_pButton->GetW() * widget->m_pButton->GetScale().x;
    const float h = widget->m_pButton->GetH() * widget->m_pButton->GetScale().y;
    widget->m_pButton->SetBoundingGeometry(new AABoundingBox2D(CVec2(-w, -h), CVec2(w + 20.0f, h)));
    widget->m_pButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, widget});
    container->AddChild(widget->m_pButton);
    // 4. The box.
    widget->m_pBox = new CSprite(CVec2(0.0f, 0.0f), textures.GetSpriteInfoPtr("lobby_screen", "checkbox"), false);
    widget->m_pBox->SetScale(0.8f, 0.8f);
    widget->m_pButton->AddChild(widget->m_pBox);
    // 5.-6. The tick, hidden at first.
    widget->m_pTickHolder = new CPoppingObject(pointers.m_pTransitions, POPPED_OUT, TRANSITION_BACK_OUT,
                                               TRANSITION_QUAD_OUT, kTickPopSeconds);
    widget->m_pBox->AddChild(widget->m_pTickHolder);
    widget->m_pTick =
        new CSprite(CVec2(0.0f, -5.0f), textures.GetSpriteInfoPtr("shared_sheet", "on_icon_shared"), false);
    widget->m_pTickHolder->AddChild(widget->m_pTick);
    // 7. The value.
    widget->m_bValue = checked;
    if (checked)
        widget->m_pTickHolder->PopIn();
    return widget;
}

CCheckBoxWidget::~CCheckBoxWidget()
{
    DeleteChildren();
}

void CCheckBoxWidget::SetValue(bool value, bool force)
{
    if (!force && value == m_bValue)
        return;
    m_bValue = value;
    value ? m_pTickHolder->PopIn() : m_pTickHolder->PopOut();
}

void CCheckBoxWidget::ToggleValue()
{
    SetValue(!m_bValue, true);
}

void CCheckBoxWidget::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == static_cast<CBaseButton*>(m_pButton))
        ToggleValue();
}
