#include "Framework/NewFramework/Graphics/Management/Texture.h"

#include <cstdlib>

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
