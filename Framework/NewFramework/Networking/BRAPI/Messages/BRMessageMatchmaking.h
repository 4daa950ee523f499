#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The records of the match-maker service: matches kept in named buckets, invitations addressed
// to provider ids, the player's region, and the relay's heartbeat. Requests are only written and
// replies only read; every key is required.

// The match as the service returns it when it is created or joined.
struct BRMatch
{
    std::string matchID;
    std::string matchName;
    uint64_t playerCount = 0;
    std::string playerGlobalID;
    uint64_t playerLocalID = 0;
    JSONObject metadata; // the game's own description of the match, kept whole
    // What this player's relay tickets carry in place of the match id's checksum, when the
    // service gives one (the local services double does; absent elsewhere).
    std::optional<uint32_t> ticketChecksum;
};

// --- Requests ---
struct BRMessageMatchmakingCreateMatch
{
    std::string bucket;
    uint64_t maxPlayers = 0;
    JSONObject metadata;
    uint64_t expiresIn = 0;
    bool unique = false;
    bool saveMatch = false;
    bool prettyName = false; // a flag, not a name
};
struct BRMessageMatchmakingFindMatch
{
    std::vector<std::string> buckets; // searched in order
    uint64_t maxPlayers = 0;
    uint64_t maxRetries = 0;
    uint64_t retryDelay = 0;
    std::vector<std::string> excludeMatches;
    JSONArray metadataFilter; // conditions on the metadata, kept whole
};
struct BRMessageMatchmakingJoinMatch
{
    std::string matchID;
    uint64_t maxPlayers = 0;
    uint64_t expiresIn = 0;
    uint64_t leaveMatchIn = 0;
};
struct BRMessageMatchmakingLeaveAnon
{
    std::string matchID;
    std::string playerGlobalID;
};
struct BRMessageMatchmakingMigrate
{
    std::string matchID;
    std::string previousBucket;
    std::string newBucket;
};
struct BRMessageMatchmakingPlay
{
    std::string bucket;
    uint64_t score = 0;
};
struct BRMessageMatchmakingRelayHeartbeat
{
    uint64_t port = 0;
    std::string metadata; // a text here, not an object
    uint64_t duration = 0;
    uint64_t load = 0;
};
struct BRMessageMatchmakingInviteSet
{
    std::string matchID;
    std::vector<std::string> providerIds;
    std::string type;
    std::string metadata;
    uint64_t expiresIn = 0;
};
struct BRMessageMatchmakingInviteGet
{
    std::vector<std::string> providerIds;
    std::string type;
};
struct BRMessageMatchmakingInviteRemove
{
    std::string matchID;
    std::string providerId;
    std::string type;
};
// Keys of "modify" are dotted paths into the match record ("metadata.likes"), values an operation
// with its value ("inc:1", "set:false").
struct BRMessageMatchmakingUpdate
{
    std::string matchID;
    JSONObject modify;
};
struct BRMessageMatchmakingRemoveMatch
{
    std::string matchID;
};
struct BRMessageMatchmakingLeave
{
    std::string matchID;
};
struct BRMessageMatchmakingPurge
{
    std::string matchID;
};
struct BRMessageMatchmakingStart
{
    std::string matchID;
};
struct BRMessageMatchmakingGet
{
    std::string matchID;
};
struct BRMessageMatchmakingRegion
{
};

// --- Replies ---
struct BRResponseMatchmakingFindMatch
{
    bool foundMatch = false;
    std::string matchID;
};
struct BRResponseMatchmakingRemoveMatch
{
    bool removed_match = false; // the service writes this one with an underscore
};
struct BRResponseMatchmakingLeave
{
    bool leftMatch = false;
};
struct BRResponseMatchmakingMigrate
{
    bool success = false;
};
struct BRResponseMatchmakingRegion
{
    std::string region;
};
struct BRResponseMatchmakingPurge
{
    std::vector<std::string> removed;
};
struct BRResponseMatchmakingGetMatch
{
    std::string matchID;
    uint64_t playerCount = 0;
    JSONObject metadata;
};
struct BRResponseMatchmakingGet
{
    BRResponseMatchmakingGetMatch match;
};
struct BRResponseMatchmakingStart
{
};
struct BRResponseMatchmakingUpdate
{
};
struct BRResponseMatchmakingPlayMetadata
{
    std::string relay_server_ip;
    uint64_t relay_server_port = 0;
};
struct BRResponseMatchmakingPlay
{
    std::string matchID;
    uint64_t playerCount = 0;
    std::string playerGlobalID;
    uint64_t playerLocalID = 0;
    BRResponseMatchmakingPlayMetadata metadata;
    uint64_t maxPlayers = 0;
};
struct BRResponseMatchmakingRelayHeartbeat
{
    std::string ip;
    uint64_t port = 0;
    std::string region;
    std::string metadata;
    uint64_t expiresAt = 0;
    uint64_t load = 0;
};
struct BRResponseMatchmakingInviteMemberData
{
    std::string matchID;
    std::string metadata;
};
struct BRResponseMatchmakingInviteData
{
    BRResponseMatchmakingInviteMemberData memberData;
    uint64_t createdAt = 0;
};
// The invitations addressed to one provider id.
struct BRResponseMatchmakingInvite
{
    std::string providerId;
    std::vector<BRResponseMatchmakingInviteData> invites;
    std::string type;
};
struct BRResponseMatchmakingInviteSet
{
    std::vector<BRResponseMatchmakingInvite> invites;
};
struct BRResponseMatchmakingInviteGet
{
    std::vector<BRResponseMatchmakingInvite> invites;
};
struct BRResponseMatchmakingInviteRemove
{
    std::vector<BRResponseMatchmakingInvite> invites;
};

namespace BRJSON
{
void Serialise(const BRMessageMatchmakingCreateMatch& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingFindMatch& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingJoinMatch& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingLeaveAnon& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingMigrate& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingPlay& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingRelayHeartbeat& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingInviteSet& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingInviteGet& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingInviteRemove& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingUpdate& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingRemoveMatch& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingLeave& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingPurge& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingStart& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingGet& record, JSONObject& object);
void Serialise(const BRMessageMatchmakingRegion& record, JSONObject& object);

bool TryParse(BRMatch& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingFindMatch& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingRemoveMatch& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingLeave& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingMigrate& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingRegion& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingPurge& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingGet& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingGetMatch& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingStart& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingUpdate& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingPlay& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingPlayMetadata& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingRelayHeartbeat& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingInvite& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingInviteData& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingInviteMemberData& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingInviteSet& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingInviteGet& record, const JSONObject& object);
bool TryParse(BRResponseMatchmakingInviteRemove& record, const JSONObject& object);
} // namespace BRJSON
