#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// The match-maker: matches kept in named buckets with their players and the game's metadata,
// private-match invitations by provider id, the region, and the relays' heartbeats. A match
// made by "play" names the double's relay by address and port. Any thread.
class CMatchmakingService
{
public:
    // The most players one match may hold.
    static constexpr int64_t kMaxPlayers = 16;
    // The longest bucket name taken.
    static constexpr size_t kMaxBucketLength = 64;
    // The most levels a "modify" path may reach below the metadata.
    static constexpr int64_t kMaxPathDepth = 8;
    // Bounds of the "add:" lists of one update and of the arrays they grow.
    static constexpr size_t kMaxAddsPerPath = 64;
    static constexpr size_t kMaxArrayLength = 256;
    // A match created without an expiry is dropped after this long without any of its players
    // touching it.
    static constexpr int64_t kAbandonedAfterMs = 30LL * 60 * 1000;
    // Bounds of the invitations one call makes and one player keeps.
    static constexpr size_t kMaxInvitesPerCall = 16;
    static constexpr size_t kMaxInvitesPerPlayer = 64;
    static constexpr size_t kMaxInviteMetadata = 4096;
    static constexpr int64_t kMaxInviteSeconds = 7LL * 24 * 60 * 60;
    static constexpr size_t kMaxProviderIdLength = 64;
    static constexpr size_t kMaxInviteTypeLength = 32;
    // The most open invitations one account has sent, and all accounts together.
    static constexpr size_t kMaxInvitesPerSender = 256;
    static constexpr size_t kMaxInvites = 10000;
    // The longest a relay's heartbeat may say it lasts.
    static constexpr int64_t kMaxHeartbeatSeconds = 24LL * 60 * 60;
    // The most matches one signed-in player may have open at once (created and not yet gone);
    // a further create is refused, so one account cannot fill the store.
    static constexpr size_t kMaxOpenMatchesPerAccount = 8;
    // The largest metadata a new match keeps, and the most matches kept at once.
    static constexpr size_t kMaxMetadataBytes = 16 * 1024;
    static constexpr size_t kMaxMatches = 4096;
    // Matches opened unsigned (by "anon/create" or "play" without a session) keep a sixteenth of
    // the total between them (256 of 4096): past it the oldest of them not yet started goes.
    static constexpr size_t kUnsignedShareDivisor = 16;
    // How often a request sweeps every match for those that expired; a match looked up by its id
    // is checked on its own.
    static constexpr int64_t kSweepIntervalMs = 1000;
    // How the global ids of players without an account begin.
    static constexpr const char* kAnonymousPrefix = "anon-";
    // The refusal of a club match's join to a player who may not enter club rooms.
    static constexpr const char* kClubRefusal = "ERR_MATCHMAKING_CLUB_MEMBERSHIP_REQUIRED";
    // A search that finds nothing is held for its retries ("maxRetries" times "retryDelay"), at
    // most this long, and answered as soon as a match to join appears; so many are held at once,
    // past which a search is answered at once, so held searches never take every worker.
    static constexpr int64_t kMaxFindHoldMs = 30LL * 1000;
    static constexpr size_t kMaxHeldFinds = 16;

    CMatchmakingService(CUserStore& users, std::function<int64_t()> nowMs);
    ~CMatchmakingService();
    // Answers the held searches and holds no more: the server is stopping.
    void StopHolding();
    // The longest a search is held, 0 to kMaxFindHoldMs (0: answered at once).
    void SetLongestSearchHold(int64_t ms);
    void Register(CApiServer& server);
    // Lowers the most matches kept at once (never raises it; 0 keeps it).
    void SetMaxMatches(size_t total);
    // Hears a match that started (`started` true) or whose metadata changed, with its metadata and
    // its players' accounts; called under the match-maker's lock, so it must not call back.
    using tMatchListener = std::function<void(const std::string& matchID, const nlohmann::json& metadata,
                                              const std::vector<std::string>& players, bool started)>;
    void SetMatchListener(tMatchListener listener) { m_listener = std::move(listener); }
    // The relay every new match is placed on; "UDP" names the UDP road, else "TCP".
    void SetRelayAddress(const std::string& host, int port, const std::string& protocol = "TCP");

