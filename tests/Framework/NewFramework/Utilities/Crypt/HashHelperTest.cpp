#include <gtest/gtest.h>

#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"

TEST(HashHelper, MD5StringGivesTheDigestAsHex)
{
    EXPECT_EQ(HashHelper::MD5String("", 16), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(HashHelper::MD5String("abc", 16), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(HashHelper, MD5StringSizeCutsOrPadsTheDigest)
{
    EXPECT_EQ(HashHelper::MD5String("abc", 4), "90015098");
    EXPECT_EQ(HashHelper::MD5String("abc", 18), "900150983cd24fb0d6963f7d28e17f720000");
    EXPECT_EQ(HashHelper::MD5String("abc", 0), "");
}

TEST(HashHelper, HexConversions)
{
    const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(HashHelper::BufferToHexString(bytes, 4), "000fa0ff");
    EXPECT_EQ(HashHelper::BufferToHexString(nullptr, 4), "");

    EXPECT_EQ(HashHelper::HexStringToValue("ff"), 255u);
    EXPECT_EQ(HashHelper::HexStringToValue("  1A2b"), 0x1A2Bu);
    EXPECT_EQ(HashHelper::HexStringToValue("10zz"), 16u); // stops at the first non-digit
    EXPECT_EQ(HashHelper::HexStringToValue("zz"), 0u);
    EXPECT_EQ(HashHelper::HexStringToValue(""), 0u);
    EXPECT_EQ(HashHelper::HexStringToValue("ffffffffffffffff"), 0xFFFFFFFFFFFFFFFFull);
}

TEST(HashHelper, ValuesBecomeFixedWidthLowerCaseHexWithTheirLeadingZeros)
{
    EXPECT_EQ(HashHelper::ValueToHexString(uint32_t{0}), "00000000");
    EXPECT_EQ(HashHelper::ValueToHexString(uint32_t{0xABC}), "00000abc");
    EXPECT_EQ(HashHelper::ValueToHexString(uint32_t{0xFFFFFFFF}), "ffffffff");
    EXPECT_EQ(HashHelper::ValueToHexString(uint64_t{0x1F}), "000000000000001f");
    EXPECT_EQ(HashHelper::ValueToHexString(uint64_t{0xFEDCBA9876543210ull}), "fedcba9876543210");
    EXPECT_EQ(HashHelper::HexStringToValue(HashHelper::ValueToHexString(uint64_t{0x0123456789ABCDEFull})),
              0x0123456789ABCDEFull);
}
