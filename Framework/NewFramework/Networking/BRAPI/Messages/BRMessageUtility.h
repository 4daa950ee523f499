#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>
#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// Requests and replies of the utility service: the service's time, geo-location, session check,
// searches, the player's country and search-index documents. The first four are written and read
// over the key-sorted model, the last three over jsoncpp.

struct BRMessageUtilityTime
{
};

struct BRResponseUtilityTimeDate
{
    uint64_t time = 0; // milliseconds since 1970-01-01 UTC
};

struct BRResponseUtilityTime
{
    BRResponseUtilityTimeDate date;
};

struct BRMessageUtilityGeoIP
{
    std::vector<std::string> ips;
    bool ownIP = false;
    bool distances = false;
};

struct BRResponseUtilityGeoIPGeoI
{
    std::string country_code;
    std::string country_code3;
    std::string country_name;
    std::string continent_code;
    bool found = false;
    std::string ip;
    JSONObject distances;
};

struct BRResponseUtilityGeoIP
{
    std::vector<BRResponseUtilityGeoIPGeoI> geoIP;
    std::string licence;
};

struct BRMessageUtilitySession
{
};

struct BRResponseUtilitySession
{
    bool valid = false;
};

struct BRMessageUtilitySearch
{
    std::string hint;
    std::string index;
    std::string query;
    uint64_t limit = 0;
    uint64_t offset = 0;
    JSONObject options;
};

struct BRResponseUtilitySearch
{
    uint64_t total = 0;
    uint64_t next = 0;
    uint64_t found = 0;
    std::vector<JSONObject> results;
};

struct BRMessageUtilityCountry
{
};

struct BRResponseUtilityCountry
{
    std::string country;
    bool inEU = false;
};

struct BRMessageUtilityEsCreate
{
    std::string index;
    Json::Value payload;
};

struct BRResponseUtilityEsCreate
{
    Json::Value document;
};

struct BRMessageUtilityEsUpdate
{
    std::string index;
    std::string id;
    Json::Value modify;
};

struct BRResponseUtilityEsUpdate
{
    bool success = false;
};

namespace BRJSON
{
void Serialise(const BRMessageUtilityTime& record, JSONObject& object);
void Serialise(const BRMessageUtilityGeoIP& record, JSONObject& object);
void Serialise(const BRMessageUtilitySession& record, JSONObject& object);
void Serialise(const BRMessageUtilitySearch& record, JSONObject& object);

bool TryParse(BRResponseUtilityTime& record, const JSONObject& object);
bool TryParse(BRResponseUtilityTimeDate& record, const JSONObject& object);
bool TryParse(BRResponseUtilityGeoIP& record, const JSONObject& object);
bool TryParse(BRResponseUtilityGeoIPGeoI& record, const JSONObject& object);
bool TryParse(BRResponseUtilitySession& record, const JSONObject& object);
bool TryParse(BRResponseUtilitySearch& record, const JSONObject& object);
} // namespace BRJSON

namespace BRJSONCPP
{
void Serialise(const BRMessageUtilityCountry& record, Json::Value& value);
void Serialise(const BRMessageUtilityEsCreate& record, Json::Value& value);
void Serialise(const BRMessageUtilityEsUpdate& record, Json::Value& value);

bool TryParse(BRResponseUtilityCountry& record, const Json::Value& value);
bool TryParse(BRResponseUtilityEsCreate& record, const Json::Value& value);
bool TryParse(BRResponseUtilityEsUpdate& record, const Json::Value& value);
} // namespace BRJSONCPP
