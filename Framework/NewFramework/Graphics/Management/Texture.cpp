#include "Framework/NewFramework/Graphics/Management/Texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Framework/NewFramework/IO/BaseFileIO.h"

const char* const c_sPixelFormats[PIXEL_FORMAT_COUNT] = {"NULL",    "RGBA_8888", "RGBA_4444", "RGBA_5551",
                                                         "RGB_888", "RGB_565",   "GA_88",     "GA_88_PreMult"};

namespace
{
constexpr int kBytesPerTexel = 4;

unsigned int BytesPerPixel(ePixelFormat format)
{
    switch (format)
    {
    case PIXEL_FORMAT_RGBA_8888:
        return 4;
    case PIXEL_FORMAT_RGB_888:
        return 3;
    case PIXEL_FORMAT_RGBA_4444:
    case PIXEL_FORMAT_RGBA_5551:
    case PIXEL_FORMAT_RGB_565:
    case PIXEL_FORMAT_GA_88:
    case PIXEL_FORMAT_GA_88_PreMult:
        return 2;
    default:
        return 0;
    }
}

// The part of a width × height block at (x, y) that lies inside an image of the given size, in
// the block's own coordinates: columns [firstColumn, endColumn), rows [firstRow, endRow).
struct SClippedBlock
{
    int64_t firstColumn = 0;
    int64_t endColumn = 0;
    int64_t firstRow = 0;
    int64_t endRow = 0;

    bool IsEmpty() const { return firstColumn >= endColumn || firstRow >= endRow; }
};

SClippedBlock ClipBlock(int x, int y, int width, int height, int imageWidth, int imageHeight)
{
    SClippedBlock block;
    block.firstColumn = std::max<int64_t>(0, -static_cast<int64_t>(x));
    block.firstRow = std::max<int64_t>(0, -static_cast<int64_t>(y));
    block.endColumn = std::min<int64_t>(width, static_cast<int64_t>(imageWidth) - x);
    block.endRow = std::min<int64_t>(height, static_cast<int64_t>(imageHeight) - y);
    return block;
}
} // namespace

void RGBA_to_RGBA_texel_map(const unsigned char* source, uint32_t sourceOffset, unsigned char* destination,
                            uint32_t destinationOffset)
{
    std::memcpy(destination + destinationOffset, source + sourceOffset, kBytesPerTexel);
}

void patch_texture(const STextureRect& source, const unsigned char* sourcePixels, const STextureRect& destination,
                   unsigned char* destinationPixels, unsigned int columns, unsigned int rows, TexelMapper mapper)
{
    if (!sourcePixels || !destinationPixels || !mapper)
        return;
    for (uint32_t i = 0; i < columns && destination.x + i < destination.width && source.x + i < source.width; ++i)
    {
        for (uint32_t j = 0; j < rows && destination.y + j < destination.height && source.y + j < source.height; ++j)
        {
            const uint32_t sourceOffset = 4 * ((source.x + i) + (source.y + j) * source.width);
            const uint32_t destinationOffset = 4 * ((destination.x + i) + (destination.y + j) * destination.width);
            mapper(sourcePixels, sourceOffset, destinationPixels, destinationOffset);
        }
    }
}

bool FileExists(CBaseFileIO* fileIO, const std::string& name)
{
    return fileIO && fileIO->FileExists(name, fileIO->m_assetPolicy);
}

CTexture::~CTexture()
{
    std::free(m_pPixelData);
}

void CTexture::ReadData(int x, int y, int width, int height, unsigned char* out)
{
    if (!out || !m_pPixelData || width <= 0 || height <= 0 || x >= m_iWidth || y >= m_iHeight)
        return;
    // A block reaching past the left or top edge is clipped there too: out keeps its layout, and
    // the texels outside the texture are left untouched.
    const SClippedBlock block = ClipBlock(x, y, width, height, m_iWidth, m_iHeight);
    if (block.IsEmpty())
        return;
    const size_t rowBytes = static_cast<size_t>(block.endColumn - block.firstColumn) * kBytesPerTexel;
    for (int64_t row = block.firstRow; row < block.endRow; ++row)
    {
        const int64_t sourceTexel = (y + row) * m_iWidth + x + block.firstColumn;
        const int64_t destinationTexel = row * width + block.firstColumn;
        std::memcpy(out + destinationTexel * kBytesPerTexel, m_pPixelData + sourceTexel * kBytesPerTexel, rowBytes);
    }
}

