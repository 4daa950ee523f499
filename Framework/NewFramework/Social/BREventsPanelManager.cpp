#include "Framework/NewFramework/Social/BREventsPanelManager.h"

#include <algorithm>
#include <cctype>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"

namespace
{

// The server's time now, in milliseconds.
uint64_t ServerNow()
{
    const int64_t now = BRManager::GetTimeMS();
    return now > 0 ? static_cast<uint64_t>(now) : 0;
}

// The part after the last slash, or the whole text.
std::string FileNameOf(const std::string& url)
{
    const size_t slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Lower priority first; for equal priorities the later start first.
bool ComesBefore(const BREventPanelData& a, const BREventPanelData& b)
{
    if (a.priority != b.priority)
        return a.priority < b.priority;
    return a.start > b.start;
}

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Whether the base is a place panel images may come from: https, or plain http on this machine
// (the local services double).
bool IsTrustedBase(const std::string& base)
{
    if (base.compare(0, 8, "https://") == 0)
        return base.size() > 8;
    return SServicesSettings::IsLoopbackHttp(base);
}

// "host[:port]" of an address with a scheme; empty without one.
std::string HostOf(const std::string& url)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return std::string();
    const size_t start = schemeEnd + 3;
    const size_t end = url.find('/', start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The file name before its last dot; the whole name without one, or when the dot comes first.
std::string TextureNameOf(const std::string& fileName)
{
    const size_t dot = fileName.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}
} // namespace

BREventsPanelManager::BREventsPanelManager(const IBasePointers& pointers) : m_pFileClient(&BRFileClient::s_Instance)
{
    m_pointers.CopyFrom(pointers);
}

BREventsPanelManager::~BREventsPanelManager()
{
    *m_alive = false;
    if (m_listeningToTextures && m_pointers.m_pTextureLoader)
        m_pointers.m_pTextureLoader->RemoveListener(this);
    std::lock_guard<std::mutex> lock(m_panelMutex);
    for (BREventPanelData& panel : m_panels)
        delete panel.spriteInfo;
    for (SSpriteInfo* sprite : m_retiredSprites)
        delete sprite;
}

void BREventsPanelManager::AddSupportedTextureSize(eTextureSize size, eTextureSize requested)
{
    m_supportedSizes[size] = requested;
}

eTextureSize BREventsPanelManager::GetSupportedTextureSize(eTextureSize size) const
{
    const auto found = m_supportedSizes.find(size);
    return found == m_supportedSizes.end() ? size : found->second;
}

std::string BREventsPanelManager::ReplaceResTag(const std::string& url) const
{
    return BRCrossPromo::replace_res_tags(url, GetSupportedTextureSize(CTextureManager::GetTextureSize()));
}

void BREventsPanelManager::CreatePanelsFromEvents(const CSpecialEvents& events)
{
    const uint64_t now = ServerNow();
    std::lock_guard<std::mutex> lock(m_panelMutex);
    // The sprite records of dropped panels stay until the manager ends: a screen may still draw
    // with them.
    for (BREventPanelData& panel : m_panels)
    {
        if (panel.spriteInfo)
            m_retiredSprites.push_back(panel.spriteInfo);
    }
    m_panels.clear();
    m_panelChecksum = 0;
    for (const CSpecialEvents::SpecialEvent* event : events.FindActiveAndFutureSpecialEventsWithBanner(now))
    {
        BREventPanelData panel;
        panel.id = event->id;
        panel.name = event->type;
        panel.imageURL = event->icon;
        panel.priority = event->priority;
        panel.start = event->start;
        panel.end = event->end;
        AddPanelLocked(std::move(panel));
    }
}

void BREventsPanelManager::AddPanel(const std::string& id, const std::string& name, const std::string& imageURL,
                                    const std::string& target, const std::string& targetInfo, int32_t priority,
                                    uint64_t start, uint64_t end)
{
    BREventPanelData panel;
    panel.id = id;
    panel.name = name;
    panel.imageURL = imageURL;
    panel.target = target;
    panel.targetInfo = targetInfo;
    panel.priority = priority;
    panel.start = start;
    panel.end = end;
    std::lock_guard<std::mutex> lock(m_panelMutex);
    AddPanelLocked(std::move(panel));
}

bool BREventsPanelManager::IsSafeImageFileName(const std::string& fileName)
{
    // A stem of name characters, then at most one extension of letters and digits.
    const size_t dot = fileName.find('.');
    const std::string stem = fileName.substr(0, dot);
    if (stem.empty() || fileName.size() > kMaxImageFileNameLength ||
        !std::all_of(stem.begin(), stem.end(), IsNameCharacter))
        return false;
    if (dot == std::string::npos)
        return true;
    const std::string extension = fileName.substr(dot + 1);
    return !extension.empty() && extension.size() <= 8 &&
           std::all_of(extension.begin(), extension.end(),
                       [](char c) { return IsNameCharacter(c) && c != '_' && c != '-'; });
}

std::string BREventsPanelManager::ResolveImageURL(const std::string& url)
{
    if (url.empty() || url.find("..") != std::string::npos)
        return std::string();
    const size_t schemeEnd = url.find("://");
    // A path is taken below the public file host the services settings name.
    if (schemeEnd == std::string::npos)
    {
        std::string base = BREndpoints::GetSettings().liveStatic;
        while (!base.empty() && base.back() == '/')
            base.pop_back();
        const std::string path = url.front() == '/' ? url.substr(1) : url;
        if (base.empty() || !IsTrustedBase(base) || path.find_first_of("?#%\\@") != std::string::npos)
            return std::string();
        return base + "/" + path;
    }
    // A full address: plain http only on this machine (the local services double), https only on
    // the configured host.
    if (url.find_first_of("?#%\\@", schemeEnd + 3) != std::string::npos)
        return std::string();
    if (SServicesSettings::IsLoopbackHttp(url))
        return url;
    const std::string host = HostOf(url);
    const std::string configured = HostOf(BREndpoints::GetSettings().liveStatic);
    if (url.compare(0, 8, "https://") != 0 || host.empty() || host != configured)
        return std::string();
    return url;
}

void BREventsPanelManager::AddPanelLocked(BREventPanelData panel)
{
    // A panel without an image shows nothing.
    if (panel.imageURL.empty())
    {
        LOG_ERROR("Attempting to add event panel with empty url for event '%s'(%s)", panel.name.c_str(),
                  panel.id.c_str());
        return;
    }

    // The image of the device's size class, only from the services' own file host, under a name
    // that is safe as a file and a texture name.
    const std::string resolved = ResolveImageURL(ReplaceResTag(panel.imageURL));
    if (resolved.empty() || !IsSafeImageFileName(FileNameOf(resolved)))
    {
        LOG_ERROR("Refusing the event panel image '%s' for event '%s'(%s): not a file of the services' file host",
                  panel.imageURL.c_str(), panel.name.c_str(), panel.id.c_str());
        return;
    }
    panel.imageURL = resolved;

    // The same panel once.
    const bool known = std::any_of(m_panels.begin(), m_panels.end(),
                                   [&](const BREventPanelData& other)
                                   {
                                       return other.id == panel.id && other.imageURL == panel.imageURL &&
                                              other.priority == panel.priority && other.start == panel.start;
                                   });
    if (known)
        return;

    // Appended as pending, then the list sorted again.
    panel.downloadPending = true;
    panel.downloaded = false;
    panel.textureReady = false;
    panel.fileName = FileNameOf(panel.imageURL);
    panel.textureName.clear();
    panel.spriteInfo = nullptr;
    const std::string id = panel.id;
    const uint64_t start = panel.start;
    m_panels.push_back(std::move(panel));
    std::sort(m_panels.begin(), m_panels.end(), ComesBefore);

    // The checksum takes the id and the start's bytes, least significant first.
    unsigned char startBytes[8];
    for (int i = 0; i < 8; ++i)
        startBytes[i] = static_cast<unsigned char>(start >> (8 * i));
    m_panelChecksum += GetCRCFromDataUint32(id.data(), id.size());
    m_panelChecksum += GetCRCFromDataUint32(reinterpret_cast<const char*>(startBytes), sizeof(startBytes));
}

bool BREventsPanelManager::HasPanelsAvailable() const
{
    std::lock_guard<std::mutex> lock(m_panelMutex);
    return !m_panels.empty();
}

bool BREventsPanelManager::HasActivePanels() const
{
    const uint64_t now = ServerNow();
    std::lock_guard<std::mutex> lock(m_panelMutex);
    return std::any_of(m_panels.begin(), m_panels.end(),
                       [now](const BREventPanelData& panel) { return panel.IsActiveAt(now); });
}

std::vector<BREventPanelData> BREventsPanelManager::GetActivePanels(size_t maxCount) const
{
    const uint64_t now = ServerNow();
    std::vector<BREventPanelData> active;
    std::lock_guard<std::mutex> lock(m_panelMutex);
    for (const BREventPanelData& panel : m_panels)
    {
        if (active.size() >= maxCount)
            break;
        if (panel.IsActiveAt(now))
            active.push_back(panel);
    }
    return active;
}

std::vector<BREventPanelData> BREventsPanelManager::GetPanels(size_t maxCount) const
{
    std::lock_guard<std::mutex> lock(m_panelMutex);
    const size_t count = std::min(maxCount, m_panels.size());
    return std::vector<BREventPanelData>(m_panels.begin(), m_panels.begin() + static_cast<std::ptrdiff_t>(count));
}

std::optional<BREventPanelData> BREventsPanelManager::GetPanelById(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_panelMutex);
    for (const BREventPanelData& panel : m_panels)
    {
        if (panel.id == id)
            return panel;
    }
    return std::nullopt;
}

uint32_t BREventsPanelManager::GetPanelChecksum() const
{
    std::lock_guard<std::mutex> lock(m_panelMutex);
    return m_panelChecksum;
}

const BREventPanelData* BREventsPanelManager::FindLocked(const std::string& id) const
{
    for (const BREventPanelData& panel : m_panels)
    {
        if (panel.id == id)
            return &panel;
    }
    return nullptr;
}

bool BREventsPanelManager::GetAllTexturesDownloaded() const
{
    std::lock_guard<std::mutex> lock(m_panelMutex);
    return std::all_of(m_panels.begin(), m_panels.end(),
                       [](const BREventPanelData& panel) { return panel.downloaded; });
}

bool BREventsPanelManager::GetAllActivePanelTexturesDownloaded() const
{
    const uint64_t now = ServerNow();
    std::lock_guard<std::mutex> lock(m_panelMutex);
    return std::all_of(m_panels.begin(), m_panels.end(),
                       [now](const BREventPanelData& panel) { return !panel.IsActiveAt(now) || panel.downloaded; });
}

bool BREventsPanelManager::GetTextureAvailableForId(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_panelMutex);
    const BREventPanelData* panel = FindLocked(id);
    return panel && panel->downloaded;
}

