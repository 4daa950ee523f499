#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

class CGameSystemPointers;

// A keyed list of definition records built from a JSON array (typically a block of the server
// settings) and, optionally, from the files of a definition folder. Records are found by key or
// by index. Main thread.
//
// The member bodies live in BaseDataListImpl.h; each derived list's source instantiates them.
template <typename InfoType> class CBaseDataList
{
public:
    CBaseDataList();
    virtual ~CBaseDataList();
    CBaseDataList(const CBaseDataList&) = delete;
    CBaseDataList& operator=(const CBaseDataList&) = delete;

    // The record under name, or null; asserts for an empty name, and for a missing one when asked.
    virtual InfoType* GetInfo(std::string name, bool assertIfMissing);
    // Whether the key is listed; asserts and answers false for an empty name or an unbuilt list.
    virtual bool HasInfo(std::string name);
    // The record at index in creation order, or null (asserted).
    virtual InfoType* GetInfo(unsigned int index);
    // RebuildCache, then always BuildFromFolderData; whether either added or changed anything.
    virtual bool RebuildCacheIncludingFolderData(JSONArray array, std::string folder, CGameSystemPointers* pointers,
                                                 bool force);
    // Rebuilds from the array unless it is the one last built from (by digest) and not forced;
    // whether it rebuilt.
    virtual bool RebuildCache(JSONArray array, bool force);
    // Deletes every record; the digest stays.
    virtual void ClearCache();
    // A new record for one entry, or null to skip it.
    virtual InfoType* Create(const JSONObject& object, unsigned int index) = 0;

    // Adds the records of the folder's files whose stem is not yet a key; whether any was added.
    bool BuildFromFolderData(std::string folder, CGameSystemPointers* pointers);

    size_t GetCount() const { return m_InfoList.size(); }
    bool IsCacheBuilt() const { return m_bCacheBuilt; }
    const std::string& GetDigest() const { return m_Digest; }

protected:
    std::string m_ListName;
    bool m_bCacheBuilt = false;
    std::unordered_map<std::string, InfoType*> m_InfoMap; // not owning
    std::vector<std::unique_ptr<InfoType>> m_InfoList;    // owns the records, in creation order
    std::string m_KeyLabel = "name";
    std::string m_Digest; // lower-case hex MD5 of the array last built from
};
