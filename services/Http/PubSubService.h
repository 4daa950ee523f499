#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;
class CServiceWrite;

// Publish/subscribe channels: named lists of messages, sent by signed-in players to user or
// global channels, read from a last-update mark on, and removed by their sender. A user channel
// belongs to one player: sends and reads of user channels reach the caller's own. Channels are
// kept in the service database. Any thread.
//
// Gifts: the "inbox" channel of a player belongs to the service. Only the service posts to it, as
// the account kServiceSender, with gift messages (type 2) whose rewards grant, never take: a
// player's send to its own "inbox" is refused. Control route, only for tests:
// "/_double/gift/send" {"holder","message","currencies"} posts a gift as the service would.
class CPubSubService
{
public:
    // The most messages one channel keeps; the oldest go first.
    static constexpr size_t kMaxChannelMessages = 500;
    static constexpr size_t kMaxChannelsPerSend = 16;
    static constexpr size_t kMaxChannelNameLength = 128;

    CPubSubService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);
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

    static nlohmann::json MessageJson(const SStoredMessage& message);
    // Stores the message in every listed channel key, in one write; false when the write failed.
    bool StoreLocked(const SStoredMessage& message, const std::vector<std::string>& keys);
    // A global channel's key, or (with an owner) the key of the owner's user channel.
    static std::string ChannelKey(const std::string& channel, const std::string& owner);
    // Puts the channel's record (or its removal, when empty) into the write.
    void PutChannelLocked(const std::string& key, CServiceWrite& write) const;

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex;                                            // guards the channels
    std::map<std::string, std::vector<SStoredMessage>> m_channels; // by kind and name
    uint64_t m_counter = 0;
};
