#pragma once

class CTexture;

enum eTextureLoaderEvent : int
{
    TEXTURE_LOADED = 0,
    TEXTURE_FAILED = 1,
    TEXTURE_UNLOADED = 2,
    TEXTURES_FINISHED = 3, // texture is null
    TEXTURE_ALREADY_LOADED = 4,
    TEXTURE_UPDATED = 5
};

// Hears what happens to the texture loader's textures. Listeners run on the render thread (and
// the loader thread for TEXTURES_FINISHED) with the listener lock held: they must not call back
// into the loader's locked operations.
class ITextureLoaderListener
{
public:
    virtual ~ITextureLoaderListener() = default;
    virtual void TextureEvent(eTextureLoaderEvent event, CTexture* texture) = 0;
};
