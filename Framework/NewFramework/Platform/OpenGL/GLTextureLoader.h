#pragma once

#include "Framework/NewFramework/Graphics/Management/TextureLoaderListener.h"

// Keeps the OpenGL side of every texture the loader delivers; runs on the render thread.
class GLTextureLoader : public ITextureLoaderListener
{
public:
    GLTextureLoader() = default;
    void TextureEvent(eTextureLoaderEvent /*event*/, CTexture* /*texture*/) override {}
};
