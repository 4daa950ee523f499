#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Framework/NewFramework/Networking/Core/Transport/NetworkHost.h"

class CListener;
class IConnectionDelegate;

// Which delegate owns which connection handle and which listener. No lock: the manager holds its
// own around every call. Ordered maps, so walks never depend on pointer or hash order.
class CDelegateMap
{
public:
    // When the handle had another delegate, that one hands the handle's queues over first and
    // `replaced` becomes true.
    void AddDelegateForConnection(bool& replaced, IConnectionDelegate* delegate, tConnectionHandle handle);
    void AddDelegateForListener(IConnectionDelegate* delegate, CListener* listener);
    void RemoveDelegateForConnection(tConnectionHandle handle);
    void RemoveDelegateForListener(CListener* listener);
    IConnectionDelegate* GetDelegateForConnection(tConnectionHandle handle) const;
    IConnectionDelegate* GetDelegateForListener(CListener* listener) const;
    void GetConnectionHandlesByDelegate(std::vector<tConnectionHandle>& out, IConnectionDelegate* delegate) const;
    void GetListenersByDelegate(std::vector<CListener*>& out, IConnectionDelegate* delegate) const;
    uint32_t CountConnectionDelegates() const { return static_cast<uint32_t>(m_connections.size()); }
    uint32_t CountListenerDelegates() const { return static_cast<uint32_t>(m_listeners.size()); }

private:
    std::map<tConnectionHandle, IConnectionDelegate*> m_connections;
    std::map<CListener*, IConnectionDelegate*> m_listeners;
};
