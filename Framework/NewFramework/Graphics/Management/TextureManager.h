#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CBaseFileIO;
class CTexture;
class CTextureLoader;
enum eTextureType : int32_t;

// How a texture load is carried out: 0 on the loader thread, anything else at once.
enum eTextureLoadMethod : int32_t
{
    TEXTURE_LOAD_QUEUED = 0,
    TEXTURE_LOAD_BLOCKING = 1
};

// Textures and sprite sheets by name.
class CTextureManager
{
public:
    // One texture's record.
    struct STextureInfo
    {
        int32_t eSize = 0;
        bool bLoaded = false; // a load was started and not undone
        CTexture* pTexture = nullptr;
        int32_t nLookups = 0;
    };

    CTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO);
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // Registers a texture of that name, loaded later from the image of the same name in the
    // location; the one already registered when the name is known, null when there is no image.
    CTexture* AddTexture(const std::string& location, const std::string& name, const eTextureType& type,
                         bool premultiplied);

    // Registers the sheets of a sprite-sheet description; false when nothing was loaded.
    bool LoadTextureXMLFile(const std::string& path, bool reducedDepth);

    // The texture's record, or null for an unknown name.
    STextureInfo* GetTextureInfoPtr(const std::string& name);
    void LoadTexture(const std::string& name, eTextureLoadMethod method);
    // False while the texture's load is still in flight.
    bool UnloadTexture(const std::string& name);
    // Delivers finished loads; the render thread calls it once a frame.
    void Update(float time);

    // The texture lock: guards the registry. The render thread holds it around its texture
    // operations, always after the render mutex.
    std::recursive_mutex& GetTextureMutex() { return m_TextureMutex; }

private:
    CTextureLoader* m_pTextureLoader;
    CBaseFileIO* m_pFileIO;
    std::recursive_mutex m_TextureMutex;
    // Registered textures by name. So far registering only records the texture; nothing looks
    // for its image, and an empty name is the only one without one.
    std::map<std::string, std::unique_ptr<CTexture>> m_textures;
};
