// Compressed texts: the stored format, pinned by golden strings, and refusal of malformed input.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Support/CaptureLog.h"

using StringHelper::CompressString;
using StringHelper::DecompressString;

namespace
{
class StringCompressionTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(StringCompressionTest, GoldenTextsOfTheStoredFormat)
{
    // "a": 9 bytes, 72 bits, exactly twelve full characters.
    EXPECT_EQ(CompressString("a"), "72xahaiB4000R1PH");
    // The empty text: 64 bits, and the raw last character of value 0 is left out.
    EXPECT_EQ(CompressString(""), "64xahai0000004");

    // "abc": 11 bytes, 88 bits, fourteen full characters and a raw one of 4 bits (value 2).
    const std::string abc = CompressString("abc");
    EXPECT_EQ(abc.rfind("88xahaiB", 0), 0u) << abc;
    ASSERT_EQ(abc.size(), 2u + 2u + 14u + 1u);
    EXPECT_EQ(abc.back(), '\x02');
    EXPECT_EQ(DecompressString(abc), "abc");
}

TEST_F(StringCompressionTest, LastCharacterHoldsTwoOrFourRawBitsByStreamLength)
{
    // Stream lengths of 3k, 3k + 1 and 3k + 2 bytes give no, a 2-bit and a 4-bit last character.
    for (const std::string& text : {std::string("a"), std::string("ab"), std::string("abc"), std::string("abcd"),
                                    std::string("hello world"), std::string(300, 'q')})
    {
        const std::string packed = CompressString(text);
        const size_t x = packed.find('x');
        const size_t bits = std::stoul(packed.substr(0, x));
        ASSERT_EQ(bits % 8, 0u) << text;
        const size_t payload = packed.size() - x - 2;
        const size_t full = bits / 6;
        if (bits % 6 == 0)
        {
            EXPECT_EQ(payload, full) << text;
        }
        else
        {
            ASSERT_GE(payload, full) << text;
            for (size_t k = x + 2; k < x + 2 + full; ++k)
                EXPECT_GE(static_cast<unsigned char>(packed[k]), 48u) << text;
            if (payload == full + 1)
            {
                EXPECT_LT(static_cast<unsigned char>(packed.back()), bits % 6 == 2 ? 4u : 16u) << text;
            }
        }
        EXPECT_EQ(DecompressString(packed), text);
    }
}

TEST_F(StringCompressionTest, AnyBytesSurviveTheRoundTrip)
{
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    const std::string cases[] = {"",    "a",           std::string("\0\0\0", 3), "h\xC3\xA9llo \xE2\x82\xAC",
                                 every, every + every, std::string(100000, 'z')};
    for (const std::string& text : cases)
        EXPECT_EQ(DecompressString(CompressString(text)), text) << text.size();
    EXPECT_EQ(DecompressString("64xahai0000004"), "");
}

TEST_F(StringCompressionTest, MalformedTextsAnswerEmptyAndLog)
{
    struct SCase
    {
        const char* why;
        std::string text;
        bool logged;
    };
    const std::string a = CompressString("a");
    const SCase cases[] = {
        {"failed compression's text", "0xa", false},
        {"second payload character not a", "72xahbiB4000R1PH", false},
        {"no x at all", "72ahaiB4000R1PH", true},
        {"no bit count", "xahaiB4000R1PH", true},
        {"bit count not a number", "7zxahaiB4000R1PH", true},
        {"count beyond the payload", "720xahaiB4000R1PH", true},
        {"huge count", "999999999999xahaiB4000R1PH", true},
        {"too many digits", "99999999999999999999999xahai", true},
        {"a full last character missing", a.substr(0, a.size() - 1), true},
        {"payload not a zlib stream", "72xahaiB4000R1PI", true},
        {"stream cut short", "48xahaiB4000", true},
    };
    for (const SCase& c : cases)
    {
        CCaptureLog log;
        EXPECT_EQ(DecompressString(c.text), "") << c.why;
        EXPECT_EQ(!log.lines.empty(), c.logged) << c.why;
    }
}

TEST_F(StringCompressionTest, OutputIsCapped)
{
    // A small stream that inflates beyond the cap is refused rather than filling memory.
    const std::string packed = CompressString(std::string(StringHelper::kMaxDecompressedStringBytes + 1, 'a'));
    EXPECT_LT(packed.size(), 100000u);
    CCaptureLog log;
    EXPECT_EQ(DecompressString(packed), "");
    EXPECT_FALSE(log.lines.empty());
}
