#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CApp;
class CStoreInterfaceDelegate;
struct STransactionFailure;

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
    std::string m_sTitle;     // the purchase description when not empty
    std::string m_sDescription;
    std::string m_sPrice;        // as the store shows it
    std::string m_sCurrencyCode; // three letters as the platform reports them; empty until then
    std::string m_sPriceValue;   // the number without a currency
    std::string m_sDefaultPrice; // the price text the record was built with
    int32_t m_iPriceInCents = 0;
    bool m_bConsumable = false; // may be bought again
    bool m_bSecondFlag = false; // set by the catalogue; the store does not read it
    std::string m_sProductId;   // the id the platform store knows ("DLC_<app id>" for content)
};

// The in-app store of real-money products. It keeps the product list the game hands it, tells
// its delegates about product data, purchases and restores, and leaves the platform work to a
// subclass. The delegate list is guarded by a recursive mutex and walked over a copy, so a
// delegate may join or leave from inside a notification; one that left is not told.
class CStoreInterface
{
public:
    // IAPAvailability: 0 no product data, 1 not supported, 2 platform not ready, then these.
    static constexpr int kAvailabilityReadyOffline = 3;
    static constexpr int kAvailabilityReadyOnline = 4;

    explicit CStoreInterface(CApp* app = nullptr) : m_pApp(app) {}
    virtual ~CStoreInterface() = default;
    CStoreInterface(const CStoreInterface&) = delete;
    CStoreInterface& operator=(const CStoreInterface&) = delete;

    // --- Set-up ---
    // Keeps the text and starts the platform's store.
    virtual void Init(const std::string& settings);
    // Receivers of the store's results (not owned); a delegate is added once.
    void AddDelegate(CStoreInterfaceDelegate* delegate);
    void RemoveDelegate(CStoreInterfaceDelegate* delegate);
    std::vector<CStoreInterfaceDelegate*> GetDelegates() const;

    // --- Products ---
    // Replaces the product list with `products` unless that is empty or already the list, then
    // asks the platform for fresh data either way.
    void UpdateProductData(const std::vector<SProductInfo>& products);
    const std::vector<SProductInfo>& GetProducts() const { return m_products; }
    // The first product, in list order, whose platform id or generic id is `id`; null when none.
    virtual const SProductInfo* GetProductInfo(const std::string& id) const;
    virtual bool IsProductQueued(const std::string& /*id*/) const { return false; }
    virtual void CheckSubscriptions() {}
    virtual bool RestorePurchaseSupported() const { return false; }
    // 0 product data not ready, 1 store not supported, 2 platform not ready, 3 ready offline,
    // 4 ready online.
    virtual int IAPAvailability() const;

    // --- Purchases ---
    // Starts buying: false at once while offline (the player is told) or for an unknown product;
    // otherwise the platform's answer, and the outcome reaches the delegates later.
    virtual bool BuyProduct(const std::string& productId, const std::string& screen, const std::string& payload);
    // Reports the product bought, as if it had been.
    void ForcePurchase(const std::string& id) { CallDelegate_ProductPurchased(id); }
    virtual void RestorePurchases() { _RestorePurchases(); }
    // Once a frame with the frame time; the platform's timers count it.
    virtual void Process(float /*seconds*/) {}

    // The currency's symbol followed by the price; a code outside the table leaves the price.
    static std::string AddCurrencySymbol(const std::string& price, const std::string& code);

    // Shows the player a message without stopping the frame; the game replaces the default.
    using MessageHandler = std::function<void(const std::string& title, const std::string& message)>;
    static void SetMessageHandler(MessageHandler handler);
    // Tells the player through the handler in place.
    static void ShowMessage(const std::string& title, const std::string& message);

    // Products the platform asked the game to show (a store link opened from outside), oldest
    // first; the game takes one off once it has shown it.
    void AddProductLink(const SProductInfo& product) { m_productLinks.push_back(product); }
    const std::vector<SProductInfo>& GetProductLinks() const { return m_productLinks; }
    void RemoveProductLink(const std::string& productId);

    // --- Notifications, each to every delegate in list order ---
    void CallDelegate_TransactionStarted(const std::string& productId);
    void CallDelegate_TransactionCanceled(const std::string& productId);
    void CallDelegate_TransactionFailed(const STransactionFailure& failure);
    void CallDelegate_RequestProductDataComplete();
    void CallDelegate_RestoreFailed();
    void CallDelegate_RestoreCompleted();
    // The generic id of the product with that id; nobody hears of an unknown one.
    void CallDelegate_ProductPurchased(const std::string& id);
    // The same for a purchase the payment service confirmed under its order id, which the
    // delegates read with GetReportedOrderId during the notice.
    void CallDelegate_ProductPurchased(const std::string& id, const std::string& orderId);
    // The order id of the purchase being reported to the delegates now; empty outside a notice and
    // for purchases without one (content, restores, forced).
    const std::string& GetReportedOrderId() const { return m_sReportedOrderId; }

protected:
    virtual void _InitStoreInterface() {}
    // Asks the platform for the products' prices; the base has nothing to ask.
    virtual void _UpdateProductData() {}
    virtual bool _BuyProduct(const SProductInfo& /*product*/, const std::string& /*payload*/) { return false; }
    virtual void _RestorePurchases() {}
    virtual bool _IsOnline() const;
    virtual std::string _GetGenericIDFromPlatformID(const std::string& id) const;

    // The product to fill in; null when none matches.
    SProductInfo* FindProduct(const std::string& id);
    template <class Call> void ForEachDelegate(Call call);

    std::vector<SProductInfo> m_products;
    CApp* m_pApp = nullptr; // not owned
    bool m_bProductDataReady = false;
    bool m_bStoreSupported = false;
    bool m_bPlatformReady = false;
    std::string m_sInitText;

private:
    std::vector<SProductInfo> m_productLinks;
    std::string m_sReportedOrderId;
    std::vector<CStoreInterfaceDelegate*> m_delegates; // guarded by m_DelegateMutex
    mutable std::recursive_mutex m_DelegateMutex;
};

// The platform's store for the application.
CStoreInterface* CreateStoreInterface(CApp* app);

// The symbol of a three-letter currency code ("GBP" gives "£"); empty for a code it does not know.
std::string fw_get_currency_string_by_code(const std::string& code);
