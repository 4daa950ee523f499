#include "Framework/NewFramework/Math/Types/Vec2.h"

#include <cstdlib>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Types/Vec2i.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// Splits "x,y" into numbers; false (with the error logged) for any other count of pieces.
bool ParseComponents(const std::string& text, float& x, float& y)
{
    std::vector<std::string> pieces;
    const int count = StringHelper::Explode(text, ",", pieces);
    if (count != 2)
    {
        LOG_ERROR("Incorrect number of components (%d) in string '%s'.", count, text.c_str());
        return false;
    }
    x = static_cast<float>(std::atof(pieces[0].c_str()));
    y = static_cast<float>(std::atof(pieces[1].c_str()));
    return true;
}
} // namespace

CVec2::CVec2(const CVec2i& v) : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)) {}

CVec2::CVec2(const std::string& text)
{
    if (!ParseComponents(text, x, y))
        *this = CVec2();
}

void CVec2::Set(const std::string& text)
{
    float newX = 0.0f;
    float newY = 0.0f;
    if (ParseComponents(text, newX, newY))
        *this = CVec2(newX, newY);
}

CVec2& CVec2::operator=(const std::string& text)
{
    Set(text);
    return *this;
}

std::string CVec2::ToString() const
{
    return StringHelper::Format("%f,%f", x, y);
}
