#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"

namespace ReactiveUI
{
ReshapeableObject::ReshapeableObject(CVec2 baseSize, float grow, float shrink, bool scaled)
    : m_vBaseSize(baseSize), m_fGrow(grow), m_fShrink(shrink), m_bScaled(scaled)
{
}

void ReshapeableObject::Draw(bool drawChildren)
{
    CBasePositionableObject::Draw(drawChildren);
}
} // namespace ReactiveUI
