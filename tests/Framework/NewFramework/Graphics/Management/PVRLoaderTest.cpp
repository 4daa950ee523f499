// PVR decoding: the largest PVRTC level of a version 2 file, opened by its path.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Management/PVRLoader.h"
#include "tests/Framework/NewFramework/Graphics/Management/ImageTestSupport.h"
#include "tests/Support/ImageFiles.h"

namespace
{
// Data bytes 0, 1, 2, … so the returned level can be told from the next.
std::string CountingData(size_t length)
{
    std::string data;
    for (size_t i = 0; i < length; ++i)
        data.push_back(static_cast<char>(i & 0xFF));
    return data;
}

class PVRLoaderTest : public CImageFileTest
{
protected:
    std::string WritePvr(const std::string& name, const std::string& bytes) const
    {
        folder.WriteFile(name, bytes);
        return folder / name;
    }
};
} // namespace

TEST_F(PVRLoaderTest, GivesTheLargestLevelOfPvrtcData)
{
    struct SCase
    {
        uint32_t flags;
        uint32_t width;
        uint32_t height;
        uint32_t levelBytes;
    };
    const SCase cases[] = {
        {25, 8, 8, 32},         // 4 bits: 2 × 2 blocks of 8 bytes
        {24, 8, 8, 32},         // 2 bits: 1 block across clamps to 2
        {25, 16, 16, 128},      // 4 × 4 blocks
        {24, 32, 8, 64},        // 4 × 2 blocks
        {0x8019, 64, 32, 1024}, // flag bits above the pixel type are ignored: 16 × 8 blocks
        {25, 1, 1, 32},         // the smallest level is still 2 × 2 blocks
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.width);
        // The smaller levels follow; the decoder must stop at the first.
        const uint32_t dataLength = c.levelBytes + 32 * 4;
        const std::string path = WritePvr("pvr" + std::to_string(c.flags) + "_" + std::to_string(c.width) + ".pvr",
                                          MakePvr(c.width, c.height, c.flags, dataLength, CountingData(dataLength)));
        int width = 0;
        int height = 0;
        unsigned int formatCode = 0;
        unsigned int size = 0;
        CCaptureLog log;
        DecodedBlock block(LoadPVRTexture(path.c_str(), &width, &height, &formatCode, &size));
        ASSERT_TRUE(block);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(width, static_cast<int>(c.width));
        EXPECT_EQ(height, static_cast<int>(c.height));
        EXPECT_EQ(formatCode, c.flags & 0xFFu);
        EXPECT_EQ(size, c.levelBytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.get()), size), CountingData(c.levelBytes));
    }
}

TEST_F(PVRLoaderTest, OtherPixelTypesAndEmptyFilesGiveNullWithoutAMessage)
{
    struct SCase
    {
        const char* name;
        std::string bytes;
    };
    const SCase cases[] = {
        {"type26.pvr", MakePvr(8, 8, 26, 32, CountingData(32))},
        {"type0.pvr", MakePvr(8, 8, 0, 32, CountingData(32))},
        {"nodata.pvr", MakePvr(8, 8, 25, 0, "")},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WritePvr(c.name, c.bytes);
        CCaptureLog log;
        EXPECT_EQ(LoadPVRTexture(path.c_str(), nullptr, nullptr, nullptr, nullptr), nullptr);
        EXPECT_TRUE(log.lines.empty());
    }
    EXPECT_EQ(LoadPVRTexture((folder / "missing.pvr").c_str(), nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(PVRLoaderTest, CutShortOrAbsurdFilesGiveNullWithALoggedError)
{
    const std::string whole = MakePvr(16, 16, 25, 160, CountingData(160));
    struct SCase
    {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    const SCase cases[] = {
        {"header.pvr", whole.substr(0, 40), "shorter than its header"},
        {"data.pvr", whole.substr(0, 52 + 100), "holds 100 data bytes where its header says 160"},
        {"hugeLength.pvr", MakePvr(16, 16, 25, 0xFFFFFFF0u, CountingData(160)), "where its header says"},
        {"level.pvr", MakePvr(16, 16, 25, 64, CountingData(64)), "fewer than the 128 of its first level"},
        {"wide.pvr", MakePvr(100000, 16, 25, 160, CountingData(160)), "has an image of 100000 x 16 pixels"},
        {"zero.pvr", MakePvr(0, 16, 25, 160, CountingData(160)), "has an image of 0 x 16 pixels"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WritePvr(c.name, c.bytes);
        CCaptureLog log;
        EXPECT_EQ(LoadPVRTexture(path.c_str(), nullptr, nullptr, nullptr, nullptr), nullptr);
        EXPECT_TRUE(Logged(log, c.logged)) << ::testing::PrintToString(log.lines);
    }
}
