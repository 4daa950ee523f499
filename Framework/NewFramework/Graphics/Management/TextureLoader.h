#pragma once

#include <vector>

class CBaseFileIO;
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

private:
    CBaseFileIO* m_pFileIO;
    std::vector<ITextureLoaderListener*> m_listeners;
};
