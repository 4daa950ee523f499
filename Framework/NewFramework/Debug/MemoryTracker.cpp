#include "Framework/NewFramework/Debug/MemoryTracker.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/MemoryTrackerListener.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Platform/Core.h"

namespace
{
// Adds to a total, or takes from it without wrapping below 0: an unload that was never matched
// by a load must not turn into four gigabytes.
void AddBytes(uint32_t& total, uint32_t bytes, bool add)
{
    if (add)
        total += bytes;
    else
        total = bytes > total ? 0u : total - bytes;
}

// The process's memory as a byte count that fits the group.
uint32_t ProcessBytes()
{
    const float bytes = CCore::GetMemoryUsage(false);
    if (!(bytes > 0.0f))
        return 0u;
    if (bytes >= 4294967295.0f)
        return 4294967295u;
    return static_cast<uint32_t>(bytes);
}
} // namespace

void CMemoryTracker::RemoveListener(IMemoryTrackerListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void CMemoryTracker::Process(const SGameTime& time)
{
    // Wait out the second between snapshots.
    m_fCountdown -= time.fDeltaTime;
    if (m_fCountdown >= 0.0f)
        return;

    // Measure the process.
    m_fCountdown += 1.0f;
    m_snapshot.process.uTotal = ProcessBytes();
    UpdateGroup(m_snapshot.process);

    // Capped, so a long session does not keep one snapshot per second for ever.
    m_history.push_back(m_snapshot);
    if (m_history.size() > kHistoryLimit)
        m_history.erase(m_history.begin(), m_history.end() - kHistoryLimit);

    // Tell the listeners.
    for (IMemoryTrackerListener* listener : m_listeners)
        listener->Print(m_snapshot);
}

void CMemoryTracker::TextureEvent(eTextureLoaderEvent event, CTexture* texture)
{
    if (texture && event == TEXTURE_LOADED)
        AddBytes(m_snapshot.textures.uTotal, texture->m_uDataSize, true);
    else if (texture && event == TEXTURE_UNLOADED)
        AddBytes(m_snapshot.textures.uTotal, texture->m_uDataSize, false);
    UpdateGroup(m_snapshot.textures);
}

void CMemoryTracker::SoundEvent(eAudioEvent event, unsigned bytes)
{
    ApplyAudioEvent(m_snapshot.sounds, event, bytes);
}

void CMemoryTracker::MusicEvent(eAudioEvent event, unsigned bytes)
{
    ApplyAudioEvent(m_snapshot.music, event, bytes);
}

void CMemoryTracker::ApplyAudioEvent(SMemoryGroup& group, eAudioEvent event, unsigned bytes)
{
    if (event == eAudioEvent_Loaded)
        AddBytes(group.uTotal, bytes, true);
    else if (event == eAudioEvent_Unloaded)
        AddBytes(group.uTotal, bytes, false);
    UpdateGroup(group);
}

void CMemoryTracker::UpdateGroup(SMemoryGroup& group)
{
    const float total = static_cast<float>(group.uTotal);
    group.iMegabytes = static_cast<int32_t>(total * (1.0f / 1048576.0f));
    group.iKilobytes = static_cast<int32_t>(MATHS::fmod(total / 1024.0f, 1024.0f));
    group.iBytes = static_cast<int32_t>(MATHS::fmod(total, 1024.0f));
}
