#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

// Image fixtures for the decoder tests, written into memory with libpng's and libjpeg's own
// writers. Both report errors by longjmp, so the functions that set the jump target keep only
// plain data in their frames.

// One PNG as it goes into the file: rows packed at the bit depth, 16-bit samples big-endian.
struct SPngImage
{
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    std::vector<unsigned char> rows; // height rows of RowBytes() each
    std::vector<png_color> palette;
    std::vector<unsigned char> paletteAlpha; // the tRNS chunk of a palette image
    bool greyTransparent = false;            // a tRNS chunk naming one grey value
    unsigned short transparentGrey = 0;

    size_t RowBytes() const
    {
        int channels = 1;
        if (colourType == PNG_COLOR_TYPE_RGB)
            channels = 3;
        else if (colourType == PNG_COLOR_TYPE_RGBA)
            channels = 4;
        else if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            channels = 2;
        return (static_cast<size_t>(width) * channels * bitDepth + 7) / 8;
    }
};

inline void AppendPngBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

inline void FlushPngBytes(png_structp /*png*/) {}

inline bool WritePngInto(const SPngImage* image, std::string* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendPngBytes, FlushPngBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height),
                 image->bitDepth, image->colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!image->palette.empty())
        png_set_PLTE(png, info, image->palette.data(), static_cast<int>(image->palette.size()));
    if (!image->paletteAlpha.empty())
        png_set_tRNS(png, info, image->paletteAlpha.data(), static_cast<int>(image->paletteAlpha.size()), nullptr);
    if (image->greyTransparent)
    {
        png_color_16 colour{};
        colour.gray = image->transparentGrey;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    const size_t rowBytes = image->RowBytes();
    for (int y = 0; y < image->height; ++y)
        png_write_row(png, image->rows.data() + static_cast<size_t>(y) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The PNG file's bytes; empty when libpng refused the image.
inline std::string EncodePng(const SPngImage& image)
{
    std::string out;
    if (!WritePngInto(&image, &out))
        out.clear();
    return out;
}

struct SJpegWriteError
{
    jpeg_error_mgr pub;
    jmp_buf jumpTarget;
};

inline void JpegWriteErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<SJpegWriteError*>(cinfo->err)->jumpTarget, 1);
}

struct SJpegWrite
{
    const unsigned char* pixels; // width × height × components bytes, no row padding
    int width;
    int height;
    int components; // 3 for RGB, 1 for grey
    jpeg_compress_struct cinfo;
    SJpegWriteError error;
    unsigned char* output; // from libjpeg's memory destination, released with free
    unsigned long outputLength;
};

inline bool RunJpegWrite(SJpegWrite* job)
{
    job->cinfo.err = jpeg_std_error(&job->error.pub);
    job->error.pub.error_exit = JpegWriteErrorExit;
    if (setjmp(job->error.jumpTarget))
    {
        jpeg_destroy_compress(&job->cinfo);
        return false;
    }
    jpeg_create_compress(&job->cinfo);
    jpeg_mem_dest(&job->cinfo, &job->output, &job->outputLength);
    job->cinfo.image_width = static_cast<JDIMENSION>(job->width);
    job->cinfo.image_height = static_cast<JDIMENSION>(job->height);
    job->cinfo.input_components = job->components;
    job->cinfo.in_color_space = job->components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&job->cinfo);
    jpeg_set_quality(&job->cinfo, 100, TRUE);
    jpeg_start_compress(&job->cinfo, TRUE);
    const size_t stride = static_cast<size_t>(job->width) * job->components;
    while (job->cinfo.next_scanline < job->cinfo.image_height)
    {
        auto* row = const_cast<JSAMPROW>(job->pixels + job->cinfo.next_scanline * stride);
        jpeg_write_scanlines(&job->cinfo, &row, 1);
    }
    jpeg_finish_compress(&job->cinfo);
    jpeg_destroy_compress(&job->cinfo);
    return true;
}

// The JPEG file's bytes at the highest quality; empty when libjpeg refused.
inline std::string EncodeJpeg(const std::vector<unsigned char>& pixels, int width, int height, int components = 3)
{
    SJpegWrite job{};
    job.pixels = pixels.data();
    job.width = width;
    job.height = height;
    job.components = components;
    const bool written = RunJpegWrite(&job);
    std::string out;
    if (written && job.output)
        out.assign(reinterpret_cast<const char*>(job.output), job.outputLength);
    std::free(job.output);
    return out;
}

inline void AppendLittleEndian32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// A JPNG file: the JPEG, the PNG mask, and the trailer of the PNG's offset and length and eight
// unread bytes.
inline std::string MakeJpng(const std::string& jpeg, const std::string& png)
{
    std::string bytes = jpeg + png;
    AppendLittleEndian32(bytes, static_cast<uint32_t>(jpeg.size()));
    AppendLittleEndian32(bytes, static_cast<uint32_t>(png.size()));
    bytes.append(8, '\0');
    return bytes;
}

// A PVR version 2 file: its 13-word header and the data bytes given.
inline std::string MakePvr(uint32_t width, uint32_t height, uint32_t flags, uint32_t dataLength,
                           const std::string& data)
{
    std::string bytes;
    const uint32_t header[13] = {52, height, width, 0, flags, dataLength, 4, 0, 0, 0, 0, 0x21525650u, 1};
    for (uint32_t word : header)
        AppendLittleEndian32(bytes, word);
    return bytes + data;
}
