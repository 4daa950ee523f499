#include "Framework/NewFramework/Math/Types/Vec3.h"

#include <cstdlib>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// Splits "x,y,z" into numbers; false (with the error logged) for any other count of pieces.
bool ParseComponents(const std::string& text, CVec3& out)
{
    std::vector<std::string> pieces;
    const int count = StringHelper::Explode(text, ",", pieces);
    if (count != 3)
    {
        LOG_ERROR("Incorrect number of components (%d) in string '%s'.", count, text.c_str());
        return false;
    }
    out.x = static_cast<float>(std::atof(pieces[0].c_str()));
    out.y = static_cast<float>(std::atof(pieces[1].c_str()));
    out.z = static_cast<float>(std::atof(pieces[2].c_str()));
    return true;
}
} // namespace

CVec3::CVec3(const std::string& text)
{
    if (!ParseComponents(text, *this))
        *this = CVec3();
}

void CVec3::Set(const std::string& text)
{
    CVec3 parsed;
    if (ParseComponents(text, parsed))
        *this = parsed;
}

CVec3& CVec3::operator=(const std::string& text)
{
    Set(text);
    return *this;
}

std::string CVec3::ToString() const
{
    return StringHelper::Format("%f,%f,%f", x, y, z);
}
