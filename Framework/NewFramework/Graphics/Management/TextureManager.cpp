#include "Framework/NewFramework/Graphics/Management/TextureManager.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/FilePolicy.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

// The registry: textures, sheets, animations and compounds by name, their lookups, and the
// loading and reference counts of the textures. The sheet reader and the reports have files of
// their own (TextureManagerSheets.cpp, TextureManagerReports.cpp).

namespace
{
// The last record of a chain of replacements.
SSpriteInfo* LastInChain(SSpriteInfo* record)
{
    while (record->pNext)
        record = record->pNext;
    return record;
}
} // namespace

CTextureManager::CTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO)
    : m_pTextureLoader(loader), m_pFileIO(fileIO)
{
}

CTextureManager::~CTextureManager() = default;

// --- Size classes ---

eTextureSize CTextureManager::GetTextureSize()
{
    const int32_t scale = CGlobalVariables::Instance()->deviceScale;
    if (scale < DeviceScale_Low || scale > DeviceScale_Ultra)
        return TEXTURE_SIZE_LOW;
    return static_cast<eTextureSize>(scale + 1);
}

float CTextureManager::GetSpriteScale(eTextureSize size)
{
    switch (size)
    {
    case TEXTURE_SIZE_LOW:
        return 1.0f;
    case TEXTURE_SIZE_HIGH:
    case TEXTURE_SIZE_TABLET:
        return 0.5f;
    case TEXTURE_SIZE_ULTRA:
        return 0.25f;
    default:
        LOG_ERROR("Unhandled texture resolution: %d", static_cast<int>(size));
        return 1.0f;
    }
}

eTextureSize CTextureManager::FindTextureXML(const std::string& location, const std::string& name,
                                             const CFilePolicy& policy)
{
    if (!m_pFileIO)
        return TEXTURE_SIZE_NULL;
    for (int size = GetTextureSize(); size >= TEXTURE_SIZE_LOW; --size)
    {
        const eTextureSize candidate = static_cast<eTextureSize>(size);
        if (m_pFileIO->FileExists(location + CTexture::TextureSizeToString(candidate) + "/" + name + ".xml", policy))
            return candidate;
    }
    return TEXTURE_SIZE_NULL;
}

eTextureSize CTextureManager::FindTexture(const std::string& location, const std::string& name, eTextureType type,
                                          const CFilePolicy& policy)
{
    if (!m_pFileIO)
        return TEXTURE_SIZE_NULL;
    for (int size = GetTextureSize(); size >= TEXTURE_SIZE_LOW; --size)
    {
        const eTextureSize candidate = static_cast<eTextureSize>(size);
        if (m_pFileIO->FileExists(location + CTexture::TextureSizeToString(candidate) + "/" + name + "." +
                                      CTexture::TextureTypeToString(type),
                                  policy))
            return candidate;
    }
    return TEXTURE_SIZE_NULL;
}

eTextureSize CTextureManager::FindTexture(const std::string& location, const std::string& name, eTextureType type)
{
    if (!m_pFileIO)
        return TEXTURE_SIZE_NULL;
    return FindTexture(location, name, type, m_pFileIO->m_assetPolicy);
}

// --- Registering textures ---

CTexture* CTextureManager::AddTexture(const std::string& location, const std::string& name, const std::string& file,
                                      const eTextureType& type, bool premultiplied, const CFilePolicy& policy)
{
    const eTextureSize size = FindTexture(location, file, type, policy);
    std::string path;
    if (size != TEXTURE_SIZE_NULL)
    {
        path = location + CTexture::TextureSizeToString(size) + "/" + file + "." + CTexture::TextureTypeToString(type);
    }
    else
    {
        // An image beside the size folders has no class; the path tested is the one registered.
        path = location + file + "." + CTexture::TextureTypeToString(type);
        if (!m_pFileIO || !m_pFileIO->FileExists(path, policy))
        {
            LOG_ERROR("File does not exist '%s', '%s'.", location.c_str(), file.c_str());
            return nullptr;
        }
    }
    return AddTextureFromFile(name, path, policy, type, size, premultiplied);
}

CTexture* CTextureManager::AddTexture(const std::string& location, const std::string& name, const eTextureType& type,
                                      bool premultiplied, const CFilePolicy& policy)
{
    return AddTexture(location, name, name, type, premultiplied, policy);
}

CTexture* CTextureManager::AddTexture(const std::string& location, const std::string& name, const eTextureType& type,
                                      bool premultiplied)
{
    if (!m_pFileIO)
        return nullptr;
    return AddTexture(location, name, name, type, premultiplied, m_pFileIO->m_assetPolicy);
}

