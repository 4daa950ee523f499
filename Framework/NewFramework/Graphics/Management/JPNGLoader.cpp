#include "Framework/NewFramework/Graphics/Management/JPNGLoader.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/ImageLimits.h"
#include "Framework/NewFramework/Graphics/Management/JPEGLoader.h"
#include "Framework/NewFramework/Graphics/Management/PNGLoader.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"

namespace
{
// The trailer: the PNG's offset (also the JPEG's length) and the PNG's length, then 8 bytes
// nobody reads.
const uint64_t kTrailerBytes = 16;

uint32_t ReadLittleEndian32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

struct SFreeDeleter
{
    void operator()(unsigned char* block) const { std::free(block); }
};
using MallocBlock = std::unique_ptr<unsigned char, SFreeDeleter>;

// Turns the RGB pixels at the front of the block into RGBA with alpha 0, from the last pixel to
// the first, so no pixel is overwritten before it has moved.
void SpreadRgbToRgba(unsigned char* block, size_t pixelCount)
{
    for (size_t k = pixelCount; k-- > 0;)
    {
        const unsigned char r = block[3 * k];
        const unsigned char g = block[3 * k + 1];
        const unsigned char b = block[3 * k + 2];
        block[4 * k] = r;
        block[4 * k + 1] = g;
        block[4 * k + 2] = b;
        block[4 * k + 3] = 0;
    }
}
} // namespace

unsigned char* LoadJPNGTexture(CBaseFileIO* fileIO, const std::string& name, int* width, int* height,
                               unsigned int* size)
{
    std::unique_ptr<IFile> file(fileIO ? fileIO->OpenFile(name, fileIO->m_assetPolicy, eFileOpenMode_Read) : nullptr);
    if (!file)
    {
        LOG_ERROR("Can't open JPNG '%s'.\n", name.c_str());
        return nullptr;
    }

    // The whole file; the trailer must point inside it, in front of itself.
    const uint64_t length = file->GetFileLength();
    if (length < kTrailerBytes || length > kMaxImageFileBytes)
    {
        LOG_ERROR("JPNG '%s' of %llu bytes cannot hold an image", name.c_str(),
                  static_cast<unsigned long long>(length));
        return nullptr;
    }
    std::vector<unsigned char> buffer(static_cast<size_t>(length));
    if (file->ReadBytes(buffer.data(), length) != length)
    {
        LOG_ERROR("Can't read JPNG '%s'.", name.c_str());
        return nullptr;
    }
    file->Close(IFile::eWriteSync_Force);
    file.reset();

    const uint32_t jpegLength = ReadLittleEndian32(&buffer[length - kTrailerBytes]);
    const uint32_t pngLength = ReadLittleEndian32(&buffer[length - kTrailerBytes + 4]);
    if (static_cast<uint64_t>(jpegLength) + pngLength > length - kTrailerBytes)
    {
        LOG_ERROR("JPNG '%s' has a trailer pointing outside the file (%u + %u bytes in %llu)", name.c_str(), jpegLength,
                  pngLength, static_cast<unsigned long long>(length));
        return nullptr;
    }

    // The alpha mask: one grey byte a pixel.
    int maskWidth = 0;
    int maskHeight = 0;
    unsigned int maskRowBytes = 0;
    MallocBlock mask(load_png_memory(buffer.data() + jpegLength, pngLength, &maskWidth, &maskHeight, &maskRowBytes));
    if (!mask)
    {
        LOG_ERROR("JPNG '%s' has no readable alpha mask", name.c_str());
        return nullptr;
    }
    if (maskRowBytes != static_cast<unsigned int>(maskWidth))
    {
        LOG_ERROR("JPNG '%s' has an alpha mask that is not 8-bit greyscale", name.c_str());
        return nullptr;
    }

    const unsigned int paddedWidth = static_cast<unsigned int>(maskWidth) + static_cast<unsigned int>(maskWidth) % 4;
    const unsigned int paddedHeight = static_cast<unsigned int>(maskHeight) + static_cast<unsigned int>(maskHeight) % 4;
    const size_t blockSize = static_cast<size_t>(paddedWidth) * paddedHeight * 4;
    MallocBlock block(static_cast<unsigned char*>(std::calloc(blockSize, 1)));
    if (!block)
    {
        LOG_ERROR("Out of memory for JPNG '%s'", name.c_str());
        return nullptr;
    }

    // The colour image, RGB rows of the padded width at the front of the block.
    int colourWidth = 0;
    int colourHeight = 0;
    unsigned int colourSize = 0;
    if (!LoadJPEGTexture(buffer.data(), jpegLength, &colourWidth, &colourHeight, &colourSize, block.get(),
                         static_cast<unsigned int>(blockSize)))
    {
        LOG_ERROR("JPNG '%s' has no readable colour image", name.c_str());
        return nullptr;
    }
    if (colourWidth != static_cast<int>(paddedWidth) || colourHeight != static_cast<int>(paddedHeight))
    {
        LOG_ERROR("JPNG '%s': the colour image and the alpha mask (%d x %d) differ in size", name.c_str(), maskWidth,
                  maskHeight);
        return nullptr;
    }
    buffer = std::vector<unsigned char>();

    SpreadRgbToRgba(block.get(), static_cast<size_t>(paddedWidth) * paddedHeight);
    const unsigned char* maskBytes = mask.get();
    for (size_t y = 0; y < static_cast<size_t>(maskHeight); ++y)
    {
        for (size_t x = 0; x < static_cast<size_t>(maskWidth); ++x)
            block.get()[(y * paddedWidth + x) * 4 + 3] = maskBytes[y * static_cast<size_t>(maskWidth) + x];
    }

    if (width)
        *width = static_cast<int>(paddedWidth);
    if (height)
        *height = static_cast<int>(paddedHeight);
    if (size)
        *size = static_cast<unsigned int>(blockSize);
    return block.release();
}
