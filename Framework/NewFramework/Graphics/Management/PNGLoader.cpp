#include "Framework/NewFramework/Graphics/Management/PNGLoader.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/ImageLimits.h"
#include "Framework/NewFramework/Graphics/Management/PNG_In_Memory.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"

// libpng reports errors by longjmp back to the setjmp in RunPngDecode. Nothing with a destructor
// may live in the frames the jump leaves (libpng's own and the handlers below), and what
// RunPngDecode needs after the jump lives in an SPngDecode of plain data outside its frame.

namespace
{
const unsigned int kSignatureBytes = 8;

struct SPngDecode
{
    // In.
    IFile* file;
    bool greyToRgb;
    bool addAlpha;
    bool topRowFirst;
    // libpng's state.
    png_structp png;
    png_infop info;
    png_infop endInfo;
    // Out, and what a failure releases.
    unsigned char* block;
    png_bytep* rows;
    png_uint_32 width;
    png_uint_32 height;
    size_t rowBytes;
};

// Warnings are logged and decoding goes on.
void png_warning_func(png_struct* /*png*/, const char* message)
{
    LOG_ERROR("%s", message ? message : "libpng warning");
}

// Errors are logged and decoding is abandoned: libpng must not get control back, or it aborts
// the process.
[[noreturn]] void png_error_func(png_struct* png, const char* message)
{
    LOG_ERROR("%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

// Reads through the file's ReadBytes; a short read is a cut-off file.
void custom_png_read_data(png_struct* png, unsigned char* out, unsigned long count)
{
    auto* file = static_cast<IFile*>(png_get_io_ptr(png));
    if (file->ReadBytes(out, count) != count)
        png_error(png, "PNG read error: the file ends early");
}

// The transformations, in this order; every PNG comes out as 8-bit channels.
void SetTransformations(SPngDecode* job)
{
    png_structp png = job->png;
    const int colourType = png_get_color_type(png, job->info);
    const int bitDepth = png_get_bit_depth(png, job->info);

    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
    {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    else
    {
        if (bitDepth == 16)
            png_set_strip_16(png);
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
    }
    if (job->greyToRgb && (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA))
        png_set_gray_to_rgb(png);
    if (png_get_valid(png, job->info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    else if (job->addAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
}

// Decodes into job->block; on failure releases what it allocated and returns false.
bool RunPngDecode(SPngDecode* job)
{
    if (setjmp(png_jmpbuf(job->png)))
    {
        std::free(job->rows);
        std::free(job->block);
        job->rows = nullptr;
        job->block = nullptr;
        return false;
    }

    png_set_read_fn(job->png, job->file, custom_png_read_data);
    png_set_sig_bytes(job->png, kSignatureBytes);
    png_set_user_limits(job->png, kMaxImageSide, kMaxImageSide);
    png_read_info(job->png, job->info);
    job->width = png_get_image_width(job->png, job->info);
    job->height = png_get_image_height(job->png, job->info);

    SetTransformations(job);
    png_read_update_info(job->png, job->info);
    job->rowBytes = png_get_rowbytes(job->png, job->info);
    // Eight bytes a pixel is the most any transformation above leaves.
    if (job->rowBytes == 0 || job->rowBytes > static_cast<size_t>(job->width) * 8)
        png_error(job->png, "PNG row size does not match the image width");

    job->block = static_cast<unsigned char*>(std::malloc(job->rowBytes * job->height));
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * job->height));
    if (job->block == nullptr || job->rows == nullptr)
        png_error(job->png, "Out of memory for the PNG image");
    for (png_uint_32 i = 0; i < job->height; ++i)
    {
        const png_uint_32 target = job->topRowFirst ? i : job->height - 1 - i;
        job->rows[i] = job->block + static_cast<size_t>(target) * job->rowBytes;
    }

    png_read_image(job->png, job->rows);
    std::free(job->rows);
    job->rows = nullptr;
    return true;
}

unsigned char* DecodePng(IFile* file, int* width, int* height, bool greyToRgb, bool addAlpha, bool topRowFirst,
                         unsigned int* rowBytes)
{
    if (file == nullptr)
        return nullptr;

    // The signature is not compared: libpng refuses what follows when it is not a PNG.
    png_byte signature[kSignatureBytes];
    if (file->ReadBytes(signature, kSignatureBytes) != kSignatureBytes)
    {
        LOG_ERROR("PNG file '%s' is too short to be an image", file->GetFilePath().c_str());
        return nullptr;
    }

    SPngDecode job{};
    job.file = file;
    job.greyToRgb = greyToRgb;
    job.addAlpha = addAlpha;
    job.topRowFirst = topRowFirst;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_func, png_warning_func);
    if (job.png == nullptr)
    {
        LOG_ERROR("libpng could not create its read structure");
        return nullptr;
    }
    job.info = png_create_info_struct(job.png);
    job.endInfo = png_create_info_struct(job.png);
    const bool decoded = job.info != nullptr && job.endInfo != nullptr && RunPngDecode(&job);
    png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, job.endInfo ? &job.endInfo : nullptr);
    if (!decoded)
        return nullptr;

    if (width)
        *width = static_cast<int>(job.width);
    if (height)
        *height = static_cast<int>(job.height);
    if (rowBytes)
        *rowBytes = static_cast<unsigned int>(job.rowBytes);
    return job.block;
}
} // namespace

unsigned char* load_png(CBaseFileIO* fileIO, const char* name, CFilePolicy& policy, int* width, int* height)
{
    std::unique_ptr<IFile> file(fileIO && name ? fileIO->OpenFile(name, policy, eFileOpenMode_Read) : nullptr);
    if (!file)
    {
        LOG_ERROR("Couldn't load PNG file (%s)", name ? name : "");
        return nullptr;
    }
    return load_png(file.get(), width, height, true, true, true);
}

unsigned char* load_png(IFile* file, int* width, int* height, bool greyToRgb, bool addAlpha, bool topRowFirst)
{
    return DecodePng(file, width, height, greyToRgb, addAlpha, topRowFirst, nullptr);
}

unsigned char* load_png_memory(unsigned char* data, unsigned int length, int* width, int* height)
{
    return load_png_memory(data, length, width, height, nullptr);
}

unsigned char* load_png_memory(unsigned char* data, unsigned int length, int* width, int* height,
                               unsigned int* rowBytes)
{
    PNG_In_Memory file(data, length);
    return DecodePng(&file, width, height, false, false, true, rowBytes);
}
