// Pixel conversions into the 16-bit and grey-alpha upload formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/Images/PixelConversion.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Bytes = std::vector<unsigned char>;

struct SFreeBlock
{
    void operator()(unsigned char* block) const { std::free(block); }
};
using Block = std::unique_ptr<unsigned char, SFreeBlock>;

uint16_t Load16(const unsigned char* bytes)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// The 16-bit values of a block of 16-bit pixels.
std::vector<uint16_t> Values16(const unsigned char* block, size_t pixels)
{
    std::vector<uint16_t> values;
    for (size_t i = 0; i < pixels; ++i)
        values.push_back(Load16(block + 2 * i));
    return values;
}

class PixelConversionTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(PixelConversionTest, OnePixelInEachTargetFormat)
{
    struct SCase
    {
        const char* name;
        ePixelFormat from;
        ePixelFormat to;
        Bytes source;
        Bytes expected; // the two output bytes: a 16-bit value in machine order, or grey then alpha
    };
    auto value16 = [](uint16_t value)
    {
        Bytes bytes(2);
        std::memcpy(bytes.data(), &value, 2);
        return bytes;
    };
    const SCase cases[] = {
        {"orange to 4444", PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_RGBA_4444, {255, 128, 0, 255}, value16(0xF80F)},
        {"orange to 565", PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_RGB_565, {255, 128, 0, 255}, value16(0xFC00)},
        {"orange to grey", PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_GA_88, {255, 128, 0, 255}, {127, 255}},
        {"half-white premultiplied",
         PIXEL_FORMAT_RGBA_8888,
         PIXEL_FORMAT_GA_88_PreMult,
         {255, 255, 255, 128},
         {128, 128}},
        {"half-white not premultiplied", PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_GA_88, {255, 255, 255, 128}, {255, 128}},
        {"low bits dropped in 4444",
         PIXEL_FORMAT_RGBA_8888,
         PIXEL_FORMAT_RGBA_4444,
         {0x1F, 0x2E, 0x3D, 0x4C},
         value16(0x1234)},
        {"low bits dropped in 565",
         PIXEL_FORMAT_RGBA_8888,
         PIXEL_FORMAT_RGB_565,
         {0x0F, 0x07, 0x0F, 0},
         value16(0x0821)},
        {"grey truncates", PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_GA_88_PreMult, {10, 20, 31, 200}, {15, 200}},
        {"rgb orange to 565", PIXEL_FORMAT_RGB_888, PIXEL_FORMAT_RGB_565, {255, 128, 0}, value16(0xFC00)},
        {"rgb white to 565", PIXEL_FORMAT_RGB_888, PIXEL_FORMAT_RGB_565, {255, 255, 255}, value16(0xFFFF)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Two pixels, so the odd-width padding does not enter.
        Bytes source = c.source;
        source.insert(source.end(), c.source.begin(), c.source.end());
        Block block(PIXEL_CONVERSION::ConvertPixels(source.data(), c.from, c.to, 2, 1));
        ASSERT_TRUE(block);
        EXPECT_EQ(Bytes(block.get(), block.get() + 2), c.expected);
        EXPECT_EQ(Bytes(block.get() + 2, block.get() + 4), c.expected);
    }
}

TEST_F(PixelConversionTest, OddWidthRowsOfRgbaEndInACopyOfTheirLastPixel)
{
    // 3 × 2: row 0 red, green, blue; row 1 white, black, grey.
    Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255};
    Block rgb565(PIXEL_CONVERSION::ConvertPixels(rgba.data(), PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_RGB_565, 3, 2));
    ASSERT_TRUE(rgb565);
    EXPECT_EQ(Values16(rgb565.get(), 8),
              (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0x001F, 0xFFFF, 0x0000, 0x8410, 0x8410}));

    Block grey(PIXEL_CONVERSION::ConvertPixels(rgba.data(), PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_GA_88, 3, 2));
    ASSERT_TRUE(grey);
    EXPECT_EQ(Bytes(grey.get(), grey.get() + 16),
              (Bytes{85, 255, 85, 255, 85, 255, 85, 255, 255, 255, 0, 255, 128, 255, 128, 255}));
}

TEST_F(PixelConversionTest, EvenWidthAndRgbSourcesHaveNoRowPadding)
{
    Bytes rgba(4 * 2 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(i * 8);
    Block block(PIXEL_CONVERSION::ConvertPixels(rgba.data(), PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_RGBA_4444, 4, 2));
    ASSERT_TRUE(block);
    std::vector<uint16_t> expected;
    for (size_t pixel = 0; pixel < 8; ++pixel)
    {
        const unsigned char* p = rgba.data() + pixel * 4;
        expected.push_back(
            static_cast<uint16_t>(((p[0] & 0xF0) << 8) | ((p[1] & 0xF0) << 4) | (p[2] & 0xF0) | (p[3] >> 4)));
    }
    EXPECT_EQ(Values16(block.get(), 8), expected);

    // An odd-width RGB source is written as it comes: 3 × 2 gives six pixels.
    Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 8, 4, 8};
    Block rgb565(PIXEL_CONVERSION::ConvertPixels(rgb.data(), PIXEL_FORMAT_RGB_888, PIXEL_FORMAT_RGB_565, 3, 2));
    ASSERT_TRUE(rgb565);
    EXPECT_EQ(Values16(rgb565.get(), 6), (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x0821}));
}

TEST_F(PixelConversionTest, PairsWithoutAConversionGiveNullAndNameTheSource)
{
    struct SCase
    {
        ePixelFormat from;
        ePixelFormat to;
        const char* logged;
    };
    const SCase cases[] = {
        {PIXEL_FORMAT_RGB_888, PIXEL_FORMAT_RGBA_4444, "Unhandled source pixel format: 4."},
        {PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_RGBA_5551, "Unhandled source pixel format: 1."},
        {PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_RGBA_8888, "Unhandled source pixel format: 1."},
        {PIXEL_FORMAT_RGBA_4444, PIXEL_FORMAT_RGB_565, "Unhandled source pixel format: 2."},
        {PIXEL_FORMAT_GA_88, PIXEL_FORMAT_RGBA_8888, "Unhandled source pixel format: 6."},
    };
    Bytes pixels(16, 7);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.logged);
        CCaptureLog log;
        EXPECT_EQ(PIXEL_CONVERSION::ConvertPixels(pixels.data(), c.from, c.to, 2, 2), nullptr);
        EXPECT_TRUE(log.HasLineEndingWith(c.logged));
    }
    EXPECT_EQ(pixels, Bytes(16, 7));
}
