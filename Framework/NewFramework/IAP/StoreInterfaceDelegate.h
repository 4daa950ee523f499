#pragma once

#include <string>

// What a failed store transaction reports.
struct STransactionFailure
{
    std::string m_sProductId;
    std::string m_sMessage;
};

// Receives the store's results; every default does nothing.
class CStoreInterfaceDelegate
{
public:
    CStoreInterfaceDelegate() = default;
    virtual ~CStoreInterfaceDelegate() = default;
    CStoreInterfaceDelegate(const CStoreInterfaceDelegate&) = delete;
    CStoreInterfaceDelegate& operator=(const CStoreInterfaceDelegate&) = delete;

    virtual void RequestProductDataComplete() {}
    virtual void TransactionStarted(std::string /*productId*/) {}
    virtual void TransactionCanceled(std::string /*productId*/) {}
    virtual void TransactionFailed(const STransactionFailure& /*failure*/) {}
    virtual void ProductPurchased(std::string /*productId*/) {}
    virtual void RestoreFailed() {}
    virtual void RestoreCompleted() {}
    // The platform could not confirm a purchase's receipt.
    virtual void VerificationFailed() {}
};
