#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"

namespace
{
// Reads the reply's data into a fresh record and hands it to the game's callback with the error.
template <class Response, bool OverJsoncpp>
void HandleReply(const BRError* error, const BRMessageResponse& reply, const RequestContext& context)
{
    Response response;
    if constexpr (OverJsoncpp)
        BRJSONCPP::TryParse(response, reply.data);
    else
        BRJSON::TryParse(response, reply.data);
    auto callback = std::static_pointer_cast<BRModuleUtility::Callback<Response>>(context.userCallback);
    if (callback && *callback)
        (*callback)(error, std::move(response));
}

template <class Response, bool OverJsoncpp>
int Post(BRModule& module, const std::string& path, const std::string& body,
         BRModuleUtility::Callback<Response> callback)
{
    return module.Request(path, body, HTTP_POST, &HandleReply<Response, OverJsoncpp>,
                          std::make_shared<BRModuleUtility::Callback<Response>>(std::move(callback)), -1, 0, -1);
}
} // namespace

int BRModuleUtility::GetTime(const BRMessageUtilityTime& message, Callback<BRResponseUtilityTime> callback)
{
    return Post<BRResponseUtilityTime, false>(*this, BREndpoints::GetUtilityTime(), BRJSON::Serialise(message),
                                              std::move(callback));
}

int BRModuleUtility::GetGeoIP(const BRMessageUtilityGeoIP& message, Callback<BRResponseUtilityGeoIP> callback)
{
    return Post<BRResponseUtilityGeoIP, false>(*this, BREndpoints::GetUtilityGeoIP(), BRJSON::Serialise(message),
                                               std::move(callback));
}

int BRModuleUtility::GetIsSessionActive(const BRMessageUtilitySession& message,
                                        Callback<BRResponseUtilitySession> callback)
{
    return Post<BRResponseUtilitySession, false>(*this, BREndpoints::GetUtilitySession(), BRJSON::Serialise(message),
                                                 std::move(callback));
}

int BRModuleUtility::Search(const BRMessageUtilitySearch& message, Callback<BRResponseUtilitySearch> callback)
{
    return Post<BRResponseUtilitySearch, false>(*this, BREndpoints::GetUtilitySearch(), BRJSON::Serialise(message),
                                                std::move(callback));
}

int BRModuleUtility::GetCountry(const BRMessageUtilityCountry& message, Callback<BRResponseUtilityCountry> callback)
{
    return Post<BRResponseUtilityCountry, true>(*this, BREndpoints::GetUtilityCountry(), BRJSONCPP::Serialise(message),
                                                std::move(callback));
}

int BRModuleUtility::EsCreate(const BRMessageUtilityEsCreate& message, Callback<BRResponseUtilityEsCreate> callback)
{
    return Post<BRResponseUtilityEsCreate, true>(*this, BREndpoints::GetUtilityEsCreate(),
                                                 BRJSONCPP::Serialise(message), std::move(callback));
}

int BRModuleUtility::EsUpdate(const BRMessageUtilityEsUpdate& message, Callback<BRResponseUtilityEsUpdate> callback)
{
    return Post<BRResponseUtilityEsUpdate, true>(*this, BREndpoints::GetUtilityEsUpdate(),
                                                 BRJSONCPP::Serialise(message), std::move(callback));
}
