// The texture loader's one call into the decoders: each kind reaches its decoder with the sizes
// the loader records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/ImageDecoders.h"
#include "tests/Framework/NewFramework/Graphics/Management/ImageTestSupport.h"
#include "tests/Support/ImageFiles.h"

namespace
{
class ImageDecodersTest : public CImageFileTest
{
protected:
    ImageDecodersTest()
    {
        SPngImage png;
        png.width = 3;
        png.height = 2;
        png.colourType = PNG_COLOR_TYPE_GRAY;
        png.rows.assign(6, 90);
        WriteAsset("Assets/Textures/image.png", EncodePng(png));
        WriteAsset("Assets/Textures/image.jpg", EncodeJpeg(std::vector<unsigned char>(5 * 3 * 3, 90), 5, 3));
        png.width = 5;
        png.height = 3;
        png.rows.assign(15, 200);
        WriteAsset("Assets/Textures/image.jpng",
                   MakeJpng(EncodeJpeg(std::vector<unsigned char>(5 * 3 * 3, 90), 5, 3), EncodePng(png)));
        folder.WriteFile("image.pvr", MakePvr(8, 8, 24, 32, std::string(32, 'p')));
    }
};
} // namespace

TEST_F(ImageDecodersTest, EachKindReportsItsSizesAndFormatCode)
{
    struct SCase
    {
        eTextureType type;
        std::string file;
        int width;
        int height;
        unsigned int formatCode;
        unsigned int size;
    };
    const SCase cases[] = {
        {TEXTURE_TYPE_PNG, "Assets/Textures/image.png", 3, 2, 0, 3 * 2 * 4},
        {TEXTURE_TYPE_JPG, "Assets/Textures/image.jpg", 8, 4, 0, 8 * 4 * 3},
        {TEXTURE_TYPE_JPNG, "Assets/Textures/image.jpng", 6, 6, 0, 6 * 6 * 4},
        {TEXTURE_TYPE_PVR, folder / "image.pvr", 8, 8, 24, 32},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        int width = 0;
        int height = 0;
        unsigned int formatCode = 99;
        unsigned int size = 0;
        DecodedBlock block(
            DecodeImageFile(fileIO.get(), c.type, c.file, fileIO->m_assetPolicy, &width, &height, &formatCode, &size));
        ASSERT_TRUE(block);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(formatCode, c.formatCode);
        EXPECT_EQ(size, c.size);
    }
}

TEST_F(ImageDecodersTest, JpngIsReadThroughTheAssetPolicyWhateverPolicyIsGiven)
{
    unsigned int size = 0;
    DecodedBlock block(DecodeImageFile(fileIO.get(), TEXTURE_TYPE_JPNG, "Assets/Textures/image.jpng",
                                       fileIO->m_documentPolicy, nullptr, nullptr, nullptr, &size));
    ASSERT_TRUE(block);
    EXPECT_EQ(size, 6u * 6u * 4u);

    CCaptureLog log;
    EXPECT_EQ(DecodeImageFile(fileIO.get(), TEXTURE_TYPE_PNG, "Assets/Textures/image.png", fileIO->m_documentPolicy,
                              nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Couldn't load PNG file (Assets/Textures/image.png)"));
}

TEST_F(ImageDecodersTest, EmptyAndUnknownKindsDecodeNothing)
{
    for (eTextureType type : {TEXTURE_TYPE_EMPTY, static_cast<eTextureType>(7)})
    {
        SCOPED_TRACE(type);
        int width = 0;
        int height = 0;
        unsigned int formatCode = 99;
        unsigned int size = 99;
        EXPECT_EQ(DecodeImageFile(fileIO.get(), type, "Assets/Textures/image.png", fileIO->m_assetPolicy, &width,
                                  &height, &formatCode, &size),
                  nullptr);
        EXPECT_EQ(width, 1);
        EXPECT_EQ(height, 1);
        EXPECT_EQ(formatCode, 0u);
        EXPECT_EQ(size, 0u);
    }
}
