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

// Publish/subscribe channels: named lists of messages, sent by signed-in players to user or
// global channels, read from a last-update mark on, and removed by their sender. Any thread.
class CPubSubService
{
public:
    // The most messages one channel keeps; the oldest go first.
    static constexpr size_t kMaxChannelMessages = 500;

    CPubSubService(CUserStore& users, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);

    SUserReply Send(const nlohmann::json& request, const std::string& sender, bool global);
    SUserReply Read(const nlohmann::json& request, bool global);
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
    static std::string ChannelKey(const std::string& channel, bool global);

    CUserStore& m_users;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex;                                            // guards the channels
    std::map<std::string, std::vector<SStoredMessage>> m_channels; // by kind and name
    uint64_t m_counter = 0;
};