bool BREventsPanelManager::GetSpriteInfoAvailableForId(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_panelMutex);
    const BREventPanelData* panel = FindLocked(id);
    return panel && panel->textureReady;
}

std::string BREventsPanelManager::GetTextureNameForId(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_panelMutex);
    const BREventPanelData* panel = FindLocked(id);
    return panel ? panel->textureName : std::string();
}

void BREventsPanelManager::Process()
{
    const uint64_t now = ServerNow();
    // One download at a time, in list order, only for panels shown now. The lock is not held
    // across the client's call: a refusal calls back at once.
    for (size_t index = 0;; ++index)
    {
        std::string url;
        {
            std::lock_guard<std::mutex> lock(m_panelMutex);
            if (m_downloadInProgress || index >= m_panels.size())
                break;
            BREventPanelData& panel = m_panels[index];
            if (!panel.IsActiveAt(now) || !panel.downloadPending)
                continue;
            panel.downloadPending = false;
            if (m_pFileClient && m_pFileClient->IsDownloading(panel.imageURL))
                continue;
            m_downloadInProgress = true;
            url = panel.imageURL;
        }
        std::weak_ptr<bool> alive = m_alive;
        const bool started = m_pFileClient && m_pFileClient->Download(
                                                  url,
                                                  [this, alive](bool success, const std::string& folder,
                                                                const std::string& fileName, const BRError* error)
                                                  {
                                                      const std::shared_ptr<bool> living = alive.lock();
                                                      if (living && *living)
                                                          EventImageDownloadCallback(success, folder, fileName, error);
                                                  },
                                                  SHttpTimeoutOptions{}, false, false);
        if (!started)
        {
            const BRError refused(BRERROR_CLIENT, "Failed to send http request for events panel image file", "", "",
                                  -1);
            EventImageDownloadCallback(false, "", "", &refused);
        }
    }

    bool listened;
    {
        std::lock_guard<std::mutex> lock(m_textureMutex);
        listened = !m_listenedTextures.empty();
    }
    if (!listened && m_listeningToTextures)
    {
        if (m_pointers.m_pTextureLoader)
            m_pointers.m_pTextureLoader->RemoveListener(this);
        m_listeningToTextures = false;
    }
}

