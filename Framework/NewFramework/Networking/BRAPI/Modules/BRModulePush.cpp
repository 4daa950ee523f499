#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePush.h"

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONCPP.h"

namespace
{
// Text forms of this module's records, looked up here where their overloads are declared.
template <class T> std::string PushRequestText(const T& record)
{
    return BRJSONCPP::WriteText([&record](Json::Value& value) { BRJSONCPP::Serialise(record, value); });
}

template <class T> bool ReadPushReply(T& record, const std::string& text)
{
    return BRJSONCPP::ReadText(text,
                               [&record](const Json::Value& value) { return BRJSONCPP::TryParse(record, value); });
}
} // namespace

int BRModulePush::Register(BRMessagePushRegister& message, Callback<BRResponsePushRegister> callback)
{
    return BRModuleCall::Post<BRResponsePushRegister>(*this, BREndpoints::GetPushRegister(), PushRequestText(message),
                                                      std::move(callback), &ReadPushReply<BRResponsePushRegister>);
}

int BRModulePush::Send(BRMessagePushSend& message, Callback<BRResponsePushSend> callback)
{
    return BRModuleCall::Post<BRResponsePushSend>(*this, BREndpoints::GetPushSend(), PushRequestText(message),
                                                  std::move(callback), &ReadPushReply<BRResponsePushSend>);
}
