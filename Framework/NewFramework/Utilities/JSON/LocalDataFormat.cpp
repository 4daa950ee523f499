#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"

#include <cstring>

#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/Crypt/CorvelEncryption.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace LocalDataFormat
{
namespace
{
// The eight hex digits after the tag; false when any of them is not one, so a damaged header
// never matches by chance (an empty body's checksum is 0, as a header of no digits would read).
bool ReadHexChecksum(const unsigned char* digits, uint32_t& value)
{
    value = 0;
    for (size_t i = 0; i < kHeaderLength - kTagLength; ++i)
    {
        const unsigned char c = digits[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * 16 + digit;
    }
    return true;
}
} // namespace

std::string Wrap(const std::string& plain)
{
    const uint32_t checksum = GetCRCFromData(plain.data(), plain.size());
    std::string data = kTag + StringHelper::Format("%08x", checksum);
    data += plain;
    CCorvelEncryption scramble;
    scramble.EncryptStream(reinterpret_cast<uint8_t*>(data.data() + kHeaderLength), plain.size());
    return data;
}

bool HasHeader(const unsigned char* data, size_t length)
{
    return data && length >= kHeaderLength && std::memcmp(data, kTag, kTagLength) == 0;
}

eUnwrapResult Unwrap(unsigned char* data, size_t length, std::string& plain)
{
    if (!HasHeader(data, length))
        return Unwrap_Plain;
    uint32_t expected = 0;
    if (!ReadHexChecksum(data + kTagLength, expected))
        return Unwrap_BadChecksum;
    unsigned char* body = data + kHeaderLength;
    const size_t bodyLength = length - kHeaderLength;
    CCorvelEncryption scramble;
    scramble.DecryptStream(body, bodyLength);
    if (GetCRCFromData(reinterpret_cast<const char*>(body), bodyLength) != expected)
        return Unwrap_BadChecksum;
    plain.assign(reinterpret_cast<const char*>(body), bodyLength);
    return Unwrap_Valid;
}
} // namespace LocalDataFormat
