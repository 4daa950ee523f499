#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The records of the clan service ("guild" in every name and key): clans with their status,
// counts and tagline, and members with their permission values. Requests are only written and
// replies only read; every key is required.

// --- Shared replies ---
struct BRResponseGuildStatusInfo
{
    uint64_t id = 0;
    bool isActive = false;
    bool autoJoin = false;
    bool allowJoin = false;
};
// One clan.
struct BRResponseGuildInfo
{
    std::string guildID;
    std::string name;
    std::string owner;
    std::string status; // "OPEN", "FILTERED" or "CLOSED"
    BRResponseGuildStatusInfo statusInfo;
    uint64_t numMembers = 0;
    uint64_t numMembersPending = 0; // requests to join that wait for acceptance
    uint64_t maximumMembers = 0;
    std::string tagline; // the clan's own metadata, as JSON text
    bool full = false;
};
struct BRResponseGuildMemberInfo
{
    std::string brapiID;
    uint64_t permissions = 0;
};

// --- Requests ---
struct BRMessageGuildCreate
{
    std::string name;
    std::string status;
    uint64_t maximumMembers = 0;
    std::string tagline;
};
struct BRMessageGuildUpdate
{
    std::string guildID;
    std::string name;
    std::string status;
    uint64_t maximumMembers = 0;
    std::string tagline;
};
struct BRMessageGuildSearch
{
    std::string searchQuery;
    uint64_t limit = 0;
    uint64_t offset = 0;
};
struct BRMessageGuildGetIdMulti
{
    std::vector<std::string> guildIDs;
};
struct BRMessageGuildList
{
    std::vector<std::string> validStatus;
    bool showFull = false;
    uint64_t maximumGuilds = 0;
};
struct BRMessageGuildMembersJoin
{
    std::string guildID;
};
struct BRMessageGuildMembersFind
{
    std::string guildID;
    std::vector<std::string> brapiIDs;
};
struct BRMessageGuildMembersList
{
    std::string guildID;
    uint64_t limit = 0;
    uint64_t offset = 0;
};
struct BRMessageGuildMembersListFilter
{
    std::string guildID;
    uint64_t limit = 0;
    uint64_t offset = 0;
    uint64_t permissionMax = 0;
    uint64_t permissionMin = 0;
};
struct BRMessageGuildMembersRemove
{
    std::string guildID;
    std::string brapiID; // the member to remove; the player's own id to leave
    bool allowDisband = false;
};
struct BRMessageGuildMembersAccept
{
    std::string guildID;
    std::string brapiID;
    bool accept = false;
};
struct BRMessageGuildMembersAcceptMulti
{
    std::string guildID;
    std::vector<std::string> brapiIDs;
    bool accept = false;
};
struct BRMessageGuildMembersPermissions
{
    std::string guildID;
    std::string brapiID;
    uint64_t permissions = 0; // the value to add, or to remove
};
struct BRMessageGuildValidName
{
    std::string name;
};
struct BRMessageGuildOwnerUpdate
{
    std::string guildID;
    std::string newOwnerID;
    uint64_t oldOwnerPermissions = 0;
};
struct BRMessageGuildGetMember
{
    std::string brapiID;
};

