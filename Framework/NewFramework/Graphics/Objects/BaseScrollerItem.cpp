#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"

void CBaseScrollerItem::Process(const SGameTime& /*time*/) {}

void CBaseScrollerItem::Input(const SGameTime& /*time*/, CVec2& pointer)
{
    const CVec3 origin = GetAbsoluteXYZ();
    CVec2 half = m_vHalfSize * m_vScale;
    // Measured at the plain scale, so the look does not move the edge it is tested against.
    if (m_bHoverLook)
        half /= m_fHoverScale;
    const bool inside = pointer.x > origin.x - half.x && pointer.x <= origin.x + half.x &&
                        pointer.y > origin.y - half.y && pointer.y <= origin.y + half.y;

    if (inside)
    {
        m_bHovered = true;
        if (m_bScaleOnHover && !m_bHoverLook)
        {
            SetScale(m_vScale * m_fHoverScale);
            m_bHoverLook = true;
        }
        return;
    }
    m_bHovered = false;
    if (m_bHoverLook)
    {
        SetScale(m_vScale / m_fHoverScale);
        m_bHoverLook = false;
    }
}