    // Club rooms are the published rooms with "Club" among their "roomTypes"; a match is in the
    // room its creator names ("match_room_name" of its metadata). Only a club member, or a player
    // on the one free entry each period gives (none when the period is 0), joins a club match; the
    // free entries taken are kept in the database, one record per account.
    using tClubMembership = std::function<bool(const std::string& accountID)>;
    void SetClubChecks(CServiceDatabase& database, tClubMembership isMember);
    void SetClubRooms(const nlohmann::json& rooms);
    void SetFreeClubEntryPeriod(int64_t periodMs);

    // Create and join take the player's global id in the match (empty: an anonymous one is made)
    // and the caller's account, by which the player proves later that it belongs to the match.
    SUserReply Create(const nlohmann::json& request, const std::string& playerID,
                      const std::string& accountID = std::string());
    SUserReply Find(const nlohmann::json& request);
    SUserReply Join(const nlohmann::json& request, const std::string& playerID,
                    const std::string& accountID = std::string());
    // The routes that change a match take the caller's account (empty when unsigned): only a
    // signed-in player of the match may.
    SUserReply Start(const nlohmann::json& request, const std::string& callerID);
    SUserReply Update(const nlohmann::json& request, const std::string& callerID);
    SUserReply Leave(const nlohmann::json& request, const std::string& playerID);
    // Takes a player named by id out; only a player of the match may. An empty match goes.
    SUserReply LeaveAnonymously(const nlohmann::json& request, const std::string& callerID);
    SUserReply Remove(const nlohmann::json& request, const std::string& callerID);
    // The match's record; a private one's metadata only for its players (others see its room).
    SUserReply Get(const nlohmann::json& request, const std::string& callerID = std::string());
    SUserReply Migrate(const nlohmann::json& request, const std::string& callerID);
    SUserReply Play(const nlohmann::json& request, const std::string& playerID);
    SUserReply Purge(const nlohmann::json& request, const std::string& callerID);
    SUserReply InviteSet(const nlohmann::json& request, const std::string& callerID);
    // The invitations of the named players that the caller may read: its own, and those to the
    // matches it plays in.
    SUserReply InviteGet(const nlohmann::json& request, const std::string& callerID);
    // The invited player or a player of the match takes an invitation back.
    SUserReply InviteRemove(const nlohmann::json& request, const std::string& callerID);
    SUserReply RelayHeartbeat(const nlohmann::json& request);

