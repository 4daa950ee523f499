#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONCPP.h"

namespace BRJSON
{
void Serialise(const BRMessageUtilityTime&, JSONObject&) {}

void Serialise(const BRMessageUtilityGeoIP& record, JSONObject& object)
{
    nlohmann::json ips = nlohmann::json::array();
    for (const std::string& ip : record.ips)
        ips.push_back(ip);
    object["ips"] = std::move(ips);
    object["ownIP"] = record.ownIP;
    object["distances"] = record.distances;
}

void Serialise(const BRMessageUtilitySession&, JSONObject&) {}

void Serialise(const BRMessageUtilitySearch& record, JSONObject& object)
{
    object["hint"] = record.hint;
    object["index"] = record.index;
    object["query"] = record.query;
    object["limit"] = record.limit;
    object["offset"] = record.offset;
    object["options"] = record.options;
}

bool TryParse(BRResponseUtilityTime& record, const JSONObject& object)
{
    try
    {
        return TryParse(record.date, GetMember(object, "date"));
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRResponseUtilityTimeDate& record, const JSONObject& object)
{
    try
    {
        record.time = GetUInt(object, "time");
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRResponseUtilityGeoIP& record, const JSONObject& object)
{
    try
    {
        JSONArray addresses = GetArray(object, "geoIP");
        record.geoIP.clear();
        for (const nlohmann::json& element : addresses)
        {
            if (!element.is_object())
                throw std::runtime_error(std::string("value type is ") + element.type_name() + ", not object");
            BRResponseUtilityGeoIPGeoI address;
            TryParse(address, element.get_ref<const JSONObject&>());
            record.geoIP.push_back(std::move(address));
        }
        record.licence = GetString(object, "licence");
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRResponseUtilityGeoIPGeoI& record, const JSONObject& object)
{
    try
    {
        record.country_code = GetString(object, "country_code");
        record.country_code3 = GetString(object, "country_code3");
        record.country_name = GetString(object, "country_name");
        record.continent_code = GetString(object, "continent_code");
        record.found = GetBool(object, "found");
        record.ip = GetString(object, "ip");
        record.distances = GetMember(object, "distances");
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRResponseUtilitySession& record, const JSONObject& object)
{
    try
    {
        record.valid = GetBool(object, "valid");
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRResponseUtilitySearch& record, const JSONObject& object)
{
    try
    {
        record.total = GetUInt(object, "total");
        record.next = GetUInt(object, "next");
        record.found = GetUInt(object, "found");
        JSONArray results = GetArray(object, "results");
        record.results.clear();
        for (const nlohmann::json& element : results)
        {
            if (!element.is_object())
                throw std::runtime_error(std::string("value type is ") + element.type_name() + ", not object");
            record.results.push_back(element.get_ref<const JSONObject&>());
        }
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}
} // namespace BRJSON

namespace BRJSONCPP
{
void Serialise(const BRMessageUtilityCountry&, Json::Value& value)
{
    value = Json::Value(Json::objectValue);
}

void Serialise(const BRMessageUtilityEsCreate& record, Json::Value& value)
{
    value["index"] = Json::Value(record.index);
    value["payload"] = record.payload;
}

void Serialise(const BRMessageUtilityEsUpdate& record, Json::Value& value)
{
    value["index"] = Json::Value(record.index);
    value["id"] = Json::Value(record.id);
    value["modify"] = record.modify;
}

bool TryParse(BRResponseUtilityCountry& record, const Json::Value& value)
{
    try
    {
        record.country = GetString(value, "country");
        record.inEU = GetBool(value, "inEU");
        return true;
    }
    catch (const std::exception& error)
    {
        LogReadError("BRResponseUtilityCountry", error.what());
        return false;
    }
}

bool TryParse(BRResponseUtilityEsCreate& record, const Json::Value& value)
{
    try
    {
        record.document = GetMap(value, "document");
        return true;
    }
    catch (const std::exception& error)
    {
        LogReadError("BRResponseUtilityEsCreate", error.what());
        return false;
    }
}

bool TryParse(BRResponseUtilityEsUpdate& record, const Json::Value& value)
{
    try
    {
        record.success = GetBool(value, "success");
        return true;
    }
    catch (const std::exception& error)
    {
        LogReadError("BRResponseUtilityEsUpdate", error.what());
        return false;
    }
}
} // namespace BRJSONCPP
