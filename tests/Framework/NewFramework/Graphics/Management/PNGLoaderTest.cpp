// PNG decoding: every kind of PNG comes out of the file form as RGBA; broken files give null.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/PNGLoader.h"
#include "Framework/NewFramework/Graphics/Management/PNG_In_Memory.h"
#include "tests/Framework/NewFramework/Graphics/Management/ImageTestSupport.h"
#include "tests/Support/ImageFiles.h"

namespace
{
using Bytes = std::vector<unsigned char>;

SPngImage Png(int width, int height, int colourType, int bitDepth, Bytes rows)
{
    SPngImage image;
    image.width = width;
    image.height = height;
    image.colourType = colourType;
    image.bitDepth = bitDepth;
    image.rows = std::move(rows);
    return image;
}

// A 64 × 64 RGB image with changing content, so its compressed data spans many bytes.
SPngImage LargePng()
{
    Bytes rows;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            rows.push_back(static_cast<unsigned char>(x * 4));
            rows.push_back(static_cast<unsigned char>(y * 4));
            rows.push_back(static_cast<unsigned char>((x * y) & 0xFF));
        }
    }
    return Png(64, 64, PNG_COLOR_TYPE_RGB, 8, rows);
}

struct SRgbaCase
{
    const char* name;
    SPngImage image;
    Bytes rgba; // what the file form gives, top row first
};

std::vector<SRgbaCase> RgbaCases()
{
    std::vector<SRgbaCase> cases;

    cases.push_back({"rgba", Png(2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 3, 4, 5, 6, 7, 8}});
    cases.push_back({"rgb gets opaque alpha",
                     Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60}),
                     {10, 20, 30, 255, 40, 50, 60, 255}});

    SPngImage palette = Png(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 0, 1});
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.paletteAlpha = {0, 128}; // the third entry has none: opaque
    cases.push_back({"palette with transparency", palette, {0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 128}});

    SPngImage paletteOpaque = palette;
    paletteOpaque.paletteAlpha.clear();
    cases.push_back({"palette without transparency", paletteOpaque, {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}});

    SPngImage smallPalette = Png(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b01'10'00'00});
    smallPalette.palette = {{9, 9, 9}, {20, 30, 40}, {50, 60, 70}};
    smallPalette.paletteAlpha = {255, 77};
    cases.push_back({"2-bit palette", smallPalette, {20, 30, 40, 77, 50, 60, 70, 255, 9, 9, 9, 255}});

    // 16-bit samples are big-endian in the file; the high byte is kept.
    cases.push_back({"16-bit rgb",
                     Png(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0xAB, 0x80, 0x01, 0xFF, 0xFF}),
                     {0x12, 0x80, 0xFF, 255}});
    cases.push_back(
        {"16-bit rgba", Png(1, 1, PNG_COLOR_TYPE_RGBA, 16, {0x01, 0, 0x02, 0, 0x03, 0, 0x7F, 0xFF}), {1, 2, 3, 0x7F}});

    // 2-bit grey 3, 2, 1, 0 | 3 spans two bytes and scales to 255, 170, 85, 0.
    cases.push_back({"2-bit grey",
                     Png(5, 1, PNG_COLOR_TYPE_GRAY, 2, {0b11'10'01'00, 0b11'00'00'00}),
                     {255, 255, 255, 255, 170, 170, 170, 255, 85, 85, 85, 255, 0, 0, 0, 255, 255, 255, 255, 255}});
    cases.push_back(
        {"1-bit grey", Png(2, 1, PNG_COLOR_TYPE_GRAY, 1, {0b10'000000}), {255, 255, 255, 255, 0, 0, 0, 255}});
    cases.push_back({"8-bit grey", Png(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 200}), {7, 7, 7, 255, 200, 200, 200, 255}});
    cases.push_back({"16-bit grey", Png(1, 1, PNG_COLOR_TYPE_GRAY, 16, {0xC8, 0x10}), {200, 200, 200, 255}});

    SPngImage greyKey = Png(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 200});
    greyKey.greyTransparent = true;
    greyKey.transparentGrey = 7;
    cases.push_back({"grey with a transparent value", greyKey, {7, 7, 7, 0, 200, 200, 200, 255}});

    cases.push_back({"grey and alpha",
                     Png(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {30, 40, 250, 0}),
                     {30, 30, 30, 40, 250, 250, 250, 0}});
    cases.push_back({"16-bit grey and alpha",
                     Png(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x40, 0xFF, 0x90, 0x00}),
                     {0x40, 0x40, 0x40, 0x90}});
    return cases;
}

