#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <json/value.h>

// The records of the push service, over the second JSON family: a device's push token
// registered for the signed-in user, and a push message sent to users.

struct BRMessagePushRegister
{
    std::string accessToken;               // the device's push token
    std::map<std::string, int64_t> cohort; // written as null when empty
    std::string identifier;                // the user's id
};

struct BRMessagePushSend
{
    std::vector<std::string> to; // written as null when empty
    std::string title;
    std::string body;
    Json::Value payload;
    Json::Value sound;
    int32_t badge = 0;
    uint64_t ttl = 0;
    std::string sender;
    Json::Value messageAttributes;
};

struct BRResponsePushRegister
{
    bool success = false;
};

struct BRResponsePushSend
{
    bool success = false;
};

namespace BRJSONCPP
{
void Serialise(const BRMessagePushRegister& record, Json::Value& value);
void Serialise(const BRMessagePushSend& record, Json::Value& value);

bool TryParse(BRResponsePushRegister& record, const Json::Value& value);
bool TryParse(BRResponsePushSend& record, const Json::Value& value);
} // namespace BRJSONCPP