void BREventsPanelManager::EventImageDownloadCallback(bool success, const std::string& folder,
                                                      const std::string& fileName, const BRError* error)
{
    // A file too large for a news image, or one whose texture name the game's own textures use,
    // is not taken: a download never replaces a shipped asset.
    const std::string textureName = TextureNameOf(fileName);
    if (success && !error)
    {
        const char* refusal = nullptr;
        if (!IsSafeImageFileName(fileName))
            refusal = "its name is not a safe file name";
        else if (ImageFileLength(folder, fileName) > kMaxImageBytes)
            refusal = "it is larger than a news image may be";
        else if (m_pointers.m_pTextureManager && m_pointers.m_pTextureManager->GetTextureAvailable(textureName) &&
                 m_registeredTextures.count(textureName) == 0)
            refusal = "a texture of the game has its name";
        if (refusal)
        {
            LOG_ERROR("Refusing the downloaded event panel image %s: %s", fileName.c_str(), refusal);
            std::lock_guard<std::mutex> lock(m_panelMutex);
            m_downloadInProgress = false;
            return;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_panelMutex);
        m_downloadInProgress = false;
        if (success && !error)
        {
            for (BREventPanelData& panel : m_panels)
            {
                if (panel.fileName != fileName)
                    continue;
                panel.downloadPending = false;
                panel.textureName = textureName;
                panel.downloaded = true;
            }
        }
    }

    if (success && !error)
    {
        // Registered from the cache alone: the asset search never looks in the cache, so a
        // downloaded file cannot stand in for a shipped one.
        if (m_pointers.m_pTextureManager && m_pointers.m_pFileIO)
        {
            const size_t dot = fileName.find_last_of('.');
            const std::string kind = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
            m_pointers.m_pTextureManager->AddTextureFromFile(
                textureName, folder + "/" + fileName, m_pointers.m_pFileIO->m_cachePolicy,
                CTexture::ParseTextureType(kind), GetSupportedTextureSize(CTextureManager::GetTextureSize()), false);
            m_registeredTextures.insert(textureName);
        }
        return;
    }
    if (error && error->IsValid())
        LOG_ERROR("File download failed for %s with error.\nReason: %s\nType: %s\nFix: %s\nError Code: %i",
                  fileName.c_str(), error->m_sReason.c_str(), error->m_sTypeText.c_str(), error->m_sFix.c_str(),
                  error->m_iCode);
    else
        LOG_ERROR("File download failed for %s with no or invalid error (possible missing file upload)",
                  fileName.c_str());
}

