#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"

class CEventManager;

// Whether a provider may show its own sign-in interface.
enum eBRServiceAuthMethod : int32_t
{
    BRAUTH_NO_UI = 0,
    BRAUTH_WITH_UI = 1
};

enum eBRServiceLoginResult : int32_t
{
    BRLOGINRESULT_SUCCESS = 0,
    BRLOGINRESULT_FAILED = 1
};

// Hears the outcome of a provider's sign-in.
class I_BRLoginServiceObserver
{
public:
    virtual ~I_BRLoginServiceObserver() = default;
    virtual void OnServiceLogin(const eBRServiceLoginResult& result) = 0;
};

// An outside identity provider as the session reaches it: whether it has a signed-in user, a way
// to ask it to sign one in, and what the account service needs for the provider's login, create
// and zelk requests. Main thread only.
class I_BRLoginService
{
public:
    // Never notifies anyone.
    virtual ~I_BRLoginService() = default;

    virtual bool IsUserAuthenticated() const = 0;
    // The outcome reaches the observers, possibly before this returns.
    virtual void AuthenticateUser(const eBRServiceAuthMethod& method) = 0;
    virtual eBRLoginService GetServiceType() const = 0;
    virtual bool IsServiceSupported() const { return true; }
    // The JSON text of the request body of the action; empty for an unknown action.
    virtual std::string SerialisedData_For(const eBRServiceAction& action) const = 0;
    // The service path of the action; empty for an unknown action.
    virtual std::string UrlExtension_For(const eBRServiceAction& action) const = 0;
    virtual std::string GetUserIdentifier() const = 0;
    virtual std::string GetUserDisplayName() const = 0;
    // The provider's short tag ("steam", "fb").
    virtual std::string GetProviderString() const = 0;

    // Appends the observer (not owned) unless it is already there. An observer that leaves
    // removes itself with DetachObserver.
    void Attach(I_BRLoginServiceObserver* observer)
    {
        if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            m_observers.push_back(observer);
    }
    void DetachObserver(I_BRLoginServiceObserver* observer)
    {
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    }
    const std::vector<I_BRLoginServiceObserver*>& GetObservers() const { return m_observers; }

protected:
    // Tells every observer, in order of attachment. A copy: an observer may leave while told.
    void NotifyObservers(eBRServiceLoginResult result)
    {
        const std::vector<I_BRLoginServiceObserver*> observers = m_observers;
        for (I_BRLoginServiceObserver* observer : observers)
        {
            if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
                observer->OnServiceLogin(result);
        }
    }

    CEventManager* m_pEventManager = nullptr; // not owned; where sign-ins are announced
    std::vector<I_BRLoginServiceObserver*> m_observers;
};
