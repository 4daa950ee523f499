#include "Framework/NewFramework/Social/BREventsPanelManager.h"

#include <algorithm>
#include <cctype>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"

namespace
{
constexpr char kResolutionTag[] = "{{RES}}";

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
} // namespace

BREventsPanelManager::BREventsPanelManager(const IBasePointers& pointers)
{
    m_pointers.CopyFrom(pointers);
}

BREventsPanelManager::~BREventsPanelManager() = default;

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
    std::string word = CTexture::TextureSizeToString(GetSupportedTextureSize(CTextureManager::GetTextureSize()));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string result = url;
    const std::string tag = kResolutionTag;
    for (size_t at = result.find(tag); at != std::string::npos; at = result.find(tag, at + word.size()))
        result.replace(at, tag.size(), word);
    return result;
}

void BREventsPanelManager::CreatePanelsFromEvents(const CSpecialEvents& events)
{
    const uint64_t now = ServerNow();
    std::lock_guard<std::mutex> lock(m_panelMutex);
    // The sprite records of dropped panels stay: a screen may still draw with them.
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

void BREventsPanelManager::AddPanelLocked(BREventPanelData panel)
{
    // A panel without an image shows nothing.
    if (panel.imageURL.empty())
    {
        LOG_ERROR("Attempting to add event panel with empty url for event '%s'(%s)", panel.name.c_str(),
                  panel.id.c_str());
        return;
    }

    // The image of the device's size class.
    panel.imageURL = ReplaceResTag(panel.imageURL);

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
