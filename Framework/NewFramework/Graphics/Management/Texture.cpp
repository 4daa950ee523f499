#include "Framework/NewFramework/Graphics/Management/Texture.h"

#include <cstdlib>

// Neutral bodies for what the texture work has not built yet.

const char* const c_sPixelFormats[PIXEL_FORMAT_COUNT] = {"NULL",    "RGBA_8888", "RGBA_4444", "RGBA_5551",
                                                         "RGB_888", "RGB_565",   "GA_88",     "GA_88_PreMult"};

CTexture::~CTexture()
{
    std::free(m_pPixelData);
}

void CTexture::ReplacePixelData(unsigned char* pixels)
{
    if (m_pPixelData != pixels)
        std::free(m_pPixelData);
    m_pPixelData = pixels;
}

void CTexture::DeletePixelData()
{
    std::free(m_pPixelData);
    m_pPixelData = nullptr;
}

void CTexture::SetPlatformData(int value)
{
    m_iPlatformData = (value == 0 && m_pFallbackTexture) ? m_pFallbackTexture->m_iPlatformData : value;
}

eTextureType CTexture::ParseTextureType(const std::string& text)
{
    // Exact and case-sensitive; anything unknown is read as a png.
    if (text == "pvr")
        return TEXTURE_TYPE_PVR;
    if (text == "jpg")
        return TEXTURE_TYPE_JPG;
    if (text == "jpng")
        return TEXTURE_TYPE_JPNG;
    if (text == "empty")
        return TEXTURE_TYPE_EMPTY;
    return TEXTURE_TYPE_PNG;
}
