#include "Framework/NewFramework/Graphics/Management/JPEGLoader.h"

#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/ImageLimits.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"

// libjpeg reports errors through my_error_exit, which jumps back to the setjmp in RunJpegDecode.
// Nothing with a destructor may live in the frames the jump leaves (libjpeg's own and the
// handlers below), and what RunJpegDecode needs after the jump lives in an SJpegDecode of plain
// data outside its frame.

namespace
{
// The text of libjpeg's last message on this thread; the loader thread and a blocking load may
// fail at the same time, and each logs its own.
thread_local char lasterror[JMSG_LENGTH_MAX] = "No error";

struct SJpegErrorManager
{
    jpeg_error_mgr pub; // first, so libjpeg's pointer to it is a pointer to the whole
    jmp_buf jumpTarget;
};

// How the padded size is made from the image's.
enum ePadding
{
    ePadding_RoundUp,      // to the next multiple of four
    ePadding_AddRemainder, // the remainder by four added again
};

struct SJpegDecode
{
    // In.
    const unsigned char* data;
    size_t length;
    unsigned char* out; // null: make a new block
    size_t capacity;
    ePadding padding;
    // libjpeg's state.
    jpeg_decompress_struct cinfo;
    SJpegErrorManager error;
    jpeg_source_mgr source;
    // Out, and what a failure releases.
    unsigned char* block;
    bool ownsBlock;
    unsigned int paddedWidth;
    unsigned int paddedHeight;
    unsigned int components;
    size_t size;
};

void my_output_message(j_common_ptr cinfo)
{
    (*cinfo->err->format_message)(cinfo, lasterror);
}

[[noreturn]] void my_error_exit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    auto* error = reinterpret_cast<SJpegErrorManager*>(cinfo->err);
    longjmp(error->jumpTarget, 1);
}

void init_source(j_decompress_ptr /*cinfo*/) {}

// The whole stream is in memory: asking for more means it was cut short.
boolean fill_input_buffer(j_decompress_ptr cinfo)
{
    ERREXIT(cinfo, JERR_INPUT_EMPTY);
    return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = cinfo->src;
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer)
        ERREXIT(cinfo, JERR_INPUT_EMPTY);
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void term_source(j_decompress_ptr /*cinfo*/) {}

unsigned int PadSide(unsigned int side, ePadding padding)
{
    if (padding == ePadding_RoundUp)
        return (side + 3u) & ~3u;
    return side + side % 4u;
}

// Decodes into job->block; on failure logs, releases what it allocated and returns false.
bool RunJpegDecode(SJpegDecode* job)
{
    jpeg_decompress_struct* cinfo = &job->cinfo;
    cinfo->err = jpeg_std_error(&job->error.pub);
    job->error.pub.error_exit = my_error_exit;
    job->error.pub.output_message = my_output_message;
    if (setjmp(job->error.jumpTarget))
    {
        LOG_ERROR("JPEG code has signaled an error: '%s'.", lasterror);
        jpeg_destroy_decompress(&job->cinfo);
        if (job->ownsBlock)
            std::free(job->block);
        job->block = nullptr;
        return false;
    }

    jpeg_create_decompress(cinfo);
    job->source.next_input_byte = job->data;
    job->source.bytes_in_buffer = job->length;
    job->source.init_source = init_source;
    job->source.fill_input_buffer = fill_input_buffer;
    job->source.skip_input_data = skip_input_data;
    job->source.resync_to_restart = jpeg_resync_to_restart;
    job->source.term_source = term_source;
    cinfo->src = &job->source;

    jpeg_read_header(cinfo, TRUE);
    if (cinfo->image_width > kMaxImageSide || cinfo->image_height > kMaxImageSide)
    {
        LOG_ERROR("JPEG image of %u x %u is larger than the %u pixels a side allowed", cinfo->image_width,
                  cinfo->image_height, kMaxImageSide);
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    // Grey images come out as RGB too: the textures take every JPEG for three bytes a pixel.
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);

    const size_t rowLength = static_cast<size_t>(cinfo->output_width) * cinfo->output_components;
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(rowLength), 1);

    job->components = static_cast<unsigned int>(cinfo->output_components);
    job->paddedWidth = PadSide(cinfo->output_width, job->padding);
    job->paddedHeight = PadSide(cinfo->output_height, job->padding);
    const size_t stride = static_cast<size_t>(job->paddedWidth) * job->components;
    job->size = stride * job->paddedHeight;
    if (job->out != nullptr)
    {
        if (job->size > job->capacity)
        {
            LOG_ERROR("JPEG image of %u x %u does not fit its block of %zu bytes", cinfo->output_width,
                      cinfo->output_height, job->capacity);
            jpeg_destroy_decompress(cinfo);
            return false;
        }
        job->block = job->out;
    }
    else
    {
        // Zeroed, so the padding columns and rows hold no leftovers.
        job->block = static_cast<unsigned char*>(std::calloc(job->size, 1));
        job->ownsBlock = true;
        if (job->block == nullptr)
            ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    }

    while (cinfo->output_scanline < cinfo->output_height)
    {
        if (jpeg_read_scanlines(cinfo, row, 1) != 1)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        std::memcpy(job->block + static_cast<size_t>(cinfo->output_scanline - 1) * stride, row[0], rowLength);
    }

    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

// Fills the job's in-values, runs the decode and reports the padded sizes.
unsigned char* DecodeJpeg(const unsigned char* data, size_t length, unsigned char* out, size_t capacity,
                          ePadding padding, int* width, int* height, unsigned int* size)
{
    SJpegDecode job{};
    job.data = data;
    job.length = length;
    job.out = out;
    job.capacity = capacity;
    job.padding = padding;
    if (!RunJpegDecode(&job))
        return nullptr;
    if (width)
        *width = static_cast<int>(job.paddedWidth);
    if (height)
        *height = static_cast<int>(job.paddedHeight);
    if (size)
        *size = static_cast<unsigned int>(job.size);
    return job.block;
}
} // namespace

unsigned char* LoadJPEGTexture(CBaseFileIO* fileIO, const std::string& name, CFilePolicy& policy, int* width,
                               int* height, unsigned int* size)
{
    std::unique_ptr<IFile> file(fileIO ? fileIO->OpenFile(name, policy, eFileOpenMode_Read) : nullptr);
    if (!file)
    {
        LOG_ERROR("Can't open JPEG '%s'.\n", name.c_str());
        return nullptr;
    }

    const uint64_t length = file->GetFileLength();
    if (length > kMaxImageFileBytes)
    {
        LOG_ERROR("JPEG '%s' is %llu bytes, more than an image may be", name.c_str(),
                  static_cast<unsigned long long>(length));
        return nullptr;
    }
    // One byte more than the stream, set to 0.
    std::vector<unsigned char> buffer(static_cast<size_t>(length) + 1, 0);
    if (file->ReadBytes(buffer.data(), length) != length)
    {
        LOG_ERROR("Can't read JPEG '%s'.", name.c_str());
        return nullptr;
    }
    return DecodeJpeg(buffer.data(), static_cast<size_t>(length), nullptr, 0, ePadding_RoundUp, width, height, size);
}

unsigned char* LoadJPEGTexture(unsigned char* data, unsigned int length, int* width, int* height, unsigned int* size,
                               unsigned char* out, unsigned int capacity)
{
    return DecodeJpeg(data, length, out, capacity, ePadding_AddRemainder, width, height, size);
}
