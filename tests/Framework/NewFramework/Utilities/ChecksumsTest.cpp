#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Framework/NewFramework/Utilities/Checksums.h"

namespace
{
struct SChecksumCase
{
    const char* text;
    uint32_t data;   // GetCRCFromData
    uint32_t uint32; // GetCRCFromDataUint32
};

// Both differ from the standard CRC-32 (which gives 0x352441C2 and 0xCBF43926 here).
const SChecksumCase kCases[] = {
    {"", 0x00000000u, 0x00000000u},
    {"abc", 0x14ADA6D0u, 0x2631AEA1u},
    {"123456789", 0xEE37352Du, 0x76B835FFu},
};
} // namespace

TEST(Checksums, KnownTextsGiveTheirFixedChecksums)
{
    for (const SChecksumCase& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetCRCFromData(c.text, std::strlen(c.text)), c.data);
        EXPECT_EQ(GetCRCFromName(c.text), c.data);
        EXPECT_EQ(GetCRCFromDataUint32(c.text, std::strlen(c.text)), c.uint32);
    }
}

TEST(Checksums, NullInputGivesZero)
{
    EXPECT_EQ(GetCRCFromData(nullptr, 5), 0u);
    EXPECT_EQ(GetCRCFromName(nullptr), 0u);
    EXPECT_EQ(GetCRCFromDataUint32(nullptr, 5), 0u);
}

TEST(Checksums, ByteStepsKeepTheirOddShifts)
{
    // The arithmetic shift drags bit 31 along: the standard table has 0x77073096 for 1.
    EXPECT_EQ(CalcCRC(1), 0x09073096u);
    EXPECT_EQ(CalcCRC(0x80), 0xEDB88320u); // one shift after the polynomial: no difference
    // Bit 1 decides, not bit 0: 0x01 never brings in the polynomial.
    EXPECT_EQ(CalcCRCUint32(1), 0u);
    EXPECT_EQ(CalcCRCUint32(2), 0x3AB551CEu);
    EXPECT_EQ(CalcCRC(0), 0u);
    EXPECT_EQ(CalcCRCUint32(0), 0u);
}

TEST(Checksums, Djb2TakesCharactersAsSignedBytes)
{
    EXPECT_EQ(djb2_Hash(""), 5381u);
    EXPECT_EQ(djb2_Hash("a"), 177670u);
    // 0xFF counts as -1.
    EXPECT_EQ(djb2_Hash(std::string(1, '\xFF')), 5381u * 33u - 1u);
}
