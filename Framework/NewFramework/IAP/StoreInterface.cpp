#include "Framework/NewFramework/IAP/StoreInterface.h"

#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"

#include <utility>

SProductInfo::SProductInfo(std::string genericId, std::string productId, bool consumable, const std::string& price,
                           bool secondFlag, int32_t priceInCents)
    : m_sGenericId(std::move(genericId)), m_sPrice(price), m_sDefaultPrice(price), m_iPriceInCents(priceInCents),
      m_bConsumable(consumable), m_bSecondFlag(secondFlag), m_sProductId(std::move(productId))
{
}

void CStoreInterface::UpdateProductData(const std::vector<SProductInfo>& products)
{
    if (!products.empty() && products != m_products)
        m_products = products;
    _UpdateProductData();
}

const SProductInfo* CStoreInterface::GetProductInfo(const std::string& id) const
{
    for (const SProductInfo& product : m_products)
    {
        if (product.m_sProductId == id || product.m_sGenericId == id)
            return &product;
    }
    return nullptr;
}

void CStoreInterface::BuyProduct(const std::string& productId, const std::string& /*screen*/,
                                 const std::string& /*tag*/)
{
    // A copy: a delegate may leave the list while it hears the answer.
    const std::vector<CStoreInterfaceDelegate*> delegates = m_delegates;
    for (CStoreInterfaceDelegate* delegate : delegates)
        delegate->TransactionFailed(STransactionFailure{productId, "No Connection"});
}

CStoreInterface* CreateStoreInterface(CApp* /*app*/)
{
    return new CStoreInterface();
}

std::string fw_get_currency_string_by_code(const std::string& code)
{
    static const std::pair<const char*, const char*> kSymbols[] = {
        {"GBP", "£"}, {"USD", "$"}, {"AUD", "$"}, {"NZD", "$"}, {"CAD", "$"}, {"EUR", "€"},
    };
    for (const auto& [known, symbol] : kSymbols)
    {
        if (code == known)
            return symbol;
    }
    return "";
}
