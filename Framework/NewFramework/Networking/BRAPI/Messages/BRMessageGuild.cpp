#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageGuild.h"

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageReading.h"

namespace BRJSON
{
// --- Requests ---

void Serialise(const BRMessageGuildCreate& record, JSONObject& object)
{
    object["name"] = record.name;
    object["status"] = record.status;
    object["maximumMembers"] = record.maximumMembers;
    object["tagline"] = record.tagline;
}

void Serialise(const BRMessageGuildUpdate& record, JSONObject& object)
{
    object["guildID"] = record.guildID;
    object["name"] = record.name;
    object["status"] = record.status;
    object["maximumMembers"] = record.maximumMembers;
    object["tagline"] = record.tagline;
}

void Serialise(const BRMessageGuildSearch& record, JSONObject& object)
{
    object["searchQuery"] = record.searchQuery;
    object["limit"] = record.limit;
    object["offset"] = record.offset;
}

void Serialise(const BRMessageGuildGetIdMulti& record, JSONObject& object)
{
    object["guildIDs"] = Reading::TextArray(record.guildIDs);
}

void Serialise(const BRMessageGuildList& record, JSONObject& object)
{
    object["validStatus"] = Reading::TextArray(record.validStatus);
    object["showFull"] = record.showFull;
    object["maximumGuilds"] = record.maximumGuilds;
}

void Serialise(const BRMessageGuildMembersJoin& record, JSONObject& object)
{
    object["guildID"] = record.guildID;
}

void Serialise(const BRMessageGuildMembersFind& record, JSONObject& object)
{
    object["guildID"] = record.guildID;
    object["brapiIDs"] = Reading::TextArray(record.brapiIDs);
}

void Serialise(const BRMessageGuildMembersList& record, JSONObject& object)
{
    object["guildID"] = record.guildID;
    object["limit"] = record.limit;
    object["offset"] = record.offset;
}

void Serialise(const BRMessageGuildMembersListFilter& record, JSONObject& object)
{
    object["guildID"] = record.guildID;
    object["limit"] = record.limit;
    object["offset"] = record.offset;
    object["permissionMax"] = record.permissionMax;
    object["permissionMin"] = record.permissionMin;
}

void Serialise(const BRMessageGuildMembersRemove& record, JSONObject& object)
{
    object["guildID"] = record.guildID;
    object["brapiID"] = record.brapiID;
    object["allowDisband"] = record.allowDisband;
}

void Serialise(const BRMessageGuildMembersAccept& record, JSONObject& object)
{
    object["guildID"] = record.guildID;
    object["brapiID"] = record.brapiID;
    object["accept"] = record.accept;
}

void Serialise(const BRMessageGuildMembersAcceptMulti& record, JSONObject& object)
{
    object["guildID"] = record.guildID;
    object["brapiIDs"] = Reading::TextArray(record.brapiIDs);
    object["accept"] = record.accept;
}

void Serialise(const BRMessageGuildMembersPermissions& record, JSONObject& object)
{
    object["guildID"] = record.guildID;
    object["brapiID"] = record.brapiID;
    object["permissions"] = record.permissions;
}

void Serialise(const BRMessageGuildValidName& record, JSONObject& object)
{
    object["name"] = record.name;
}

void Serialise(const BRMessageGuildOwnerUpdate& record, JSONObject& object)
{
    object["guildID"] = record.guildID;
    object["newOwnerID"] = record.newOwnerID;
    object["oldOwnerPermissions"] = record.oldOwnerPermissions;
}

void Serialise(const BRMessageGuildGetMember& record, JSONObject& object)
{
    object["brapiID"] = record.brapiID;
}

// --- Replies ---

bool TryParse(BRResponseGuildStatusInfo& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.id = GetUInt(object, "id");
            record.isActive = GetBool(object, "isActive");
            record.autoJoin = GetBool(object, "autoJoin");
            record.allowJoin = GetBool(object, "allowJoin");
            return true;
        });
}

