#include "Framework/NewFramework/Math/Types/RGBA.h"

#include <cstdlib>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Math/Maths.h"

namespace
{
// channel × 255 truncated toward zero, keeping the low 8 bits. Through a 64-bit integer so that
// wild channel values wrap instead of overflowing the conversion; NaN gives 0.
unsigned char ChannelToByte(float channel)
{
    return MATHS::TruncateToByte(channel * 255.0f);
}

unsigned char NumberToByte(const std::string& piece)
{
    return static_cast<unsigned char>(static_cast<unsigned int>(std::atoi(piece.c_str())));
}
} // namespace

CRGBA::CRGBA(const CVec4& colour)
    : CRGBA(ChannelToByte(colour.x), ChannelToByte(colour.y), ChannelToByte(colour.z), ChannelToByte(colour.w))
{
}

CRGBA::CRGBA(const std::string& text)
{
    *this = text;
}

CRGBA& CRGBA::operator=(const std::string& text)
{
    std::vector<std::string> pieces;
    const int count = StringHelper::Explode(text, ",", pieces);
    if (count != 3 && count != 4)
    {
        LOG_ERROR("Incorrect number of components (%d) in string '%s', expect 3 or 4.", count, text.c_str());
        rgba = 0xFFFFFFFFu;
        return *this;
    }
    const unsigned char alpha = count == 4 ? NumberToByte(pieces[3]) : 255;
    *this = CRGBA(NumberToByte(pieces[0]), NumberToByte(pieces[1]), NumberToByte(pieces[2]), alpha);
    return *this;
}
