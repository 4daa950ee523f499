// The window tests' cache of decoded PNG files: what it serves is what the game's decoder gives for
// the same bytes, and a file that changed is decoded again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/ImageDecoders.h"
#include "Framework/NewFramework/Graphics/Management/PNGLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureDecoderTable.h"
#include "tests/Framework/NewFramework/Graphics/Management/ImageTestSupport.h"
#include "tests/Support/DecodedImageCache.h"
#include "tests/Support/ImageFiles.h"

namespace
{
using Bytes = std::vector<unsigned char>;

// A width × 1 RGB image whose pixels all have one colour.
std::string RgbRow(int width, unsigned char red, unsigned char green, unsigned char blue)
{
    SPngImage image;
    image.width = width;
    image.height = 1;
    image.colourType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < width; ++i)
        image.rows.insert(image.rows.end(), {red, green, blue});
    return EncodePng(image);
}

struct SDecoded
{
    Bytes pixels;
    int width = 0;
    int height = 0;
    bool decoded = false;
};

class DecodedImageCacheTest : public CImageFileTest
{
protected:
    void SetUp() override { CDecodedImageCache::Instance().Reset(); }
    void TearDown() override
    {
        CDecodedImageCache::Instance().Reset();
        STextureDecoderTable::Reset();
        CImageFileTest::TearDown();
    }

    SDecoded Load(const std::string& name)
    {
        SDecoded out;
        DecodedBlock block(CDecodedImageCache::Instance().LoadPNG(fileIO.get(), name.c_str(), fileIO->m_assetPolicy,
                                                                  &out.width, &out.height));
        out.decoded = block != nullptr;
        if (block)
            out.pixels.assign(block.get(), block.get() + static_cast<size_t>(out.width) * out.height * 4);
        return out;
    }
    // What the game's own decoder gives for the file.
    SDecoded LoadAsTheGameDoes(const std::string& name)
    {
        SDecoded out;
        DecodedBlock block(load_png(fileIO.get(), name.c_str(), fileIO->m_assetPolicy, &out.width, &out.height));
        out.decoded = block != nullptr;
        if (block)
            out.pixels.assign(block.get(), block.get() + static_cast<size_t>(out.width) * out.height * 4);
        return out;
    }
};
} // namespace

TEST_F(DecodedImageCacheTest, ASecondLoadOfTheSameFileGivesTheGamesPixelsWithoutDecodingAgain)
{
    const std::string name = WriteAsset("Assets/Textures/sheet.png", RgbRow(3, 10, 20, 30));
    const SDecoded game = LoadAsTheGameDoes(name);
    ASSERT_TRUE(game.decoded);
    EXPECT_EQ(game.pixels, (Bytes{10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255}));

    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE(load);
        const SDecoded cached = Load(name);
        ASSERT_TRUE(cached.decoded);
        EXPECT_EQ(cached.width, 3);
        EXPECT_EQ(cached.height, 1);
        EXPECT_EQ(cached.pixels, game.pixels);
    }
    EXPECT_EQ(CDecodedImageCache::Instance().CountDecodes(), 1u);
}

TEST_F(DecodedImageCacheTest, AFileWhoseBytesChangedIsDecodedAgainEvenAtTheSameSize)
{
    const std::string first = RgbRow(2, 200, 0, 0);
    const std::string second = RgbRow(2, 0, 0, 200);
    ASSERT_EQ(first.size(), second.size());
    const std::string name = WriteAsset("Assets/Textures/sheet.png", first);
    EXPECT_EQ(Load(name).pixels, (Bytes{200, 0, 0, 255, 200, 0, 0, 255}));

    WriteAsset(name, second);
    EXPECT_EQ(Load(name).pixels, (Bytes{0, 0, 200, 255, 0, 0, 200, 255}));
    EXPECT_EQ(CDecodedImageCache::Instance().CountDecodes(), 2u);
    // Another file with the first one's bytes is a file of its own.
    const std::string other = WriteAsset("Assets/Textures/other.png", first);
    EXPECT_EQ(Load(other).pixels, (Bytes{200, 0, 0, 255, 200, 0, 0, 255}));
    EXPECT_EQ(CDecodedImageCache::Instance().CountDecodes(), 3u);
}

TEST_F(DecodedImageCacheTest, AMissingOrBrokenFileGivesNullAndIsLoggedEachTimeItIsAskedFor)
{
    {
        CCaptureLog log;
        EXPECT_FALSE(Load("Assets/none.png").decoded);
        EXPECT_TRUE(log.HasLineEndingWith("Couldn't load PNG file (Assets/none.png)"));
    }
    const std::string whole = RgbRow(64, 1, 2, 3);
    const std::string name = WriteAsset("Assets/cut.png", whole.substr(0, whole.size() / 2));
    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE(load);
        CCaptureLog log;
        EXPECT_FALSE(Load(name).decoded);
        EXPECT_FALSE(log.lines.empty());
    }
    // Once whole, the same file decodes.
    WriteAsset(name, whole);
    const SDecoded mended = Load(name);
    ASSERT_TRUE(mended.decoded);
    EXPECT_EQ(mended.width, 64);
}

TEST_F(DecodedImageCacheTest, InstalledItServesTheTextureLoadersPngDecodesAndLeavesTheOtherKindsAlone)
{
    const std::string name = WriteAsset("Assets/Textures/sheet.png", RgbRow(2, 5, 6, 7));
    CDecodedImageCache::Install();
    for (int load = 0; load < 2; ++load)
    {
        int width = 0;
        int height = 0;
        unsigned int size = 0;
        DecodedBlock block(DecodeImageFile(fileIO.get(), TEXTURE_TYPE_PNG, name, fileIO->m_assetPolicy, &width, &height,
                                           nullptr, &size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(size, 8u);
        EXPECT_EQ(Bytes(block.get(), block.get() + size), (Bytes{5, 6, 7, 255, 5, 6, 7, 255}));
    }
    EXPECT_EQ(CDecodedImageCache::Instance().CountDecodes(), 1u);

    // A JPEG still goes to the game's own decoder, which refuses a PNG's bytes.
    const std::string jpeg = WriteAsset("Assets/Textures/photo.jpg", RgbRow(2, 5, 6, 7));
    CCaptureLog log;
    DecodedBlock refused(DecodeImageFile(fileIO.get(), TEXTURE_TYPE_JPG, jpeg, fileIO->m_assetPolicy, nullptr, nullptr,
                                         nullptr, nullptr));
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(CDecodedImageCache::Instance().CountDecodes(), 1u);
}
