#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/Texture.h"

namespace
{
// A texture of width × height RGBA texels whose bytes are (column, row, index, 255).
void FillNumbered(CTexture& texture, int width, int height)
{
    texture.m_iWidth = width;
    texture.m_iHeight = height;
    auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width * height * 4)));
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            unsigned char* texel = pixels + (row * width + column) * 4;
            texel[0] = static_cast<unsigned char>(column);
            texel[1] = static_cast<unsigned char>(row);
            texel[2] = static_cast<unsigned char>(row * width + column);
            texel[3] = 255;
        }
    }
    texture.ReplacePixelData(pixels);
}

constexpr unsigned char kUntouched = 0xEE;

std::vector<unsigned char> Texel(const std::vector<unsigned char>& block, int blockWidth, int column, int row)
{
    const auto offset = static_cast<size_t>((row * blockWidth + column) * 4);
    return {block.begin() + static_cast<long>(offset), block.begin() + static_cast<long>(offset) + 4};
}

std::vector<unsigned char> Numbered(int width, int column, int row)
{
    return {static_cast<unsigned char>(column), static_cast<unsigned char>(row),
            static_cast<unsigned char>(row * width + column), 255};
}

const std::vector<unsigned char> kUntouchedTexel = {kUntouched, kUntouched, kUntouched, kUntouched};
} // namespace

TEST(TextureTest, StartsWithTheDocumentedDefaults)
{
    CTexture texture;
    EXPECT_EQ(texture.m_iRefCount, 2147483647);
    EXPECT_EQ(texture.m_eType, TEXTURE_TYPE_PNG);
    EXPECT_EQ(texture.m_eLoadState, LOAD_STATE_IDLE);
    EXPECT_EQ(texture.m_pPixelData, nullptr);
    EXPECT_EQ(texture.m_eLocation, eFileLocation_Asset);
    EXPECT_EQ(texture.m_iPlatformData, 0);
    EXPECT_EQ(texture.m_eSourceFormat, PIXEL_FORMAT_RGBA_8888);
    EXPECT_EQ(texture.m_eTargetFormat, PIXEL_FORMAT_RGBA_8888);
    EXPECT_FALSE(texture.m_bKeepPixelData);
    EXPECT_FALSE(texture.m_bPremultiplyAlpha);
}

TEST(TextureTest, MemorySizeIsWidthTimesHeightTimesTheFormatsBytesPerPixel)
{
    const struct
    {
        ePixelFormat format;
        unsigned int expected;
    } cases[] = {
        {PIXEL_FORMAT_NULL, 0},
        {PIXEL_FORMAT_RGBA_8888, 20000},
        {PIXEL_FORMAT_RGBA_4444, 10000},
        {PIXEL_FORMAT_RGBA_5551, 10000},
        {PIXEL_FORMAT_RGB_888, 15000},
        {PIXEL_FORMAT_RGB_565, 10000},
        {PIXEL_FORMAT_GA_88, 10000},
        {PIXEL_FORMAT_GA_88_PreMult, 10000},
        {static_cast<ePixelFormat>(8), 0},
        {static_cast<ePixelFormat>(-1), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTexture::GetTextureMemSize(100, 50, c.format), c.expected) << c.format;
}

TEST(TextureTest, PixelFormatsAreNamedByValue)
{
    const std::vector<std::string> names = {"NULL",    "RGBA_8888", "RGBA_4444", "RGBA_5551",
                                            "RGB_888", "RGB_565",   "GA_88",     "GA_88_PreMult"};
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(c_sPixelFormats[i], names[i]);
}

TEST(TextureTest, SizeClassesAreNamedAndAnythingElseIsNull)
{
    const struct
    {
        int size;
        const char* name;
    } cases[] = {{0, "Null"}, {1, "Low"}, {2, "High"}, {3, "Tablet"}, {4, "Ultra"}, {5, "Null"}, {-1, "Null"}};
    for (const auto& c : cases)
        EXPECT_EQ(CTexture::TextureSizeToString(static_cast<eTextureSize>(c.size)), c.name) << c.size;
}

TEST(TextureTest, KindsAreNamedAndUnknownKindsHaveNoName)
{
    const struct
    {
        int type;
        const char* name;
    } cases[] = {{0, "png"}, {1, "pvr"}, {2, "jpg"}, {3, "jpng"}, {4, "empty"}, {5, ""}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CTexture::TextureTypeToString(static_cast<eTextureType>(c.type)), c.name) << c.type;
}

TEST(TextureTest, KindsParseExactlyAndAnythingElseIsPng)
{
    const struct
    {
        const char* text;
        eTextureType type;
    } cases[] = {
        {"png", TEXTURE_TYPE_PNG},   {"pvr", TEXTURE_TYPE_PVR},     {"jpg", TEXTURE_TYPE_JPG},
        {"jpng", TEXTURE_TYPE_JPNG}, {"empty", TEXTURE_TYPE_EMPTY}, {"PNG", TEXTURE_TYPE_PNG},
        {"jpeg", TEXTURE_TYPE_PNG},  {"JPG", TEXTURE_TYPE_PNG},     {"", TEXTURE_TYPE_PNG},
        {" jpg", TEXTURE_TYPE_PNG},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTexture::ParseTextureType(c.text), c.type) << '"' << c.text << '"';
}

TEST(TextureTest, ReadDataClipsOnTheRightAndAtTheBottom)
{
    CTexture texture;
    FillNumbered(texture, 10, 2);
    std::vector<unsigned char> out(4 * 4 * 4, kUntouched);
    texture.ReadData(8, 0, 4, 4, out.data());

    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const bool inside = column < 2 && row < 2;
            EXPECT_EQ(Texel(out, 4, column, row), inside ? Numbered(10, 8 + column, row) : kUntouchedTexel)
                << column << ", " << row;
        }
    }
}

