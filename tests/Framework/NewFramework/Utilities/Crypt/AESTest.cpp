#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/Crypt/AES.h"

namespace
{
std::vector<uint8_t> BytesFromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// SP 800-38A's key and two plaintext blocks.
const std::vector<uint8_t> kKey = BytesFromHex("2b7e151628aed2a6abf7158809cf4f3c");
const std::vector<uint8_t> kPlain = BytesFromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");

// The same operation through OpenSSL, for data of any shape.
std::vector<uint8_t> OpenSSLEncrypt(const EVP_CIPHER* cipher, const std::vector<uint8_t>& key,
                                    const std::vector<uint8_t>& iv, const std::vector<uint8_t>& data)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data());
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::vector<uint8_t> out(data.size() + 16);
    int length = 0, tail = 0;
    EVP_EncryptUpdate(ctx, out.data(), &length, data.data(), static_cast<int>(data.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + length, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(length + tail));
    return out;
}

std::vector<uint8_t> Pattern(size_t length)
{
    std::vector<uint8_t> data(length);
    for (size_t i = 0; i < length; ++i)
        data[i] = static_cast<uint8_t>(i * 37 + 11);
    return data;
}
} // namespace

TEST(AES, Fips197ExampleEncryptsAndDecrypts)
{
    const std::vector<uint8_t> key = BytesFromHex("000102030405060708090a0b0c0d0e0f");
    std::vector<uint8_t> block = BytesFromHex("00112233445566778899aabbccddeeff");
    AES_ctx ctx;
    AES_init_ctx(&ctx, key.data());
    AES_ECB_encrypt(&ctx, block.data());
    EXPECT_EQ(block, BytesFromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    AES_ECB_decrypt(&ctx, block.data());
    EXPECT_EQ(block, BytesFromHex("00112233445566778899aabbccddeeff"));
}

TEST(AES, CbcMatchesTheStandardVectorAndChainsAcrossCalls)
{
    const std::vector<uint8_t> iv = BytesFromHex("000102030405060708090a0b0c0d0e0f");
    const std::vector<uint8_t> expected =
        BytesFromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");

    std::vector<uint8_t> data = kPlain;
    AES_ctx ctx;
    AES_init_ctx_iv(&ctx, kKey.data(), iv.data());
    ASSERT_TRUE(AES_CBC_encrypt_buffer(&ctx, data.data(), 16));
    ASSERT_TRUE(AES_CBC_encrypt_buffer(&ctx, data.data() + 16, 16)); // the iv carries the chain
    EXPECT_EQ(data, expected);

    AES_ctx_set_iv(&ctx, iv.data());
    ASSERT_TRUE(AES_CBC_decrypt_buffer(&ctx, data.data(), 32));
    EXPECT_EQ(data, kPlain);
}

TEST(AES, CbcRefusesPartialBlocks)
{
    CLogging::DestroySingleton();
    REZodedudad::DestroyInstance();
    std::vector<uint8_t> data = Pattern(20);
    const std::vector<uint8_t> original = data;
    AES_ctx ctx;
    AES_init_ctx_iv(&ctx, kKey.data(), kKey.data());
    EXPECT_FALSE(AES_CBC_encrypt_buffer(&ctx, data.data(), 20));
    EXPECT_FALSE(AES_CBC_decrypt_buffer(&ctx, data.data(), 20));
    EXPECT_EQ(data, original); // nothing is left half-encrypted
    EXPECT_TRUE(AES_CBC_encrypt_buffer(&ctx, data.data(), 0));
    CLogging::DestroySingleton();
    REZodedudad::DestroyInstance();
}

TEST(AES, CtrMatchesTheStandardVectorWhoseCounterCarries)
{
    // The counter ends in 0xFF, so the second block's counter is ...fdff00.
    std::vector<uint8_t> counter = BytesFromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    std::vector<uint8_t> data = kPlain;
    AES_ctx ctx;
    AES_init_ctx_iv(&ctx, kKey.data(), counter.data());
    AES_CTR_xcrypt_buffer(&ctx, data.data(), 32);
    EXPECT_EQ(data, BytesFromHex("874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff"));
    EXPECT_EQ(std::vector<uint8_t>(ctx.Iv, ctx.Iv + 16), BytesFromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdff01"));
}

TEST(AES, CtrCounterCarriesAndWraps)
{
    struct SCase
    {
        const char* before;
        const char* after;
    };
    const SCase cases[] = {
        {"000000000000000000000000000000ff", "00000000000000000000000000000100"},
        {"0000000000000000000000000000ffff", "00000000000000000000000000010000"},
        {"ffffffffffffffffffffffffffffffff", "00000000000000000000000000000000"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.before);
        const std::vector<uint8_t> iv = BytesFromHex(c.before);
        AES_ctx ctx;
        AES_init_ctx_iv(&ctx, kKey.data(), iv.data());
        uint8_t byte = 0;
        AES_CTR_xcrypt_buffer(&ctx, &byte, 1);
        EXPECT_EQ(std::vector<uint8_t>(ctx.Iv, ctx.Iv + 16), BytesFromHex(c.after));
    }
}

TEST(AES, CtrCallsNeverContinueAPartlyUsedBlock)
{
    const std::vector<uint8_t> iv(16, 0);
    AES_ctx ctx;
    AES_init_ctx_iv(&ctx, kKey.data(), iv.data());
    std::vector<uint8_t> first(20, 0);
    AES_CTR_xcrypt_buffer(&ctx, first.data(), 20); // counters 0 and 1
    EXPECT_EQ(ctx.Iv[15], 2);

    std::vector<uint8_t> second(4, 0);
    AES_CTR_xcrypt_buffer(&ctx, second.data(), 4); // a fresh block from counter 2

    std::vector<uint8_t> keyStream(16, 0);
    keyStream[15] = 2;
    AES_ECB_encrypt(&ctx, keyStream.data());
    EXPECT_EQ(second, std::vector<uint8_t>(keyStream.begin(), keyStream.begin() + 4));
    EXPECT_EQ(ctx.Iv[15], 3);
}

TEST(AES, CtrTwiceRestoresTheData)
{
    const std::vector<uint8_t> iv = BytesFromHex("0102030405060708090a0b0c0d0e0fff");
    const std::vector<uint8_t> original = Pattern(45);
    std::vector<uint8_t> data = original;
    AES_ctx ctx;
    AES_init_ctx_iv(&ctx, kKey.data(), iv.data());
    AES_CTR_xcrypt_buffer(&ctx, data.data(), 45);
    EXPECT_NE(data, original);
    AES_ctx_set_iv(&ctx, iv.data());
    AES_CTR_xcrypt_buffer(&ctx, data.data(), 45);
    EXPECT_EQ(data, original);
}

TEST(AES, AgreesWithOpenSSLOnLongerBuffers)
{
    const std::vector<uint8_t> iv = BytesFromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
    for (size_t length : {16u, 64u, 160u})
    {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> plain = Pattern(length);
        AES_ctx ctx;

        std::vector<uint8_t> ecb = plain;
        AES_init_ctx(&ctx, kKey.data());
        for (size_t offset = 0; offset < length; offset += 16)
            AES_ECB_encrypt(&ctx, ecb.data() + offset);
        EXPECT_EQ(ecb, OpenSSLEncrypt(EVP_aes_128_ecb(), kKey, {}, plain));

        std::vector<uint8_t> cbc = plain;
        AES_init_ctx_iv(&ctx, kKey.data(), iv.data());
        AES_CBC_encrypt_buffer(&ctx, cbc.data(), static_cast<uint32_t>(length));
        EXPECT_EQ(cbc, OpenSSLEncrypt(EVP_aes_128_cbc(), kKey, iv, plain));

        std::vector<uint8_t> ctr = plain;
        ctr.push_back(0x5a); // CTR takes any length
        AES_init_ctx_iv(&ctx, kKey.data(), iv.data());
        AES_CTR_xcrypt_buffer(&ctx, ctr.data(), static_cast<uint32_t>(ctr.size()));
        std::vector<uint8_t> ctrPlain = plain;
        ctrPlain.push_back(0x5a);
        EXPECT_EQ(ctr, OpenSSLEncrypt(EVP_aes_128_ctr(), kKey, iv, ctrPlain));
    }
}
