#include "Framework/NewFramework/Utilities/Images/PixelConversion.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
const size_t kOutputPixelBytes = 2;

// Pixels in one output row of the RGBA workers: one more for an odd width.
size_t PaddedRowPixels(unsigned int width)
{
    return static_cast<size_t>(width) + (width & 1u);
}

// A block for the converted pixels; an empty image still gets one, so null means out of memory.
unsigned char* AllocateBlock(size_t bytes, unsigned int width, unsigned int height)
{
    auto* block = static_cast<unsigned char*>(std::malloc(bytes > 0 ? bytes : 1));
    if (block == nullptr)
        LOG_ERROR("Out of memory converting %u x %u pixels", width, height);
    return block;
}

void Store16(unsigned char* to, uint16_t value)
{
    std::memcpy(to, &value, sizeof(value));
}

uint16_t PackRgb565(unsigned int r, unsigned int g, unsigned int b)
{
    return static_cast<uint16_t>(((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | (b >> 3));
}

// Runs a per-pixel writer over RGBA rows and adds the padding pixel of odd widths.
template <typename Writer>
void ConvertRgbaRows(const unsigned char* from, unsigned char* to, unsigned int width, unsigned int height,
                     Writer writePixel)
{
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            writePixel(from, to);
            from += 4;
            to += kOutputPixelBytes;
        }
        if ((width & 1u) != 0)
        {
            std::memcpy(to, to - kOutputPixelBytes, kOutputPixelBytes);
            to += kOutputPixelBytes;
        }
    }
}
} // namespace

namespace PIXEL_CONVERSION
{
void rgb888_to_rgb565(void* from, void* to, unsigned int width, unsigned int height)
{
    const auto* source = static_cast<const unsigned char*>(from);
    auto* destination = static_cast<unsigned char*>(to);
    const size_t pixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixels; ++i)
    {
        Store16(destination, PackRgb565(source[0], source[1], source[2]));
        source += 3;
        destination += kOutputPixelBytes;
    }
}

void rgb8888_to_rgb565(void* from, void* to, unsigned int width, unsigned int height)
{
    ConvertRgbaRows(static_cast<const unsigned char*>(from), static_cast<unsigned char*>(to), width, height,
                    [](const unsigned char* rgba, unsigned char* out)
                    { Store16(out, PackRgb565(rgba[0], rgba[1], rgba[2])); });
}

void rgba8888_to_rgba4444(void* from, void* to, unsigned int width, unsigned int height)
{
    ConvertRgbaRows(static_cast<const unsigned char*>(from), static_cast<unsigned char*>(to), width, height,
                    [](const unsigned char* rgba, unsigned char* out)
                    {
                        Store16(out, static_cast<uint16_t>(((rgba[0] & 0xF0u) << 8) | ((rgba[1] & 0xF0u) << 4) |
                                                           (rgba[2] & 0xF0u) | (rgba[3] >> 4)));
                    });
}

void rgba8888_to_ga88(void* from, void* to, unsigned int width, unsigned int height, bool premultiply)
{
    ConvertRgbaRows(static_cast<const unsigned char*>(from), static_cast<unsigned char*>(to), width, height,
                    [premultiply](const unsigned char* rgba, unsigned char* out)
                    {
                        unsigned int grey = (rgba[0] + rgba[1] + rgba[2]) / 3u;
                        if (premultiply)
                            grey = grey * rgba[3] / 255u;
                        out[0] = static_cast<unsigned char>(grey);
                        out[1] = rgba[3];
                    });
}

unsigned char* ConvertPixels(void* pixels, ePixelFormat from, ePixelFormat to, unsigned int width, unsigned int height)
{
    if (pixels == nullptr)
        return nullptr;

    if (from == PIXEL_FORMAT_RGBA_8888)
    {
        if (to != PIXEL_FORMAT_GA_88 && to != PIXEL_FORMAT_GA_88_PreMult && to != PIXEL_FORMAT_RGBA_4444 &&
            to != PIXEL_FORMAT_RGB_565)
        {
            LOG_ERROR("Unhandled source pixel format: %d.", static_cast<int>(PIXEL_FORMAT_RGBA_8888));
            return nullptr;
        }
        unsigned char* block = AllocateBlock(PaddedRowPixels(width) * height * kOutputPixelBytes, width, height);
        if (block == nullptr)
            return nullptr;
        if (to == PIXEL_FORMAT_RGBA_4444)
            rgba8888_to_rgba4444(pixels, block, width, height);
        else if (to == PIXEL_FORMAT_RGB_565)
            rgb8888_to_rgb565(pixels, block, width, height);
        else
            rgba8888_to_ga88(pixels, block, width, height, to == PIXEL_FORMAT_GA_88_PreMult);
        return block;
    }

    if (from == PIXEL_FORMAT_RGB_888)
    {
        if (to != PIXEL_FORMAT_RGB_565)
        {
            LOG_ERROR("Unhandled source pixel format: %d.", static_cast<int>(PIXEL_FORMAT_RGB_888));
            return nullptr;
        }
        unsigned char* block = AllocateBlock(static_cast<size_t>(width) * height * kOutputPixelBytes, width, height);
        if (block == nullptr)
            return nullptr;
        rgb888_to_rgb565(pixels, block, width, height);
        return block;
    }

    LOG_ERROR("Unhandled source pixel format: %d.", static_cast<int>(from));
    return nullptr;
}
} // namespace PIXEL_CONVERSION