class PNGLoaderTest : public CImageFileTest
{
};
} // namespace

TEST_F(PNGLoaderTest, EveryKindOfPngComesOutAsRgbaWithOneBytePerChannel)
{
    for (const SRgbaCase& c : RgbaCases())
    {
        SCOPED_TRACE(c.name);
        const std::string name = WriteAsset(std::string("Assets/Textures/") + c.name + ".png", EncodePng(c.image));
        int width = 0;
        int height = 0;
        DecodedBlock block(load_png(fileIO.get(), name.c_str(), fileIO->m_assetPolicy, &width, &height));
        ASSERT_TRUE(block);
        EXPECT_EQ(width, c.image.width);
        EXPECT_EQ(height, c.image.height);
        EXPECT_EQ(Bytes(block.get(), block.get() + c.rgba.size()), c.rgba);
    }
}

TEST_F(PNGLoaderTest, RowsComeTopFirstOrUpsideDownAsAsked)
{
    const std::string name = WriteAsset("Assets/rows.png", EncodePng(Png(1, 3, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3})));

    CCaptureLog log;
    DecodedBlock topFirst(load_png(fileIO.get(), name.c_str(), fileIO->m_assetPolicy, nullptr, nullptr));
    ASSERT_TRUE(topFirst);
    EXPECT_EQ(Bytes(topFirst.get(), topFirst.get() + 12), (Bytes{1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255}));

    std::unique_ptr<IFile> file(fileIO->OpenFile(name, fileIO->m_assetPolicy, eFileOpenMode_Read));
    ASSERT_TRUE(file);
    int width = 0;
    int height = 0;
    DecodedBlock upsideDown(load_png(file.get(), &width, &height, false, false, false));
    ASSERT_TRUE(upsideDown);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(Bytes(upsideDown.get(), upsideDown.get() + 3), (Bytes{3, 2, 1}));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PNGLoaderTest, MemoryFormKeepsGreyAsOneByteAndTransparencyAsASecond)
{
    std::string plain = EncodePng(Png(3, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 20, 30}));
    int width = 0;
    int height = 0;
    unsigned int rowBytes = 0;
    DecodedBlock grey(load_png_memory(reinterpret_cast<unsigned char*>(plain.data()),
                                      static_cast<unsigned int>(plain.size()), &width, &height, &rowBytes));
    ASSERT_TRUE(grey);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(rowBytes, 3u);
    EXPECT_EQ(Bytes(grey.get(), grey.get() + 3), (Bytes{10, 20, 30}));

    SPngImage keyed = Png(3, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 20, 30});
    keyed.greyTransparent = true;
    keyed.transparentGrey = 20;
    std::string withAlpha = EncodePng(keyed);
    DecodedBlock greyAlpha(load_png_memory(reinterpret_cast<unsigned char*>(withAlpha.data()),
                                           static_cast<unsigned int>(withAlpha.size()), &width, &height, &rowBytes));
    ASSERT_TRUE(greyAlpha);
    EXPECT_EQ(rowBytes, 6u);
    EXPECT_EQ(Bytes(greyAlpha.get(), greyAlpha.get() + 6), (Bytes{10, 255, 20, 0, 30, 255}));
}

