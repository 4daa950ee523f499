#include "Framework/NewFramework/Math/Collision/Ray.h"

void Ray::Crop(CVec2 min, CVec2 max)
{
    CVec2 end = m_origin + m_direction;
    CVec2 back = m_origin - end;
    if (min.x > end.x)
        end += back * ((min.x - end.x) / back.x);
    else if (end.x > max.x)
        end += back * ((max.x - end.x) / back.x);
    back = m_origin - end;
    if (min.y > end.y)
        end += back * ((min.y - end.y) / back.y);
    else if (end.y > max.y)
        end += back * ((max.y - end.y) / back.y);
    m_direction = end - m_origin;
}
