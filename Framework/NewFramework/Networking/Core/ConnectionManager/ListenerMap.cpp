#include "Framework/NewFramework/Networking/Core/ConnectionManager/ListenerMap.h"

#include <algorithm>

#include "Framework/NewFramework/Networking/Core/ConnectionManager/Listener.h"

void CListenerMap::AddListener(CListener*& replaced, CListener* listener)
{
    for (CListener*& held : m_listeners)
    {
        if (held->m_uListenerId == listener->m_uListenerId)
        {
            replaced = held;
            held = listener;
            return;
        }
    }
    replaced = nullptr;
    m_listeners.push_back(listener);
}

CListener* CListenerMap::GetListener(uint64_t id) const
{
    for (CListener* listener : m_listeners)
    {
        if (listener->m_uListenerId == id)
            return listener;
    }
    return nullptr;
}

void CListenerMap::RemoveListener(const CListener* listener)
{
    const uint64_t id = listener->m_uListenerId;
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [id](const CListener* held) { return held->m_uListenerId == id; }),
                      m_listeners.end());
}
