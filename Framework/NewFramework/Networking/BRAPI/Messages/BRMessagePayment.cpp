#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePayment.h"

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageReading.h"

namespace
{
// Every member of the map under the key read into a record of its own; a member that is no
// object raises. Records whose own read stopped early are kept as far as they read.
template <class T>
void ReadRecordMap(std::map<std::string, T>& records, const JSONObject& object, const char* key,
                   BRJSON::Reading::RecordReader<T> read)
{
    records.clear();
    for (const auto& [name, value] : BRJSON::GetMember(object, key))
    {
        if (!value.is_object())
            BRJSON::Reading::ThrowNotObject(value);
        T record{};
        read(record, value.template get_ref<const JSONObject&>());
        records[name] = std::move(record);
    }
}
} // namespace

namespace BRJSON
{
void Serialise(const BRMessagePaymentSteamIaps& record, JSONObject& object)
{
    object["steamid"] = record.steamid;
}

void Serialise(const BRMessagePaymentSteamStart& record, JSONObject& object)
{
    object["steamid"] = record.steamid;
    object["language"] = record.language;
    object["itemid"] = record.itemid;
    object["description"] = record.description;
}

void Serialise(const BRMessagePaymentSteamEnd& record, JSONObject& object)
{
    object["orderid"] = record.orderid;
    object["itemid"] = record.itemid;
}

bool TryParse(BRResponsePaymentSteamIaps& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.currency = GetString(object, "currency");
            ReadRecordMap(record.iaps, object, "iaps", TryParse);
            ReadRecordMap(record.tiers, object, "tiers", TryParse);
            return true;
        });
}

bool TryParse(BRResponsePaymentSteamIaps_Iap& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.tier = GetString(object, "tier");
            return true;
        });
}

bool TryParse(BRResponsePaymentSteamIaps_Tier& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.raw = GetInt(object, "raw");
            record.localized = GetString(object, "localized");
            return true;
        });
}

bool TryParse(BRResponsePaymentSteamStart& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.success = GetBool(object, "success");
            record.orderid = GetString(object, "orderid");
            return true;
        });
}

bool TryParse(BRResponsePaymentSteamEnd& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.success = GetBool(object, "success");
            record.orderid = GetString(object, "orderid");
            return true;
        });
}
} // namespace BRJSON
