#pragma once

// The member bodies of CBaseFactory. Included only by the sources that instantiate a factory.

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Game/Factories/BaseFactory.h"
#include "Game/Application/GameSystemPointers.h"

template <typename InfoType, typename ProductType>
CBaseFactory<InfoType, ProductType>::CBaseFactory(std::shared_ptr<tFactoryData> data)
    : m_JSON(nullptr), m_pFactoryData(data ? std::move(data) : std::make_shared<tFactoryData>())
{
}

template <typename InfoType, typename ProductType> CBaseFactory<InfoType, ProductType>::~CBaseFactory() = default;

template <typename InfoType, typename ProductType>
std::shared_ptr<InfoType> CBaseFactory<InfoType, ProductType>::FindCached(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_pFactoryData->m_Mutex);
    const auto found = m_pFactoryData->m_Cache.find(name);
    return found == m_pFactoryData->m_Cache.end() ? nullptr : found->second;
}

template <typename InfoType, typename ProductType>
std::shared_ptr<InfoType> CBaseFactory<InfoType, ProductType>::AddToCache(const std::string& name, InfoType* info)
{
    std::shared_ptr<InfoType> record(info);
    std::lock_guard<std::mutex> lock(m_pFactoryData->m_Mutex);
    const auto [entry, added] = m_pFactoryData->m_Cache.emplace(name, record);
    return entry->second;
}

template <typename InfoType, typename ProductType>
std::shared_ptr<InfoType> CBaseFactory<InfoType, ProductType>::GetInfoShared(const std::string& name)
{
    if (GetInfo(name) == nullptr)
        return nullptr;
    return FindCached(name);
}

template <typename InfoType, typename ProductType>
InfoType* CBaseFactory<InfoType, ProductType>::GetInfo(JSONObject object, std::string name)
{
    if (name.empty())
        return nullptr;
    if (std::shared_ptr<InfoType> cached = FindCached(name))
        return cached.get();

    InfoType* info = Create(object);
    if (info == nullptr)
    {
        LOG_ERROR("CBaseFactory::Create() returned invalid Info pointer (NULL)");
        return nullptr;
    }
    return AddToCache(name, info).get();
}

template <typename InfoType, typename ProductType>
InfoType* CBaseFactory<InfoType, ProductType>::GetInfo(std::string name)
{
    if (name.empty())
        return nullptr;
    if (std::shared_ptr<InfoType> cached = FindCached(name))
        return cached.get();

    const JSONObject object = m_JSON.ReadObject(m_Path + name, false);
    InfoType* info = Create(object);
    if (info == nullptr)
    {
        LOG_ERROR("CBaseFactory::Create() returned invalid Info pointer (NULL)");
        return nullptr;
    }
    return AddToCache(name, info).get();
}

template <typename InfoType, typename ProductType> void CBaseFactory<InfoType, ProductType>::RebuildCache()
{
    // Empty the shared cache; the records retire rather than die, since users may hold them.
    {
        std::lock_guard<std::mutex> lock(m_pFactoryData->m_Mutex);
        for (auto& [name, record] : m_pFactoryData->m_Cache)
            m_pFactoryData->m_Retired.push_back(std::move(record));
        m_pFactoryData->m_Cache.clear();
        ++m_pFactoryData->m_Generation;
    }

    // Read the folder's cache list.
    const JSONObject list = m_JSON.ReadObject(m_Path + "CacheList.json", false);
    std::vector<std::string> files;
    m_Reader.Unload();
    m_Reader.m_pObject = &list;
    m_Reader.Read(files, "Files");
    m_Reader.Unload();

    // Load each file through the virtual lookup, so derived overrides apply.
    for (const std::string& file : files)
        GetInfo(file);
}

template <typename InfoType, typename ProductType>
ProductType* CBaseFactory<InfoType, ProductType>::Construct(const std::string& name)
{
    InfoType* info = GetInfo(name);
    return info == nullptr ? nullptr : Instantiate(info);
}

template <typename InfoType, typename ProductType>
ProductType* CBaseFactory<InfoType, ProductType>::Construct(const JSONObject& object, const std::string& name)
{
    InfoType* info = GetInfo(object, name);
    return info == nullptr ? nullptr : Instantiate(info);
}

template <typename InfoType, typename ProductType>
void CBaseFactory<InfoType, ProductType>::GetCacheContents(std::vector<std::pair<std::string, InfoType*>>& list)
{
    list.clear();
    std::lock_guard<std::mutex> lock(m_pFactoryData->m_Mutex);
    for (const auto& [name, record] : m_pFactoryData->m_Cache)
        list.emplace_back(name, record.get());
}

template <typename InfoType, typename ProductType>
bool CBaseFactory<InfoType, ProductType>::IsCached(const std::string& name)
{
    return FindCached(name) != nullptr;
}

template <typename InfoType, typename ProductType>
void CBaseFactory<InfoType, ProductType>::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGameSystemPointers = pointers;
    m_pTextureManager = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    m_JSON.m_pFileIO = pointers != nullptr ? pointers->m_pFileIO : nullptr;
}

template <typename InfoType, typename ProductType>
void CBaseFactory<InfoType, ProductType>::CopySettingsFrom(const CBaseFactory& source)
{
    m_Reader = source.m_Reader;
    m_pGameSystemPointers = source.m_pGameSystemPointers;
    m_pTextureManager = source.m_pTextureManager;
    m_JSON.m_pFileIO = source.m_JSON.m_pFileIO;
    m_Path = source.m_Path;
}

template <typename InfoType, typename ProductType>
template <typename Reads>
void CBaseFactory<InfoType, ProductType>::ReadDefinition(const JSONObject& object, bool logFailure, Reads&& reads)
{
    m_Reader.Unload();
    m_Reader.m_pObject = &object;
    try
    {
        reads();
    }
    catch (const JSON_PropertyException& error)
    {
        if (logFailure)
            LOG_ERROR("%s", error.what());
    }
    m_Reader.Unload();
}
