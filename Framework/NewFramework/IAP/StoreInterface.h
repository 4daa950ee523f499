#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class CApp;
class CStoreInterfaceDelegate;

// What the store knows of one product. The catalogue builds the records; the platform fills in
// the localised price and the currency once it knows them.
struct SProductInfo
{
    SProductInfo() = default;
    // The price text becomes both the shown price and the default price text.
    SProductInfo(std::string genericId, std::string productId, bool consumable, const std::string& price,
                 bool secondFlag, int32_t priceInCents);

    bool operator==(const SProductInfo&) const = default;

    std::string m_sGenericId; // the id the game uses
    std::string m_sTitle;
    std::string m_sPrice;        // as the store shows it
    std::string m_sCurrencyCode; // three letters as the platform reports them; empty until then
    std::string m_sDefaultPrice; // the price text the record was built with
    int32_t m_iPriceInCents = 0;
    bool m_bConsumable = false; // may be bought again
    bool m_bSecondFlag = false; // set by the catalogue; the store does not read it
    std::string m_sProductId;   // the id the platform store knows
};

// The in-app store. This platform sells nothing through it: it keeps the product list the game
// hands it, but is never ready and restores nothing; the game reads that as "nothing can be
// bought here".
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

    // Replaces the product list with `products` unless that is empty or already the list, then
    // asks the platform for fresh data either way.
    void UpdateProductData(const std::vector<SProductInfo>& products);
    const std::vector<SProductInfo>& GetProducts() const { return m_products; }
    // The first product, in list order, whose platform id or generic id is `id`; null when none.
    virtual const SProductInfo* GetProductInfo(const std::string& id) const;
    // 0, 1 or 2 before the store is ready, then kAvailabilityReadyOffline or kAvailabilityReadyOnline.
    virtual int IAPAvailability() const { return 0; }
    // Asks the platform to report earlier purchases again, each as ProductPurchased.
    virtual void RestorePurchases() {}
    // Starts buying the product for the screen named; the tag goes with the platform's purchase.
    // This platform sells nothing: every delegate hears at once that the purchase failed.
    virtual void BuyProduct(const std::string& productId, const std::string& screen, const std::string& tag);

    // Products the platform asked the game to show (a store link opened from outside), oldest
    // first; the game takes one off once it has shown it.
    void AddProductLink(const SProductInfo& product) { m_productLinks.push_back(product); }
    const std::vector<SProductInfo>& GetProductLinks() const { return m_productLinks; }
    void RemoveProductLink(const std::string& productId)
    {
        auto it = std::find_if(m_productLinks.begin(), m_productLinks.end(),
                               [&productId](const SProductInfo& link) { return link.m_sProductId == productId; });
        if (it != m_productLinks.end())
            m_productLinks.erase(it);
    }

protected:
    // Asks the platform for the products' prices; this platform has nothing to ask.
    virtual void _UpdateProductData() {}

private:
    std::vector<SProductInfo> m_products;
    std::vector<SProductInfo> m_productLinks;
    std::vector<CStoreInterfaceDelegate*> m_delegates;
};

// The platform's store for the application.
CStoreInterface* CreateStoreInterface(CApp* app);

// The symbol of a three-letter currency code ("GBP" gives "£"); empty for a code it does not know.
std::string fw_get_currency_string_by_code(const std::string& code);