bool TryParse(BRResponseGuildInfo& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.guildID = GetString(object, "guildID");
            record.name = GetString(object, "name");
            record.owner = GetString(object, "owner");
            record.status = GetString(object, "status");
            const bool statusInfo = Reading::ReadNested(record.statusInfo, object, "statusInfo", TryParse);
            record.numMembers = GetUInt(object, "numMembers");
            record.numMembersPending = GetUInt(object, "numMembersPending");
            record.maximumMembers = GetUInt(object, "maximumMembers");
            record.tagline = GetString(object, "tagline");
            record.full = GetBool(object, "full");
            return statusInfo;
        });
}

bool TryParse(BRResponseGuildMemberInfo& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.brapiID = GetString(object, "brapiID");
            record.permissions = GetUInt(object, "permissions");
            return true;
        });
}

bool TryParse(BRResponseGuildCreate& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.guild, object, "guild", TryParse); });
}

bool TryParse(BRResponseGuildUpdate& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.guild, object, "guild", TryParse); });
}

bool TryParse(BRResponseGuildSearch& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.total = GetUInt(object, "total");
            record.next = GetUInt(object, "next");
            record.found = GetUInt(object, "found");
            Reading::ReadRecordList(record.guilds, object, "guilds", TryParse);
            return true;
        });
}

bool TryParse(BRResponseGuildGetIdMulti& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            Reading::ReadRecordList(record.guilds, object, "guilds", TryParse);
            return true;
        });
}

bool TryParse(BRResponseGuildList& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            Reading::ReadRecordList(record.guilds, object, "guilds", TryParse);
            Reading::ReadInt32List(record.scores, object, "scores");
            return true;
        });
}

bool TryParse(BRResponseGuildMembersJoin& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.joinStatus = GetUInt(object, "joinStatus");
            return true;
        });
}

bool TryParse(BRResponseGuildMembersFind& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            for (const auto& [id, value] : GetMember(object, "members"))
            {
                if (!value.is_object())
                    Reading::ThrowNotObject(value);
                BRResponseGuildMemberInfo member;
                TryParse(member, value.get_ref<const JSONObject&>());
                record.members[id] = std::move(member);
            }
            return true;
        });
}

bool TryParse(BRResponseGuildMembersList& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            const JSONObject& result = GetMember(object, "result");
            record.offset = GetUInt(result, "offset");
            record.limit = GetUInt(result, "limit");
            Reading::ReadRecordList(record.members, result, "members", TryParse);
            record.total = GetUInt(result, "total");
            return true;
        });
}

bool TryParse(BRResponseGuildMembersRemove& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.success = GetBool(object, "success");
            record.brapiID = GetString(object, "brapiID");
            return true;
        });
}

bool TryParse(BRResponseGuildMembersAccept& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.success = GetBool(object, "success");
            return true;
        });
}

bool TryParse(BRResponseGuildMembersAcceptMulti& record, const JSONObject& object)
{
    record.success = Reading::Read(
        [&]
        {
            Reading::ReadTextList(record.acceptedMembers, object, "acceptedMembers");
            Reading::ReadTextList(record.rejectedMembers, object, "rejectedMembers");
            return true;
        });
    return record.success;
}

bool TryParse(BRResponseGuildMembersPermissions& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.success = GetBool(object, "success");
            record.newPermission = GetUInt(object, "newPermission");
            return true;
        });
}

bool TryParse(BRResponseGuildValidName& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.isAvailable = GetBool(object, "isAvailable");
            record.isProfane = GetBool(object, "isProfane");
            return true;
        });
}

bool TryParse(BRResponseGuildGetMember& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.isGuildMember = GetBool(object, "isGuildMember");
            return Reading::ReadNested(record.guild, object, "guild", TryParse);
        });
}
} // namespace BRJSON
