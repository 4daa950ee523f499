#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The records of the publish/subscribe channel service: channels are named lists of messages,
// each with an id, a sender, a type number, a text payload, its times and a public flag.
// Requests are only written and replies only read; every key is required.

// --- Requests ---
struct BRMessagePubsubUserSendMessageData
{
    std::string payload; // the senders put JSON text of their own here
};
struct BRMessagePubsubUserSend
{
    std::vector<std::string> channels;
    BRMessagePubsubUserSendMessageData messageData;
    uint64_t expiresIn = 0;
    bool isPublic = false;
    uint64_t type = 0;
};
struct BRMessagePubsubUserRemove
{
    std::string message; // the id of the message to remove
};
struct BRMessagePubsubUserRead
{
    std::string channel;
    uint64_t lastUpdated = 0; // the reader's own mark for the channel
};

// --- Replies ---
struct BRResponsePubsubUserSendMessageMessageData
{
    std::string payload;
};
struct BRResponsePubsubUserSendMessage
{
    std::string id;
    std::string sender;
    BRResponsePubsubUserSendMessageMessageData messageData;
    uint64_t createdAt = 0;
    uint64_t expiresIn = 0;
    uint64_t expiresAt = 0;
    bool isPublic = false;
    uint64_t type = 0;
};
struct BRResponsePubsubUserSend
{
    BRResponsePubsubUserSendMessage message;
};

struct BRResponsePubsubUserRemoveMessageMessageData
{
    std::string payload;
};
struct BRResponsePubsubUserRemoveMessage
{
    std::string id;
    std::string sender;
    BRResponsePubsubUserRemoveMessageMessageData messageData;
    uint64_t createdAt = 0;
    uint64_t expiresIn = 0;
    uint64_t expiresAt = 0;
    bool isPublic = false;
    uint64_t type = 0;
};
struct BRResponsePubsubUserRemove
{
    BRResponsePubsubUserRemoveMessage message;
};

struct BRResponsePubsubUserReadChannelMessageMessageData
{
    std::string payload;
};
// One message of a channel; its creation time comes first.
struct BRResponsePubsubUserReadChannelMessage
{
    uint64_t createdAt = 0;
    std::string id;
    std::string sender;
    BRResponsePubsubUserReadChannelMessageMessageData messageData;
    uint64_t expiresIn = 0;
    uint64_t expiresAt = 0;
    bool isPublic = false;
    uint64_t type = 0; // 2: a gift, whose payload reads as BRResponsePubSubUserReadMessageType2
    bool loaded = false;
};
struct BRResponsePubsubUserReadChannel
{
    std::string channel;
    uint64_t accessLevelRequired = 0;
    std::vector<BRResponsePubsubUserReadChannelMessage> messages;
    uint64_t latestMessageCreatedAt = 0;
    uint64_t serverTime = 0;
};
struct BRResponsePubsubUserRead
{
    BRResponsePubsubUserReadChannel channel;
};

// The payload of a type-2 message: a gift in the player's inbox.
struct BRResponsePubSubUserReadMessageType2
{
    std::string message;
    JSONArray currencies; // kept whole for the gift reader
};

namespace BRJSON
{
void Serialise(const BRMessagePubsubUserSend& record, JSONObject& object);
void Serialise(const BRMessagePubsubUserSendMessageData& record, JSONObject& object);
void Serialise(const BRMessagePubsubUserRemove& record, JSONObject& object);
void Serialise(const BRMessagePubsubUserRead& record, JSONObject& object);

bool TryParse(BRResponsePubsubUserSend& record, const JSONObject& object);
bool TryParse(BRResponsePubsubUserSendMessage& record, const JSONObject& object);
bool TryParse(BRResponsePubsubUserSendMessageMessageData& record, const JSONObject& object);
bool TryParse(BRResponsePubsubUserRemove& record, const JSONObject& object);
bool TryParse(BRResponsePubsubUserRemoveMessage& record, const JSONObject& object);
bool TryParse(BRResponsePubsubUserRemoveMessageMessageData& record, const JSONObject& object);
bool TryParse(BRResponsePubsubUserRead& record, const JSONObject& object);
bool TryParse(BRResponsePubsubUserReadChannel& record, const JSONObject& object);
bool TryParse(BRResponsePubsubUserReadChannelMessage& record, const JSONObject& object);
bool TryParse(BRResponsePubsubUserReadChannelMessageMessageData& record, const JSONObject& object);
bool TryParse(BRResponsePubSubUserReadMessageType2& record, const JSONObject& object);
} // namespace BRJSON