    // The relay's questions. A player's seat in the relay is slot 0 for the match's host, 1 for
    // the others; each player is given its own ticket checksum ("ticketChecksum") with its place,
    // which its tickets carry where the match id's CRC would be, so the id alone opens no seat.
    struct SRelaySeatGrant
    {
        std::string player; // its account, or its id in the match
        bool openToSpectators = false;
    };
    // The seat of the player of that slot whose checksum it is; none for any other, or once the
    // match's room has closed.
    std::optional<SRelaySeatGrant> AdmitRelaySeat(const std::string& matchID, uint32_t slot, uint32_t checksum);
    // The relay closed the match's room: no ticket opens it again.
    void RelayRoomClosed(const std::string& matchID);
    // The accounts of the match's players, with those who left after taking a relay seat; none
    // for a match the match-maker does not hold.
    std::optional<std::vector<std::string>> AccountsOfMatch(const std::string& matchID);

private:
    struct SPlayer
    {
        std::string globalID;
        uint64_t localID = 0;
        std::string accountID;       // the session's account that added the player; empty when unsigned
        uint32_t ticketChecksum = 0; // given to this player only, for its relay tickets
    };
    struct SMatch
    {
        std::string bucket;
        std::string name;
        int64_t maxPlayers = 2;
        nlohmann::json metadata = nlohmann::json::object();
        std::vector<SPlayer> players;
        uint64_t nextLocalID = 1; // the creator is 1, the host
        int64_t expiresMs = 0;    // 0: when abandoned
        int64_t lastActivityMs = 0;
        uint64_t serial = 0; // the order of creation: ids are random, so they tell none
        bool started = false;
        // A private match ("match_is_private" at its creation) is watched by nobody else.
        bool openToSpectators = true;
        // Who took each relay seat, and whether the relay closed the match's room.
        std::array<std::string, 2> relaySeats;
        bool relayClosed = false;
        // Opened without a session: counts in the unsigned callers' share.
        bool openedUnsigned = false;
        // Where the indexes below hold the match, as of its last IndexLocked.
        std::string indexedBucket;
        bool indexedWaiting = false;
        std::vector<std::string> indexedAccounts;
    };
    struct SInvite
    {
        std::string matchID;
        std::string metadata;
        int64_t createdAt = 0;
        int64_t expiresMs = 0;
        std::string inviter; // the account that sent it
        uint64_t serial = 0; // the order sent
    };

    // The match as create and join answer it, for the given player.
    static nlohmann::json MatchJson(const std::string& matchID, const SMatch& match, const SPlayer& player);
    // Adds the player; the match's reply, or the refusal.
    SUserReply AddPlayerLocked(const std::string& matchID, SMatch& match, const std::string& playerID,
                               const std::string& accountID);
    SMatch* FindLiveLocked(const std::string& matchID);
    // The match a search meets: in the buckets' order, the one that has waited longest.
    std::optional<std::string> SearchLocked(const std::vector<std::string>& buckets,
                                            const std::vector<std::string>& excluded,
                                            const nlohmann::json& filter) const;
    // A public match of the bucket that waits for a player and holds none of the caller's; what a
    // quick match's create enters rather than opening a second one beside it.
    std::optional<std::string> WaitingQuickMatchLocked(const std::string& bucket, int64_t maxPlayers,
                                                       const nlohmann::json& metadata, const std::string& playerID,
                                                       const std::string& accountID) const;
    // Whether the account may enter the match's room, taking its free entry if it needs one;
    // the refusal when it may not.
    bool MayEnterClubMatchLocked(const SMatch& match, const std::string& accountID, SUserReply& refusal);
    // Whether the account is a player of as many matches as it may have open.
    bool HasAllItsMatchesLocked(const std::string& accountID) const;
    // Whether the match is private: found only by its id, which is its code.
    static bool IsEnteredByCode(const SMatch& match);
    static bool IsAnonymousPlayer(const std::string& globalID);
    static bool MayChange(const SMatch& match, const std::string& callerID);
    // Drops the matches whose time has passed, sweeping every match at most once an interval.
    void DropExpiredLocked();
    bool HasExpiredLocked(const SMatch& match, int64_t nowMs) const;
    // Puts the match where its state belongs in the look-ups (waiting by bucket, by account,
    // opened unsigned); called after every change of its players, start or bucket.
    void IndexLocked(const std::string& matchID, SMatch& match);
    void UnindexLocked(const std::string& matchID, SMatch& match);
    // Forgets the match with its look-ups and its invitations.
    void EraseMatchLocked(const std::string& matchID);
    // Makes room for a match the caller (its account; empty when unsigned) opens: an unsigned one
    // within the unsigned share, the oldest of it not started going first; past the total, the
    // oldest waiting match of the account holding the most goes when it holds more than the
    // caller. False, with the refusal, when there is no room.
    bool MakeRoomForNewMatchLocked(const std::string& accountID, SUserReply& refusal);
    nlohmann::json InvitesJsonLocked(const std::vector<std::string>& providerIds, const std::string& type,
                                     const std::string& callerID);
    // Whether a new match of the request fits the store; the refusal when it does not.
    bool MayStoreNewMatch(const nlohmann::json& request, SUserReply& refusal);
    // An invitation's place in the look-ups: its serial, provider id and type.
    using InviteRef = std::tuple<uint64_t, std::string, std::string>;
    // Forgets the invitations that expired, taking them by expiry, so only those that did are
    // touched. Those of a match that goes are forgotten with it (EraseMatchLocked).
    void DropStaleInvitesLocked();
    // Puts an invitation of the list under the key in the look-ups: its sender's, its match's,
    // the expiry order, and the count.
    void IndexInviteLocked(const std::pair<std::string, std::string>& key, const SInvite& invite);
    // Takes an invitation of the list under the key out of the look-ups; true, so that it may
    // stand in a removal's test.
    bool ForgetInviteLocked(const std::pair<std::string, std::string>& key, const SInvite& invite);
    // Removes one invitation from its list and the look-ups.
    void RemoveInviteLocked(const InviteRef& invite);
    void DropInvitesOfMatchLocked(const std::string& matchID);
    // Keeps the senders' order by how many they hold.
    void ResizeSenderLocked(const std::string& sender, size_t before, size_t after);
    // Makes room for `count` more invitations of the caller past the total; false when no sender
    // has more than the caller would.
    bool FreeInviteRoomLocked(const std::string& callerID, size_t count);
    std::string NewMatchIDLocked();
    // A player's relay ticket checksum, from the system's random source.
    static uint32_t NewTicketChecksum();
    // Whether a "modify" path reaches a field only the services write (the relay's address).
    static bool IsServiceField(const std::string& path);

