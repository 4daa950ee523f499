#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"

#include <epoxy/gl.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Render/MatrixStack.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Platform/Core.h"

CRenderToTexture* CRenderToTexture::pInstance = nullptr;

CRenderToTexture* CRenderToTexture::Instance()
{
    if (!pInstance)
        pInstance = new CRenderToTexture();
    return pInstance;
}

void CRenderToTexture::DestroyInstance()
{
    delete pInstance;
    pInstance = nullptr;
}

uint32_t CRenderToTexture::CreateFrameBuffer(SFrameBufferSetup* setup)
{
    if (!setup || !setup->pTexture)
    {
        LOG_ERROR("Cannot create a framebuffer without a texture ('%s').", setup ? setup->sName.c_str() : "");
        return 0;
    }

    // Time the creation for the error report.
    const double start = CCore::getCurrentTime();

    // A name is used once.
    if (m_FrameBuffers.count(setup->sName) != 0)
    {
        LOG_ERROR("Framebuffer with key '%s' already exists.", setup->sName.c_str());
        return 0;
    }

    // Describe the target from its texture.
    SFrameBufferInfo info;
    info.uTextureId = static_cast<uint32_t>(setup->pTexture->m_iPlatformData);
    info.iWidth = setup->pTexture->m_iWidth;
    info.iHeight = setup->pTexture->m_iHeight;
    info.bDepthStencil = setup->bDepthStencil;

    // Remember the bound frame buffer.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

    // Make the frame buffer.
    glGenFramebuffers(1, &info.uFrameBuffer);

    // Make the depth and stencil buffer when asked.
    if (info.bDepthStencil)
    {
        glGenRenderbuffers(1, &info.uRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, info.uRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, info.iWidth, info.iHeight);
    }

    // Attach the texture as the colour buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, info.uFrameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, info.uTextureId, 0);

    // One render buffer serves both.
    if (info.bDepthStencil)
    {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, info.uRenderBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, info.uRenderBuffer);
    }

    // Check it, and bind the previous frame buffer again.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));

    // Keep a complete frame buffer under its name.
    if (status == GL_FRAMEBUFFER_COMPLETE)
    {
        m_FrameBuffers[setup->sName] = info;
        return info.uFrameBuffer;
    }

    // Report and delete an incomplete one.
    LOG_ERROR("Failed to create framebuffer with '%s' (%d) with texture ID (%d) in %fs. Error status: 0x%X.",
              setup->sName.c_str(), static_cast<int>(info.uFrameBuffer), static_cast<int>(info.uTextureId),
              CCore::getCurrentTime() - start, static_cast<unsigned int>(status));
    glDeleteFramebuffers(1, &info.uFrameBuffer);
    if (info.uRenderBuffer != 0)
        glDeleteRenderbuffers(1, &info.uRenderBuffer);
    return 0;
}

void CRenderToTexture::DeleteFrameBuffer(const std::string& name)
{
    const auto found = m_FrameBuffers.find(name);
    if (found == m_FrameBuffers.end())
    {
        LOG_ERROR("Could not find a frame buffer with name '%s'.", name.c_str());
        return;
    }

    // The active pointer must never outlive its record: go back to the window first.
    if (m_pActiveFrameBuffer == &found->second && m_pActiveStack)
        SetActiveFrameBuffer(std::string(), CVec2(), 1.0f, *m_pActiveStack);

    SFrameBufferInfo& info = found->second;
    glDeleteFramebuffers(1, &info.uFrameBuffer);
    if (info.bDepthStencil)
        glDeleteRenderbuffers(1, &info.uRenderBuffer);
    m_FrameBuffers.erase(found);
}

void CRenderToTexture::SetActiveFrameBuffer(const std::string& name, const CVec2& offset, float scale,
                                            CMatrixStack& stack)
{
    // Back to the window.
    if (name.empty())
    {
        if (!m_pActiveFrameBuffer)
        {
            LOG_ERROR("Deactivating RTT failed, no RTT currently active.");
            return;
        }
        stack.Pop();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_iSavedFrameBuffer));
        glViewport(static_cast<GLint>(m_SavedViewport[0]), static_cast<GLint>(m_SavedViewport[1]),
                   static_cast<GLsizei>(m_SavedViewport[2]), static_cast<GLsizei>(m_SavedViewport[3]));
        m_pActiveFrameBuffer = nullptr;
        m_pActiveStack = nullptr;
        return;
    }

    // Find the named frame buffer.
    const auto found = m_FrameBuffers.find(name);
    if (found == m_FrameBuffers.end())
    {
        LOG_ERROR("Could not find a framebuffer with name '%s'.", name.c_str());
        return;
    }
    SFrameBufferInfo& info = found->second;

    // Between frame buffers the window's saved state stays as it was saved.
    if (m_pActiveFrameBuffer)
    {
        stack.Pop();
    }
    else
    {
        glGetFloatv(GL_VIEWPORT, m_SavedViewport);
        GLint binding = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
        m_iSavedFrameBuffer = binding;
    }

    // Draw into it over its whole size.
    glBindFramebuffer(GL_FRAMEBUFFER, info.uFrameBuffer);
    glViewport(0, 0, info.iWidth, info.iHeight);

    // y grows upward from the bottom-left corner; the offset moves the picture in the target's
    // normalised coordinates.
    stack.Push();
    CMatrix projection(1);
    projection.LoadOrthographic(0.0f, static_cast<float>(info.iWidth) * scale, 0.0f,
                                static_cast<float>(info.iHeight) * scale, 100.0f, -100.0f);
    CMatrix translation(1);
    translation.Translate(offset);
    *stack.GetMatrix() = translation * projection;

    // Mark it active.
    m_pActiveFrameBuffer = &info;
    m_pActiveStack = &stack;
}

bool CRenderToTexture::GetIsFrameBufferValid(const std::string& name) const
{
    return m_FrameBuffers.count(name) != 0;
}

SFrameBufferInfo* CRenderToTexture::GetFrameBufferInfo(const std::string& name)
{
    const auto found = m_FrameBuffers.find(name);
    if (found == m_FrameBuffers.end())
    {
        LOG_ERROR("Could not find an RTT struct with key '%s'.", name.c_str());
        return nullptr;
    }
    return &found->second;
}

SFrameBufferInfo* CRenderToTexture::GetFrameBufferInfoByTextureId(uint32_t textureId)
{
    for (auto& [name, info] : m_FrameBuffers)
    {
        if (info.uTextureId == textureId)
            return &info;
    }
    LOG_ERROR("Could not find a SFrameBufferInfo with texture id '%d'.", static_cast<int>(textureId));
    return nullptr;
}
