#include "Framework/NewFramework/Networking/Core/ConnectionManager/DelegateMap.h"

#include "Framework/NewFramework/Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"

void CDelegateMap::AddDelegateForConnection(bool& replaced, IConnectionDelegate* delegate, tConnectionHandle handle)
{
    auto found = m_connections.find(handle);
    if (found == m_connections.end())
    {
        replaced = false;
        m_connections[handle] = delegate;
        return;
    }
    if (found->second)
        found->second->_TransferConnectionToDelegate(delegate, handle);
    replaced = true;
    found->second = delegate;
}

void CDelegateMap::AddDelegateForListener(IConnectionDelegate* delegate, CListener* listener)
{
    m_listeners[listener] = delegate;
}

void CDelegateMap::RemoveDelegateForConnection(tConnectionHandle handle)
{
    m_connections.erase(handle);
}

void CDelegateMap::RemoveDelegateForListener(CListener* listener)
{
    m_listeners.erase(listener);
}

IConnectionDelegate* CDelegateMap::GetDelegateForConnection(tConnectionHandle handle) const
{
    auto found = m_connections.find(handle);
    return found == m_connections.end() ? nullptr : found->second;
}

IConnectionDelegate* CDelegateMap::GetDelegateForListener(CListener* listener) const
{
    auto found = m_listeners.find(listener);
    return found == m_listeners.end() ? nullptr : found->second;
}

void CDelegateMap::GetConnectionHandlesByDelegate(std::vector<tConnectionHandle>& out,
                                                  IConnectionDelegate* delegate) const
{
    for (const auto& [handle, owner] : m_connections)
    {
        if (owner == delegate)
            out.push_back(handle);
    }
}

void CDelegateMap::GetListenersByDelegate(std::vector<CListener*>& out, IConnectionDelegate* delegate) const
{
    for (const auto& [listener, owner] : m_listeners)
    {
        if (owner == delegate)
            out.push_back(listener);
    }
}
