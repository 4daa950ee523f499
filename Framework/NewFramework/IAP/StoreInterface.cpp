#include "Framework/NewFramework/IAP/StoreInterface.h"

#include <map>
#include <utility>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Framework/NewFramework/Platform/Core.h"

namespace
{
// The default queues the message for the main thread's next pass instead of showing it from
// inside the purchase call.
void QueueSystemMessage(const std::string& title, const std::string& message)
{
    CCore::ShowMessageBox(message, title);
}

CStoreInterface::MessageHandler& MessageHandlerSlot()
{
    static CStoreInterface::MessageHandler handler = QueueSystemMessage;
    return handler;
}
} // namespace

SProductInfo::SProductInfo(std::string genericId, std::string productId, bool consumable, const std::string& price,
                           bool secondFlag, int32_t priceInCents)
    : m_sGenericId(std::move(genericId)), m_sPrice(price), m_sDefaultPrice(price), m_iPriceInCents(priceInCents),
      m_bConsumable(consumable), m_bSecondFlag(secondFlag), m_sProductId(std::move(productId))
{
}

void CStoreInterface::Init(const std::string& settings)
{
    m_sInitText = settings;
    _InitStoreInterface();
}

void CStoreInterface::AddDelegate(CStoreInterfaceDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_DelegateMutex);
    if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void CStoreInterface::RemoveDelegate(CStoreInterfaceDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_DelegateMutex);
    auto it = std::find(m_delegates.begin(), m_delegates.end(), delegate);
    if (it != m_delegates.end())
        m_delegates.erase(it);
}

std::vector<CStoreInterfaceDelegate*> CStoreInterface::GetDelegates() const
{
    std::lock_guard<std::recursive_mutex> lock(m_DelegateMutex);
    return m_delegates;
}

template <class Call> void CStoreInterface::ForEachDelegate(Call call)
{
    std::lock_guard<std::recursive_mutex> lock(m_DelegateMutex);
    // Over a copy: a delegate may join or leave while it is told; one that left is skipped.
    const std::vector<CStoreInterfaceDelegate*> delegates = m_delegates;
    for (CStoreInterfaceDelegate* delegate : delegates)
    {
        if (std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end())
            call(delegate);
    }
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

SProductInfo* CStoreInterface::FindProduct(const std::string& id)
{
    for (SProductInfo& product : m_products)
    {
        if (product.m_sProductId == id || product.m_sGenericId == id)
            return &product;
    }
    return nullptr;
}

int CStoreInterface::IAPAvailability() const
{
    if (!m_bProductDataReady)
        return 0;
    if (!m_bStoreSupported)
        return 1;
    if (!m_bPlatformReady)
        return 2;
    return _IsOnline() ? kAvailabilityReadyOnline : kAvailabilityReadyOffline;
}

bool CStoreInterface::BuyProduct(const std::string& productId, const std::string& screen, const std::string& payload)
{
    // 1. Offline: the player is told, without holding up the frame.
    if (!m_pApp || m_pApp->GetGoogleReachable() == 0)
    {
        ShowMessage("No Connection", "An Internet Connection is required. Please Connect and try again.");
        return false;
    }
    // 2. Only known products.
    const SProductInfo* product = GetProductInfo(productId);
    if (!product)
    {
        LOG_ERROR("Tried to purchase invalid product ID %s.", productId.c_str());
        return false;
    }
    // 3. The analytics checkpoint.
    std::map<std::string, std::string> pairs = {{"ID", productId}, {"Originating Screen", screen}};
    if (REZodedudad* analytics = REZodedudad::Instance())
        analytics->SetCheckpoint("Purchase Started", &pairs, {0.0, ""}, AnalyticsEventGroups::Global, 2);
    // 4. The platform's purchase; a copy, as the platform may replace its list meanwhile.
    const SProductInfo chosen = *product;
    return _BuyProduct(chosen, payload);
}

std::string CStoreInterface::AddCurrencySymbol(const std::string& price, const std::string& code)
{
    const std::string symbol = fw_get_currency_string_by_code(code);
    if (symbol.empty())
        return price;
    return symbol + price;
}

void CStoreInterface::ShowMessage(const std::string& title, const std::string& message)
{
    // A copy: the handler may install another while it runs.
    const MessageHandler handler = MessageHandlerSlot();
    handler(title, message);
}

void CStoreInterface::SetMessageHandler(MessageHandler handler)
{
    // An empty handler puts the default back, so no message is ever dropped.
    if (handler)
        MessageHandlerSlot() = std::move(handler);
    else
        MessageHandlerSlot() = QueueSystemMessage;
}

void CStoreInterface::RemoveProductLink(const std::string& productId)
{
    auto it = std::find_if(m_productLinks.begin(), m_productLinks.end(),
                           [&productId](const SProductInfo& link) { return link.m_sProductId == productId; });
    if (it != m_productLinks.end())
        m_productLinks.erase(it);
}

void CStoreInterface::CallDelegate_TransactionStarted(const std::string& productId)
{
    ForEachDelegate([&productId](CStoreInterfaceDelegate* delegate) { delegate->TransactionStarted(productId); });
}

void CStoreInterface::CallDelegate_TransactionCanceled(const std::string& productId)
{
    ForEachDelegate([&productId](CStoreInterfaceDelegate* delegate) { delegate->TransactionCanceled(productId); });
}

void CStoreInterface::CallDelegate_TransactionFailed(const STransactionFailure& failure)
{
    ForEachDelegate([&failure](CStoreInterfaceDelegate* delegate) { delegate->TransactionFailed(failure); });
}

void CStoreInterface::CallDelegate_RequestProductDataComplete()
{
    ForEachDelegate([](CStoreInterfaceDelegate* delegate) { delegate->RequestProductDataComplete(); });
}

void CStoreInterface::CallDelegate_RestoreFailed()
{
    ForEachDelegate([](CStoreInterfaceDelegate* delegate) { delegate->RestoreFailed(); });
}

void CStoreInterface::CallDelegate_RestoreCompleted()
{
    ForEachDelegate([](CStoreInterfaceDelegate* delegate) { delegate->RestoreCompleted(); });
}

void CStoreInterface::CallDelegate_ProductPurchased(const std::string& id)
{
    const SProductInfo* product = GetProductInfo(id);
    if (!product)
        return;
    const std::string genericId = product->m_sGenericId;
    ForEachDelegate([&genericId](CStoreInterfaceDelegate* delegate) { delegate->ProductPurchased(genericId); });
}

void CStoreInterface::CallDelegate_ProductPurchased(const std::string& id, const std::string& orderId)
{
    // Kept for the length of the notice only; a notice inside it restores the outer one after.
    const std::string outer = std::exchange(m_sReportedOrderId, orderId);
    CallDelegate_ProductPurchased(id);
    m_sReportedOrderId = outer;
}

bool CStoreInterface::_IsOnline() const
{
    if (!m_pApp)
    {
        LOG_ERROR("StoreInterface has no app!");
        return false;
    }
    return m_pApp->GetGoogleReachable() != 0;
}

std::string CStoreInterface::_GetGenericIDFromPlatformID(const std::string& id) const
{
    const SProductInfo* product = GetProductInfo(id);
    if (!product)
    {
        BR_ASSERT(false, "Platform IAP ID not found in product list");
        return id;
    }
    return product->m_sGenericId;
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
