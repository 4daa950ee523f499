#pragma once

#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"

// A store the test scripts: the products it knows, its availability, and purchases the test
// makes, reported to the delegates as the platform's store would.
class CFakeStore : public CStoreInterface
{
public:
    // Makes the product known, consumable or not.
    void AddProduct(const std::string& id, bool consumable)
    {
        SProductInfo& info = products[id];
        info.m_sGenericId = id;
        info.m_sProductId = id;
        info.m_bConsumable = consumable;
    }
    // The store reports a completed purchase to every delegate.
    void Buy(const std::string& id)
    {
        for (CStoreInterfaceDelegate* delegate : GetDelegates())
            delegate->ProductPurchased(id);
    }

    // The store reports a purchase the payment service confirmed under its order id.
    void BuyUnderOrder(const std::string& id, const std::string& orderId)
    {
        CallDelegate_ProductPurchased(id, orderId);
    }

    const SProductInfo* GetProductInfo(const std::string& id) const override
    {
        const auto found = products.find(id);
        return found == products.end() ? nullptr : &found->second;
    }
    int IAPAvailability() const override { return availability; }
    // Records the request; the test answers it through the delegates.
    bool BuyProduct(const std::string& id, const std::string& screen, const std::string& tag) override
    {
        purchases.push_back({id, screen, tag});
        return true;
    }
    void RestorePurchases() override
    {
        ++restoreRequests;
        for (const std::string& id : restorable)
            Buy(id);
    }

    std::map<std::string, SProductInfo> products;
    int availability = 0;
    int restoreRequests = 0;
    std::vector<std::string> restorable; // reported again by RestorePurchases
    struct SPurchase
    {
        std::string product, screen, tag;
        bool operator==(const SPurchase&) const = default;
    };
    std::vector<SPurchase> purchases; // what BuyProduct was asked, in order
};