CTexture* CTextureManager::AddTextureFromFile(const std::string& name, const std::string& file,
                                              const CFilePolicy& policy, eTextureType type, eTextureSize size,
                                              bool premultiplied)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    // A known name keeps its first path, type, class and flags.
    if (STextureInfo* info = GetTextureInfoPtr(name))
        return info->pTexture;

    // The file is read through the storage location the policy names first (the cache for
    // downloaded images), so a downloaded file never has to be put into the shipped assets'
    // search order, where it would shadow a game file of the same name.
    std::unique_ptr<CTexture> texture = NewTexture(name, type);
    for (const CFilePolicy::SPolicyItem& item : policy.GetPolicyItems())
    {
        if (item.type == CFilePolicy::ePolicyItem_Location)
        {
            texture->m_eLocation = item.location;
            break;
        }
    }
    texture->m_eSize = size;
    texture->m_bPremultiplyAlpha = premultiplied;
    texture->m_sFile = file;
    if (type == TEXTURE_TYPE_JPG)
    {
        texture->m_eSourceFormat = PIXEL_FORMAT_RGB_888;
        texture->m_eTargetFormat = PIXEL_FORMAT_RGB_888;
    }
    return RegisterOwnedTexture(std::move(texture), size);
}

CTexture* CTextureManager::AddTexture(const std::string& name, const uint32_t& width, const uint32_t& height)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    if (m_Textures.count(name) != 0)
    {
        LOG_ERROR("Attempting to add texture with name that already exists: '%s'.", name.c_str());
        return nullptr;
    }
    std::unique_ptr<CTexture> texture = NewTexture(name, TEXTURE_TYPE_EMPTY);
    texture->m_iWidth = static_cast<int32_t>(width);
    texture->m_iHeight = static_cast<int32_t>(height);
    RegisterOwnedTexture(std::move(texture), TEXTURE_SIZE_NULL);
    // Answered through the lookup, which counts it as the texture's first use.
    return GetTextureInfoPtr(name)->pTexture;
}

CTexture* CTextureManager::AddTexture(CTexture* texture)
{
    if (!texture)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    const auto known = m_Textures.find(texture->m_sName);
    if (known != m_Textures.end())
    {
        LOG_ERROR("Attempting to add texture with name that already exists: '%s'", texture->m_sName.c_str());
        return known->second->pTexture;
    }
    if (m_pDefaultTexture)
        texture->m_pFallbackTexture = m_pDefaultTexture;
    RegisterTexture(texture->m_sName, TEXTURE_SIZE_NULL, texture);
    return texture;
}

std::unique_ptr<CTexture> CTextureManager::NewTexture(const std::string& name, eTextureType type) const
{
    auto texture = std::make_unique<CTexture>();
    texture->m_sName = name;
    texture->m_eType = type;
    texture->m_pFallbackTexture = m_pDefaultTexture;
    return texture;
}

CTexture* CTextureManager::RegisterOwnedTexture(std::unique_ptr<CTexture> texture, eTextureSize size)
{
    CTexture* added = texture.get();
    m_OwnedTextures.push_back(std::move(texture));
    RegisterTexture(added->m_sName, size, added);
    return added;
}

void CTextureManager::RegisterTexture(const std::string& name, eTextureSize size, CTexture* texture)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    auto info = std::make_unique<STextureInfo>();
    info->eSize = size;
    info->pTexture = texture;
    m_Textures[name] = std::move(info);
    m_SpriteInfo[name] = std::make_unique<tMapStringSpriteInfo>();
    m_Animations[name] = std::make_unique<tMapStringAnimationInfo>();
}

void CTextureManager::RemoveTexture(CTexture* texture)
{
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    const std::string name = texture->m_sName;
    // The loaded set must not keep pointing at the record about to go.
    m_LoadedTextures.erase(name);
    m_Textures.erase(name);
    m_SpriteInfo.erase(name);
    m_Animations.erase(name);

    const auto owned =
        std::find_if(m_OwnedTextures.begin(), m_OwnedTextures.end(),
                     [texture](const std::unique_ptr<CTexture>& entry) { return entry.get() == texture; });
    if (owned != m_OwnedTextures.end())
    {
        static_cast<void>(owned->release());
        m_OwnedTextures.erase(owned);
    }
}

// --- Registering sheet contents ---

