#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "Framework/NewFramework/Utilities/Crypt/Digest.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

std::string HashHelper::MD5String(const std::string& text, unsigned int size)
{
    const std::vector<unsigned char> digest = CDigest::Compute(CDigest::MD5, text.data(), text.size());
    std::vector<unsigned char> buffer(size, 0);
    std::copy_n(digest.begin(), std::min<size_t>(digest.size(), size), buffer.begin());
    return BufferToHexString(buffer.data(), size);
}

std::string HashHelper::BufferToHexString(const unsigned char* data, unsigned int length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    if (data == nullptr)
        return text;
    text.reserve(static_cast<size_t>(length) * 2);
    for (unsigned int i = 0; i < length; ++i)
    {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0F];
    }
    return text;
}

std::string HashHelper::ValueToHexString(uint32_t value)
{
    return StringHelper::Format("%08x", value);
}

std::string HashHelper::ValueToHexString(uint64_t value)
{
    return StringHelper::Format("%016llx", static_cast<unsigned long long>(value));
}

uint64_t HashHelper::HexStringToValue(const std::string& text)
{
    std::istringstream stream(text);
    uint64_t value = 0;
    stream >> std::hex >> value;
    if (stream.fail())
        return 0;
    return value;
}
