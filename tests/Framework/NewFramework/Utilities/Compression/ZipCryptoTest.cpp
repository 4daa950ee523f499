#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/Compression/ZipCrypto.h"

namespace
{
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Cipher and plain text pairs worked out with another implementation of the traditional zip cipher.
struct SVector
{
    const char* password;
    const char* cipher;
    const char* plain;
};
const SVector kVectors[] = {
    {"kesh5-data", "101112131415161718191a1b1c1d1e1f", "f20c9b971c119779a4654a6c9b4b2dfb"},
    {"", "101112131415161718191a1b1c1d1e1f", "bb91741202ccb68988bebb36737f5a23"},
};
} // namespace

TEST(ZipCryptoTest, DecryptsKnownVectors)
{
    for (const SVector& vector : kVectors)
    {
        std::vector<uint8_t> data = FromHex(vector.cipher);
        CZipCrypto(vector.password).Decrypt(data.data(), data.size());
        EXPECT_EQ(data, FromHex(vector.plain)) << vector.password;
    }
}

TEST(ZipCryptoTest, EncryptsKnownVectors)
{
    for (const SVector& vector : kVectors)
    {
        std::vector<uint8_t> data = FromHex(vector.plain);
        CZipCrypto(vector.password).Encrypt(data.data(), data.size());
        EXPECT_EQ(data, FromHex(vector.cipher)) << vector.password;
    }
}

TEST(ZipCryptoTest, KeysCarryOverBetweenCalls)
{
    std::vector<uint8_t> whole = FromHex(kVectors[0].cipher);
    std::vector<uint8_t> chunked = whole;
    CZipCrypto(kVectors[0].password).Decrypt(whole.data(), whole.size());
    CZipCrypto cipher(kVectors[0].password);
    cipher.Decrypt(chunked.data(), 5);
    cipher.Decrypt(chunked.data() + 5, chunked.size() - 5);
    EXPECT_EQ(chunked, whole);
}
