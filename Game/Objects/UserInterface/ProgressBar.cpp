#include "Game/Objects/UserInterface/ProgressBar.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"

CProgressBar::CProgressBar(CVec2 size, CBasePositionableObject* background, eProgressBarDisplayType type,
                           CBasePositionableObject* foreground, eProgressBarDisplayForm form)
    : m_eForm(form)
{
    SetWH(size);
    if (background)
        background->SetParent(this);

    // The clip starts at the top-left corner with nothing revealed (progress 0).
    const CVec2 scale = GetScale();
    const bool horizontal = m_eForm == PROGRESS_BAR_HORIZONTAL;
    const CVec2 corner(-size.x / 2.0f * scale.x, -size.y / 2.0f * scale.y);
    m_pClip = AddChild(std::make_unique<CScissorObject>(corner, horizontal ? CVec2(0.0f, size.y * scale.y)
                                                                           : CVec2(size.x * scale.x, 0.0f)));
    m_pClip->m_bRelative = true;

    // Stretched foregrounds grow from the left edge, or up from the bottom edge (y grows down).
    m_pAnchor = AddChild(std::make_unique<CBasePositionableObject>());
    if (horizontal)
        m_pAnchor->SetX(-size.x / 2.0f * scale.x);
    else
        m_pAnchor->SetY(size.y / 2.0f * scale.y);
    AddForeground(type, foreground);
}

void CProgressBar::AddForeground(eProgressBarDisplayType type, CBasePositionableObject* node)
{
    if (!node)
    {
        BR_ASSERT(false, "CProgressBar::AddForeground() _pForeground was null");
        return;
    }
    if (type != PROGRESS_BAR_CLIPPED && type != PROGRESS_BAR_STRETCHED)
    {
        BR_ASSERT(false, "CProgressBar::AddForeground() _eDisplayType out of bounds");
        return;
    }
    if (type == PROGRESS_BAR_STRETCHED)
    {
        if (m_eForm == PROGRESS_BAR_HORIZONTAL)
            node->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
        else
            node->SetAlignmentY(SPRITE_ALIGNMENT_BOTTOM);
        node->SetParent(m_pAnchor);
    }
    else
    {
        node->SetParent(m_pClip);
    }
    SetProgress(m_fProgress, true);
}

void CProgressBar::SetProgress(const float& progress, bool force)
{
    // Only levels from 0 to 1; NaN fails both comparisons.
    if (!(progress >= 0.0f && progress <= 1.0f))
    {
        BR_ASSERT(false, "CProgressBar::SetProgress() - _fProgress must be between 0 and 1");
        return;
    }
    // Unchanged.
    if (progress == m_fProgress && !force)
        return;

    // The level and the bar's measures.
    m_fProgress = progress;
    const CVec2 size = GetSize();
    const CVec2 scale = GetScale();
    const float w = GetW();
    const float h = GetH();

    // Horizontal: the window widens from the left edge.
    if (m_eForm == PROGRESS_BAR_HORIZONTAL)
    {
        m_pClip->m_vClipSize = CVec2(progress * w, h);
        m_pAnchor->SetScaleX(progress);
        return;
    }

    // Vertical: the window rises from the bottom edge.
    m_pClip->m_vClipPosition = CVec2(-size.x / 2.0f * scale.x, (1.0f - progress) * h - size.y / 2.0f * scale.y);
    m_pClip->m_vClipSize = CVec2(w, progress * h);
    m_pAnchor->SetScaleY(progress);
}
