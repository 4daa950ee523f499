#pragma once

#include <functional>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

// The utility service module: the service's time, geo-location, session check, search, the
// player's country and search-index documents. Each operation posts its signed request and calls
// back on the main thread with the error (null on success) and the reply record, read as far as
// it goes.
class BRModuleUtility : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

    int GetTime(const BRMessageUtilityTime& message, Callback<BRResponseUtilityTime> callback);
    int GetGeoIP(const BRMessageUtilityGeoIP& message, Callback<BRResponseUtilityGeoIP> callback);
    int GetIsSessionActive(const BRMessageUtilitySession& message, Callback<BRResponseUtilitySession> callback);
    int Search(const BRMessageUtilitySearch& message, Callback<BRResponseUtilitySearch> callback);
    int GetCountry(const BRMessageUtilityCountry& message, Callback<BRResponseUtilityCountry> callback);
    int EsCreate(const BRMessageUtilityEsCreate& message, Callback<BRResponseUtilityEsCreate> callback);
    int EsUpdate(const BRMessageUtilityEsUpdate& message, Callback<BRResponseUtilityEsUpdate> callback);
};
