#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"

class CSpecialEvents;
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
// by priority and then by the later start. The panel lock guards the list. Main thread only so
// far: the image downloads and their textures are not built yet.
class BREventsPanelManager
{
public:
    explicit BREventsPanelManager(const IBasePointers& pointers);
    virtual ~BREventsPanelManager();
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

    // --- Per frame ---
    // Would start the next image download; downloads are not built yet.
    virtual void Process() {}

    IBasePointers m_pointers;

private:
    // Adds under the panel lock, which the caller holds.
    void AddPanelLocked(BREventPanelData panel);

    std::map<eTextureSize, eTextureSize> m_supportedSizes; // size → requested size
    mutable std::mutex m_panelMutex;
    std::vector<BREventPanelData> m_panels; // guarded by m_panelMutex
    uint32_t m_panelChecksum = 0;           // guarded by m_panelMutex
};
