#pragma once

#include <cstdint>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CScissorObject;

enum eProgressBarDisplayForm : int32_t
{
    PROGRESS_BAR_HORIZONTAL = 0, // fills left to right
    PROGRESS_BAR_VERTICAL = 1    // (any non-zero value) fills bottom to top
};

enum eProgressBarDisplayType : int32_t
{
    PROGRESS_BAR_CLIPPED = 0,  // revealed through the clip rectangle
    PROGRESS_BAR_STRETCHED = 1 // scaled along the fill axis by the progress
};

// A fill level from 0 to 1, shown by revealing foregrounds through a clip rectangle or by
// stretching them from the bar's starting edge. The bar owns its background and foregrounds.
class CProgressBar : public CBasePositionableObject
{
public:
    CProgressBar(CVec2 size, CBasePositionableObject* background, eProgressBarDisplayType type,
                 CBasePositionableObject* foreground, eProgressBarDisplayForm form);

    // Null or an unknown type is refused with an assertion; a bar may carry several.
    void AddForeground(eProgressBarDisplayType type, CBasePositionableObject* node);
    // A level outside 0 to 1 (NaN too) is refused with an assertion; an unchanged one does
    // nothing unless forced.
    void SetProgress(const float& progress, bool force = false);

    float GetProgress() const { return m_fProgress; }
    CScissorObject* GetClip() const { return m_pClip; }
    CBasePositionableObject* GetAnchor() const { return m_pAnchor; }

private:
    eProgressBarDisplayForm m_eForm = PROGRESS_BAR_HORIZONTAL;
    CScissorObject* m_pClip = nullptr;            // a child
    CBasePositionableObject* m_pAnchor = nullptr; // a child, at the filling edge
    float m_fProgress = 0.0f;
};
