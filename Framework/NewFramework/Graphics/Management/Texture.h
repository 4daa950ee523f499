#pragma once

#include <cstdint>
#include <string>

// The kind of image file a texture comes from.
enum eTextureType : int32_t
{
    TEXTURE_TYPE_PNG = 0,
    TEXTURE_TYPE_PVR = 1,
    TEXTURE_TYPE_JPG = 2,
    TEXTURE_TYPE_JPNG = 3,
    TEXTURE_TYPE_EMPTY = 4 // no file: pixels supplied at run time, or a render target
};

// One image: its name, file, kind and size, the decoded pixels while they are on the CPU side and
// the OpenGL name once it is on the GPU side.
class CTexture
{
public:
    CTexture() = default;
    // Releases the pixel block, which the texture owns.
    virtual ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Gives the texture a new pixel block, releasing the one it held (the texture owns both).
    void ReplacePixelData(unsigned char* pixels);

    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    std::string m_sName;
    std::string m_sFile;
    eTextureType m_eType = TEXTURE_TYPE_PNG;
    unsigned char* m_pPixelData = nullptr; // malloc'd, released with free
    int32_t m_iPlatformData = 0;           // the OpenGL texture name once uploaded; 0 for none
    bool m_bKeepPixelData = false;         // keep the pixel block after upload and unload
};
