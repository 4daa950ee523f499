#pragma once

// A listener that hears what happens to the textures of the texture loader.
class ITextureLoaderListener
{
public:
    virtual ~ITextureLoaderListener() = default;
};
