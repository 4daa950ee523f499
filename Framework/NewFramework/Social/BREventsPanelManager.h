#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoaderListener.h"

class BRFileClient;
class CSpecialEvents;
struct BRError;
struct SSpriteInfo;

// One news panel: an event's banner, or a panel the game adds of its own.
struct BREventPanelData
{
    std::string id;         // the event's id, or the caller's own
    std::string name;       // the event's type, or the caller's name
    std::string imageURL;   // with its resolution tag replaced
    int32_t priority = 0;   // lower first
    std::string target;     // where tapping leads; empty for events
    std::string targetInfo; // the target's argument
    bool downloadPending = true;
    bool downloaded = false;
    bool textureReady = false;
    std::string fileName;    // imageURL after its last slash
    std::string textureName; // empty until downloaded
    SSpriteInfo* spriteInfo = nullptr;
    uint64_t start = 0; // server milliseconds
    uint64_t end = 0;   // exclusive

    // Whether the panel's window holds t (its end excluded, unlike the events' own windows).
    bool IsActiveAt(uint64_t t) const { return start <= t && t < end; }
};

// The news panels built from the live events with a banner, and the ones the game adds, sorted
// by priority and then by the later start. Images download one at a time on the main thread; the
// render thread reports their textures. The panel lock guards the list and each panel's flags,
// the texture lock the names screens wait for; the two are never held together.
class BREventsPanelManager : public ITextureLoaderListener
{
public:
    explicit BREventsPanelManager(const IBasePointers& pointers);
    ~BREventsPanelManager() override;
    BREventsPanelManager(const BREventsPanelManager&) = delete;
    BREventsPanelManager& operator=(const BREventsPanelManager&) = delete;

    // --- Set-up ---
    // Images of the size class are asked for in the requested class; a later call replaces it.
    void AddSupportedTextureSize(eTextureSize size, eTextureSize requested);
    // The mapped class, or the size itself without a mapping.
    eTextureSize GetSupportedTextureSize(eTextureSize size) const;
    // The URL with every "{{RES}}" replaced by the device's supported class in upper case.
    std::string ReplaceResTag(const std::string& url) const;

    // --- Building the panels ---
    // Replaces every panel by one per event with a banner that has not ended at the server's
    // time now.
    void CreatePanelsFromEvents(const CSpecialEvents& events);
    // Adds a panel unless its URL is empty (logged) or the same panel is already there.
    void AddPanel(const std::string& id, const std::string& name, const std::string& imageURL,
                  const std::string& target, const std::string& targetInfo, int32_t priority, uint64_t start,
                  uint64_t end);

    // --- Queries ---
    bool HasPanelsAvailable() const;
    // Whether some panel is active at the server's time now.
    bool HasActivePanels() const;
    // Copies of the panels active now, in list order, at most maxCount.
    std::vector<BREventPanelData> GetActivePanels(size_t maxCount) const;
    // Copies of the first maxCount panels, active or not.
    std::vector<BREventPanelData> GetPanels(size_t maxCount) const;
    // A copy of the first panel with the id, if there is one.
    std::optional<BREventPanelData> GetPanelById(const std::string& id) const;
    // Changes whenever a panel is added; 0 after a rebuild began.
    uint32_t GetPanelChecksum() const;
    // True when every panel's image is downloaded (also when there is none).
    bool GetAllTexturesDownloaded() const;
    bool GetAllActivePanelTexturesDownloaded() const;
    // The first panel with the id: its downloaded flag, its ready flag, its texture name.
    bool GetTextureAvailableForId(const std::string& id) const;
    bool GetSpriteInfoAvailableForId(const std::string& id) const;
    std::string GetTextureNameForId(const std::string& id) const;

    // --- Images ---
    // Starts the next active panel's image download unless one is running. Every frame.
    virtual void Process();
    // A screen waits for the named texture: the manager hears the texture loader until it loads.
    void ListenForTexture(const std::string& textureName);
    // The render thread's report of a texture.
    void TextureEvent(eTextureLoaderEvent event, CTexture* texture) override;
    // The end of an image download (main thread).
    void EventImageDownloadCallback(bool success, const std::string& folder, const std::string& fileName,
                                    const BRError* error);
    // The largest image file taken, and the longest file name.
    static constexpr uint64_t kMaxImageBytes = 4u * 1024 * 1024;
    static constexpr size_t kMaxImageFileNameLength = 64;
    // A name of letters, digits, '_' and '-' with at most one extension.
    static bool IsSafeImageFileName(const std::string& fileName);
    // The image's address: a path is taken below the services' public file host; a full address
    // only over https to that host, or over plain http on this machine (the local double); empty
    // when the image may not be downloaded.
    static std::string ResolveImageURL(const std::string& url);

    // The client images download through; the program's own unless a test gives another.
    void SetFileClient(BRFileClient* client) { m_pFileClient = client; }

    IBasePointers m_pointers;

private:
    // Adds under the panel lock, which the caller holds.
    void AddPanelLocked(BREventPanelData panel);
    // The first panel with the id, under the panel lock the caller holds.
    const BREventPanelData* FindLocked(const std::string& id) const;
    void BuildSpriteInfo(CTexture* texture);
    void ForgetListened(const std::string& textureName);
    // The downloaded file's length in the cache; 0 when it cannot be read.
    uint64_t ImageFileLength(const std::string& folder, const std::string& fileName) const;

    BRFileClient* m_pFileClient;
    bool m_downloadInProgress = false;  // guarded by m_panelMutex
    bool m_listeningToTextures = false; // main thread
    mutable std::mutex m_textureMutex;
    std::vector<std::string> m_listenedTextures; // guarded by m_textureMutex
    // Sprite records of panels dropped by a rebuild: a screen may still draw with them.
    std::vector<SSpriteInfo*> m_retiredSprites; // guarded by m_panelMutex
    // Download callbacks that arrive after the manager is gone do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::map<eTextureSize, eTextureSize> m_supportedSizes; // size → requested size
    std::set<std::string> m_registeredTextures;            // main thread: textures of downloaded images
    mutable std::mutex m_panelMutex;
    std::vector<BREventPanelData> m_panels; // guarded by m_panelMutex
    uint32_t m_panelChecksum = 0;           // guarded by m_panelMutex
};
