#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Framework/NewFramework/Graphics/Management/TextureLoaderListener.h"

class CFontManager;
class CTextureLoader;
class CTextureManager;
class IBasePointers;

// The textures and fonts one screen (or one widget with its own lifetime) uses. Asking for an
// asset counts a reference at the texture or font manager, which starts loading it on the first
// one; the bag follows the texture loader's events to know what is still loading, answers whether
// everything has arrived and gives every reference back when it is reset or destroyed.
//
// Threads: the owner calls everything on the main thread; TextureEvent comes from the loader's
// broadcasts on the main and the render thread. The recursive lock guards both maps. The main-
// thread operations take the texture manager's lock before the bag's, the order in which the
// render thread reaches TextureEvent, so the two threads never wait on each other crosswise.
class CAssetBag : public ITextureLoaderListener
{
public:
    enum eAssetType : int32_t
    {
        ASSET_TEXTURE = 0,
        ASSET_FONT = 1
    };

    // 0 is unloaded for a used entry (its texture was unloaded) and suspended for a suspended one.
    enum eAssetState : int32_t
    {
        ASSET_STATE_UNLOADED = 0,
        ASSET_STATE_SUSPENDED = 0,
        ASSET_STATE_LOADING = 1,
        ASSET_STATE_LOADED = 2,
        ASSET_STATE_FAILED = 3
    };

    // One asset the bag holds. The texture is the one whose loader events move the entry: the
    // texture's own name, or the font's first page, taken when the entry is made so that events
    // on the render thread never ask the font manager.
    struct SAssetEntry
    {
        eAssetState state = ASSET_STATE_UNLOADED;
        std::string texture;
    };
    using tAssetEntries = std::unordered_map<std::string, SAssetEntry>;
    using tAssetMap = std::unordered_map<eAssetType, tAssetEntries>;

    // Over the pointers' texture manager, texture loader and font manager; listens to the loader.
    CAssetBag(IBasePointers* pointers, const std::string& name);
    // Gives every reference back and stops listening.
    ~CAssetBag() override;
    CAssetBag(const CAssetBag&) = delete;
    CAssetBag& operator=(const CAssetBag&) = delete;

    // Counts a reference to the asset unless the bag already holds it. An asset the managers do
    // not know is logged and leaves no entry.
    void StartUsing(const eAssetType& type, const std::string& name);
    // Gives the reference back; erase also forgets the entry.
    void StopUsing(const eAssetType& type, const std::string& name, bool erase);
    // Unloads the asset without touching its count.
    void Suspend(const eAssetType& type, const std::string& name);
    // Loads a suspended asset again.
    void Resume(const eAssetType& type, const std::string& name);
    // False while any entry is loading; failed entries do not block.
    bool Ready();
    // Gives every reference back, resumes every suspended asset and empties the bag.
    void Reset();

    // Moves the entries of the texture (and of the fonts drawn from it) by the loader's event.
    void TextureEvent(eTextureLoaderEvent event, CTexture* texture) override;

    const std::string& GetName() const { return m_sName; }
    // Copies of the maps, for inspection.
    tAssetMap GetUsedAssets();
    tAssetMap GetSuspendedAssets();

private:
    // The texture manager's lock (when there is a manager), then the bag's.
    class CScopedLock
    {
    public:
        explicit CScopedLock(CAssetBag& bag);

    private:
        std::unique_lock<std::recursive_mutex> m_textureLock;
        std::unique_lock<std::recursive_mutex> m_bagLock;
    };

    // The state of an asset whose reference was just counted.
    eAssetState StateAfterReference(const std::string& texture, bool startedLoad);
    // Whether the entry is in the map.
    static bool Holds(tAssetMap& assets, const eAssetType& type, const std::string& name);
    // Applies the event to the entries in the map drawn from the texture.
    static void ApplyEvent(tAssetMap& assets, eTextureLoaderEvent event, const std::string& texture, bool suspended);

    CTextureManager* m_pTextureManager; // not owned
    CTextureLoader* m_pTextureLoader;   // not owned
    CFontManager* m_pFontManager;       // not owned
    tAssetMap m_usedAssets;             // m_mutex
    std::string m_sName;
    tAssetMap m_suspendedAssets; // m_mutex
    std::recursive_mutex m_mutex;
};
