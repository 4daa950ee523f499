#include "Game/Utilities/DefinitionNumbers.h"

#include <cmath>
#include <limits>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"

namespace DefinitionNumbers
{
uint32_t ClampToUnsigned(double value, const std::string& key)
{
    constexpr double kMax = static_cast<double>(std::numeric_limits<uint32_t>::max());
    if (std::isnan(value) || value < 0.0)
    {
        LOG_ERROR("Definition value of %s (%g) is below 0 or not a number; 0 is used", key.c_str(), value);
        return 0;
    }
    if (value > kMax)
    {
        LOG_ERROR("Definition value of %s (%g) is too large; %.0f is used", key.c_str(), value, kMax);
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(value);
}

void ReadUnsigned(JSON_PropertyReader& reader, uint32_t& out, const std::string& key)
{
    long long wide = out;
    reader.Read(wide, key);
    out = ClampToUnsigned(static_cast<double>(wide), key);
}

bool ReadUnsignedIfExists(JSON_PropertyReader& reader, uint32_t& out, const std::string& key)
{
    long long wide = out;
    if (!reader.ReadIfExists(wide, key))
        return false;
    out = ClampToUnsigned(static_cast<double>(wide), key);
    return true;
}

void ReadTruncatedUnsigned(JSON_PropertyReader& reader, uint32_t& out, const std::string& key)
{
    double wide = out;
    reader.Read(wide, key);
    out = ClampToUnsigned(std::trunc(wide), key);
}
} // namespace DefinitionNumbers
