#include "Framework/NewFramework/Utilities/Guid.h"

#include <algorithm>
#include <set>

#include <openssl/rand.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"

Guid Guid::Generate()
{
    unsigned char bytes[16] = {};
    if (RAND_bytes(bytes, sizeof(bytes)) != 1)
    {
        // The system's random source failing is not something to paper over with a weak id.
        LOG_ERROR("Guid: the random source failed; the id is all zero");
        return Guid();
    }
    // RFC 4122 version 4: the version nibble is 4, the variant bits are 10.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    return Guid(bytes);
}

Guid::Guid()
{
    m_bytes.fill(0);
}

Guid::Guid(const unsigned char (&bytes)[16])
{
    std::copy(bytes, bytes + 16, m_bytes.begin());
}

bool Guid::equals(const Guid& other) const
{
    return m_bytes == other.m_bytes;
}

uint64_t Guid::lower() const
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | m_bytes[i];
    return value;
}

uint64_t Guid::upper() const
{
    uint64_t value = 0;
    for (int i = 8; i < 16; ++i)
        value = (value << 8) | m_bytes[i];
    return value;
}

std::string Guid::asString() const
{
    return HashHelper::BufferToHexString(m_bytes.data(), static_cast<unsigned int>(m_bytes.size()));
}

bool BrTests::RunGuidSampleTest()
{
    std::set<std::pair<uint64_t, uint64_t>> bytesSeen;
    std::set<std::string> textsSeen;
    for (int i = 0; i < 100; ++i)
    {
        const Guid id = Guid::Generate();
        if (!bytesSeen.insert({id.lower(), id.upper()}).second)
            return false;
        if (!textsSeen.insert(id.asString()).second)
            return false;
    }
    return true;
}
