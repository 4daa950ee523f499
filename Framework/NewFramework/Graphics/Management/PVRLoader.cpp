#include "Framework/NewFramework/Graphics/Management/PVRLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/ImageLimits.h"

namespace
{
// The header: 13 little-endian 32-bit words; only these four are read.
const size_t kHeaderBytes = 52;
const size_t kHeightOffset = 4;
const size_t kWidthOffset = 8;
const size_t kFlagsOffset = 16;
const size_t kDataLengthOffset = 20;

const uint32_t kPixelTypePVRTC2 = 24;
const uint32_t kPixelTypePVRTC4 = 25;

uint32_t ReadWord(const std::vector<unsigned char>& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Bytes of one level: PVRTC blocks of 4 × 4 (4 bits) or 8 × 4 (2 bits) pixels, 8 bytes each, at
// least 2 × 2 blocks.
uint64_t LevelBytes(uint32_t width, uint32_t height, uint32_t pixelType)
{
    const uint32_t blockWidth = pixelType == kPixelTypePVRTC4 ? 4 : 8;
    return static_cast<uint64_t>(std::max(width / blockWidth, 2u)) * std::max(height / 4u, 2u) * 8u;
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff length = in.tellg();
    if (length < 0)
        return false;
    if (static_cast<uint64_t>(length) > kMaxImageFileBytes)
    {
        LOG_ERROR("PVR file '%s' is %lld bytes, more than an image may be", path, static_cast<long long>(length));
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), length));
}
} // namespace

unsigned char* LoadPVRTexture(const char* path, int* width, int* height, unsigned int* formatCode, unsigned int* size)
{
    std::vector<unsigned char> bytes;
    if (path == nullptr || !ReadWholeFile(path, bytes))
        return nullptr;
    if (bytes.size() < kHeaderBytes)
    {
        LOG_ERROR("PVR file '%s' is shorter than its header", path);
        return nullptr;
    }

    const uint32_t pixelType = ReadWord(bytes, kFlagsOffset) & 0xFFu;
    if (pixelType != kPixelTypePVRTC2 && pixelType != kPixelTypePVRTC4)
        return nullptr;
    const uint32_t imageHeight = ReadWord(bytes, kHeightOffset);
    const uint32_t imageWidth = ReadWord(bytes, kWidthOffset);
    const uint32_t dataLength = ReadWord(bytes, kDataLengthOffset);
    if (dataLength == 0)
        return nullptr;
    if (imageWidth == 0 || imageHeight == 0 || imageWidth > kMaxImageSide || imageHeight > kMaxImageSide)
    {
        LOG_ERROR("PVR file '%s' has an image of %u x %u pixels", path, imageWidth, imageHeight);
        return nullptr;
    }
    if (dataLength > bytes.size() - kHeaderBytes)
    {
        LOG_ERROR("PVR file '%s' holds %zu data bytes where its header says %u", path, bytes.size() - kHeaderBytes,
                  dataLength);
        return nullptr;
    }

    // The largest level comes first and is the one of the reported size; the smaller ones are
    // not uploaded.
    const uint64_t levelBytes = LevelBytes(imageWidth, imageHeight, pixelType);
    if (levelBytes > dataLength)
    {
        LOG_ERROR("PVR file '%s' has %u data bytes, fewer than the %llu of its first level", path, dataLength,
                  static_cast<unsigned long long>(levelBytes));
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(levelBytes)));
    if (block == nullptr)
    {
        LOG_ERROR("Out of memory for PVR file '%s'", path);
        return nullptr;
    }
    std::memcpy(block, bytes.data() + kHeaderBytes, static_cast<size_t>(levelBytes));

    if (formatCode)
        *formatCode = pixelType;
    if (width)
        *width = static_cast<int>(imageWidth);
    if (height)
        *height = static_cast<int>(imageHeight);
    if (size)
        *size = static_cast<unsigned int>(levelBytes);
    return block;
}
