#include "Framework/NewFramework/Platform/OpenGL/GLTextureLoader.h"

#include <epoxy/gl.h>

#include <cstdlib>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureDecoderTable.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Math/Maths.h"

namespace
{
struct SUploadFormat
{
    GLenum format = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
};

// RGBA_5551 has no conversion that makes it, so it is uploaded as the RGBA bytes it still is.
SUploadFormat UploadFormatOf(ePixelFormat format)
{
    switch (format)
    {
    case PIXEL_FORMAT_RGBA_4444:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case PIXEL_FORMAT_RGB_888:
        return {GL_RGB, GL_UNSIGNED_BYTE};
    case PIXEL_FORMAT_RGB_565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case PIXEL_FORMAT_GA_88:
    case PIXEL_FORMAT_GA_88_PreMult:
        return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    default:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

// The pixels to upload and their format: a converted block (owned here) when the texture asks
// for another format and the conversion exists, otherwise the texture's own block.
class CUploadPixels
{
public:
    explicit CUploadPixels(const CTexture& texture)
        : m_pPixels(texture.m_pPixelData), m_eFormat(texture.m_eSourceFormat)
    {
        if (texture.m_eTargetFormat == texture.m_eSourceFormat || !texture.m_pPixelData)
            return;
        m_pConverted = STextureDecoderTable::Get().convertPixels(
            texture.m_pPixelData, texture.m_eSourceFormat, texture.m_eTargetFormat,
            static_cast<unsigned int>(texture.m_iWidth), static_cast<unsigned int>(texture.m_iHeight));
        if (m_pConverted)
        {
            m_pPixels = m_pConverted;
            m_eFormat = texture.m_eTargetFormat;
        }
    }
    ~CUploadPixels() { std::free(m_pConverted); }
    CUploadPixels(const CUploadPixels&) = delete;
    CUploadPixels& operator=(const CUploadPixels&) = delete;

    const unsigned char* Pixels() const { return m_pPixels; }
    SUploadFormat Format() const { return UploadFormatOf(m_eFormat); }

private:
    const unsigned char* m_pPixels;
    ePixelFormat m_eFormat;
    unsigned char* m_pConverted = nullptr;
};

unsigned int PowerOf2Above(int side)
{
    return MATHS::FindNearestPowerOf2(side > 0 ? static_cast<unsigned int>(side) : 0u);
}

bool IsPowerOf2(int side)
{
    return side > 0 && PowerOf2Above(side) == static_cast<unsigned int>(side);
}

// Logged only: the driver is left to refuse the upload or scale it down itself.
void CheckSize(const CTexture& texture, int width, int height)
{
    const int max = CGlobalVariables::Instance()->maxTextureSize;
    if (width > max || height > max)
        LOG_ERROR("texture \"%s\" has too large dimensions of (%d, %d), max is (%d, %d)", texture.m_sName.c_str(),
                  width, height, max, max);
}

void ReleasePixelsUnlessKept(CTexture& texture)
{
    if (!texture.m_bKeepPixelData)
        texture.DeletePixelData();
}
} // namespace

void GLTextureLoader::TextureEvent(eTextureLoaderEvent event, CTexture* texture)
{
    if (!texture)
        return;
    switch (event)
    {
    case TEXTURE_LOADED:
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = texture->m_iWrap == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        switch (texture->m_eType)
        {
        case TEXTURE_TYPE_PNG:
            Load_PNG(texture);
            break;
        case TEXTURE_TYPE_JPG:
        case TEXTURE_TYPE_JPNG:
            Load_JPG(texture);
            break;
        case TEXTURE_TYPE_EMPTY:
            Load_Empty(texture);
            break;
        default:
            break;
        }
        ReleasePixelsUnlessKept(*texture);
        texture->SetPlatformData(static_cast<int>(name));
        break;
    }
    case TEXTURE_UNLOADED:
    {
        const GLuint name = static_cast<GLuint>(texture->m_iPlatformData);
        // After an unload the platform data shows the fallback's texture, which is not ours to delete.
        const bool isFallbacks =
            texture->m_pFallbackTexture && texture->m_pFallbackTexture->m_iPlatformData == texture->m_iPlatformData;
        if (name != 0 && !isFallbacks)
        {
            if (glIsTexture(name))
                glDeleteTextures(1, &name);
            else
                LOG_ERROR("Invalid Texture ID - BAD TIMES! %s", texture->m_sName.c_str());
        }
        texture->SetPlatformData(0);
        ReleasePixelsUnlessKept(*texture);
        break;
    }
    case TEXTURE_UPDATED:
        // The CPU block is RGBA bytes whatever the texture's formats say. Without one there is
        // nothing to read from.
        if (!texture->m_pPixelData)
            break;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->m_iPlatformData));
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->m_iWidth, texture->m_iHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture->m_pPixelData);
        break;
    default:
        break;
    }
}

void GLTextureLoader::Load_PNG(CTexture* texture)
{
    const CUploadPixels pixels(*texture);
    const SUploadFormat format = pixels.Format();
    const int width = texture->m_iWidth;
    const int height = texture->m_iHeight;
    const int pw = static_cast<int>(PowerOf2Above(width));
    const int ph = static_cast<int>(PowerOf2Above(height));

    if ((pw == width && ph == height) || CRenderSystem::m_bFlags)
    {
        CheckSize(*texture, width, height);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.format), width, height, 0, format.format, format.type,
                     pixels.Pixels());
        return;
    }
    // The image fills the top-left corner of a power-of-two texture.
    CheckSize(*texture, pw, ph);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.format), pw, ph, 0, format.format, format.type, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format.format, format.type, pixels.Pixels());
}

void GLTextureLoader::Load_JPG(CTexture* texture)
{
    const CUploadPixels pixels(*texture);
    const SUploadFormat format = pixels.Format();
    const int width = texture->m_iWidth;
    const int height = texture->m_iHeight;

    if (CRenderSystem::m_bFlags || (IsPowerOf2(width) && IsPowerOf2(height)))
    {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.format), width, height, 0, format.format, format.type,
                     pixels.Pixels());
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.format), static_cast<GLsizei>(PowerOf2Above(width)),
                 static_cast<GLsizei>(PowerOf2Above(height)), 0, format.format, format.type, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format.format, format.type, pixels.Pixels());
}

void GLTextureLoader::Load_Empty(CTexture* texture)
{
    GLsizei width = texture->m_iWidth;
    GLsizei height = texture->m_iHeight;
    if (!CRenderSystem::m_bFlags)
    {
        width = static_cast<GLsizei>(PowerOf2Above(width));
        height = static_cast<GLsizei>(PowerOf2Above(height));
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void GLTextureLoader::Load_PVR(CTexture* /*texture*/) {}
