#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/GameSystemPointers.h"

// A keyed list of definition records, filled from a definition folder's "CacheList.json" (and,
// later, from arrays of the server settings under the list's name). The list owns its records.
template <typename T> class CBaseDataList
{
public:
    // `listName` is the key of the list's array in the server settings; `keyLabel` the record
    // field a record is filed under (empty: the file name's stem).
    explicit CBaseDataList(std::string listName = std::string(), std::string keyLabel = std::string())
        : m_sListName(std::move(listName)), m_sKeyLabel(std::move(keyLabel))
    {
    }
    virtual ~CBaseDataList() = default;
    CBaseDataList(const CBaseDataList&) = delete;
    CBaseDataList& operator=(const CBaseDataList&) = delete;

    // Reads every file that the folder's "CacheList.json" lists under "Files" and whose stem
    // (the name before its first ".") is not in the list yet. True when a record was added.
    bool BuildFromFolderData(const std::string& folder, CGameSystemPointers* pointers)
    {
        bool added = false;
        try
        {
            CJSONWrapper wrapper(pointers ? pointers->m_pFileIO : nullptr);
            const JSONObject cacheList = wrapper.ReadObject(folder + "CacheList.json", false);
            JSON_PropertyReader reader;
            reader.m_pObject = &cacheList;
            std::vector<std::string> files;
            reader.Read(files, "Files");
            for (const std::string& file : files)
            {
                const std::string stem = file.substr(0, file.find('.'));
                if (m_items.count(stem) != 0)
                    continue;
                const JSONObject definition = wrapper.ReadObject(folder + file, false);
                std::unique_ptr<T> item = CreateItem(definition, m_iNextIndex);
                ++m_iNextIndex;
                if (!item)
                    continue;
                std::string key = KeyOf(definition);
                if (key.empty())
                    key = stem;
                T* record = item.get();
                m_ordered.push_back(std::move(item));
                added = true;
                if (key.empty())
                    BR_ASSERT(false, "Both key label and file name are empty!");
                else
                    m_items.emplace(key, record);
            }
        }
        catch (const JSON_PropertyException& error)
        {
            LOG_ERROR("%s", error.what());
            m_bBuilt = true;
            return false;
        }
        m_bBuilt = true;
        return added;
    }

    // The record filed under the key, or null.
    const T* GetItem(const std::string& key) const
    {
        const auto found = m_items.find(key);
        return found == m_items.end() ? nullptr : found->second;
    }
    size_t GetCount() const { return m_ordered.size(); }
    bool IsBuilt() const { return m_bBuilt; }
    const std::string& GetListName() const { return m_sListName; }
    void ClearCache()
    {
        m_items.clear();
        m_ordered.clear();
        m_iNextIndex = 0;
    }

protected:
    // Builds one record from its definition; null skips the file.
    virtual std::unique_ptr<T> CreateItem(const JSONObject& definition, int index) = 0;

private:
    // The text under the key label in the definition, or empty.
    std::string KeyOf(const JSONObject& definition) const
    {
        if (m_sKeyLabel.empty())
            return std::string();
        JSON_PropertyReader reader;
        reader.m_pObject = &definition;
        std::string key;
        reader.ReadIfExists(key, m_sKeyLabel);
        return key;
    }

    std::string m_sListName;
    std::string m_sKeyLabel;
    std::map<std::string, T*> m_items;
    std::vector<std::unique_ptr<T>> m_ordered; // in reading order
    int m_iNextIndex = 0;
    bool m_bBuilt = false;
};