// --- Replies ---
struct BRResponseGuildCreate
{
    BRResponseGuildInfo guild;
};
struct BRResponseGuildUpdate
{
    BRResponseGuildInfo guild;
};
struct BRResponseGuildSearch
{
    uint64_t total = 0;
    uint64_t next = 0;
    uint64_t found = 0;
    std::vector<BRResponseGuildInfo> guilds;
};
struct BRResponseGuildGetIdMulti
{
    std::vector<BRResponseGuildInfo> guilds;
};
struct BRResponseGuildList
{
    std::vector<BRResponseGuildInfo> guilds;
    std::vector<int64_t> scores; // read as 32-bit values
};
struct BRResponseGuildMembersJoin
{
    uint64_t joinStatus = 0;
};
struct BRResponseGuildMembersFind
{
    std::map<std::string, BRResponseGuildMemberInfo> members; // by user id
};
// Read from inside the reply's "result".
struct BRResponseGuildMembersList
{
    uint64_t offset = 0;
    uint64_t limit = 0;
    std::vector<BRResponseGuildMemberInfo> members;
    uint64_t total = 0;
};
struct BRResponseGuildMembersRemove
{
    bool success = false;
    std::string brapiID;
};
struct BRResponseGuildMembersAccept
{
    bool success = false;
};
struct BRResponseGuildMembersAcceptMulti
{
    bool success = false; // no key: whether the read completed
    std::vector<std::string> acceptedMembers;
    std::vector<std::string> rejectedMembers;
};
struct BRResponseGuildMembersPermissions
{
    bool success = false;
    uint64_t newPermission = 0;
};
struct BRResponseGuildValidName
{
    bool isAvailable = false;
    bool isProfane = false;
};
struct BRResponseGuildGetMember
{
    bool isGuildMember = false;
    BRResponseGuildInfo guild;
};

namespace BRJSON
{
void Serialise(const BRMessageGuildCreate& record, JSONObject& object);
void Serialise(const BRMessageGuildUpdate& record, JSONObject& object);
void Serialise(const BRMessageGuildSearch& record, JSONObject& object);
void Serialise(const BRMessageGuildGetIdMulti& record, JSONObject& object);
void Serialise(const BRMessageGuildList& record, JSONObject& object);
void Serialise(const BRMessageGuildMembersJoin& record, JSONObject& object);
void Serialise(const BRMessageGuildMembersFind& record, JSONObject& object);
void Serialise(const BRMessageGuildMembersList& record, JSONObject& object);
void Serialise(const BRMessageGuildMembersListFilter& record, JSONObject& object);
void Serialise(const BRMessageGuildMembersRemove& record, JSONObject& object);
void Serialise(const BRMessageGuildMembersAccept& record, JSONObject& object);
void Serialise(const BRMessageGuildMembersAcceptMulti& record, JSONObject& object);
void Serialise(const BRMessageGuildMembersPermissions& record, JSONObject& object);
void Serialise(const BRMessageGuildValidName& record, JSONObject& object);
void Serialise(const BRMessageGuildOwnerUpdate& record, JSONObject& object);
void Serialise(const BRMessageGuildGetMember& record, JSONObject& object);

bool TryParse(BRResponseGuildStatusInfo& record, const JSONObject& object);
bool TryParse(BRResponseGuildInfo& record, const JSONObject& object);
bool TryParse(BRResponseGuildMemberInfo& record, const JSONObject& object);
bool TryParse(BRResponseGuildCreate& record, const JSONObject& object);
bool TryParse(BRResponseGuildUpdate& record, const JSONObject& object);
bool TryParse(BRResponseGuildSearch& record, const JSONObject& object);
bool TryParse(BRResponseGuildGetIdMulti& record, const JSONObject& object);
bool TryParse(BRResponseGuildList& record, const JSONObject& object);
bool TryParse(BRResponseGuildMembersJoin& record, const JSONObject& object);
bool TryParse(BRResponseGuildMembersFind& record, const JSONObject& object);
bool TryParse(BRResponseGuildMembersList& record, const JSONObject& object);
bool TryParse(BRResponseGuildMembersRemove& record, const JSONObject& object);
bool TryParse(BRResponseGuildMembersAccept& record, const JSONObject& object);
bool TryParse(BRResponseGuildMembersAcceptMulti& record, const JSONObject& object);
bool TryParse(BRResponseGuildMembersPermissions& record, const JSONObject& object);
bool TryParse(BRResponseGuildValidName& record, const JSONObject& object);
bool TryParse(BRResponseGuildGetMember& record, const JSONObject& object);
} // namespace BRJSON