SSpriteInfo* CTextureManager::AddSpriteInfoStruct(const std::string& texture, const std::string& name,
                                                  SSpriteInfo* record)
{
    std::unique_ptr<SSpriteInfo> incoming(record);
    const auto sheet = m_SpriteInfo.find(texture);
    if (sheet == m_SpriteInfo.end())
    {
        LOG_ERROR("Texture Not Found ('%s').", texture.c_str());
        return nullptr;
    }
    if (!incoming)
        return nullptr;

    const auto known = sheet->second->find(name);
    if (known != sheet->second->end())
    {
        // The registered record takes the new data, so pointers to it show the later definition.
        LOG_ERROR("Duplicate sprite info id ('%s').", name.c_str());
        SSpriteInfo* registered = known->second;
        *registered = *incoming;
        SpriteInformation::NoteRewrite();
        registered->name = name;
        return registered;
    }

    incoming->name = name;
    SSpriteInfo* registered = incoming.get();
    m_SpriteStorage.push_back(std::move(incoming));
    (*sheet->second)[name] = registered;
    return registered;
}

void CTextureManager::AddAnimationStruct(const std::string& texture, const std::string& name, SAnimationInfo* animation)
{
    std::unique_ptr<SAnimationInfo> incoming(animation);
    const auto animations = m_Animations.find(texture);
    if (animations == m_Animations.end())
    {
        LOG_ERROR("Texture Not Found ('%s').", texture.c_str());
        return;
    }
    if (!incoming)
        return;
    if (animations->second->count(name) != 0)
    {
        LOG_ERROR("Duplicate animation info id ('%s').", name.c_str());
        return;
    }
    (*animations->second)[name] = incoming.get();
    m_AnimationStorage.push_back(std::move(incoming));
}

// --- Texture lookups ---

CTextureManager::STextureInfo* CTextureManager::GetTextureInfoPtr(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    const auto found = m_Textures.find(name);
    if (found == m_Textures.end())
        return nullptr;
    ++found->second->nLookups;
    return found->second.get();
}

CTexture* CTextureManager::GetTextureHandlePtr(const std::string& name)
{
    STextureInfo* info = GetTextureInfoPtr(name);
    return info ? info->pTexture : nullptr;
}

bool CTextureManager::GetTextureAvailable(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    return m_Textures.count(name) != 0;
}

bool CTextureManager::IsTextureLoaded(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info)
        return false;
    ForgetFailedLoad(name, info);
    return info->bLoaded;
}

int CTextureManager::GetRefCount(const std::string& name)
{
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info || !info->pTexture)
        return -1;
    return info->pTexture->m_iRefCount;
}

// --- Sprite lookups ---

SSpriteInfo* CTextureManager::GetSpriteInfoPtr(const std::string& texture, const std::string& sprite)
{
    // The tower cache thread looks sprites up beside the main thread: the use count it raises
    // and the registry it reads are the texture lock's.
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    const auto sheet = m_SpriteInfo.find(texture);
    if (sheet == m_SpriteInfo.end())
    {
        LOG_ERROR("No texture found with name '%s' while searching for sprite '%s'.", texture.c_str(), sprite.c_str());
        return GetErrorSprite(texture, "texture_not_found");
    }

    if (SSpriteInfo* found = FindSpriteInfoPtr(texture, sprite))
        return found;

    if (LegacyFeatures::bUseSpriteInfoFallback)
    {
        if (SSpriteInfo* record = FindSpriteByFallback(texture, sprite))
            return record;
    }

    LOG_ERROR("No SSpriteInfo found by the name '%s' in texture '%s'.", sprite.c_str(), texture.c_str());
    return GetErrorSprite(texture, "sprite_not_found");
}

SSpriteInfo* CTextureManager::FindSpriteInfoPtr(const std::string& texture, const std::string& sprite)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    const auto sheet = m_SpriteInfo.find(texture);
    if (sheet == m_SpriteInfo.end())
        return nullptr;
    const auto found = sheet->second->find(sprite);
    if (found == sheet->second->end())
        return nullptr;
    ++found->second->nUses;
    return LastInChain(found->second);
}

SSpriteInfo* CTextureManager::FindSpriteByFallback(const std::string& texture, const std::string& sprite)
{
    const std::string prefix = texture.substr(0, texture.find('_'));
    for (const std::string* sheetName : SortedKeys(m_SpriteInfo))
    {
        if (sheetName->find(prefix) == std::string::npos)
            continue;
        tMapStringSpriteInfo& sheet = *m_SpriteInfo.at(*sheetName);
        const auto found = sheet.find(sprite);
        if (found == sheet.end())
            continue;

        ++found->second->nUses;
        SSpriteInfo* record = LastInChain(found->second);
        if (record->pTexture)
        {
            const std::string message =
                StringHelper::Format("Found sprite '%s' in '%s' NOT '%s' through legacy fallback", record->name.c_str(),
                                     record->pTexture->m_sName.c_str(), texture.c_str());
            BR_ASSERT(false, message.c_str());
        }
        return record;
    }
    return nullptr;
}

