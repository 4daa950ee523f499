#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

#include "Http/TournamentChannels.h"

class CApiServer;
class CServiceDatabase;
class CServiceWrite;

// Publish/subscribe channels: named lists of messages, sent by signed-in players to user or
// global channels, read from a last-update mark on, and removed by their sender. A user channel
// belongs to one player: sends and reads of user channels reach the caller's own. Each message of
// a channel is one row of the service database, so a send writes only what it adds. Any thread.
//
// Gifts: the "inbox" channel of a player belongs to the service. Only the service posts to it, as
// the account kServiceSender, with gift messages (type 2) whose rewards grant, never take: a
// player's send to its own "inbox" is refused. Control route, only for tests:
// "/_double/gift/send" {"holder","message","currencies"} posts a gift as the service would.
//
// Tournament channels: with their rules set, a global channel "tournament_<id>" takes only what
// those rules admit, keeps its create message however many follow it, and the services' replies
// (inbox notes, verdicts) are posted under kServiceSender. A player's "tournament_inbox" keeps only
// the services' latest note.
class CPubSubService
{
public:
    // The most messages one channel keeps; the oldest go first.
    static constexpr size_t kMaxChannelMessages = 500;
    static constexpr size_t kMaxChannelsPerSend = 16;
    static constexpr size_t kMaxChannelNameLength = 128;
    // The largest payload one message carries, and the most messages (one a channel it went to)
    // one player and all players keep.
    static constexpr size_t kMaxPayloadBytes = 16 * 1024;
    static constexpr size_t kMaxMessagesPerSender = 2000;
    static constexpr size_t kMaxMessages = 100000;
    // Past the total, the player keeping the most rows gives up its oldest while it keeps more
    // than the sender would: one process's many accounts never keep another player out.
    // How often sends and reads sweep every channel for expired messages.
    static constexpr int64_t kSweepIntervalMs = 60 * 1000;

    CPubSubService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);
    // Lowers the most rows kept in all (never raises it; 0 keeps it).
    void SetMaxMessages(size_t total);
    // Takes the channels from the database.
    void Load();

    // The account the service posts gifts under; no player account has this id.
    static constexpr const char* kServiceSender = "SYSTEM";
    static constexpr const char* kGiftChannel = "inbox";
    static constexpr uint64_t kGiftType = 2;
    // The most one reward of a gift may grant.
    static constexpr int64_t kMaxGiftAmount = 1000000;

    SUserReply Send(const nlohmann::json& request, const std::string& sender, bool global);
    // Posts a gift to the holder's inbox as the service; refused when a reward is not a grant
    // from 0 to kMaxGiftAmount.
    SUserReply SendGift(const std::string& holder, const std::string& message, const nlohmann::json& currencies);
    SUserReply Read(const nlohmann::json& request, const std::string& caller, bool global);
    // The rules of tournament channels; set before Load, which reads the stored channels into them.
    void SetTournamentChannels(CTournamentChannels* channels) { m_pTournamentChannels = channels; }
    // Posts as the services; false when the write failed.
    bool PostAsService(const CTournamentChannels::SServicePost& post);
    SUserReply Remove(const nlohmann::json& request, const std::string& caller);

private:
    struct SStoredMessage
    {
        std::string id;
        std::string sender;
        std::string payload;
        uint64_t createdAt = 0;
        uint64_t expiresIn = 0;
        bool isPublic = false;
        uint64_t type = 0;
    };

    // A send whose request has been read: admitted, stored and observed under the lock; the
    // services' replies come back to be posted after it.
    SUserReply SendChecked(const nlohmann::json& channels, const std::string& payload, int64_t expiresIn, int64_t type,
                           bool isPublic, const std::string& sender, bool global,
                           std::vector<CTournamentChannels::SServicePost>& replies);
    // A services' post stored and observed under the lock; what it calls for comes back to be
    // posted after it.
    bool PostAsServiceChecked(const CTournamentChannels::SServicePost& post,
                              std::vector<CTournamentChannels::SServicePost>& replies);
    static nlohmann::json MessageJson(const SStoredMessage& message);
    // The message's row as the database keeps it.
    static std::string StoredMessage(const SStoredMessage& message);
    // Stores the message in every listed channel key, in one write; false when the write failed.
    bool StoreLocked(const SStoredMessage& message, const std::vector<std::string>& keys);
    // A global channel's key, or (with an owner) the key of the owner's user channel.
    static std::string ChannelKey(const std::string& channel, const std::string& owner);
    // Counts a row of the channel key kept (`change` 1) or gone (-1), in all and by sender.
    void CountRowLocked(const std::string& key, const SStoredMessage& message, int change);
    size_t RowsOfLocked(const std::string& sender) const;
    // Frees rows of the player keeping the most until `rows` more fit the total; false when that
    // player keeps no more than the sender would.
    bool FreeRoomFromTheLargestLocked(const std::string& sender, size_t rows);
    // A lifetime of 0 never passes.
    static bool HasExpired(const SStoredMessage& message, uint64_t nowMs);
    // Frees the rows, and the senders' shares, of the messages whose lifetime has passed: of one
    // channel key, or of every channel when the key is empty.
    void DropExpiredLocked(uint64_t nowMs, const std::string& onlyKey = std::string());
    // Frees every channel's expired messages unless the last sweep is younger than the interval.
    void SweepLocked(int64_t intervalMs = kSweepIntervalMs);
    static constexpr int64_t kFullSweepIntervalMs = 1000;

    // A tournament channel's create message, which its readers need first, is never pushed out.
    static bool IsPinned(const std::string& key, const SStoredMessage& message);

    CUserStore& m_users;
    CServiceDatabase& m_database;
    CTournamentChannels* m_pTournamentChannels = nullptr;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex;                                            // guards the channels
    std::map<std::string, std::vector<SStoredMessage>> m_channels; // by kind and name
    // Each sender's rows by message number, with their channel key: oldest first.
    std::map<std::string, std::set<std::pair<uint64_t, std::string>>> m_rowsOf;
    // Each message's sender and its number of rows, by message number.
    std::map<uint64_t, std::pair<std::string, size_t>> m_senderOf;
    size_t m_rows = 0;
    size_t m_maxMessages = kMaxMessages;
    uint64_t m_counter = 0;
    int64_t m_lastSweepMs = 0;
};
