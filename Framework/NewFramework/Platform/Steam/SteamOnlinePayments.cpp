#include "Framework/NewFramework/Platform/Steam/SteamOnlinePayments.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleIAPVerification.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"

namespace
{
BRModuleIAPVerification* PaymentModule()
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    return modules ? modules->IAPVerification() : nullptr;
}

const BRError& NoPaymentService()
{
    static const BRError error(BRERROR_NOT_SET_UP, "The payment service is not available", "", "", -1);
    return error;
}

// An order answer: a success must name its order, or it is no success.
void AnswerOrder(const ISteamPaymentService::OrderAnswer& answer, const BRError* error, bool success,
                 const std::string& orderId)
{
    if (!answer)
        return;
    if (!error && success && orderId.empty())
    {
        LOG_ERROR("The payment service confirmed an order without naming it");
        success = false;
    }
    answer(error, success, orderId);
}
} // namespace

void CSteamOnlinePayments::RequestSteamIAPData(const std::string& steamId, DataAnswer answer)
{
    BRModuleIAPVerification* module = PaymentModule();
    if (!module)
    {
        if (answer)
            answer(&NoPaymentService(), SSteamIAPData());
        return;
    }
    BRMessagePaymentSteamIaps message{steamId};
    module->RequestSteamIAPData(message,
                                [answer](const BRError* error, BRResponsePaymentSteamIaps reply)
                                {
                                    if (!answer)
                                        return;
                                    SSteamIAPData data;
                                    data.currency = reply.currency;
                                    for (const auto& [productId, item] : reply.iaps)
                                        data.itemTiers[productId] = item.tier;
                                    for (const auto& [name, tier] : reply.tiers)
                                        data.tiers[name] = SSteamIAPData::STier{tier.raw, tier.localized};
                                    answer(error, data);
                                });
}

void CSteamOnlinePayments::SteamIAPPurchaseStart(const SPurchaseStart& start, OrderAnswer answer)
{
    BRModuleIAPVerification* module = PaymentModule();
    if (!module)
    {
        AnswerOrder(answer, &NoPaymentService(), false, "");
        return;
    }
    BRMessagePaymentSteamStart message{start.steamId, start.language, start.itemId, start.description};
    module->SteamIAPPurchaseStart(message, [answer](const BRError* error, BRResponsePaymentSteamStart reply)
                                  { AnswerOrder(answer, error, reply.success, reply.orderid); });
}

void CSteamOnlinePayments::SteamIAPPurchaseEnd(const std::string& orderId, const std::string& itemId,
                                               OrderAnswer answer)
{
    BRModuleIAPVerification* module = PaymentModule();
    if (!module)
    {
        AnswerOrder(answer, &NoPaymentService(), false, "");
        return;
    }
    BRMessagePaymentSteamEnd message{orderId, itemId};
    module->SteamIAPPurchaseEnd(message,
                                [answer, orderId](const BRError* error, BRResponsePaymentSteamEnd reply)
                                {
                                    // The end of another order than the one asked about confirms nothing.
                                    if (!error && reply.success && reply.orderid != orderId)
                                    {
                                        LOG_ERROR("The payment service ended order %s when asked to end %s",
                                                  reply.orderid.c_str(), orderId.c_str());
                                        reply.success = false;
                                    }
                                    AnswerOrder(answer, error, reply.success, reply.orderid);
                                });
}
