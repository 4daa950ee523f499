// JPNG decoding: the JPEG's colour with the PNG mask's alpha, padded with transparent black.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/JPNGLoader.h"
#include "tests/Framework/NewFramework/Graphics/Management/ImageTestSupport.h"
#include "tests/Support/ImageFiles.h"

namespace
{
using Bytes = std::vector<unsigned char>;

// A flat colour, so the decoded JPEG is close to it everywhere.
std::string FlatJpeg(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    Bytes rgb;
    for (int i = 0; i < width * height; ++i)
    {
        rgb.push_back(r);
        rgb.push_back(g);
        rgb.push_back(b);
    }
    return EncodeJpeg(rgb, width, height);
}

// Alpha (x + 2y) mod 256, so a misplaced mask byte shows.
unsigned char MaskAlpha(int x, int y)
{
    return static_cast<unsigned char>((x + 2 * y) & 0xFF);
}

std::string Mask(int width, int height)
{
    SPngImage image;
    image.width = width;
    image.height = height;
    image.colourType = PNG_COLOR_TYPE_GRAY;
    image.bitDepth = 8;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
            image.rows.push_back(MaskAlpha(x, y));
    }
    return EncodePng(image);
}

bool NearColour(const unsigned char* pixel, int r, int g, int b)
{
    return std::abs(pixel[0] - r) <= 12 && std::abs(pixel[1] - g) <= 12 && std::abs(pixel[2] - b) <= 12;
}

class JPNGLoaderTest : public CImageFileTest
{
};
} // namespace

TEST_F(JPNGLoaderTest, ColourComesFromTheJpegAndAlphaFromTheMask)
{
    const std::string name =
        WriteAsset("Assets/Textures/unit.jpng", MakeJpng(FlatJpeg(101, 50, 30, 160, 90), Mask(101, 50)));
    int width = 0;
    int height = 0;
    unsigned int size = 0;
    CCaptureLog log;
    DecodedBlock block(LoadJPNGTexture(fileIO.get(), name, &width, &height, &size));
    ASSERT_TRUE(block);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(width, 102);
    EXPECT_EQ(height, 52);
    EXPECT_EQ(size, 21216u);

    const unsigned char* pixels = block.get();
    for (int y = 0; y < 50; ++y)
    {
        for (int x = 0; x < 101; ++x)
        {
            const unsigned char* pixel = pixels + (y * 102 + x) * 4;
            ASSERT_TRUE(NearColour(pixel, 30, 160, 90)) << x << ", " << y;
            ASSERT_EQ(pixel[3], MaskAlpha(x, y)) << x << ", " << y;
        }
        const unsigned char* padding = pixels + (y * 102 + 101) * 4;
        EXPECT_EQ(Bytes(padding, padding + 4), Bytes(4, 0)) << "row " << y;
    }
    EXPECT_EQ(Bytes(pixels + 50 * 102 * 4, pixels + size), Bytes(2 * 102 * 4, 0));
}

TEST_F(JPNGLoaderTest, SevenBySevenIsPaddedToTenByTen)
{
    const std::string name = WriteAsset("Assets/small.jpng", MakeJpng(FlatJpeg(7, 7, 200, 10, 10), Mask(7, 7)));
    int width = 0;
    int height = 0;
    unsigned int size = 0;
    DecodedBlock block(LoadJPNGTexture(fileIO.get(), name, &width, &height, &size));
    ASSERT_TRUE(block);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 10);
    EXPECT_EQ(size, 400u);
    EXPECT_TRUE(NearColour(block.get() + (6 * 10 + 6) * 4, 200, 10, 10));
    EXPECT_EQ(block.get()[(6 * 10 + 6) * 4 + 3], MaskAlpha(6, 6));
}

TEST_F(JPNGLoaderTest, BrokenFilesGiveNullWithALoggedError)
{
    const std::string jpeg = FlatJpeg(16, 8, 1, 2, 3);
    const std::string mask = Mask(16, 8);
    const std::string whole = MakeJpng(jpeg, mask);

    std::string pastTheEnd = jpeg + mask;
    AppendLittleEndian32(pastTheEnd, static_cast<uint32_t>(jpeg.size()));
    AppendLittleEndian32(pastTheEnd, 0xFFFFFFF0u);
    pastTheEnd.append(8, '\0');

    SPngImage rgbImage;
    rgbImage.width = 16;
    rgbImage.height = 8;
    rgbImage.colourType = PNG_COLOR_TYPE_RGB;
    rgbImage.rows.assign(16 * 8 * 3, 100);

    struct SCase
    {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    const SCase cases[] = {
        {"Assets/short.jpng", whole.substr(0, 10), "cannot hold an image"},
        {"Assets/noTrailer.jpng", whole.substr(0, whole.size() - 16), "trailer pointing outside the file"},
        {"Assets/halfMask.jpng", whole.substr(0, whole.size() / 2 + 30), "trailer pointing outside the file"},
        {"Assets/pastTheEnd.jpng", pastTheEnd, "trailer pointing outside the file"},
        {"Assets/cutJpeg.jpng", MakeJpng(jpeg.substr(0, jpeg.size() / 2), mask), "'Empty input file'"},
        {"Assets/cutMask.jpng", MakeJpng(jpeg, mask.substr(0, mask.size() - 20)), "no readable alpha mask"},
        {"Assets/rgbMask.jpng", MakeJpng(jpeg, EncodePng(rgbImage)), "not 8-bit greyscale"},
        {"Assets/otherSize.jpng", MakeJpng(FlatJpeg(20, 8, 1, 2, 3), mask), "differ in size"},
        {"Assets/largerJpeg.jpng", MakeJpng(FlatJpeg(64, 64, 1, 2, 3), mask), "does not fit its block"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteAsset(c.name, c.bytes);
        CCaptureLog log;
        EXPECT_EQ(LoadJPNGTexture(fileIO.get(), c.name, nullptr, nullptr, nullptr), nullptr);
        EXPECT_TRUE(Logged(log, c.logged)) << ::testing::PrintToString(log.lines);
    }
}

TEST_F(JPNGLoaderTest, MissingFileGivesNullAndNamesIt)
{
    CCaptureLog log;
    EXPECT_EQ(LoadJPNGTexture(fileIO.get(), "Assets/none.jpng", nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(Logged(log, "Can't open JPNG 'Assets/none.jpng'."));
}
