#pragma once

#include <algorithm>
#include <string>
#include <vector>

class CApp;
class CStoreInterfaceDelegate;

// The in-app store.
class CStoreInterface
{
public:
    CStoreInterface() = default;
    virtual ~CStoreInterface() = default;
    CStoreInterface(const CStoreInterface&) = delete;
    CStoreInterface& operator=(const CStoreInterface&) = delete;

    // Receivers of the store's results (not owned); a delegate is added once.
    void AddDelegate(CStoreInterfaceDelegate* delegate)
    {
        if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
            m_delegates.push_back(delegate);
    }
    void RemoveDelegate(CStoreInterfaceDelegate* delegate)
    {
        m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
    }
    const std::vector<CStoreInterfaceDelegate*>& GetDelegates() const { return m_delegates; }
    // Starts the store; this platform has none to start.
    virtual void Init(const std::string& /*settings*/) {}

private:
    std::vector<CStoreInterfaceDelegate*> m_delegates;
};

// The platform's store for the application.
CStoreInterface* CreateStoreInterface(CApp* app);
