#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The records of the payment service's Steam routes: the price list of the products sold as
// Steam microtransactions, and an order started and ended around the player's approval in Steam.

struct BRMessagePaymentSteamIaps
{
    std::string steamid; // the whole 64-bit Steam id in decimal
};

struct BRResponsePaymentSteamIaps_Iap
{
    std::string tier;
};
struct BRResponsePaymentSteamIaps_Tier
{
    int64_t raw = 0; // in hundredths of the currency unit
    std::string localized;
};
struct BRResponsePaymentSteamIaps
{
    std::string currency;
    std::map<std::string, BRResponsePaymentSteamIaps_Iap> iaps;   // by product id
    std::map<std::string, BRResponsePaymentSteamIaps_Tier> tiers; // by tier name
};

struct BRMessagePaymentSteamStart
{
    std::string steamid;
    std::string language;
    std::string itemid;
    std::string description;
};
struct BRResponsePaymentSteamStart
{
    bool success = false;
    std::string orderid;
};

struct BRMessagePaymentSteamEnd
{
    std::string orderid;
    std::string itemid;
};
struct BRResponsePaymentSteamEnd
{
    bool success = false;
    std::string orderid;
};

namespace BRJSON
{
void Serialise(const BRMessagePaymentSteamIaps& record, JSONObject& object);
void Serialise(const BRMessagePaymentSteamStart& record, JSONObject& object);
void Serialise(const BRMessagePaymentSteamEnd& record, JSONObject& object);

bool TryParse(BRResponsePaymentSteamIaps& record, const JSONObject& object);
bool TryParse(BRResponsePaymentSteamIaps_Iap& record, const JSONObject& object);
bool TryParse(BRResponsePaymentSteamIaps_Tier& record, const JSONObject& object);
bool TryParse(BRResponsePaymentSteamStart& record, const JSONObject& object);
bool TryParse(BRResponsePaymentSteamEnd& record, const JSONObject& object);
} // namespace BRJSON
