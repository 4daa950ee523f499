#include "Framework/NewFramework/Audio/MusicManager.h"

void CMusicManager::AddListener(IAudioListener* listener)
{
    m_listeners.push_back(listener);
}

void CMusicManager::RemoveListener(IAudioListener* listener)
{
    std::erase(m_listeners, listener);
}

void CMusicManager::BroadcastEvent(eAudioEvent event, unsigned bytes)
{
    for (IAudioListener* listener : m_listeners)
        listener->MusicEvent(event, bytes);
}