TEST(TextureTest, ReadDataClipsOnTheLeftAndAtTheTopWithoutReadingOutside)
{
    CTexture texture;
    FillNumbered(texture, 4, 3);
    std::vector<unsigned char> out(3 * 3 * 4, kUntouched);
    // The block's top-left texel lies at (-2, -1): only its bottom-right corner is in the texture.
    texture.ReadData(-2, -1, 3, 3, out.data());

    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const bool inside = column == 2 && row >= 1;
            EXPECT_EQ(Texel(out, 3, column, row), inside ? Numbered(4, column - 2, row - 1) : kUntouchedTexel)
                << column << ", " << row;
        }
    }
}

TEST(TextureTest, ReadDataWithNothingToCopyLeavesTheOutputAlone)
{
    CTexture texture;
    FillNumbered(texture, 4, 3);
    const struct
    {
        int x, y, width, height;
    } cases[] = {
        {4, 0, 2, 2},  // right of the texture
        {0, 3, 2, 2},  // below it
        {-2, 0, 2, 2}, // wholly left of it
        {0, -5, 2, 2}, // wholly above it
        {0, 0, 0, 2},  // no width
        {0, 0, 2, -1}, // negative height
        {-2147483647, 0, 2, 2},
    };
    for (const auto& c : cases)
    {
        std::vector<unsigned char> out(16, kUntouched);
        texture.ReadData(c.x, c.y, c.width, c.height, out.data());
        EXPECT_EQ(out, std::vector<unsigned char>(16, kUntouched)) << c.x << ", " << c.y;
    }

    CTexture empty;
    empty.m_iWidth = 4;
    empty.m_iHeight = 4;
    std::vector<unsigned char> out(16, kUntouched);
    empty.ReadData(0, 0, 2, 2, out.data());
    EXPECT_EQ(out, std::vector<unsigned char>(16, kUntouched));
    texture.ReadData(0, 0, 2, 2, nullptr); // nothing to write to
}

TEST(TextureTest, UpdateDataWritesTheClippedBlock)
{
    CTexture texture;
    FillNumbered(texture, 3, 2);
    const std::vector<unsigned char> in(2 * 3 * 4, 7);
    texture.UpdateData(2, 1, 2, 3, in.data());

    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const std::vector<unsigned char> texel(texture.m_pPixelData + (row * 3 + column) * 4,
                                                   texture.m_pPixelData + (row * 3 + column) * 4 + 4);
            const bool written = column == 2 && row == 1;
            EXPECT_EQ(texel, written ? std::vector<unsigned char>(4, 7) : Numbered(3, column, row))
                << column << ", " << row;
        }
    }
}

