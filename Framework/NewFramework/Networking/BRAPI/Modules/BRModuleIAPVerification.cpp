#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleIAPVerification.h"

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"

namespace
{
// Text forms of this module's records, looked up here where their overloads are declared.
template <class T> std::string PaymentRequestText(const T& record)
{
    return BRJSON::WriteText([&record](JSONObject& object) { BRJSON::Serialise(record, object); });
}

template <class T> bool ReadPaymentReply(T& record, const std::string& text)
{
    return BRJSON::ReadText(text, [&record](const JSONObject& object) { return BRJSON::TryParse(record, object); });
}

template <class Response, class Message>
int PostPayment(BRModule& module, const std::string& path, const Message& message, BRModuleCallback<Response> callback)
{
    return BRModuleCall::Post<Response>(module, path, PaymentRequestText(message), std::move(callback),
                                        &ReadPaymentReply<Response>);
}
} // namespace

int BRModuleIAPVerification::RequestSteamIAPData(BRMessagePaymentSteamIaps& message,
                                                 Callback<BRResponsePaymentSteamIaps> callback)
{
    return PostPayment<BRResponsePaymentSteamIaps>(*this, BREndpoints::GetPaymentSteamIaps(), message,
                                                   std::move(callback));
}

int BRModuleIAPVerification::SteamIAPPurchaseStart(BRMessagePaymentSteamStart& message,
                                                   Callback<BRResponsePaymentSteamStart> callback)
{
    return PostPayment<BRResponsePaymentSteamStart>(*this, BREndpoints::GetPaymentSteamStart(), message,
                                                    std::move(callback));
}

int BRModuleIAPVerification::SteamIAPPurchaseEnd(BRMessagePaymentSteamEnd& message,
                                                 Callback<BRResponsePaymentSteamEnd> callback)
{
    return PostPayment<BRResponsePaymentSteamEnd>(*this, BREndpoints::GetPaymentSteamEnd(), message,
                                                  std::move(callback));
}
