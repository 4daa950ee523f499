#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageMatchmaking.h"

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageReading.h"

namespace BRJSON
{
// --- Requests ---

void Serialise(const BRMessageMatchmakingCreateMatch& record, JSONObject& object)
{
    object["bucket"] = record.bucket;
    object["maxPlayers"] = record.maxPlayers;
    object["metadata"] = record.metadata;
    object["expiresIn"] = record.expiresIn;
    object["unique"] = record.unique;
    object["saveMatch"] = record.saveMatch;
    object["prettyName"] = record.prettyName;
}

void Serialise(const BRMessageMatchmakingFindMatch& record, JSONObject& object)
{
    object["buckets"] = Reading::TextArray(record.buckets);
    object["maxPlayers"] = record.maxPlayers;
    object["maxRetries"] = record.maxRetries;
    object["retryDelay"] = record.retryDelay;
    object["excludeMatches"] = Reading::TextArray(record.excludeMatches);
    object["metadataFilter"] = record.metadataFilter;
}

void Serialise(const BRMessageMatchmakingJoinMatch& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
    object["maxPlayers"] = record.maxPlayers;
    object["expiresIn"] = record.expiresIn;
    object["leaveMatchIn"] = record.leaveMatchIn;
}

void Serialise(const BRMessageMatchmakingLeaveAnon& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
    object["playerGlobalID"] = record.playerGlobalID;
}

void Serialise(const BRMessageMatchmakingMigrate& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
    object["previousBucket"] = record.previousBucket;
    object["newBucket"] = record.newBucket;
}

void Serialise(const BRMessageMatchmakingPlay& record, JSONObject& object)
{
    object["bucket"] = record.bucket;
    object["score"] = record.score;
}

void Serialise(const BRMessageMatchmakingRelayHeartbeat& record, JSONObject& object)
{
    object["port"] = record.port;
    object["metadata"] = record.metadata;
    object["duration"] = record.duration;
    object["load"] = record.load;
}

void Serialise(const BRMessageMatchmakingInviteSet& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
    object["providerIds"] = Reading::TextArray(record.providerIds);
    object["type"] = record.type;
    object["metadata"] = record.metadata;
    object["expiresIn"] = record.expiresIn;
}

void Serialise(const BRMessageMatchmakingInviteGet& record, JSONObject& object)
{
    object["providerIds"] = Reading::TextArray(record.providerIds);
    object["type"] = record.type;
}

void Serialise(const BRMessageMatchmakingInviteRemove& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
    object["providerId"] = record.providerId;
    object["type"] = record.type;
}

void Serialise(const BRMessageMatchmakingUpdate& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
    object["modify"] = record.modify;
}

void Serialise(const BRMessageMatchmakingRemoveMatch& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
}

void Serialise(const BRMessageMatchmakingLeave& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
}

void Serialise(const BRMessageMatchmakingPurge& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
}

void Serialise(const BRMessageMatchmakingStart& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
}

void Serialise(const BRMessageMatchmakingGet& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
}

void Serialise(const BRMessageMatchmakingRegion&, JSONObject&) {}

// --- Replies ---

bool TryParse(BRMatch& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.matchID = GetString(object, "matchID");
            record.playerCount = GetUInt(object, "playerCount");
            record.playerGlobalID = GetString(object, "playerGlobalID");
            record.playerLocalID = GetUInt(object, "playerLocalID");
            record.matchName = GetString(object, "matchName");
            record.metadata = Reading::ReadWholeObject(object, "metadata");
            // Optional: only some services give it; a value that is no 32-bit number counts as none.
            const auto ticket = object.find("ticketChecksum");
            if (ticket != object.end() && ticket->second.is_number_unsigned() &&
                ticket->second.get<uint64_t>() <= UINT32_MAX)
                record.ticketChecksum = static_cast<uint32_t>(ticket->second.get<uint64_t>());
            return true;
        });
}

bool TryParse(BRResponseMatchmakingFindMatch& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.foundMatch = GetBool(object, "foundMatch");
            record.matchID = GetString(object, "matchID");
            return true;
        });
}