SSpriteInfo* CTextureManager::GetErrorSprite(const std::string& texture, const std::string& errorSprite)
{
    // A miss inside the error sheet itself has nothing further to fall back to.
    if (texture == "error" || !GetTextureAvailable("error"))
        return nullptr;
    return GetSpriteInfoPtr("error", errorSprite);
}

bool CTextureManager::GetSpriteInfoExists(const std::string& texture, const std::string& sprite)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    const auto sheet = m_SpriteInfo.find(texture);
    return sheet != m_SpriteInfo.end() && sheet->second->count(sprite) != 0;
}

std::string CTextureManager::GetSpriteInfoExistsPartialMatch(const std::string& partialTexture,
                                                             const std::string& sprite)
{
    for (const std::string* sheetName : SortedKeys(m_SpriteInfo))
    {
        if (sheetName->find(partialTexture) == std::string::npos)
            continue;
        if (m_SpriteInfo.at(*sheetName)->count(sprite) != 0)
            return *sheetName;
    }
    return "ERROR";
}

CTextureManager::tMapStringSpriteInfo* CTextureManager::GetTextureSprites(const std::string& texture)
{
    const auto sheet = m_SpriteInfo.find(texture);
    if (sheet == m_SpriteInfo.end())
    {
        LOG_ERROR("No texture found with name '%s'.", texture.c_str());
        return nullptr;
    }
    return sheet->second.get();
}

bool CTextureManager::HasTextureSprites(const std::string& texture, tMapStringSpriteInfo*& sheet)
{
    const auto found = m_SpriteInfo.find(texture);
    if (found == m_SpriteInfo.end())
        return false;
    sheet = found->second.get();
    return true;
}

CTextureManager::tMapStringSpriteInfo CTextureManager::GetSpritesInTexture(const std::string& texture)
{
    STextureInfo* info = GetTextureInfoPtr(texture);
    const auto sheet = m_SpriteInfo.find(texture);
    if (!info || !info->pTexture || sheet == m_SpriteInfo.end())
    {
        LOG_ERROR("Could not find texture with name ('%s').", texture.c_str());
        return {};
    }
    return *sheet->second;
}

SAnimationInfo* CTextureManager::GetAnimationPtr(const std::string& texture, const std::string& name)
{
    const auto animations = m_Animations.find(texture);
    if (animations != m_Animations.end())
    {
        const auto found = animations->second->find(name);
        if (found != animations->second->end())
        {
            ++found->second->nLookups;
            return found->second;
        }
    }
    LOG_ERROR("No SAnimationInfo found by the name ('%s').", name.c_str());
    return nullptr;
}

SAnimationInfo* CTextureManager::GetAnimationPtr(const std::string& name)
{
    for (const std::string* textureName : SortedKeys(m_Animations))
    {
        tMapStringAnimationInfo& animations = *m_Animations.at(*textureName);
        const auto found = animations.find(name);
        if (found != animations.end())
        {
            ++found->second->nLookups;
            return found->second;
        }
    }
    LOG_ERROR("No SAnimationInfo found by the name ('%s').", name.c_str());
    return nullptr;
}

// --- Compound sprites ---

SCompoundSprite* CTextureManager::LoadCompound(const std::string& folder, const std::string& file, bool keep)
{
    if (file.empty())
        return nullptr;

    const std::string key = file + folder;
    if (SCompoundSprite* known = GetCompoundPtr(key, false))
        return known;

    auto compound = std::make_unique<SCompoundSprite>();
    compound->name = file;
    compound->folder = folder;
    CStageLoader loader;
    const bool loaded = loader.Load(this, m_pFileIO, folder, file, *compound, keep);
    if (!loaded && !keep)
        return nullptr;
    return AddCompoundStruct(key, compound.release(), true);
}

SCompoundSprite* CTextureManager::GetCompoundPtr(const std::string& key, bool warn)
{
    std::lock_guard<std::recursive_mutex> lock(m_CompoundMutex);
    const auto found = m_Compounds.find(key);
    if (found == m_Compounds.end())
    {
        if (warn)
            LOG_ERROR("No SCompoundSprite found by the name ('%s').", key.c_str());
        return nullptr;
    }
    ++found->second->nLookups;
    return found->second.get();
}