TEST(TextureTest, UpdateDataAtANegativePositionCopiesNothing)
{
    CTexture texture;
    FillNumbered(texture, 3, 2);
    const std::vector<unsigned char> in(16 * 4, 7);
    texture.UpdateData(-1, 0, 4, 4, in.data());
    texture.UpdateData(0, -1, 4, 4, in.data());
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const std::vector<unsigned char> texel(texture.m_pPixelData + (row * 3 + column) * 4,
                                                   texture.m_pPixelData + (row * 3 + column) * 4 + 4);
            EXPECT_EQ(texel, Numbered(3, column, row));
        }
    }
}

TEST(TextureTest, PatchingCopiesTexelsClippedToBothImages)
{
    // A 3 × 2 source copied to (3, 1) of a 5 × 3 texture: only 2 columns and 2 rows fit.
    CTexture source;
    FillNumbered(source, 3, 2);
    CTexture texture;
    texture.m_iWidth = 5;
    texture.m_iHeight = 3;
    texture.ReplacePixelData(static_cast<unsigned char*>(std::calloc(5 * 3, 4)));

    texture.PatchData(STextureRect{0, 0, 3, 2}, source.m_pPixelData, 3, 1, 10, 10, &RGBA_to_RGBA_texel_map);

    const std::vector<unsigned char> block(texture.m_pPixelData, texture.m_pPixelData + 5 * 3 * 4);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 5; ++column)
        {
            const bool copied = column >= 3 && row >= 1;
            EXPECT_EQ(Texel(block, 5, column, row),
                      copied ? Numbered(3, column - 3, row - 1) : std::vector<unsigned char>(4, 0))
                << column << ", " << row;
        }
    }
}

TEST(TextureTest, PatchingStopsAtTheSourcesEdgeAndTheAskedCount)
{
    std::vector<unsigned char> source(4 * 4 * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i);
    std::vector<unsigned char> destination(4 * 4 * 4, 0);

    // From (3, 2) of the source only one column and two rows exist; one row is asked for.
    patch_texture(STextureRect{3, 2, 4, 4}, source.data(), STextureRect{0, 0, 4, 4}, destination.data(), 5, 1,
                  &RGBA_to_RGBA_texel_map);
    EXPECT_EQ(Texel(destination, 4, 0, 0), Texel(source, 4, 3, 2));
    EXPECT_EQ(Texel(destination, 4, 1, 0), std::vector<unsigned char>(4, 0));
    EXPECT_EQ(Texel(destination, 4, 0, 1), std::vector<unsigned char>(4, 0));

    // Null blocks: nothing happens.
    patch_texture(STextureRect{0, 0, 4, 4}, nullptr, STextureRect{0, 0, 4, 4}, destination.data(), 4, 4,
                  &RGBA_to_RGBA_texel_map);
    patch_texture(STextureRect{0, 0, 4, 4}, source.data(), STextureRect{0, 0, 4, 4}, nullptr, 4, 4,
                  &RGBA_to_RGBA_texel_map);
    EXPECT_EQ(Texel(destination, 4, 1, 1), std::vector<unsigned char>(4, 0));
}

TEST(TextureTest, ZeroPlatformDataShowsTheFallbacksName)
{
    CTexture fallback;
    fallback.m_iPlatformData = 17;
    CTexture texture;
    texture.SetPlatformData(5);
    EXPECT_EQ(texture.m_iPlatformData, 5);
    texture.SetPlatformData(0);
    EXPECT_EQ(texture.m_iPlatformData, 0);

    texture.m_pFallbackTexture = &fallback;
    texture.SetPlatformData(0);
    EXPECT_EQ(texture.m_iPlatformData, 17);
    texture.SetPlatformData(9);
    EXPECT_EQ(texture.m_iPlatformData, 9);
}

TEST(TextureTest, DeletingPixelDataLeavesNoBlock)
{
    CTexture texture;
    FillNumbered(texture, 2, 2);
    texture.DeletePixelData();
    EXPECT_EQ(texture.m_pPixelData, nullptr);
    texture.DeletePixelData();
    EXPECT_EQ(texture.m_pPixelData, nullptr);
}
