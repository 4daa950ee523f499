#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Audio/AudioListener.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoaderListener.h"

class IMemoryTrackerListener;
struct SGameTime;

// Bytes held by one kind of memory, and the same split into whole megabytes, the kilobytes left
// over and the bytes left over.
struct SMemoryGroup
{
    uint32_t uTotal = 0;
    int32_t iMegabytes = 0;
    int32_t iKilobytes = 0; // 0 to 1023
    int32_t iBytes = 0;     // 0 to 1023
};

struct SMemorySnapshot
{
    SMemoryGroup process;
    SMemoryGroup textures;
    SMemoryGroup sounds;
    SMemoryGroup music;
};

// Keeps the process's memory and the bytes held by textures, sounds and music, and reports a
// snapshot to its listeners once a second. Main thread only; nothing is locked.
class CMemoryTracker : public ITextureLoaderListener, public IAudioListener
{
public:
    // The reports kept; older ones are dropped.
    static constexpr size_t kHistoryLimit = 100;

    CMemoryTracker() = default;
    ~CMemoryTracker() override = default;
    CMemoryTracker(const CMemoryTracker&) = delete;
    CMemoryTracker& operator=(const CMemoryTracker&) = delete;

    // Appends a listener (not owned); duplicates are not checked.
    void AddListener(IMemoryTrackerListener* listener) { m_listeners.push_back(listener); }
    // Forgets every entry of the listener, so a listener may be deleted after removing it.
    void RemoveListener(IMemoryTrackerListener* listener);

    // The once-a-second report.
    void Process(const SGameTime& time);

    // Loaded textures add their data size, unloaded ones take it away.
    void TextureEvent(eTextureLoaderEvent event, CTexture* texture) override;
    void SoundEvent(eAudioEvent event, unsigned bytes) override;
    void MusicEvent(eAudioEvent event, unsigned bytes) override;

    // Splits the group's total into megabytes, kilobytes and bytes. Worked in single precision,
    // so above 16 MB the last two are approximate.
    static void UpdateGroup(SMemoryGroup& group);

    const SMemorySnapshot& GetSnapshot() const { return m_snapshot; }
    const std::vector<SMemorySnapshot>& GetHistory() const { return m_history; }

private:
    // Adds to or takes from the group by the audio event; a group never goes below 0.
    static void ApplyAudioEvent(SMemoryGroup& group, eAudioEvent event, unsigned bytes);

    std::vector<SMemorySnapshot> m_history; // oldest first, at most kHistoryLimit
    std::vector<IMemoryTrackerListener*> m_listeners;
    SMemorySnapshot m_snapshot;
    float m_fCountdown = 1.0f; // seconds to the next report
};
