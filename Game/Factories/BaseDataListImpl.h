#pragma once

// The member bodies of CBaseDataList. Included only by the sources that instantiate a list.

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/Crypt/Digest.h"
#include "Framework/NewFramework/Utilities/JSON/JSONCanonicalWriter.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BaseDataList.h"
#include "Game/Application/GameSystemPointers.h"

namespace BaseDataListDetail
{
// Lower-case hexadecimal MD5 of the array's compact text.
inline std::string DigestOfArray(const JSONArray& array)
{
    const std::string text = CJSONCanonicalWriter::Write(array);
    const std::vector<unsigned char> digest = CDigest::Compute(CDigest::MD5, text.data(), text.size());
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : digest)
    {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

// The text under key, or "" when absent or not a text.
inline std::string KeyOf(const JSONObject& object, const std::string& key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->second.is_string())
        return "";
    return found->second.template get<std::string>();
}
} // namespace BaseDataListDetail

template <typename InfoType> CBaseDataList<InfoType>::CBaseDataList() = default;

template <typename InfoType> CBaseDataList<InfoType>::~CBaseDataList() = default;

template <typename InfoType> InfoType* CBaseDataList<InfoType>::GetInfo(std::string name, bool assertIfMissing)
{
    if (name.empty())
    {
        BR_ASSERT(false, "CBaseDataList::GetInfo() called with empty item name");
        return nullptr;
    }
    const auto found = m_InfoMap.find(name);
    if (found != m_InfoMap.end())
        return found->second;
    if (assertIfMissing)
    {
        if (m_bCacheBuilt)
        {
            const std::string message =
                StringHelper::Format("CBaseDataList::GetInfo() could not find key %s", name.c_str());
            BR_ASSERT(false, message.c_str());
        }
        else
        {
            BR_ASSERT(false, "CBaseDataList::GetInfo() called before RebuildCache()");
        }
    }
    return nullptr;
}

template <typename InfoType> bool CBaseDataList<InfoType>::HasInfo(std::string name)
{
    if (name.empty())
    {
        BR_ASSERT(false, "CBaseDataList::HasInfo() called with empty item name");
        return false;
    }
    if (!m_bCacheBuilt)
    {
        BR_ASSERT(false, "CBaseDataList::HasInfo() called before RebuildCache()");
        return false;
    }
    return m_InfoMap.count(name) != 0;
}

template <typename InfoType> InfoType* CBaseDataList<InfoType>::GetInfo(unsigned int index)
{
    if (!m_bCacheBuilt)
    {
        BR_ASSERT(false, "CBaseDataList::GetInfo() - DataList not initialised - RebuildCache() must be called first.");
        return nullptr;
    }
    if (index < m_InfoList.size())
        return m_InfoList[index].get();
    const std::string message = StringHelper::Format("CBaseDataList::GetInfo() - _uiIndex (%u) out of bounds", index);
    BR_ASSERT(false, message.c_str());
    return nullptr;
}

template <typename InfoType>
bool CBaseDataList<InfoType>::RebuildCacheIncludingFolderData(JSONArray array, std::string folder,
                                                              CGameSystemPointers* pointers, bool force)
{
    const bool rebuilt = RebuildCache(std::move(array), force);
    const bool added = BuildFromFolderData(std::move(folder), pointers);
    return rebuilt || added;
}

template <typename InfoType> bool CBaseDataList<InfoType>::RebuildCache(JSONArray array, bool force)
{
    // Digest the array's compact text.
    const std::string digest = BaseDataListDetail::DigestOfArray(array);

    // The same array again changes nothing.
    if (digest == m_Digest && !force)
        return false;

    // Start over.
    ClearCache();

    // One record per element, in order.
    try
    {
        unsigned int count = 0;
        for (const JSONValue& element : array)
        {
            if (!element.is_object())
                throw JSON_PropertyException("", "Array element is not an object");
            const JSONObject& object = element.template get_ref<const JSONObject&>();
            const std::string key = BaseDataListDetail::KeyOf(object, m_KeyLabel);
            InfoType* info = Create(object, count);
            if (info == nullptr)
                continue;
            if (!key.empty())
            {
                if (m_InfoMap.count(key) != 0)
                {
                    const std::string message = StringHelper::Format(
                        "A entry already exists in list (%s) with that name (%s)!", m_ListName.c_str(), key.c_str());
                    BR_ASSERT(false, message.c_str());
                }
                m_InfoMap[key] = info;
            }
            m_InfoList.emplace_back(info);
            ++count;
        }
    }
    catch (const JSON_PropertyException& error)
    {
        // The pass ends; what was made stays, but the list counts as not rebuilt.
        LOG_ERROR("%s", error.what());
        return false;
    }

    // Remember what it was built from.
    m_Digest = digest;
    m_bCacheBuilt = true;
    return true;
}

template <typename InfoType> void CBaseDataList<InfoType>::ClearCache()
{
    m_InfoMap.clear();
    m_InfoList.clear();
    m_bCacheBuilt = false;
}

template <typename InfoType>
bool CBaseDataList<InfoType>::BuildFromFolderData(std::string folder, CGameSystemPointers* pointers)
{
    bool added = false;
    try
    {
        // The folder's cache list.
        CJSONWrapper json(pointers != nullptr ? pointers->m_pFileIO : nullptr);
        const JSONObject list = json.ReadObject(folder + "CacheList.json", false);
        JSON_PropertyReader reader;
        reader.m_pObject = &list;
        std::vector<std::string> files;
        reader.Read(files, "Files");

        // Indices go on from the keyed records.
        unsigned int index = static_cast<unsigned int>(m_InfoMap.size());

        // One record per file whose stem is not yet a key.
        for (const std::string& file : files)
        {
            const std::string stem = file.substr(0, file.find('.'));
            if (m_InfoMap.count(stem) != 0)
                continue;
            const JSONObject object = json.ReadObject(folder + file, false);
            InfoType* info = Create(object, index);
            ++index;
            if (info == nullptr)
                continue;
            const std::string key = BaseDataListDetail::KeyOf(object, m_KeyLabel);
            if (!key.empty())
                m_InfoMap[key] = info;
            else if (!stem.empty())
                m_InfoMap[stem] = info;
            else
                BR_ASSERT(false, "Both key label and file name are empty!");
            m_InfoList.emplace_back(info);
            added = true;
        }
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("%s", error.what());
    }

    // Built, also after an error.
    m_bCacheBuilt = true;
    return added;
}
