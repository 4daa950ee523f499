#include "Framework/NewFramework/AdServer/AdManager.h"

#include <algorithm>

C_AdManager::C_AdManager(CApp* application, CEventManager* eventManager)
    : m_pApp(application), m_pEventManager(eventManager)
{
}

void C_AdManager::AddListener(IAdListener* listener)
{
    if (listener && !HasListener(listener))
        m_listeners.push_back(listener);
}

void C_AdManager::RemoveListener(IAdListener* listener)
{
    std::erase(m_listeners, listener);
}

bool C_AdManager::HasListener(const IAdListener* listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}
