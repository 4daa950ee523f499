#pragma once

#include <algorithm>
#include <string>
#include <vector>

class CApp;
class CStoreInterfaceDelegate;

// What the store knows of one product.
struct SProductInfo
{
    std::string m_sProductId;
    std::string m_sSecondId; // another id the platform knows the product by; may be empty
    std::string m_sTitle;
    std::string m_sPrice; // as the store shows it
    bool m_bConsumable = false;
};

// The in-app store. This platform sells nothing through it: it has no products, is never ready,
// and restores nothing; the game reads that as "nothing can be bought here".
class CStoreInterface
{
public:
    // The store's states: 0 to 2 before it is ready, then ready offline or ready online.
    static constexpr int kAvailabilityReadyOffline = 3;
    static constexpr int kAvailabilityReadyOnline = 4;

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

    // The product whose id or second id is `id`, or null.
    virtual const SProductInfo* GetProductInfo(const std::string& /*id*/) const { return nullptr; }
    // 0, 1 or 2 before the store is ready, then kAvailabilityReadyOffline or kAvailabilityReadyOnline.
    virtual int IAPAvailability() const { return 0; }
    // Asks the platform to report earlier purchases again, each as ProductPurchased.
    virtual void RestorePurchases() {}

private:
    std::vector<CStoreInterfaceDelegate*> m_delegates;
};

// The platform's store for the application.
CStoreInterface* CreateStoreInterface(CApp* app);
