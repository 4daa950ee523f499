#pragma once

#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableContainer.h"

namespace ReactiveUI
{
// One item of a reshapeable row, itself a row for items of its own: a base size, margins, grow
// and shrink factors, and whether it is stretched by scale (keeping its size) or resized.
class ReshapeableObject : public ReshapeableContainer
{
public:
    ReshapeableObject(CVec2 baseSize, float grow, float shrink, bool scaled);

    void Draw(bool drawChildren) override;

    CVec2 m_vBaseSize;
    float m_fLeftMargin = 0.0f;
    float m_fRightMargin = 0.0f;
    float m_fTopMargin = 0.0f;
    float m_fBottomMargin = 0.0f;
    float m_fGrow;
    float m_fShrink;
    bool m_bScaled;
};
} // namespace ReactiveUI
