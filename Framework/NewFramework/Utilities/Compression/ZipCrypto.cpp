#include "Framework/NewFramework/Utilities/Compression/ZipCrypto.h"

#include <array>

namespace
{
// The CRC-32 table (reflected polynomial 0xEDB88320) that the key schedule steps through.
constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t CrcStep(uint32_t crc, uint8_t byte)
{
    return kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
} // namespace

CZipCrypto::CZipCrypto(const char* password) : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    if (!password)
        return;
    for (const char* c = password; *c != '\0'; ++c)
        UpdateKeys(static_cast<uint8_t>(*c));
}

void CZipCrypto::UpdateKeys(uint8_t plain)
{
    m_keys[0] = CrcStep(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
    m_keys[2] = CrcStep(m_keys[2], static_cast<uint8_t>(m_keys[1] >> 24));
}

uint8_t CZipCrypto::KeyStreamByte() const
{
    uint32_t temp = (m_keys[2] & 0xFFFF) | 2;
    return static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
}

void CZipCrypto::Decrypt(uint8_t* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        data[i] ^= KeyStreamByte();
        UpdateKeys(data[i]);
    }
}

void CZipCrypto::Encrypt(uint8_t* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        uint8_t plain = data[i];
        data[i] ^= KeyStreamByte();
        UpdateKeys(plain);
    }
}
