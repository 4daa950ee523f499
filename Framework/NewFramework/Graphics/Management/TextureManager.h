#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/Texture.h"

class CBaseFileIO;
class CFilePolicy;
class CTextureLoader;
struct SAnimationFrame;
struct SAnimationInfo;
struct SCompoundSprite;
struct SSpriteInfo;

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

// Sprite lookups made in the current frame; the texture manager's drawing bracket resets it.
extern uint32_t g_nNumLookupsThisFrame;
// Counts one lookup in g_nNumLookupsThisFrame; the name is not used.
void IncrementLookup(std::string name);

// How a texture load is carried out: 0 on the loader thread, anything else at once.
enum eTextureLoadMethod : int32_t
{
    TEXTURE_LOAD_QUEUED = 0,
    TEXTURE_LOAD_BLOCKING = 1
};

// The registry of the game's textures and of what is cut from them: per texture name a texture
// record, a sheet of named sprite records and a map of named animations; beside them the
// compound-sprite definitions by key. It reads sprite-sheet descriptions for the device's size
// class, hands loads and unloads to the texture loader through the render thread's texture
// operations, counts references and finds sprites by sheet and name with error sprites.
//
// Threads: the main thread registers, reads sheets and looks things up; the render thread calls
// LoadTexture, UnloadTexture and Update while it holds the texture lock (after its render mutex).
// Lock order: render mutex, texture lock, the loader's queue lock, its listener lock.
class CTextureManager
{
public:
    // One texture's record.
    struct STextureInfo
    {
        eTextureSize eSize = TEXTURE_SIZE_NULL; // the class its image was found in; 0 outside them
        bool bLoaded = false;                   // a load was started and not undone
        CTexture* pTexture = nullptr;           // not owned by the record
        int32_t nLookups = 0;                   // raised by every successful GetTextureInfoPtr
    };
    // A sheet: sprite name → record. The records belong to the manager.
    using tMapStringSpriteInfo = std::unordered_map<std::string, SSpriteInfo*>;
    // A texture's animations by name. The animations belong to the manager.
    using tMapStringAnimationInfo = std::unordered_map<std::string, SAnimationInfo*>;

    // The reference count of a texture nobody counts: loaded and unloaded only by direct calls.
    static constexpr int32_t kNotCounted = std::numeric_limits<int32_t>::max();

    CTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO);
    // Releases every record, sheet, sprite, animation and compound, and the textures the manager
    // created itself; textures handed in with AddTexture(CTexture*) stay with their owner. The
    // texture loader must no longer be working on them.
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // Sprite-sheet descriptions (main thread).
    // Reads one description through the "Asset" policy; true when it was read and parsed as XML,
    // problems inside it being logged.
    bool LoadTextureXMLFile(const std::string& path, bool reducedDepth);
    bool LoadTextureXMLFile(const std::string& path, const CFilePolicy& policy, bool reducedDepth);
    // Reads a parsed description. location may be replaced by a "location" attribute, and then
    // holds for everything read after it, in enclosing documents too.
    void ParseSpriteXmlDoc(std::string& location, tinyxml2::XMLDocument& document, bool reducedDepth);
    // A "Textures" group, a "FrameInformation" texture, and a cell group.
    void PrepareTextures(const std::string& location, const tinyxml2::XMLElement* textures);
    void PrepareSpriteInfo(const std::string& location, const tinyxml2::XMLElement* frameInformation);
    void PrepareCells(const std::string& location, const tinyxml2::XMLElement* element, eTextureSize size);
    // A new record for a "Cell", null for any other element; the caller owns it until it is
    // registered.
    SSpriteInfo* CreateSpriteInfoFromElement(const tinyxml2::XMLElement* element, eTextureSize size);
    // A new frame (with a new record) for a "Cell", null otherwise; the caller owns both.
    SAnimationFrame* CreateAnimFrameFromElement(const tinyxml2::XMLElement* element, eTextureSize size);
    // A new animation of the texture, its frames' records registered in the texture's sheet.
    SAnimationInfo* CreateAnimationFromElement(const tinyxml2::XMLElement* element, bool unused, CTexture* texture);
    // Preloads the compound sprites of a JSON list of layout files.
    void LoadCompoundFile(const std::string& folder, const std::string& listName);

    // Size classes.
    // The device's class: its scale class plus one.
    static eTextureSize GetTextureSize();
    // The scale that turns texels of a class into display units.
    static float GetSpriteScale(eTextureSize size);
    // The highest class, not above the device's, whose folder holds the sheet or image; 0: none.
    eTextureSize FindTextureXML(const std::string& location, const std::string& name, const CFilePolicy& policy);
    eTextureSize FindTexture(const std::string& location, const std::string& name, eTextureType type,
                             const CFilePolicy& policy);
    eTextureSize FindTexture(const std::string& location, const std::string& name, eTextureType type);

    // Registering textures. A known name keeps its first texture.
    // Finds the image of file by size class; null (logged) when there is none.
    CTexture* AddTexture(const std::string& location, const std::string& name, const std::string& file,
                         const eTextureType& type, bool premultiplied, const CFilePolicy& policy);
    CTexture* AddTexture(const std::string& location, const std::string& name, const eTextureType& type,
                         bool premultiplied, const CFilePolicy& policy);
    CTexture* AddTexture(const std::string& location, const std::string& name, const eTextureType& type,
                         bool premultiplied);
    // A texture to be loaded from the path (images downloaded at run time).
    CTexture* AddTextureFromFile(const std::string& name, const std::string& file, const CFilePolicy& policy,
                                 eTextureType type, eTextureSize size, bool premultiplied);
    // An empty texture whose pixels are supplied at run time; null when the name is known.
    CTexture* AddTexture(const std::string& name, const uint32_t& width, const uint32_t& height);
    // A texture built elsewhere, under its own name; the registered one when the name is known.
    CTexture* AddTexture(CTexture* texture);
    // Forgets the texture's name, its sheet and animations. The texture object goes to the
    // caller, also one the manager created; its sprite records stay valid until the manager ends.
    void RemoveTexture(CTexture* texture);

    // Registering sheet contents; the manager takes the record or animation in every case.
    // A known sprite name keeps its record object, which takes over the new data (logged); the
    // result is the registered record, or null when the texture has no sheet.
    SSpriteInfo* AddSpriteInfoStruct(const std::string& texture, const std::string& name, SSpriteInfo* record);
    // A known animation name keeps the first animation (logged) and drops the new one.
    void AddAnimationStruct(const std::string& texture, const std::string& name, SAnimationInfo* animation);

    // Texture lookups.
    // The texture's record, or null; counts a lookup.
    STextureInfo* GetTextureInfoPtr(const std::string& name);
    CTexture* GetTextureHandlePtr(const std::string& name);
    // Whether the name is registered; no lookup is counted.
    bool GetTextureAvailable(const std::string& name);
    // Whether a load was started and not undone (a load that failed counts as undone).
    bool IsTextureLoaded(const std::string& name);
    // The reference count (kNotCounted: not counted); -1 for an unknown name.
    int GetRefCount(const std::string& name);

    // Sprite lookups (main thread and the tower cache thread).
    // The sprite, following its chain of replacements; on a miss the "error" sheet's
    // "texture_not_found" or "sprite_not_found", or null when there is no "error" texture.
    // Takes the texture lock, as it raises the sprite's use count.
    SSpriteInfo* GetSpriteInfoPtr(const std::string& texture, const std::string& sprite);
    // The same sprite, or null when the sheet or the sprite is not known: for art that may be
    // absent, where a placeholder would be wrong. Logs nothing. Takes the texture lock.
    SSpriteInfo* FindSpriteInfoPtr(const std::string& texture, const std::string& sprite);
    // Takes the texture lock.
    bool GetSpriteInfoExists(const std::string& texture, const std::string& sprite);
    // The first sheet, in name order, whose name contains partialTexture and which holds the
    // sprite; "ERROR" when none does.
    std::string GetSpriteInfoExistsPartialMatch(const std::string& partialTexture, const std::string& sprite);
    tMapStringSpriteInfo* GetTextureSprites(const std::string& texture);
    bool HasTextureSprites(const std::string& texture, tMapStringSpriteInfo*& sheet);
    tMapStringSpriteInfo GetSpritesInTexture(const std::string& texture);
    SAnimationInfo* GetAnimationPtr(const std::string& texture, const std::string& name);
    // The first animation of that name, going through the textures in name order.
    SAnimationInfo* GetAnimationPtr(const std::string& name);

    // Compound sprites.
    // The definition of folder + file, loaded through the stage loader on first request.
    SCompoundSprite* LoadCompound(const std::string& folder, const std::string& file, bool keep);
    SCompoundSprite* GetCompoundPtr(const std::string& key, bool warn);
    // Registers the definition under key and returns it; a known key keeps the first definition,
    // which is returned, and the new one is deleted.
    SCompoundSprite* AddCompoundStruct(const std::string& key, SCompoundSprite* compound, bool warn);

    // Loading and reference counts.
    // Method 0 queues the load on the loader thread; any other method decodes at once here.
    void LoadTexture(const std::string& name, eTextureLoadMethod method);
    // False while the texture's load is still in flight.
    bool UnloadTexture(const std::string& name);
    // Decodes every texture of the loaded set again, on this thread.
    void ReloadTextures();
    // The new count, -1 for an unknown name. The count that becomes 1 queues a load on the
    // render queue; the one that reaches 0 queues an unload. user is not used.
    int IncTextureRefCount(const std::string& name, const std::string& user);
    int DecTextureRefCount(const std::string& name, const std::string& user);
    // Queue an unload of a loaded texture, or a load of a counted one that is not loaded.
    bool SuspendTexture(const std::string& name);
    bool ResumeTexture(const std::string& name);

    // Per frame (render thread): hands finished textures to the loader's listeners.
    void Update(const double& time);

    // Reports (main thread; like the lookups they read the registry without the texture lock).
    // The sprite lookups counted this frame, and their reset.
    unsigned int GetLookups() const { return g_nNumLookupsThisFrame; }
    void ResetLookups() { g_nNumLookupsThisFrame = 0; }
    // The drawing bracket; its end starts the count of lookups again.
    void StartDrawing() { m_bDrawing = true; }
    void EndDrawing();
    bool IsDrawing() const { return m_bDrawing; }
    // Bytes of GPU memory the loaded textures take, wrapping around past 4 GB.
    unsigned int GetLoadedTextureSize() const;
    // Every registered texture with its OpenGL name.
    std::string GetTextureStatus() const;
    // The loaded textures, largest first; fonts (by name) are left out unless asked for.
    std::string GetLoadedTextures(bool verbose, bool includeFonts) const;
    // Lists the textures, sprites, animations and compounds nobody looked up; into the next free
    // "UntouchedAssets%05d.txt" of the documents when toFile is set, else nowhere.
    void PrintUntouchedAssets(bool toFile);
    // Developer aids with no visible effect.
    void PrintRefCountInfo() const;
    void PrintSpriteInfoTotalBytes() const;

    // The texture lock: guards the registry and the loaded set. The render thread holds it around
    // its texture operations, always after the render mutex.
    std::recursive_mutex& GetTextureMutex() { return m_TextureMutex; }

