#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"

#include <json/value.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONCPP.h"

namespace
{
// Text forms of this module's records over both JSON families, looked up here where their
// overloads are declared.
template <class T> std::string UtilityRequestText(const T& record)
{
    return BRJSON::WriteText([&record](JSONObject& object) { BRJSON::Serialise(record, object); });
}

template <class T> bool ReadUtilityReply(T& record, const std::string& text)
{
    return BRJSON::ReadText(text, [&record](const JSONObject& object) { return BRJSON::TryParse(record, object); });
}

template <class T> std::string UtilityRequestTextJsoncpp(const T& record)
{
    return BRJSONCPP::WriteText([&record](Json::Value& value) { BRJSONCPP::Serialise(record, value); });
}

template <class T> bool ReadUtilityReplyJsoncpp(T& record, const std::string& text)
{
    return BRJSONCPP::ReadText(text,
                               [&record](const Json::Value& value) { return BRJSONCPP::TryParse(record, value); });
}
} // namespace

int BRModuleUtility::GetTime(const BRMessageUtilityTime& message, Callback<BRResponseUtilityTime> callback)
{
    return BRModuleCall::Post<BRResponseUtilityTime>(*this, BREndpoints::GetUtilityTime(), UtilityRequestText(message),
                                                     std::move(callback), &ReadUtilityReply<BRResponseUtilityTime>);
}

int BRModuleUtility::GetGeoIP(const BRMessageUtilityGeoIP& message, Callback<BRResponseUtilityGeoIP> callback)
{
    return BRModuleCall::Post<BRResponseUtilityGeoIP>(*this, BREndpoints::GetUtilityGeoIP(),
                                                      UtilityRequestText(message), std::move(callback),
                                                      &ReadUtilityReply<BRResponseUtilityGeoIP>);
}

int BRModuleUtility::GetIsSessionActive(const BRMessageUtilitySession& message,
                                        Callback<BRResponseUtilitySession> callback)
{
    return BRModuleCall::Post<BRResponseUtilitySession>(*this, BREndpoints::GetUtilitySession(),
                                                        UtilityRequestText(message), std::move(callback),
                                                        &ReadUtilityReply<BRResponseUtilitySession>);
}

int BRModuleUtility::Search(const BRMessageUtilitySearch& message, Callback<BRResponseUtilitySearch> callback)
{
    return BRModuleCall::Post<BRResponseUtilitySearch>(*this, BREndpoints::GetUtilitySearch(),
                                                       UtilityRequestText(message), std::move(callback),
                                                       &ReadUtilityReply<BRResponseUtilitySearch>);
}

int BRModuleUtility::GetCountry(const BRMessageUtilityCountry& message, Callback<BRResponseUtilityCountry> callback)
{
    return BRModuleCall::Post<BRResponseUtilityCountry>(*this, BREndpoints::GetUtilityCountry(),
                                                        UtilityRequestTextJsoncpp(message), std::move(callback),
                                                        &ReadUtilityReplyJsoncpp<BRResponseUtilityCountry>);
}

int BRModuleUtility::EsCreate(const BRMessageUtilityEsCreate& message, Callback<BRResponseUtilityEsCreate> callback)
{
    return BRModuleCall::Post<BRResponseUtilityEsCreate>(*this, BREndpoints::GetUtilityEsCreate(),
                                                         UtilityRequestTextJsoncpp(message), std::move(callback),
                                                         &ReadUtilityReplyJsoncpp<BRResponseUtilityEsCreate>);
}

int BRModuleUtility::EsUpdate(const BRMessageUtilityEsUpdate& message, Callback<BRResponseUtilityEsUpdate> callback)
{
    return BRModuleCall::Post<BRResponseUtilityEsUpdate>(*this, BREndpoints::GetUtilityEsUpdate(),
                                                         UtilityRequestTextJsoncpp(message), std::move(callback),
                                                         &ReadUtilityReplyJsoncpp<BRResponseUtilityEsUpdate>);
}
