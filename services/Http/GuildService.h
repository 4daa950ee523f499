#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// Clans ("guilds") with their members and permission bits, as the game's clan code reads them:
// 4 pending, 8 member, 0x10 approve applicants, 0x20 kick, 0x40 leader only, 0x80 demote,
// 0x100 promote, 0x200 co-leader; officer 440, co-leader 952, leader 1016. Every change checks
// the caller's own bits here, whatever the client checked. A player belongs to one clan at most.
// Any thread.
class CGuildService
{
public:
    enum : uint64_t
    {
        kPending = 0x4,
        kMember = 0x8,
        kApprove = 0x10,
        kKick = 0x20,
        kLeaderOnly = 0x40,
        kDemote = 0x80,
        kPromote = 0x100,
        kCoLeader = 0x200,
        kOfficer = 440,
        kCoLeaderLevel = 952,
        kLeader = 1016,
    };
    // What a request to join answers in "joinStatus".
    enum : uint64_t
    {
        kJoined = 1,
        kJoinPending = 2,
    };

    // The longest tagline taken.
    static constexpr size_t kMaxTaglineLength = 256;

    CGuildService(CUserStore& users, CServiceDatabase& database);
    void Register(CApiServer& server);
    // Whether the player is a member of the clan (one whose application waits is not).
    bool IsMember(const std::string& guildID, const std::string& brapiID);
    // Takes the clans from the database.
    void Load();

    SUserReply Create(const nlohmann::json& request, const std::string& caller);
    SUserReply Update(const nlohmann::json& request, const std::string& caller);
    SUserReply Search(const nlohmann::json& request);
    SUserReply MultipleGet(const nlohmann::json& request);
    SUserReply List(const nlohmann::json& request);
    SUserReply Join(const nlohmann::json& request, const std::string& caller);
    SUserReply FindMembers(const nlohmann::json& request);
    SUserReply ListMembers(const nlohmann::json& request, bool filtered);
    SUserReply RemoveMember(const nlohmann::json& request, const std::string& caller);
    SUserReply AcceptMember(const nlohmann::json& request, const std::string& caller);
    SUserReply AcceptMemberMulti(const nlohmann::json& request, const std::string& caller);
    SUserReply ChangePermissions(const nlohmann::json& request, const std::string& caller, bool add);
    SUserReply ValidName(const nlohmann::json& request);
    SUserReply UpdateOwner(const nlohmann::json& request, const std::string& caller);
    SUserReply GetMember(const nlohmann::json& request);

private:
    struct SGuild
    {
        std::string name;
        std::string owner;
        std::string status; // "OPEN", "FILTERED" or "CLOSED"
        uint64_t maximumMembers = 0;
        std::string tagline;
        uint64_t number = 0;                     // statusInfo.id
        std::map<std::string, uint64_t> members; // brapiID to permission bits, pending ones too
    };

    static nlohmann::json GuildJson(const std::string& id, const SGuild& guild);
    static uint64_t CountMembers(const SGuild& guild);
    // The clan and the caller's bits in it, or the refusal.
    SGuild* FindLocked(const nlohmann::json& request, SUserReply& refusal);
    // The clan the user belongs to (pending included); empty when none.
    std::string GuildOfLocked(const std::string& brapiID) const;
    // Accepts or refuses one applicant; false when the id names no applicant.
    bool DecideLocked(SGuild& guild, const std::string& brapiID, bool accept);
    // Writes the clans changed since the last write, in one transaction; false when it failed
    // (they are written with the next change then).
    bool PersistChanges();

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::mutex m_mutex;                     // guards the clans
    std::map<std::string, SGuild> m_guilds; // by clan id
    uint64_t m_counter = 0;
    std::map<std::string, std::string> m_persisted; // each clan's record as last written
};
