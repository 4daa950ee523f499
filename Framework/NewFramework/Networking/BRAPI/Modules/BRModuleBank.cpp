#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"

namespace
{
// Text forms of this module's records, looked up here where their overloads are declared.
template <class T> std::string BankRequestText(const T& record)
{
    return BRJSON::WriteText([&record](JSONObject& object) { BRJSON::Serialise(record, object); });
}

template <class T> bool ReadBankReply(T& record, const std::string& text)
{
    return BRJSON::ReadText(text, [&record](const JSONObject& object) { return BRJSON::TryParse(record, object); });
}

template <class Response, class Message>
int PostBank(BRModule& module, const std::string& path, const Message& message, BRModuleCallback<Response> callback,
             long timeout = -1, long lowSpeedTime = -1)
{
    return BRModuleCall::Post<Response>(module, path, BankRequestText(message), std::move(callback),
                                        &ReadBankReply<Response>, timeout, lowSpeedTime);
}
} // namespace

int BRModuleBank::GetBalances(BRMessageBankBalances& message, Callback<BRResponseBankBalances> callback)
{
    return PostBank<BRResponseBankBalances>(*this, BREndpoints::GetBankBalances(), message, std::move(callback));
}

int BRModuleBank::Update(BRMessageBankUpdate& message, Callback<BRResponseBankUpdate> callback)
{
    return PostBank<BRResponseBankUpdate>(*this, BREndpoints::GetBankUpdate(), message, std::move(callback));
}

int BRModuleBank::GetBalancesGlobal(BRMessageBankGlobalBalances& message,
                                    Callback<BRResponseBankGlobalBalances> callback)
{
    return PostBank<BRResponseBankGlobalBalances>(*this, BREndpoints::GetBankGlobalBalances(), message,
                                                  std::move(callback));
}

int BRModuleBank::UpdateGlobal(BRMessageBankGlobalUpdate& message, Callback<BRResponseBankGlobalUpdate> callback)
{
    return PostBank<BRResponseBankGlobalUpdate>(*this, BREndpoints::GetBankGlobalUpdate(), message,
                                                std::move(callback));
}

int BRModuleBank::StakeMatch(BRMessageBankMatchStake& message, Callback<BRResponseBankMatchStake> callback)
{
    return PostBank<BRResponseBankMatchStake>(*this, BREndpoints::GetBankMatchStake(), message, std::move(callback));
}

int BRModuleBank::SpinDaily(BRMessageBankDailySpin& message, Callback<BRResponseBankDailySpin> callback)
{
    return PostBank<BRResponseBankDailySpin>(*this, BREndpoints::GetBankDailySpin(), message, std::move(callback));
}

int BRModuleBank::SettleMatch(BRMessageBankMatchSettle& message, Callback<BRResponseBankMatchSettle> callback)
{
    return PostBank<BRResponseBankMatchSettle>(*this, BREndpoints::GetBankMatchSettle(), message, std::move(callback));
}
