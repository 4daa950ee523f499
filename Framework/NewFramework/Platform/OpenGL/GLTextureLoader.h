#pragma once

#include "Framework/NewFramework/Graphics/Management/TextureLoaderListener.h"

// Keeps the OpenGL side of every texture the loader delivers: creates and fills a texture when
// one is loaded, refreshes it when its pixels change and deletes it on unload. Runs on the render
// thread with the context current; takes no lock and never calls back into the loader.
class GLTextureLoader : public ITextureLoaderListener
{
public:
    GLTextureLoader() = default;
    ~GLTextureLoader() override = default;

    void TextureEvent(eTextureLoaderEvent event, CTexture* texture) override;

    // The uploads by file kind, with the new texture bound.
    void Load_PNG(CTexture* texture);
    void Load_JPG(CTexture* texture);
    void Load_Empty(CTexture* texture);
    // PVR data is never uploaded: the texture gets a name without an image.
    void Load_PVR(CTexture* texture);
};
