#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePush.h"

#include <stdexcept>

#include "Framework/NewFramework/Networking/BRAPI/BRJSONCPP.h"

namespace BRJSONCPP
{
void Serialise(const BRMessagePushRegister& record, Json::Value& value)
{
    value["accessToken"] = record.accessToken;
    // An empty map leaves its key null.
    Json::Value& cohort = value["cohort"];
    for (const auto& [name, number] : record.cohort)
        cohort[name] = Json::Int64(number);
    value["identifier"] = record.identifier;
}

void Serialise(const BRMessagePushSend& record, Json::Value& value)
{
    Json::Value& to = value["to"];
    for (const std::string& user : record.to)
        to.append(user);
    value["title"] = record.title;
    value["body"] = record.body;
    value["payload"] = record.payload;
    value["sound"] = record.sound;
    value["badge"] = record.badge;
    value["ttl"] = Json::UInt64(record.ttl);
    value["sender"] = record.sender;
    value["messageAttributes"] = record.messageAttributes;
}

bool TryParse(BRResponsePushRegister& record, const Json::Value& value)
{
    try
    {
        record.success = GetBool(value, "success");
        return true;
    }
    catch (const std::exception& error)
    {
        LogReadError("BRResponsePushRegister", error.what());
        return false;
    }
}

bool TryParse(BRResponsePushSend& record, const Json::Value& value)
{
    try
    {
        record.success = GetBool(value, "success");
        return true;
    }
    catch (const std::exception& error)
    {
        LogReadError("BRResponsePushSend", error.what());
        return false;
    }
}
} // namespace BRJSONCPP