SCompoundSprite* CTextureManager::AddCompoundStruct(const std::string& key, SCompoundSprite* compound, bool warn)
{
    std::unique_ptr<SCompoundSprite> incoming(compound);
    std::lock_guard<std::recursive_mutex> lock(m_CompoundMutex);
    const auto known = m_Compounds.find(key);
    if (known != m_Compounds.end())
    {
        if (warn)
            LOG_ERROR("Duplicate compound info id ('%s').", key.c_str());
        return known->second.get();
    }
    if (!incoming)
        return nullptr;
    incoming->name = key;
    SCompoundSprite* registered = incoming.get();
    m_Compounds[key] = std::move(incoming);
    return registered;
}

// --- Loading and reference counts ---

void CTextureManager::ForgetFailedLoad(const std::string& name, STextureInfo* info)
{
    if (!info->bLoaded || !info->pTexture || info->pTexture->m_eLoadState != LOAD_STATE_FAILED)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    info->bLoaded = false;
    m_LoadedTextures.erase(name);
}

void CTextureManager::LoadTexture(const std::string& name, eTextureLoadMethod method)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info)
    {
        LOG_ERROR("Texture %s could not be loaded. Add to XML first", name.c_str());
        return;
    }
    CTexture* texture = info->pTexture;
    if (!texture || !m_pTextureLoader)
        return;

    // A load that failed is not a load: the texture may be asked for again.
    ForgetFailedLoad(name, info);
    if (info->bLoaded)
    {
        m_pTextureLoader->BroadcastEvent(TEXTURE_ALREADY_LOADED, texture);
        return;
    }

    if (texture->m_eType == TEXTURE_TYPE_EMPTY)
    {
        m_pTextureLoader->ForceLoad(texture);
    }
    else if (method != TEXTURE_LOAD_QUEUED)
    {
        m_pTextureLoader->BlockingAddTexture(texture);
        m_pTextureLoader->LoadTexture(texture);
    }
    else
    {
        m_pTextureLoader->AddTextureToLoad(texture);
    }

    info->bLoaded = true;
    m_LoadedTextures[name] = info;
}

bool CTextureManager::UnloadTexture(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info || !info->bLoaded)
        return true;
    CTexture* texture = info->pTexture;
    if (texture)
    {
        if (texture->m_eLoadState == LOAD_STATE_QUEUED || texture->m_eLoadState == LOAD_STATE_DECODED)
            return false;
        texture->m_eLoadState = LOAD_STATE_UNLOADED;
        if (m_pTextureLoader)
            m_pTextureLoader->UnloadTexture(texture);
    }
    info->bLoaded = false;
    m_LoadedTextures.erase(name);
    return true;
}

void CTextureManager::ReloadTextures()
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    if (!m_pTextureLoader)
        return;
    for (const std::string* name : SortedKeys(m_LoadedTextures))
    {
        CTexture* texture = m_LoadedTextures.at(*name)->pTexture;
        if (!texture)
            continue;
        m_pTextureLoader->BlockingAddTexture(texture);
        m_pTextureLoader->LoadTexture(texture);
    }
}

int CTextureManager::IncTextureRefCount(const std::string& name, const std::string& /*user*/)
{
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info || !info->pTexture)
        return -1;
    CTexture* texture = info->pTexture;
    texture->m_iRefCount = texture->m_iRefCount == kNotCounted ? 1 : texture->m_iRefCount + 1;
    if (texture->m_iRefCount == 1)
        CRenderSystem::LoadTexture(name);
    return texture->m_iRefCount;
}

int CTextureManager::DecTextureRefCount(const std::string& name, const std::string& /*user*/)
{
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info || !info->pTexture)
        return -1;
    CTexture* texture = info->pTexture;
    // A texture nobody counted is never unloaded by counting.
    if (texture->m_iRefCount == kNotCounted)
        return kNotCounted;
    texture->m_iRefCount = std::max(texture->m_iRefCount - 1, 0);
    if (texture->m_iRefCount == 0)
        CRenderSystem::UnloadTexture(name);
    return texture->m_iRefCount;
}

bool CTextureManager::SuspendTexture(const std::string& name)
{
    if (!IsTextureLoaded(name) || !GetTextureHandlePtr(name))
        return false;
    CRenderSystem::UnloadTexture(name);
    return true;
}

bool CTextureManager::ResumeTexture(const std::string& name)
{
    CTexture* texture = GetTextureHandlePtr(name);
    if (!texture || IsTextureLoaded(name) || texture->m_iRefCount <= 0)
        return false;
    CRenderSystem::LoadTexture(name);
    return true;
}

void CTextureManager::Update(const double& /*time*/)
{
    if (m_pTextureLoader && m_pTextureLoader->TexturesToLoad())
        m_pTextureLoader->Process();
}
