#include "Game/Objects/UserInterface/QuibButtonScrollerItem.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Game/Objects/UserInterface/QuibButton.h"

namespace
{
// Phones scroll the list up and down; every other layout scrolls it sideways.
bool ScrollsAlongY()
{
    return CGlobalVariables::Instance()->uiParadigm == UIParadigm_Phone;
}

void SetDisabledWhenChanged(CBaseButton& button, bool disabled)
{
    if (button.IsDisabled() != disabled)
        button.SetDisabled(disabled);
}

void SetTextOpacity(CTextObject* text, float opacity)
{
    if (text != nullptr)
        text->SetAlpha(opacity);
}
} // namespace

float CQuibButtonScrollerItem::ComputeOpacity() const
{
    if (m_pScroller == nullptr)
        return 1.0f;
    const bool alongY = ScrollsAlongY();
    const float margin = alongY ? 10.0f : 5.0f;
    const CVec2 item = GetXYConcat();
    const CVec2 centre = m_pScroller->GetXYConcat();
    const float p = alongY ? item.y : item.x;
    const float c = alongY ? centre.y : centre.x;
    const float h = alongY ? m_pScroller->GetHalfSize().y * m_pScroller->GetScale().y
                           : m_pScroller->GetHalfSize().x * m_pScroller->GetScale().x;
    const float low = c - h + margin;
    const float high = c + h - margin;
    float fade = 0.0f;
    if (p < low)
        fade = std::fabs(p - low) / kFadeDistance;
    else if (p > high)
        fade = (p - high) / kFadeDistance;
    return std::max(1.0f - fade, 0.0f);
}

void CQuibButtonScrollerItem::Process(const SGameTime& /*time*/)
{
    // 1. Out of view: hidden, and nothing in it takes a press.
    if (!m_bInView)
    {
        m_bVisible = false;
        for (CBasePositionableObject& child : m_children)
            if (auto* button = dynamic_cast<CBaseButton*>(&child))
                SetDisabledWhenChanged(*button, true);
        return;
    }

    // 2. and 3. Fading past the view's margin.
    m_bVisible = true;
    const float opacity = ComputeOpacity();
    const bool disabled = opacity < 0.5f;

    // 4. A button less than half visible takes no press.
    for (CBasePositionableObject& child : m_children)
    {
        if (auto* quibButton = dynamic_cast<CQuibButton*>(&child))
        {
            SetDisabledWhenChanged(*quibButton, disabled);
            quibButton->SetAlphaf_r(opacity, SPRITE_CORNER_ALL);
            SetTextOpacity(quibButton->GetCountText(), opacity);
            SetTextOpacity(quibButton->GetCostText(), opacity);
            SetTextOpacity(quibButton->GetUnlockRoundText(), opacity);
            SetTextOpacity(quibButton->GetIncomeText(), opacity);
            continue;
        }
        if (auto* sprite = dynamic_cast<CSprite*>(&child))
            sprite->SetAlphaf(opacity, SPRITE_CORNER_ALL);
        if (auto* button = dynamic_cast<CBaseButton*>(&child))
            SetDisabledWhenChanged(*button, disabled);
    }
}

void CQuibButtonScrollerItem::Draw(bool drawChildren)
{
    UpdateTransform(false);
    if (!m_bInView || m_pScroller == nullptr)
        return;

    // Clipped to the view along the scroll axis, the whole screen across it.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float screenWidth = static_cast<float>(globals->screenWidth.load());
    const float screenHeight = static_cast<float>(globals->screenHeight.load());
    const CVec2 centre = m_pScroller->GetXYConcat();
    const CVec2 scale = m_pScroller->GetScale();
    if (ScrollsAlongY())
        CRenderSystem::BeginScissor(0.0f, centre.y - m_pScroller->GetHalfSize().y * scale.y - 10.0f, screenWidth,
                                    m_pScroller->GetH() + 20.0f);
    else
        CRenderSystem::BeginScissor(centre.x - m_pScroller->GetHalfSize().x * scale.x, 0.0f, m_pScroller->GetW(),
                                    screenHeight);
    CBaseScrollerItem::Draw(drawChildren);
    CRenderSystem::EndScissor();
}