private:
    // The keys of a map in ascending byte order, so that a search through it never depends on the
    // map's iteration order.
    template <typename Map> static std::vector<const std::string*> SortedKeys(const Map& map)
    {
        std::vector<const std::string*> keys;
        keys.reserve(map.size());
        for (const auto& entry : map)
            keys.push_back(&entry.first);
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        return keys;
    }

    // A texture of the manager's own, named and with the fallback handle, not yet registered.
    std::unique_ptr<CTexture> NewTexture(const std::string& name, eTextureType type) const;
    // Keeps the texture among the manager's own and registers it under its name.
    CTexture* RegisterOwnedTexture(std::unique_ptr<CTexture> texture, eTextureSize size);
    // Registers a texture record with a new sheet and animation map.
    void RegisterTexture(const std::string& name, eTextureSize size, CTexture* texture);
    // A texture whose load failed is not loaded: its mark and loaded-set entry go.
    void ForgetFailedLoad(const std::string& name, STextureInfo* info);
    // Applies a "target_format" value; reducedDepth lowers the depth of an unset format.
    void ApplyTargetFormat(CTexture* texture, const std::string& format, bool reducedDepth);
    // Reads one "SpriteInfoXml" sheet; false when a required sheet is missing.
    bool ReadSheetDescription(std::string& location, const tinyxml2::XMLElement& sheet, bool reducedDepth);
    // Reads and parses a nested description; a problem is logged and the file skipped.
    void ReadNestedDescription(std::string& location, const std::string& path);
    // Appends the frames of a "CellBlock" to the animation.
    void AddCellBlockFrames(const tinyxml2::XMLElement& block, SAnimationInfo& animation, CTexture* texture);
    // The error sheet's sprite for a failed lookup of texture.
    SSpriteInfo* GetErrorSprite(const std::string& texture, const std::string& errorSprite);
    // The legacy lookup in the first other sheet, in name order, that shares the prefix.
    SSpriteInfo* FindSpriteByFallback(const std::string& texture, const std::string& sprite);

    CTextureLoader* m_pTextureLoader;      // not owned
    CTexture* m_pDefaultTexture = nullptr; // fallback handle for every texture; not owned
    std::unordered_map<std::string, std::unique_ptr<STextureInfo>> m_Textures;           // texture lock
    std::unordered_map<std::string, std::unique_ptr<tMapStringSpriteInfo>> m_SpriteInfo; // texture lock
    std::unordered_map<std::string, std::unique_ptr<tMapStringAnimationInfo>> m_Animations;
    std::unordered_map<std::string, std::unique_ptr<SCompoundSprite>> m_Compounds; // compound lock
    std::unordered_map<std::string, STextureInfo*> m_LoadedTextures;               // texture lock
    int32_t m_nFlipX = 0;                                                          // flip defaults of cells
    int32_t m_nFlipY = 0;
    int m_iDescriptionNesting = 0; // descriptions being read inside descriptions
    int32_t m_nTexW = 0;           // the texture size cells refer to unless they give their own
    int32_t m_nTexH = 0;
    CBaseFileIO* m_pFileIO; // not owned
    std::recursive_mutex m_TextureMutex;
    std::recursive_mutex m_CompoundMutex;
    bool m_bDrawing = false; // between StartDrawing and EndDrawing

    // What the sheets and animation maps point at: every registered record and animation lives
    // here until the manager ends, so a sprite drawn from a removed sheet never dangles.
    std::vector<std::unique_ptr<SSpriteInfo>> m_SpriteStorage;
    std::vector<std::unique_ptr<SAnimationInfo>> m_AnimationStorage;
    // The textures the manager created (texture lock).
    std::vector<std::unique_ptr<CTexture>> m_OwnedTextures;
};
