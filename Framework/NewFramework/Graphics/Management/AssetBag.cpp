#include "Framework/NewFramework/Graphics/Management/AssetBag.h"

#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"

CAssetBag::CScopedLock::CScopedLock(CAssetBag& bag) : m_bagLock(bag.m_mutex, std::defer_lock)
{
    if (bag.m_pTextureManager)
        m_textureLock = std::unique_lock<std::recursive_mutex>(bag.m_pTextureManager->GetTextureMutex());
    m_bagLock.lock();
}

CAssetBag::CAssetBag(IBasePointers* pointers, const std::string& name)
    : m_pTextureManager(pointers ? pointers->m_pTextureManager : nullptr),
      m_pTextureLoader(pointers ? pointers->m_pTextureLoader : nullptr),
      m_pFontManager(pointers ? pointers->m_pFontManager : nullptr), m_sName(name)
{
    if (m_pTextureLoader)
        m_pTextureLoader->AddListener(this);
}

CAssetBag::~CAssetBag()
{
    Reset();
    if (m_pTextureLoader)
        m_pTextureLoader->RemoveListener(this);
}

bool CAssetBag::Holds(tAssetMap& assets, const eAssetType& type, const std::string& name)
{
    const auto entries = assets.find(type);
    return entries != assets.end() && entries->second.count(name) > 0;
}

CAssetBag::eAssetState CAssetBag::StateAfterReference(const std::string& texture, bool startedLoad)
{
    // A reference that started the load waits for the loader's event either way.
    if (startedLoad)
        return ASSET_STATE_LOADING;
    return m_pTextureManager && m_pTextureManager->IsTextureLoaded(texture) ? ASSET_STATE_LOADED : ASSET_STATE_LOADING;
}

void CAssetBag::StartUsing(const eAssetType& type, const std::string& name)
{
    CScopedLock lock(*this);
    if (Holds(m_usedAssets, type, name))
        return;

    if (type == ASSET_TEXTURE)
    {
        const int count = m_pTextureManager ? m_pTextureManager->IncTextureRefCount(name, m_sName) : -1;
        if (count < 0)
        {
            LOG_ERROR("Texture not found? \"%s\"", name.c_str());
            return;
        }
        m_usedAssets[type][name] = SAssetEntry{StateAfterReference(name, count == 1), name};
        return;
    }

    const int count = m_pFontManager ? m_pFontManager->IncFontRefCount(name, m_sName) : -1;
    if (count < 0)
    {
        LOG_ERROR("Font not found? %s", name.c_str());
        return;
    }
    const std::string texture = m_pFontManager->GetFontTextureName(name);
    // A font left without its description has no page to wait for.
    const eAssetState state = texture.empty() ? ASSET_STATE_FAILED : StateAfterReference(texture, false);
    m_usedAssets[type][name] = SAssetEntry{state, texture};
}

void CAssetBag::StopUsing(const eAssetType& type, const std::string& name, bool erase)
{
    CScopedLock lock(*this);
    if (!Holds(m_usedAssets, type, name))
        return;

    if (type == ASSET_TEXTURE)
    {
        if (m_pTextureManager)
            m_pTextureManager->DecTextureRefCount(name, m_sName);
    }
    else if (m_pFontManager)
    {
        m_pFontManager->DecFontRefCount(name, m_sName);
    }
    if (erase)
        m_usedAssets[type].erase(name);
}

void CAssetBag::Suspend(const eAssetType& type, const std::string& name)
{
    CScopedLock lock(*this);
    if (type == ASSET_TEXTURE)
    {
        if (!m_pTextureManager || !m_pTextureManager->SuspendTexture(name))
        {
            LOG_ERROR("Texture not found? \"%s\"", name.c_str());
            return;
        }
        m_suspendedAssets[type][name] = SAssetEntry{ASSET_STATE_SUSPENDED, name};
        return;
    }

    if (!m_pFontManager || !m_pFontManager->SuspendFont(name))
    {
        LOG_ERROR("Font not found? %s", name.c_str());
        return;
    }
    m_suspendedAssets[type][name] = SAssetEntry{ASSET_STATE_SUSPENDED, m_pFontManager->GetFontTextureName(name)};
}

void CAssetBag::Resume(const eAssetType& type, const std::string& name)
{
    CScopedLock lock(*this);
    if (!Holds(m_suspendedAssets, type, name))
        return;

    bool resumed = false;
    if (type == ASSET_TEXTURE)
        resumed = m_pTextureManager && m_pTextureManager->ResumeTexture(name);
    else
        resumed = m_pFontManager && m_pFontManager->ResumeFont(name);
    m_suspendedAssets[type][name].state = resumed ? ASSET_STATE_LOADING : ASSET_STATE_FAILED;
}

bool CAssetBag::Ready()
{
    CScopedLock lock(*this);
    for (const tAssetMap* assets : {&m_usedAssets, &m_suspendedAssets})
    {
        for (const auto& [type, entries] : *assets)
        {
            for (const auto& [name, entry] : entries)
            {
                if (entry.state == ASSET_STATE_LOADING)
                    return false;
            }
        }
    }
    return true;
}

void CAssetBag::Reset()
{
    CScopedLock lock(*this);
    std::vector<std::pair<eAssetType, std::string>> used;
    for (const auto& [type, entries] : m_usedAssets)
    {
        for (const auto& [name, entry] : entries)
            used.emplace_back(type, name);
    }
    std::vector<std::pair<eAssetType, std::string>> suspended;
    for (const auto& [type, entries] : m_suspendedAssets)
    {
        for (const auto& [name, entry] : entries)
            suspended.emplace_back(type, name);
    }

    for (const auto& [type, name] : used)
        StopUsing(type, name, false);
    for (const auto& [type, name] : suspended)
        Resume(type, name);
    m_usedAssets.clear();
    m_suspendedAssets.clear();
}

void CAssetBag::ApplyEvent(tAssetMap& assets, eTextureLoaderEvent event, const std::string& texture, bool suspended)
{
    for (auto& [type, entries] : assets)
    {
        for (auto& [name, entry] : entries)
        {
            if (entry.texture != texture)
                continue;
            switch (event)
            {
            case TEXTURE_LOADED:
            case TEXTURE_ALREADY_LOADED:
                entry.state = ASSET_STATE_LOADED;
                break;
            case TEXTURE_FAILED:
                entry.state = ASSET_STATE_FAILED;
                break;
            case TEXTURE_UNLOADED:
                if (!suspended)
                    entry.state = ASSET_STATE_UNLOADED;
                break;
            default:
                break;
            }
        }
    }
}

void CAssetBag::TextureEvent(eTextureLoaderEvent event, CTexture* texture)
{
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ApplyEvent(m_usedAssets, event, texture->m_sName, false);
    ApplyEvent(m_suspendedAssets, event, texture->m_sName, true);
}

CAssetBag::tAssetMap CAssetBag::GetUsedAssets()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_usedAssets;
}

CAssetBag::tAssetMap CAssetBag::GetSuspendedAssets()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_suspendedAssets;
}
