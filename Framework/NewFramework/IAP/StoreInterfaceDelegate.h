#pragma once

#include <string>

// What a failed store transaction reports.
struct STransactionFailure
{
    std::string m_sProductId; // the generic id
    std::string m_sMessage;   // the reason
    int m_iKind = 0;          // 1 store not ready, 2 request failed or refused, 8 not finalised
    std::string m_sErrorType; // from the online services' error, when it came from there
    std::string m_sFix;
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
