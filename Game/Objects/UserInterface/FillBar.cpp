#include "Game/Objects/UserInterface/FillBar.h"

#include <algorithm>

CFillBar::CFillBar(CTextureManager* textures) : m_pTextures(textures) {}

CFillBar::~CFillBar()
{
    DeleteChildren();
}

void CFillBar::SetFill(float fraction)
{
    if (!m_pFill)
        return;
    // NaN counts as empty.
    const float clamped = fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f;
    m_pFill->SetScale(clamped, 1.0f);
}

void CFillBar::Process(const SGameTime& time)
{
    if (m_pBackground)
        m_pBackground->Process(time);
    if (m_pFill)
        m_pFill->Process(time);
}

void CFillBar::SetParts(CBasePositionableObject* background, CBasePositionableObject* fill)
{
    m_pBackground = background;
    m_pFill = fill;
    if (background)
        background->SetParent(this);
    if (fill)
        fill->SetParent(this);
}