TEST_F(PNGLoaderTest, MissingFileGivesNullAndNamesIt)
{
    CCaptureLog log;
    int width = 0;
    int height = 0;
    EXPECT_EQ(load_png(fileIO.get(), "Assets/none.png", fileIO->m_assetPolicy, &width, &height), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Couldn't load PNG file (Assets/none.png)"));
}

TEST_F(PNGLoaderTest, CutShortFileGivesNullWithALoggedError)
{
    const std::string whole = EncodePng(LargePng());
    ASSERT_GT(whole.size(), 200u);
    // Inside the signature, inside the header, halfway through the image data, and in the last
    // image chunk's checksum.
    for (size_t length : {size_t{0}, size_t{4}, size_t{20}, whole.size() / 2, whole.size() - 14})
    {
        SCOPED_TRACE(length);
        const std::string name = WriteAsset("Assets/cut" + std::to_string(length) + ".png", whole.substr(0, length));
        CCaptureLog log;
        EXPECT_EQ(load_png(fileIO.get(), name.c_str(), fileIO->m_assetPolicy, nullptr, nullptr), nullptr);
        EXPECT_FALSE(log.lines.empty());
    }

    std::string memory = whole.substr(0, whole.size() / 2);
    CCaptureLog log;
    EXPECT_EQ(load_png_memory(reinterpret_cast<unsigned char*>(memory.data()), static_cast<unsigned int>(memory.size()),
                              nullptr, nullptr),
              nullptr);
    EXPECT_TRUE(Logged(log, "the file ends early"));
}

TEST_F(PNGLoaderTest, CorruptDataIsAnErrorNotAnAbort)
{
    const std::string whole = EncodePng(LargePng());
    std::string damagedData = whole;
    damagedData[whole.size() / 2] = static_cast<char>(damagedData[whole.size() / 2] ^ 0x5A);
    // The image data's checksum: the four bytes in front of the 12-byte end chunk.
    std::string damagedChecksum = whole;
    damagedChecksum[whole.size() - 13] = static_cast<char>(damagedChecksum[whole.size() - 13] ^ 0x01);

    struct SCase
    {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    const SCase cases[] = {
        {"Assets/data.png", damagedData, ""},
        {"Assets/checksum.png", damagedChecksum, "IDAT: CRC error"},
        {"Assets/junk.png", std::string(300, 'x'), ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteAsset(c.name, c.bytes);
        CCaptureLog log;
        EXPECT_EQ(load_png(fileIO.get(), c.name, fileIO->m_assetPolicy, nullptr, nullptr), nullptr);
        EXPECT_TRUE(Logged(log, c.logged)) << ::testing::PrintToString(log.lines);
        EXPECT_FALSE(log.lines.empty());
    }
}

TEST_F(PNGLoaderTest, ImageWiderThanAnyTextureIsRefusedBeforeAllocation)
{
    const std::string name =
        WriteAsset("Assets/wide.png", EncodePng(Png(20000, 1, PNG_COLOR_TYPE_GRAY, 1, Bytes(2500, 0))));
    CCaptureLog log;
    EXPECT_EQ(load_png(fileIO.get(), name.c_str(), fileIO->m_assetPolicy, nullptr, nullptr), nullptr);
    EXPECT_TRUE(Logged(log, "exceeds user limit"));
}

TEST(PNG_In_MemoryTest, ReadsOnlyWithinItsBufferAndServesNothingElse)
{
    const unsigned char data[5] = {1, 2, 3, 4, 5};
    PNG_In_Memory file(data, 5);

    unsigned char out[8] = {};
    EXPECT_EQ(file.ReadBytes(out, 3), 3u);
    EXPECT_EQ(file.GetOffset(), 3u);
    EXPECT_EQ(file.ReadBytes(out, 8), 2u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(file.ReadBytes(out, 1), 0u);
    file.SetOffset(1);
    EXPECT_EQ(file.ReadBytes(out, 1), 1u);
    EXPECT_EQ(out[0], 2);

    EXPECT_EQ(file.GetFileLength(), 0u);
    EXPECT_EQ(file.GetFilePath(), "");
    const SFileIOResult result = file.ReadBytesWithResult(out, 1);
    EXPECT_EQ(result.status, SFileIOResult::eNotCompleted);
    EXPECT_EQ(result.bytesTransferred, 0u);
    EXPECT_EQ(result.bytesAttempted, 0u);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(file.WriteBytes(data, 1, IFile::eWriteSync_System), 0u);
    EXPECT_EQ(file.WriteBytesWithResult(data, 1, IFile::eWriteSync_System).status, SFileIOResult::eNotCompleted);
    std::string text;
    EXPECT_FALSE(file.ReadString(text));
}
