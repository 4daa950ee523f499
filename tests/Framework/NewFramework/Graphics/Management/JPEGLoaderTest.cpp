// test-labels: threads
// JPEG decoding: padded sizes, row layout, and cut or broken streams giving null.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/JPEGLoader.h"
#include "tests/Framework/NewFramework/Graphics/Management/ImageTestSupport.h"
#include "tests/Support/ImageFiles.h"

namespace
{
using Bytes = std::vector<unsigned char>;

// Left half red, right half blue, so a column mix-up shows; flat areas survive compression.
Bytes TwoColourImage(int width, int height)
{
    Bytes rgb;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const bool left = x < width / 2;
            rgb.push_back(left ? 220 : 20);
            rgb.push_back(40);
            rgb.push_back(left ? 30 : 200);
        }
    }
    return rgb;
}

// Whether a decoded pixel is close to the colour (JPEG is lossy).
::testing::AssertionResult Near(const unsigned char* pixel, int r, int g, int b)
{
    const int tolerance = 12;
    if (std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
        std::abs(pixel[2] - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel is (" << int(pixel[0]) << ", " << int(pixel[1]) << ", "
                                         << int(pixel[2]) << "), expected about (" << r << ", " << g << ", " << b
                                         << ")";
}

bool AllZero(const unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

class JPEGLoaderTest : public CImageFileTest
{
};
} // namespace

TEST_F(JPEGLoaderTest, FilePadsEachSideUpToAMultipleOfFourWithZeroedPadding)
{
    const std::string name = WriteAsset("Assets/Textures/photo.jpg", EncodeJpeg(TwoColourImage(101, 50), 101, 50));
    int width = 0;
    int height = 0;
    unsigned int size = 0;
    CCaptureLog log;
    DecodedBlock block(LoadJPEGTexture(fileIO.get(), name, fileIO->m_assetPolicy, &width, &height, &size));
    ASSERT_TRUE(block);
    EXPECT_EQ(width, 104);
    EXPECT_EQ(height, 52);
    EXPECT_EQ(size, 16224u);
    EXPECT_TRUE(log.lines.empty());

    const size_t stride = 312;
    const unsigned char* pixels = block.get();
    EXPECT_TRUE(Near(pixels, 220, 40, 30));
    EXPECT_TRUE(Near(pixels + 49 * stride + 10 * 3, 220, 40, 30));
    EXPECT_TRUE(Near(pixels + 49 * stride + 100 * 3, 20, 40, 200));
    EXPECT_TRUE(Near(pixels + 1 * stride + 100 * 3, 20, 40, 200));
    for (size_t row = 0; row < 50; ++row)
        EXPECT_TRUE(AllZero(pixels + row * stride + 101 * 3, 3 * 3)) << "row " << row;
    EXPECT_TRUE(AllZero(pixels + 50 * stride, 2 * stride));
}

TEST_F(JPEGLoaderTest, GreyJpegComesOutAsRgbLikeEveryOther)
{
    const std::string name = WriteAsset("Assets/grey.jpg", EncodeJpeg(Bytes(8 * 4, 150), 8, 4, 1));
    int width = 0;
    int height = 0;
    unsigned int size = 0;
    DecodedBlock block(LoadJPEGTexture(fileIO.get(), name, fileIO->m_assetPolicy, &width, &height, &size));
    ASSERT_TRUE(block);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(size, 8u * 4u * 3u);
    EXPECT_TRUE(Near(block.get() + (3 * 8 + 7) * 3, 150, 150, 150));
}

TEST_F(JPEGLoaderTest, MemoryFormAddsEachSidesRemainderByFour)
{
    struct SCase
    {
        int side;
        int padded;
    };
    for (const SCase& c : {SCase{5, 6}, SCase{6, 8}, SCase{7, 10}, SCase{8, 8}, SCase{101, 102}})
    {
        SCOPED_TRACE(c.side);
        std::string jpeg = EncodeJpeg(TwoColourImage(c.side, c.side), c.side, c.side);
        int width = 0;
        int height = 0;
        unsigned int size = 0;
        DecodedBlock block(LoadJPEGTexture(reinterpret_cast<unsigned char*>(jpeg.data()),
                                           static_cast<unsigned int>(jpeg.size()), &width, &height, &size, nullptr, 0));
        ASSERT_TRUE(block);
        EXPECT_EQ(width, c.padded);
        EXPECT_EQ(height, c.padded);
        EXPECT_EQ(size, static_cast<unsigned int>(c.padded * c.padded * 3));
        const size_t stride = static_cast<size_t>(c.padded) * 3;
        EXPECT_TRUE(Near(block.get() + (c.side - 1) * stride + (c.side - 1) * 3, 20, 40, 200));
        EXPECT_TRUE(AllZero(block.get() + c.side * stride, (c.padded - c.side) * stride));
    }
}

TEST_F(JPEGLoaderTest, MemoryFormDecodesIntoTheCallersBlockOnlyWhenItFits)
{
    std::string jpeg = EncodeJpeg(TwoColourImage(8, 4), 8, 4);
    auto* data = reinterpret_cast<unsigned char*>(jpeg.data());
    const unsigned int length = static_cast<unsigned int>(jpeg.size());

    Bytes exact(8 * 4 * 3, 0);
    unsigned int size = 0;
    EXPECT_EQ(
        LoadJPEGTexture(data, length, nullptr, nullptr, &size, exact.data(), static_cast<unsigned int>(exact.size())),
        exact.data());
    EXPECT_EQ(size, 96u);
    EXPECT_TRUE(Near(exact.data(), 220, 40, 30));

    Bytes small(95, 0xEE);
    CCaptureLog log;
    EXPECT_EQ(
        LoadJPEGTexture(data, length, nullptr, nullptr, nullptr, small.data(), static_cast<unsigned int>(small.size())),
        nullptr);
    EXPECT_TRUE(Logged(log, "does not fit its block of 95 bytes"));
    EXPECT_EQ(small, Bytes(95, 0xEE));
}

TEST_F(JPEGLoaderTest, CutShortStreamGivesNullWithLibjpegsMessage)
{
    const std::string whole = EncodeJpeg(TwoColourImage(64, 64), 64, 64);
    ASSERT_GT(whole.size(), 400u);
    // Empty, inside the headers, halfway through the scans, and without the end marker.
    for (size_t length : {size_t{0}, size_t{10}, size_t{200}, whole.size() / 2, whole.size() - 2})
    {
        SCOPED_TRACE(length);
        const std::string name = WriteAsset("Assets/cut" + std::to_string(length) + ".jpg", whole.substr(0, length));
        CCaptureLog log;
        EXPECT_EQ(LoadJPEGTexture(fileIO.get(), name, fileIO->m_assetPolicy, nullptr, nullptr, nullptr), nullptr);
        EXPECT_TRUE(log.HasLineEndingWith("JPEG code has signaled an error: 'Empty input file'."))
            << ::testing::PrintToString(log.lines);

        std::string memory = whole.substr(0, length);
        EXPECT_EQ(LoadJPEGTexture(reinterpret_cast<unsigned char*>(memory.data()),
                                  static_cast<unsigned int>(memory.size()), nullptr, nullptr, nullptr, nullptr, 0),
                  nullptr);
    }
}

TEST_F(JPEGLoaderTest, BrokenStreamsGiveNullWithALoggedError)
{
    std::string jpeg = EncodeJpeg(TwoColourImage(16, 16), 16, 16);
    // The frame header: FF C0, its length, the precision, then height and width.
    const size_t frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    std::string huge = jpeg;
    huge[frame + 7] = static_cast<char>(0xEA);
    huge[frame + 8] = static_cast<char>(0x60); // 60000 pixels wide

    struct SCase
    {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    const SCase cases[] = {
        {"Assets/huge.jpg", huge, "larger than the 16384 pixels a side allowed"},
        {"Assets/text.jpg", std::string(100, 'x'), "JPEG code has signaled an error: 'Not a JPEG file"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteAsset(c.name, c.bytes);
        CCaptureLog log;
        EXPECT_EQ(LoadJPEGTexture(fileIO.get(), c.name, fileIO->m_assetPolicy, nullptr, nullptr, nullptr), nullptr);
        EXPECT_TRUE(Logged(log, c.logged)) << ::testing::PrintToString(log.lines);
    }
}

TEST_F(JPEGLoaderTest, MissingFileGivesNullAndNamesIt)
{
    CCaptureLog log;
    EXPECT_EQ(LoadJPEGTexture(fileIO.get(), "Assets/none.jpg", fileIO->m_assetPolicy, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_TRUE(Logged(log, "Can't open JPEG 'Assets/none.jpg'."));
}

TEST_F(JPEGLoaderTest, TwoThreadsFailingAtOnceEachLogTheirOwnMessage)
{
    const std::string whole = EncodeJpeg(TwoColourImage(16, 16), 16, 16);
    std::string cut = whole.substr(0, whole.size() / 2);
    std::string text(64, 'x');
    const int rounds = 100;

    CCaptureLog log;
    auto decodeOften = [rounds](std::string* bytes)
    {
        for (int i = 0; i < rounds; ++i)
            LoadJPEGTexture(reinterpret_cast<unsigned char*>(bytes->data()), static_cast<unsigned int>(bytes->size()),
                            nullptr, nullptr, nullptr, nullptr, 0);
    };
    std::thread first(decodeOften, &cut);
    std::thread second(decodeOften, &text);
    first.join();
    second.join();

    int cutLines = 0;
    int textLines = 0;
    for (const std::string& line : log.lines)
    {
        cutLines += line.find("'Empty input file'") != std::string::npos;
        textLines += line.find("'Not a JPEG file") != std::string::npos;
    }
    EXPECT_EQ(cutLines, rounds);
    EXPECT_EQ(textLines, rounds);
}
