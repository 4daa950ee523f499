#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"

class CGameSystemPointers;
class CTextureManager;

// The definition records of one factory kind by the name they were asked for, shared by a
// factory and its clones. Records are held shared: a rebuild only retires them, so a record
// handed out earlier stays valid while the data lives, and a holder of GetInfoShared's pointer
// keeps its record alive even past that.
template <typename InfoType> struct SFactoryData
{
    // Guards both maps: the tower factory's cache build reads through a clone on its own thread.
    std::mutex m_Mutex;
    std::unordered_map<std::string, std::shared_ptr<InfoType>> m_Cache;
    std::vector<std::shared_ptr<InfoType>> m_Retired;
    // Counts the rebuilds, so a factory that remembers records by other keys knows when to forget.
    std::atomic<uint64_t> m_Generation{0};
};

// Reads one definition per file of its folder, on demand by file name, keeps the parsed records
// in a cache shared with its clones, and builds run-time objects from them. Main thread, except
// where a derived factory says otherwise; the reader is one per factory, so one factory reads
// one definition at a time.
//
// The member bodies live in BaseFactoryImpl.h; each derived factory's source instantiates them.
template <typename InfoType, typename ProductType> class CBaseFactory
{
public:
    using tFactoryData = SFactoryData<InfoType>;

    // Shares the given cache; an empty pointer gives the factory a new cache of its own.
    explicit CBaseFactory(std::shared_ptr<tFactoryData> data);
    virtual ~CBaseFactory();
    CBaseFactory(const CBaseFactory&) = delete;
    CBaseFactory& operator=(const CBaseFactory&) = delete;

    // The record of name: the cached one, else the one Create makes from the object (or from
    // the file m_Path + name), then cached. Null for an empty name or when Create gives none
    // (logged; nothing is cached, so the next request tries again).
    virtual InfoType* GetInfo(JSONObject object, std::string name);
    virtual InfoType* GetInfo(std::string name);
    // Empties the shared cache and loads every file the folder's "CacheList.json" names, in
    // order. A missing or mistyped "Files" list throws the reader's error.
    virtual void RebuildCache();
    // Parses one definition into a new record, or null.
    virtual InfoType* Create(const JSONObject& object) = 0;
    // A new run-time object built from a record.
    virtual ProductType* Instantiate(InfoType* info) = 0;

    // GetInfo, then Instantiate; null when there is no record.
    ProductType* Construct(const std::string& name);
    ProductType* Construct(const JSONObject& object, const std::string& name);
    // The record of name with shared ownership (GetInfo's rules); empty when there is none.
    std::shared_ptr<InfoType> GetInfoShared(const std::string& name);
    // Clears the list and appends every cached (name, record) pair, in no particular order.
    void GetCacheContents(std::vector<std::pair<std::string, InfoType*>>& list);
    // Whether the shared cache holds the name; reads nothing.
    bool IsCached(const std::string& name);
    // Points the factory at a pointer bag: its texture manager and its file access too.
    void SetGameSystemPointers(CGameSystemPointers* pointers);

    const std::shared_ptr<tFactoryData>& GetFactoryData() const { return m_pFactoryData; }

    JSON_PropertyReader m_Reader;
    CGameSystemPointers* m_pGameSystemPointers = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
    CJSONWrapper m_JSON;
    std::shared_ptr<tFactoryData> m_pFactoryData;
    std::string m_Path; // the definition folder, ending in a slash

protected:
    // The cached record of name, or null.
    std::shared_ptr<InfoType> FindCached(const std::string& name);
    // Caches a new record under name unless another thread cached one first; the cached one.
    std::shared_ptr<InfoType> AddToCache(const std::string& name, InfoType* info);
    // Copies the reader, the three service pointers, the file access and the folder.
    void CopySettingsFrom(const CBaseFactory& source);
    // Points the reader at the definition for the reads, then unloads it. A key that fails stops
    // the reads: what was read before it stays, and the failure is logged when asked.
    template <typename Reads> void ReadDefinition(const JSONObject& object, bool logFailure, Reads&& reads);
};
