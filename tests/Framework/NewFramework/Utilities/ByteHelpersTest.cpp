#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/ByteHelpers.h"

TEST(ByteHelpers, FlagIndicesCountFromOneOrFromZero)
{
    EXPECT_EQ(FlagToIndex(0), 0u);
    EXPECT_EQ(FlagToIndex(1), 1u);
    EXPECT_EQ(FlagToIndex(8), 4u);
    EXPECT_EQ(FlagToIndex(0x80000000u), 32u);
    EXPECT_EQ(FlagToIndex(12), 3u); // lowest bit wins

    EXPECT_EQ(flag_to_index(0), 0xFFFFFFFFu);
    EXPECT_EQ(flag_to_index(1), 0u);
    EXPECT_EQ(flag_to_index(8), 3u);
}

TEST(ByteHelpers, EndianSwapOnlyTouchesSizesWithZeroLowByte)
{
    std::vector<unsigned char> data(512);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i);
    const std::vector<unsigned char> original = data;

    // The texture reader passes 32 and relies on this leaving its header alone.
    for (unsigned int size : {2u, 4u, 32u})
    {
        EndianSwap(data.data(), size, 4);
        EXPECT_EQ(data, original) << size;
    }

    EndianSwap(data.data(), 256, 2);
    EXPECT_EQ(data[0], 255);
    EXPECT_EQ(data[255], 0);
    EXPECT_EQ(data[256], 255); // second element: 256..511 reversed, low bytes 0..255
    EXPECT_EQ(data[511], 0);
}

TEST(ByteHelpers, MemoryDumpPrintsRowsOfHexAndCharacters)
{
    char data[18];
    std::memcpy(data, "ABCDEFGHIJKLMNOP\nZ", 18);
    testing::internal::CaptureStdout();
    br_memory_dump(data, sizeof(data), "sample");
    const std::string out = testing::internal::GetCapturedStdout();

    const std::string rule(66, '=');
    EXPECT_EQ(out.rfind(rule + "\n'sample' from 0x", 0), 0u);
    EXPECT_NE(out.find(" (18 bytes)\n"), std::string::npos);
    EXPECT_NE(out.find("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP \n"), std::string::npos);
    // The short last row is padded with three blanks per missing byte.
    EXPECT_NE(out.find("0A 5A " + std::string(14 * 3, ' ') + "  .Z \n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 68), rule + "\n\n");
}
