#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// Clans ("guilds") with their members and permission bits, as the game's clan code reads them:
// 4 pending, 8 member, 0x10 approve applicants, 0x20 kick, 0x40 leader only, 0x80 demote,
// 0x100 promote, 0x200 co-leader; officer 440, co-leader 952, leader 1016. Every change checks
// the caller's own bits here, whatever the client checked. A player belongs to one clan at most.
// Refusals use the game's clan error names ("ERR_GUILD_FULL", "ERR_GUILD_NAME_EXISTS", ...).
//
// Founding a clan costs the game's creation price in medallions, which are the player's profile's
// to spend: the game spends them once the clan is made, and nothing is taken here. Every clan's
// record is also a public file, "storage/static/appdocs/<app>/guilds/<clan id>", rewritten when
// the clan changes and removed when it is disbanded.
//
// Searches read the game's query text: terms joined by " AND " of "(status:A OR status:B)",
// "name:(*word AND word*)" (backslash escapes; each word must be in the name, ignoring case),
// "full:false" and "guildID:(id OR *digits*)"; "*" finds every clan. A random id part picks
// among every clan here (the double holds few), and a query of none of these forms is matched as
// plain text within the names. Any thread.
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

    // The longest tagline taken.
    static constexpr size_t kMaxTaglineLength = 2048;
    static constexpr int64_t kDefaultMemberLimit = 40;
    static constexpr int64_t kDefaultApplicantLimit = 50;

    CGuildService(CUserStore& users, CServiceDatabase& database);
    // The most players a clan may hold, and the most applicants waiting at once (the published
    // "MaxMembers" and "MaxApplicants"); the game's own defaults until set.
    void SetMemberLimit(int64_t members) { m_memberLimit = members < 1 ? kDefaultMemberLimit : members; }
    void SetApplicantLimit(int64_t applicants)
    {
        m_applicantLimit = applicants < 1 ? kDefaultApplicantLimit : applicants;
    }
    // The clan timings of the published "guildSettings" (the game's own defaults for the keys it
    // lacks): "JoinGuildTimeoutMS", the least time between two joins or applications of a player;
    // "KickGuildTimeoutMS", how long a removed player may not join or apply to that clan again;
    // "KickControl_TimerMS" with "KickControl_MaxPerTimer" and "KickControl_MaxPerTimer_Leader",
    // the kicks a kicker (or the leader) may make in one window (negative: no limit).
    void SetTimings(const nlohmann::json& guildSettings);
    // The service's clock, milliseconds since 1970; set before the service serves.
    void SetClock(std::function<int64_t()> nowMs) { m_nowMs = std::move(nowMs); }
    // Where the clans' public files are written: (path, body), an empty body removes the file.
    void SetFilePublisher(std::function<void(const std::string& path, const std::string& body)> publisher);
    void SetApplicationID(int appID) { m_appID = appID; }
    // Whether a parsed search matches a clan (exposed for the search's own tests).
    static bool QueryMatches(const std::string& query, const nlohmann::json& guild);
    void Register(CApiServer& server);
    // Whether the player is a member of the clan (one whose application waits is not).
    bool IsMember(const std::string& guildID, const std::string& brapiID);
    // The ids of every clan there is (a disbanded one is gone), in id order.
    std::vector<std::string> GuildIDs();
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
    // Whether the caller may kick the member: the kick bit, never the leader, and a co-leader only
    // by the leader, so an officer kicks members and other officers, as the members screen shows.
    static bool KickAllowed(uint64_t caller, uint64_t target, bool targetIsOwner);
    int64_t NowMs() const { return m_nowMs ? m_nowMs() : 0; }
    // Whether the player may join or apply to the clan now: none within the join time-out of the
    // player's last join, none to a clan that removed the player within the kick time-out.
    std::optional<SUserReply> JoinRefusalLocked(const std::string& guildID, const std::string& brapiID);
    // Whether a kicker's window has room for one more kick; counts it when it has.
    bool TakeKickLocked(const std::string& kicker, bool leader);
    // Whether a level change is one of the ranks' steps the caller may make: an officer or above
    // makes a member an officer, a co-leader or above makes an officer a co-leader; an officer or
    // above takes an officer back to member, and only the leader takes a co-leader back to
    // officer. Hand-overs go through UpdateOwner.
    static bool PermissionChangeAllowed(uint64_t caller, uint64_t target, uint64_t bits, bool add);
    // Accepts or refuses one applicant; false when the id names no applicant.
    bool DecideLocked(SGuild& guild, const std::string& brapiID, bool accept);
    // Writes the clans changed since the last write, in one transaction, and their public files;
    // false when it failed (they are written with the next change then).
    bool PersistChanges();
    std::string PublicPath(const std::string& guildID) const;

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::atomic<int64_t> m_memberLimit{kDefaultMemberLimit};
    std::atomic<int64_t> m_applicantLimit{kDefaultApplicantLimit};
    std::atomic<int> m_appID{1};
    std::function<void(const std::string&, const std::string&)> m_publisher; // set before serving
    std::mutex m_mutex;                                                      // guards the clans
    std::map<std::string, SGuild> m_guilds;                                  // by clan id
    uint64_t m_counter = 0;
    std::map<std::string, std::string> m_persisted; // each clan's record as last written
    std::function<int64_t()> m_nowMs;
    int64_t m_joinTimeoutMs = 60000;
    int64_t m_kickTimeoutMs = 172800000;
    int64_t m_kickWindowMs = 30000;
    int64_t m_maxKicks = -1;
    int64_t m_maxLeaderKicks = -1;
    std::map<std::string, int64_t> m_kickedAt;               // "<clan>|<player>", kept in the database
    std::map<std::string, int64_t> m_lastJoinAt;             // by player
    std::map<std::string, std::vector<int64_t>> m_kickTimes; // by kicker, within the window
};
