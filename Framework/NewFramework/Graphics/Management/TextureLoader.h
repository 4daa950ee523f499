#pragma once

#include <vector>

class CBaseFileIO;
class CTexture;
class ITextureLoaderListener;

// Decodes textures for the texture manager and tells its listeners about them.
class CTextureLoader
{
public:
    explicit CTextureLoader(CBaseFileIO* fileIO);
    CTextureLoader(const CTextureLoader&) = delete;
    CTextureLoader& operator=(const CTextureLoader&) = delete;

    // Appends a listener (not owned); listeners hear events in the order they were added.
    void AddListener(ITextureLoaderListener* listener);

    // Hands a texture whose pixels are already there to the listeners, as loaded. Render thread.
    void ForceLoad(CTexture* texture);
    // Tells the listeners that the texture's pixels changed. Render thread.
    void UpdateTexture(CTexture* texture);

private:
    CBaseFileIO* m_pFileIO;
    std::vector<ITextureLoaderListener*> m_listeners;
};
