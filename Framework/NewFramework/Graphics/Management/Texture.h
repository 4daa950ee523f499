#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Management/ReferenceCounted.h"
#include "Framework/NewFramework/IO/FileIOTypes.h"

class CBaseFileIO;

// Pixel formats; the names are in c_sPixelFormats, indexed by the value.
enum ePixelFormat : int32_t
{
    PIXEL_FORMAT_NULL = 0,
    PIXEL_FORMAT_RGBA_8888 = 1,
    PIXEL_FORMAT_RGBA_4444 = 2,
    PIXEL_FORMAT_RGBA_5551 = 3,
    PIXEL_FORMAT_RGB_888 = 4,
    PIXEL_FORMAT_RGB_565 = 5,
    PIXEL_FORMAT_GA_88 = 6,
    PIXEL_FORMAT_GA_88_PreMult = 7,
    PIXEL_FORMAT_COUNT = 8
};
extern const char* const c_sPixelFormats[PIXEL_FORMAT_COUNT];

// The kind of image file a texture comes from.
enum eTextureType : int32_t
{
    TEXTURE_TYPE_PNG = 0,
    TEXTURE_TYPE_PVR = 1,
    TEXTURE_TYPE_JPG = 2,
    TEXTURE_TYPE_JPNG = 3,
    TEXTURE_TYPE_EMPTY = 4 // no file: pixels supplied at run time, or a render target
};

// The size class of the folder an image was found in; 0 means no class.
enum eTextureSize : int32_t
{
    TEXTURE_SIZE_NULL = 0,
    TEXTURE_SIZE_LOW = 1,
    TEXTURE_SIZE_HIGH = 2,
    TEXTURE_SIZE_TABLET = 3,
    TEXTURE_SIZE_ULTRA = 4
};

enum eTextureLoadState : int32_t
{
    LOAD_STATE_IDLE = 0,    // never queued
    LOAD_STATE_QUEUED = 1,  // waiting for decoding, or being decoded
    LOAD_STATE_DECODED = 2, // pixels decoded, not yet handed to the listeners
    LOAD_STATE_LOADED = 3,  // handed to the listeners (on the GPU)
    LOAD_STATE_FAILED = 4,  // no pixels could be decoded
    LOAD_STATE_UNLOADED = 5 // an unload was requested
};

// A position inside an image (x, y) and the size of the whole image (width is the row stride).
struct STextureRect
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Writes one destination texel from one source texel (byte offsets into each block).
using TexelMapper = void (*)(const unsigned char* source, uint32_t sourceOffset, unsigned char* destination,
                             uint32_t destinationOffset);

// Copies the four bytes of one RGBA texel.
void RGBA_to_RGBA_texel_map(const unsigned char* source, uint32_t sourceOffset, unsigned char* destination,
                            uint32_t destinationOffset);

// Copies columns x rows texels from one RGBA block into another, clipped to both images.
void patch_texture(const STextureRect& source, const unsigned char* sourcePixels, const STextureRect& destination,
                   unsigned char* destinationPixels, unsigned int columns, unsigned int rows, TexelMapper mapper);

// Whether the asset policy finds the file.
bool FileExists(CBaseFileIO* fileIO, const std::string& name);

// One image: its name, file, kind and size, the decoded pixels while they are on the CPU side and
// the OpenGL name once it is on the GPU side. The pixel block is malloc'd and owned here.
class CTexture : public CReferenceCounted
{
public:
    CTexture() = default;
    // Releases the pixel block; never touches the GPU (the unload event does).
    ~CTexture() override;
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Copies a block of RGBA texels out of / into the pixel block, clipped to the texture.
    void ReadData(int x, int y, int width, int height, unsigned char* out);
    void UpdateData(int x, int y, int width, int height, const unsigned char* in);
    void PatchData(const STextureRect& source, const unsigned char* sourcePixels, unsigned int x, unsigned int y,
                   unsigned int columns, unsigned int rows, TexelMapper mapper) const;
    // Sets the platform handle; 0 shows the fallback texture's handle instead, when there is one.
    void SetPlatformData(int value);
    void DeletePixelData();
    // Gives the texture a new pixel block, releasing the one it held.
    void ReplacePixelData(unsigned char* pixels);

    static unsigned int GetTextureMemSize(unsigned int width, unsigned int height, ePixelFormat format);
    static std::string TextureSizeToString(const eTextureSize& size);
    static std::string TextureTypeToString(const eTextureType& type);
    static eTextureType ParseTextureType(const std::string& text);

    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    std::string m_sName;
    std::string m_sFile;
    eTextureType m_eType = TEXTURE_TYPE_PNG;
    eTextureLoadState m_eLoadState = LOAD_STATE_IDLE;
    unsigned char* m_pPixelData = nullptr; // malloc'd, released with free
    eFileLocation m_eLocation = eFileLocation_Asset;
    int32_t m_iPlatformData = 0; // the OpenGL name once uploaded; the decoder's format code before
    uint32_t m_uDataSize = 0;
    eTextureSize m_eSize = TEXTURE_SIZE_NULL;
    bool m_bKeepPixelData = false;
    bool m_bPremultiplyAlpha = false;
    int32_t m_iWrap = 0; // 1: repeat; otherwise clamp to the edges
    ePixelFormat m_eSourceFormat = PIXEL_FORMAT_RGBA_8888;
    ePixelFormat m_eTargetFormat = PIXEL_FORMAT_RGBA_8888;
    CTexture* m_pFallbackTexture = nullptr; // not owned
};