bool TryParse(BRResponseMatchmakingRemoveMatch& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.removed_match = GetBool(object, "removed_match");
            return true;
        });
}

bool TryParse(BRResponseMatchmakingLeave& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.leftMatch = GetBool(object, "leftMatch");
            return true;
        });
}

bool TryParse(BRResponseMatchmakingMigrate& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.success = GetBool(object, "success");
            return true;
        });
}

bool TryParse(BRResponseMatchmakingRegion& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.region = GetString(object, "region");
            return true;
        });
}

bool TryParse(BRResponseMatchmakingPurge& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            // Looked up directly, not through the array getter.
            auto found = object.find("removed");
            if (found == object.end())
            {
                LogReadError(NoMemberText("removed"));
                throw std::runtime_error(NoMemberText("removed"));
            }
            const nlohmann::json& removed = found->second;
            if (!removed.is_array())
                throw std::runtime_error(std::string("value type is ") + removed.type_name() + ", not array");
            record.removed.clear();
            for (const nlohmann::json& element : removed)
            {
                if (!element.is_string())
                    throw std::runtime_error(std::string("value type is ") + element.type_name() + ", not string");
                record.removed.push_back(element.get<std::string>());
            }
            return true;
        });
}

bool TryParse(BRResponseMatchmakingGet& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.match, object, "match", TryParse); });
}

bool TryParse(BRResponseMatchmakingGetMatch& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.matchID = GetString(object, "matchID");
            record.playerCount = GetUInt(object, "playerCount");
            record.metadata = Reading::ReadWholeObject(object, "metadata");
            return true;
        });
}

bool TryParse(BRResponseMatchmakingStart&, const JSONObject&)
{
    return true;
}

bool TryParse(BRResponseMatchmakingUpdate&, const JSONObject&)
{
    return true;
}

bool TryParse(BRResponseMatchmakingPlay& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.matchID = GetString(object, "matchID");
            record.playerCount = GetUInt(object, "playerCount");
            record.playerGlobalID = GetString(object, "playerGlobalID");
            record.playerLocalID = GetUInt(object, "playerLocalID");
            const bool metadata = Reading::ReadNested(record.metadata, object, "metadata", TryParse);
            record.maxPlayers = GetUInt(object, "maxPlayers");
            return metadata;
        });
}

bool TryParse(BRResponseMatchmakingPlayMetadata& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.relay_server_ip = GetString(object, "relay_server_ip");
            record.relay_server_port = GetUInt(object, "relay_server_port");
            return true;
        });
}

bool TryParse(BRResponseMatchmakingRelayHeartbeat& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.port = GetUInt(object, "port");
            record.metadata = GetString(object, "metadata");
            record.expiresAt = GetUInt(object, "expiresAt");
            record.load = GetUInt(object, "load");
            record.region = GetString(object, "region");
            record.ip = GetString(object, "ip");
            return true;
        });
}

bool TryParse(BRResponseMatchmakingInvite& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.providerId = GetString(object, "providerId");
            Reading::ReadRecordList(record.invites, object, "invites", TryParse);
            record.type = GetString(object, "type");
            return true;
        });
}

bool TryParse(BRResponseMatchmakingInviteData& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            const bool memberData = Reading::ReadNested(record.memberData, object, "memberData", TryParse);
            record.createdAt = GetUInt(object, "createdAt");
            return memberData;
        });
}

bool TryParse(BRResponseMatchmakingInviteMemberData& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.matchID = GetString(object, "matchID");
            record.metadata = GetString(object, "metadata");
            return true;
        });
}

bool TryParse(BRResponseMatchmakingInviteSet& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            Reading::ReadRecordList(record.invites, object, "invites", TryParse);
            return true;
        });
}

bool TryParse(BRResponseMatchmakingInviteGet& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            Reading::ReadRecordList(record.invites, object, "invites", TryParse);
            return true;
        });
}

bool TryParse(BRResponseMatchmakingInviteRemove& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            Reading::ReadRecordList(record.invites, object, "invites", TryParse);
            return true;
        });
}
} // namespace BRJSON
