#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"

namespace
{
std::string Repeat(char c, size_t count)
{
    return std::string(count, c);
}

std::string OpenSslHmacSha1(const std::string& key, const std::string& message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
    {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}
} // namespace

TEST(BRUtilities, Md5MatchesTheRfc1321Vectors)
{
    struct SCase
    {
        std::string text;
        std::string digest;
    };
    const SCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(string_to_md5(row.text), row.digest) << row.text;
}

TEST(BRUtilities, HmacSha1MatchesTheRfc2202Vectors)
{
    std::string key4;
    for (char c = 1; c <= 25; ++c)
        key4 += c;
    struct SCase
    {
        std::string key;
        std::string message;
        std::string digest;
    };
    const SCase cases[] = {
        {Repeat('\x0b', 20), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {Repeat('\xaa', 20), Repeat('\xdd', 50), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {key4, Repeat('\xcd', 50), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {Repeat('\x0c', 20), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {Repeat('\xaa', 80), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {Repeat('\xaa', 80), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(hmac_sha1(cases[i].key, cases[i].message, 64), cases[i].digest) << "test case " << i + 1;
}

TEST(BRUtilities, HmacSha1KeepsABlockSizedKeyAndHashesALongerOne)
{
    for (size_t length : {63u, 64u, 65u})
    {
        const std::string key = Repeat('k', length);
        EXPECT_EQ(hmac_sha1(key, "data", 64), OpenSslHmacSha1(key, "data")) << length;
    }
    // A 65-byte key differs from its first 64 bytes: it was replaced by its digest.
    EXPECT_NE(hmac_sha1(Repeat('k', 65), "data", 64), hmac_sha1(Repeat('k', 64), "data", 64));
}

TEST(BRUtilities, Base64EncodesWithPaddingAndDecodesPastBlanks)
{
    struct SCase
    {
        std::string text;
        std::string encoded;
    };
    const SCase cases[] = {{"", ""},
                           {"f", "Zg=="},
                           {"fo", "Zm8="},
                           {"foo", "Zm9v"},
                           {"foob", "Zm9vYg=="},
                           {"fooba", "Zm9vYmE="},
                           {"foobar", "Zm9vYmFy"},
                           {"\xff\xfe", "//4="}};
    for (const SCase& row : cases)
    {
        EXPECT_EQ(base64_encode(row.text), row.encoded);
        EXPECT_EQ(base64_decode(row.encoded), row.text);
    }
    EXPECT_EQ(base64_decode(" Zm9v\r\nYm\tFy "), "foobar");
    EXPECT_EQ(base64_decode("Zm=9vYg"), "foob"); // "=" is skipped wherever it stands
}

TEST(BRUtilities, IllegalBase64CharacterFailsAndLeavesTheResult)
{
    std::string out = "kept";
    EXPECT_FALSE(base64_to_string("Zm9v*Ym", out));
    EXPECT_EQ(out, "kept");
    EXPECT_THROW(base64_decode("Zm9v-"), std::invalid_argument);
    EXPECT_TRUE(base64_to_string("Zm9v", out));
    EXPECT_EQ(out, "foo");
}

TEST(BRUtilities, CompressedPayloadsInflateBackWhateverTheirSize)
{
    std::mt19937 random(7);
    for (size_t size : {0u, 10u, 8192u, 40000u})
    {
        std::vector<char> bytes(size);
        for (char& b : bytes)
            b = static_cast<char>(random() & 0xff); // incompressible: the stream outgrows 8192 bytes
        std::string compressed;
        ASSERT_TRUE(compress(bytes, compressed));
        EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x78); // the zlib header
        std::string inflated;
        ASSERT_TRUE(decompress(compressed.data(), compressed.size(), inflated));
        EXPECT_EQ(inflated, std::string(bytes.begin(), bytes.end()));
    }
}

TEST(BRUtilities, DecompressRefusesWhatIsNoStreamIsCutOrInflatesTooFar)
{
    std::string out = "kept";
    EXPECT_TRUE(decompress("", 0, out));
    EXPECT_EQ(out, "");

    out = "kept";
    EXPECT_FALSE(decompress("not zlib", 8, out));
    EXPECT_EQ(out, "kept");

    std::string compressed;
    ASSERT_TRUE(compress(std::vector<char>(100000, 'z'), compressed));
    EXPECT_FALSE(decompress(compressed.data(), compressed.size() / 2, out));
    EXPECT_FALSE(decompress(compressed.data(), compressed.size(), out, 99999));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(decompress(compressed.data(), compressed.size(), out, 100000));
    EXPECT_EQ(out.size(), 100000u);
}

TEST(BRUtilities, WeakEntityTagMarkerIsStrippedOnlyAtTheStart)
{
    EXPECT_EQ(strip_weak_etag_marker("W/\"abc\""), "\"abc\"");
    EXPECT_EQ(strip_weak_etag_marker("W/abc"), "abc");
    EXPECT_EQ(strip_weak_etag_marker("abc"), "abc");
    EXPECT_EQ(strip_weak_etag_marker("W"), "W");
    EXPECT_EQ(strip_weak_etag_marker("xW/abc"), "xW/abc");
}

TEST(BRUtilities, UrlParserKeepsNamedPairsAndTheLastOfARepeatedName)
{
    URLParser parser("https://host/path?x=1&y&=3&x=2");
    std::string value = "untouched";
    EXPECT_TRUE(parser.GetValue("x", value));
    EXPECT_EQ(value, "2");
    value = "untouched";
    EXPECT_FALSE(parser.GetValue("y", value));
    EXPECT_FALSE(parser.GetValue("", value));
    EXPECT_EQ(value, "untouched");

    URLParser fragment("a?k=v+w%20#frag");
    EXPECT_TRUE(fragment.GetValue("k", value));
    EXPECT_EQ(value, "v+w%20#frag");
    EXPECT_FALSE(URLParser("no-query").GetValue("k", value));
}

TEST(BRUtilities, HexTextBecomesBytesTwoDigitsAtATime)
{
    EXPECT_EQ(hex_string_to_string("41426a"), "ABj");
    EXPECT_EQ(hex_string_to_string("414"), std::string("A\x04", 2));
    EXPECT_EQ(hex_string_to_string(""), "");
}

TEST(BRUtilities, DataHashJoinsTheSaltsAroundTheDigest)
{
    const std::string hash = calc_brdatahash_v1("payload");
    EXPECT_EQ(hash.size(), 32u + 32u + 14u);
    EXPECT_EQ(hash.substr(32, 32), string_to_md5("payload"));
    EXPECT_NE(calc_brdatahash_v1("payload!"), hash);
}

TEST(BRUtilities, EzbufferGrowsOnlyWhenAskedForMore)
{
    ezbuffer buffer;
    buffer.Alloc(100);
    EXPECT_EQ(buffer.Length(), 100);
    EXPECT_EQ(buffer.Capacity(), 100);
    buffer.Alloc(10);
    EXPECT_EQ(buffer.Length(), 10);
    EXPECT_EQ(buffer.Capacity(), 100);
}