    // Who played a match, by account where there is one.
    static std::vector<std::string> PlayersOf(const SMatch& match);

    CUserStore& m_users;
    std::function<int64_t()> m_nowMs;
    tMatchListener m_listener;
    std::mutex m_mutex;                    // guards everything below
    std::condition_variable m_matchOpened; // a match was created, or holding stops
    size_t m_heldFinds = 0;
    int64_t m_longestHoldMs = kMaxFindHoldMs;
    bool m_bStopHolding = false;
    std::map<std::string, SMatch> m_matches; // by match id
    // The look-ups, so no request walks every match: matches that wait for players by bucket
    // (by serial, so the oldest first), matches by the accounts of their players, and those
    // opened unsigned (by serial).
    std::map<std::string, std::set<std::pair<uint64_t, std::string>>> m_waitingByBucket;
    std::map<std::string, std::set<std::string>> m_matchesOfAccount;
    std::set<std::pair<uint64_t, std::string>> m_unsignedMatches;
    size_t m_maxMatches = kMaxMatches;
    int64_t m_lastSweepMs = 0;
    // Invitations by provider id and type, oldest first.
    std::map<std::pair<std::string, std::string>, std::vector<SInvite>> m_invites;
    // The look-ups of the invitations, so no request walks them all: each sender's open ones
    // (oldest first) and their count, each match's, all of them by expiry, and the senders by how
    // many they hold.
    std::map<std::string, std::set<InviteRef>> m_invitesOf;
    size_t m_inviteCount = 0;
    std::map<std::string, std::set<InviteRef>> m_invitesOfMatch;
    std::set<std::pair<int64_t, InviteRef>> m_invitesByExpiry;
    std::set<std::pair<size_t, std::string>> m_sendersBySize;
    uint64_t m_inviteSerial = 0;
    std::string m_relayHost = "127.0.0.1";
    int m_relayPort = 0;
    std::string m_relayProtocol = "TCP";
    CServiceDatabase* m_pDatabase = nullptr;
    tClubMembership m_isClubMember;
    std::vector<std::string> m_clubRooms; // by name
    int64_t m_freeClubEntryPeriodMs = 0;
    uint64_t m_anonCounter = 0;
    uint64_t m_matchSerial = 0;
};
