#pragma once

#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"

// A column of quib buttons in a scroller. It fades over the last 15 points past the view's
// margin, disables its buttons once they are less than half visible, and clips its drawing to
// the view.
class CQuibButtonScrollerItem : public CBaseScrollerItem
{
public:
    static constexpr float kFadeDistance = 15.0f;

    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;

    // The item's opacity from its position against the view: 1 inside the margin, 0 from 15
    // points beyond it.
    float ComputeOpacity() const;
};
