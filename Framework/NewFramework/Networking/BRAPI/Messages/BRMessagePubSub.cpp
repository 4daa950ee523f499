#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePubSub.h"

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageReading.h"

namespace BRJSON
{
namespace
{
// The keys the send and remove replies share, in their order.
template <class Message> bool ReadStoredPubSubMessage(Message& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.id = GetString(object, "id");
            record.sender = GetString(object, "sender");
            const bool data = Reading::ReadNested(record.messageData, object, "messageData", TryParse);
            record.createdAt = GetUInt(object, "createdAt");
            record.expiresIn = GetUInt(object, "expiresIn");
            record.expiresAt = GetUInt(object, "expiresAt");
            record.isPublic = GetBool(object, "isPublic");
            record.type = GetUInt(object, "type");
            return data;
        });
}

template <class Data> bool ReadPubSubPayload(Data& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.payload = GetString(object, "payload");
            return true;
        });
}
} // namespace

void Serialise(const BRMessagePubsubUserSend& record, JSONObject& object)
{
    object["channels"] = Reading::TextArray(record.channels);
    object["messageData"] = Reading::Nested(record.messageData, Serialise);
    object["expiresIn"] = record.expiresIn;
    object["isPublic"] = record.isPublic;
    object["type"] = record.type;
}

void Serialise(const BRMessagePubsubUserSendMessageData& record, JSONObject& object)
{
    object["payload"] = record.payload;
}

void Serialise(const BRMessagePubsubUserRemove& record, JSONObject& object)
{
    object["message"] = record.message;
}

void Serialise(const BRMessagePubsubUserRead& record, JSONObject& object)
{
    object["channel"] = record.channel;
    object["lastUpdated"] = record.lastUpdated;
}

bool TryParse(BRResponsePubsubUserSend& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.message, object, "message", TryParse); });
}

bool TryParse(BRResponsePubsubUserSendMessage& record, const JSONObject& object)
{
    return ReadStoredPubSubMessage(record, object);
}

bool TryParse(BRResponsePubsubUserSendMessageMessageData& record, const JSONObject& object)
{
    return ReadPubSubPayload(record, object);
}

bool TryParse(BRResponsePubsubUserRemove& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.message, object, "message", TryParse); });
}

bool TryParse(BRResponsePubsubUserRemoveMessage& record, const JSONObject& object)
{
    return ReadStoredPubSubMessage(record, object);
}

bool TryParse(BRResponsePubsubUserRemoveMessageMessageData& record, const JSONObject& object)
{
    return ReadPubSubPayload(record, object);
}

bool TryParse(BRResponsePubsubUserRead& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.channel, object, "channel", TryParse); });
}

bool TryParse(BRResponsePubsubUserReadChannel& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.channel = GetString(object, "channel");
            record.accessLevelRequired = GetUInt(object, "accessLevelRequired");
            Reading::ReadRecordList(record.messages, object, "messages", TryParse);
            record.latestMessageCreatedAt = GetUInt(object, "latestMessageCreatedAt");
            record.serverTime = GetUInt(object, "serverTime");
            return true;
        });
}

bool TryParse(BRResponsePubsubUserReadChannelMessage& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.createdAt = GetUInt(object, "createdAt");
            record.id = GetString(object, "id");
            record.sender = GetString(object, "sender");
            const bool data = Reading::ReadNested(record.messageData, object, "messageData", TryParse);
            record.expiresIn = GetUInt(object, "expiresIn");
            record.expiresAt = GetUInt(object, "expiresAt");
            record.isPublic = GetBool(object, "isPublic");
            record.type = GetUInt(object, "type");
            record.loaded = GetBool(object, "loaded");
            return data;
        });
}

bool TryParse(BRResponsePubsubUserReadChannelMessageMessageData& record, const JSONObject& object)
{
    return ReadPubSubPayload(record, object);
}

bool TryParse(BRResponsePubSubUserReadMessageType2& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.message = GetString(object, "message");
            record.currencies = GetArray(object, "currencies");
            return true;
        });
}
} // namespace BRJSON