uint64_t BREventsPanelManager::ImageFileLength(const std::string& folder, const std::string& fileName) const
{
    if (!m_pointers.m_pFileIO)
        return 0;
    std::unique_ptr<IFile> file = m_pointers.m_pFileIO->OpenFile(
        folder + "/" + fileName, m_pointers.m_pFileIO->m_cachePolicy, eFileOpenMode_Read);
    return file ? file->GetFileLength() : 0;
}

void BREventsPanelManager::ListenForTexture(const std::string& textureName)
{
    {
        std::lock_guard<std::mutex> lock(m_textureMutex);
        m_listenedTextures.push_back(textureName);
    }
    // Registered outside the lock: the loader calls back with its own lock held.
    if (!m_listeningToTextures && m_pointers.m_pTextureLoader)
    {
        m_pointers.m_pTextureLoader->AddListener(this);
        m_listeningToTextures = true;
    }
}

void BREventsPanelManager::ForgetListened(const std::string& textureName)
{
    std::lock_guard<std::mutex> lock(m_textureMutex);
    m_listenedTextures.erase(std::remove(m_listenedTextures.begin(), m_listenedTextures.end(), textureName),
                             m_listenedTextures.end());
}

void BREventsPanelManager::BuildSpriteInfo(CTexture* texture)
{
    ForgetListened(texture->m_sName);
    const float scale = CTextureManager::GetSpriteScale(GetSupportedTextureSize(CTextureManager::GetTextureSize()));
    const float width = static_cast<float>(texture->m_iWidth);
    const float height = static_cast<float>(texture->m_iHeight);
    std::lock_guard<std::mutex> lock(m_panelMutex);
    for (BREventPanelData& panel : m_panels)
    {
        if (panel.textureName != texture->m_sName)
            continue;
        if (!panel.spriteInfo)
        {
            panel.spriteInfo = new SSpriteInfo(SpriteInformation::GetSpriteInfo(
                0.0f, 0.0f, width, height, static_cast<unsigned int>(texture->m_iWidth),
                static_cast<unsigned int>(texture->m_iHeight), CVec2(scale, scale), CVec2(0.0f, 0.0f),
                CVec2(0.0f, 0.0f)));
            panel.spriteInfo->pTexture = texture;
        }
        panel.textureReady = true;
    }
}

void BREventsPanelManager::TextureEvent(eTextureLoaderEvent event, CTexture* texture)
{
    if (!texture)
        return;
    switch (event)
    {
    case TEXTURE_LOADED:
        if (texture->m_eLoadState == LOAD_STATE_LOADED)
            BuildSpriteInfo(texture);
        break;
    case TEXTURE_ALREADY_LOADED:
        BuildSpriteInfo(texture);
        break;
    case TEXTURE_FAILED:
        ForgetListened(texture->m_sName);
        break;
    case TEXTURE_UNLOADED:
    {
        ForgetListened(texture->m_sName);
        std::lock_guard<std::mutex> lock(m_panelMutex);
        for (BREventPanelData& panel : m_panels)
        {
            if (panel.textureName == texture->m_sName)
                panel.textureReady = false;
        }
        break;
    }
    default:
        break;
    }
}