void CTexture::UpdateData(int x, int y, int width, int height, const unsigned char* in)
{
    // Compared as unsigned values, so a negative position is past the edge and copies nothing.
    if (!in || !m_pPixelData || width <= 0 || height <= 0 ||
        static_cast<uint32_t>(x) >= static_cast<uint32_t>(m_iWidth) ||
        static_cast<uint32_t>(y) >= static_cast<uint32_t>(m_iHeight))
        return;
    const SClippedBlock block = ClipBlock(x, y, width, height, m_iWidth, m_iHeight);
    if (block.IsEmpty())
        return;
    const size_t rowBytes = static_cast<size_t>(block.endColumn - block.firstColumn) * kBytesPerTexel;
    for (int64_t row = block.firstRow; row < block.endRow; ++row)
    {
        const int64_t destinationTexel = (y + row) * m_iWidth + x + block.firstColumn;
        const int64_t sourceTexel = row * width + block.firstColumn;
        std::memcpy(m_pPixelData + destinationTexel * kBytesPerTexel, in + sourceTexel * kBytesPerTexel, rowBytes);
    }
}

void CTexture::PatchData(const STextureRect& source, const unsigned char* sourcePixels, unsigned int x, unsigned int y,
                         unsigned int columns, unsigned int rows, TexelMapper mapper) const
{
    const STextureRect destination{x, y, static_cast<uint32_t>(m_iWidth), static_cast<uint32_t>(m_iHeight)};
    patch_texture(source, sourcePixels, destination, m_pPixelData, columns, rows, mapper);
}

void CTexture::SetPlatformData(int value)
{
    m_iPlatformData = (value == 0 && m_pFallbackTexture) ? m_pFallbackTexture->m_iPlatformData : value;
}

void CTexture::DeletePixelData()
{
    std::free(m_pPixelData);
    m_pPixelData = nullptr;
}

void CTexture::ReplacePixelData(unsigned char* pixels)
{
    if (m_pPixelData != pixels)
        std::free(m_pPixelData);
    m_pPixelData = pixels;
}

unsigned int CTexture::GetTextureMemSize(unsigned int width, unsigned int height, ePixelFormat format)
{
    return width * height * BytesPerPixel(format);
}

std::string CTexture::TextureSizeToString(const eTextureSize& size)
{
    switch (size)
    {
    case TEXTURE_SIZE_LOW:
        return "Low";
    case TEXTURE_SIZE_HIGH:
        return "High";
    case TEXTURE_SIZE_TABLET:
        return "Tablet";
    case TEXTURE_SIZE_ULTRA:
        return "Ultra";
    default:
        return "Null";
    }
}

std::string CTexture::TextureTypeToString(const eTextureType& type)
{
    switch (type)
    {
    case TEXTURE_TYPE_PNG:
        return "png";
    case TEXTURE_TYPE_PVR:
        return "pvr";
    case TEXTURE_TYPE_JPG:
        return "jpg";
    case TEXTURE_TYPE_JPNG:
        return "jpng";
    case TEXTURE_TYPE_EMPTY:
        return "empty";
    default:
        return "";
    }
}

eTextureType CTexture::ParseTextureType(const std::string& text)
{
    for (eTextureType type :
         {TEXTURE_TYPE_PNG, TEXTURE_TYPE_PVR, TEXTURE_TYPE_JPG, TEXTURE_TYPE_JPNG, TEXTURE_TYPE_EMPTY})
    {
        if (text == TextureTypeToString(type))
            return type;
    }
    return TEXTURE_TYPE_PNG;
}
