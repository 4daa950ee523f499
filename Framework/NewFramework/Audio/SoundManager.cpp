#include "Framework/NewFramework/Audio/SoundManager.h"

#include <algorithm>

CSoundManager::CSoundManager(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}

CSoundManager::~CSoundManager()
{
    for (auto& entry : m_sounds)
        delete entry.second;
}

CSoundManager::s_Sound* CSoundManager::GetSoundByName(const std::string& name) const
{
    auto found = m_sounds.find(name);
    return found == m_sounds.end() ? nullptr : found->second;
}

void CSoundManager::Play(const std::string& name)
{
    if (s_Sound* sound = GetSoundByName(name))
        Play(sound->sourceId);
}

void CSoundManager::Stop(const std::string& name)
{
    if (s_Sound* sound = GetSoundByName(name))
        Stop(sound->sourceId);
}

void CSoundManager::Rewind(const std::string& name)
{
    if (s_Sound* sound = GetSoundByName(name))
        Rewind(sound->sourceId);
}

bool CSoundManager::IsPlaying(const std::string& name)
{
    s_Sound* sound = GetSoundByName(name);
    return sound && IsPlaying(sound->sourceId);
}

void CSoundManager::SetVolume(const std::string& name, float gain)
{
    if (s_Sound* sound = GetSoundByName(name))
        SetVolume(sound->sourceId, gain);
}

void CSoundManager::AddListener(IAudioListener* listener)
{
    m_listeners.push_back(listener);
}

void CSoundManager::RemoveListener(IAudioListener* listener)
{
    std::erase(m_listeners, listener);
}

void CSoundManager::BroadcastEvent(eAudioEvent event, unsigned bytes)
{
    for (IAudioListener* listener : m_listeners)
        listener->SoundEvent(event, bytes);
}

void CSoundManager::ForgetPausedSource(uint32_t source)
{
    std::erase(m_pausedSources, source);
}
