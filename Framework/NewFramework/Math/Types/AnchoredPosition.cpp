#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

AnchoredPosition::AnchoredPosition(unsigned char anchors, const CVec2& offset)
    : m_x(offset.x, static_cast<unsigned char>(anchors & CentreX)),
      m_y(offset.y, static_cast<unsigned char>(anchors & CentreY))
{
}

AnchoredPosition::Property::operator float() const
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int32_t screenWidth = globals->screenWidth;
    const int32_t screenHeight = globals->screenHeight;
    const float v = m_offset;

    // The halvings are integer divisions before the conversion: an odd extra point is dropped.
    if (m_anchors & CentreX)
    {
        if ((m_anchors & CentreX) == CentreX)
            return v + 0.5f * static_cast<float>(screenWidth);
        if (globals->preferScreenSize)
            return (m_anchors & Left) ? v : v + static_cast<float>(screenWidth);
        const int32_t margin = (globals->fullWidth - screenWidth) / 2;
        if (m_anchors & Left)
            return v - static_cast<float>(margin);
        return v + static_cast<float>(screenWidth) + static_cast<float>(margin);
    }
    if (m_anchors & CentreY)
    {
        if ((m_anchors & CentreY) == CentreY)
            return v + 0.5f * static_cast<float>(screenHeight);
        const int32_t margin = (globals->fullHeight - screenHeight) / 2;
        if (m_anchors & Top)
            return v - static_cast<float>(margin);
        return v + static_cast<float>(screenHeight) + static_cast<float>(margin);
    }
    return v;
}
