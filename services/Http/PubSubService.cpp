#include "Http/PubSubService.h"

#include <algorithm>
#include <cstdio>

#include "Http/ApiServer.h"
#include "Http/ServiceReplies.h"

CPubSubService::CPubSubService(CUserStore& users, std::function<int64_t()> nowMs)
    : m_users(users), m_nowMs(std::move(nowMs))
{
}

void CPubSubService::Register(CApiServer& server)
{
    using Json = nlohmann::json;
    const auto signedIn = [this](std::function<SUserReply(const Json&, const std::string&)> call)
    {
        return [this, call](const Json& request, const std::string& session)
        {
            const std::string caller = m_users.SessionUserID(session);
            return caller.empty() ? ServiceReply::NeedsSession() : call(request, caller);
        };
    };
    server.AddSessionOperation("/pubsub/user/send",
                               signedIn([this](const Json& r, const std::string& c) { return Send(r, c, false); }));
    server.AddSessionOperation("/pubsub/global/send",
                               signedIn([this](const Json& r, const std::string& c) { return Send(r, c, true); }));
    server.AddSessionOperation("/pubsub/user/read",
                               signedIn([this](const Json& r, const std::string&) { return Read(r, false); }));
    server.AddSessionOperation("/pubsub/global/read",
                               signedIn([this](const Json& r, const std::string&) { return Read(r, true); }));
    server.AddSessionOperation("/pubsub/user/remove",
                               signedIn([this](const Json& r, const std::string& c) { return Remove(r, c); }));
}

SUserReply CPubSubService::Send(const nlohmann::json& request, const std::string& sender, bool global)
{
    auto channels = request.find("channels");
    auto data = request.find("messageData");
    int64_t expiresIn = 0;
    int64_t type = 0;
    auto isPublic = request.find("isPublic");
    std::string payload;
    if (channels == request.end() || !channels->is_array() || channels->empty() || data == request.end() ||
        !data->is_object() || !ServiceReply::ReadText(*data, "payload", payload) ||
        !ServiceReply::ReadInteger(request, "expiresIn", expiresIn) || expiresIn < 0 ||
        !ServiceReply::ReadInteger(request, "type", type) || type < 0 || isPublic == request.end() ||
        !isPublic->is_boolean())
        return ServiceReply::BadRequest("A message needs channels, a payload, a lifetime, a type and a public flag");
    for (const nlohmann::json& channel : *channels)
        if (!channel.is_string() || channel.get<std::string>().empty())
            return ServiceReply::BadRequest("Channel names are texts");

    std::lock_guard<std::mutex> lock(m_mutex);
    char id[32];
    std::snprintf(id, sizeof(id), "msg%08llu", static_cast<unsigned long long>(++m_counter));
    SStoredMessage message{id,
                           sender,
                           payload,
                           static_cast<uint64_t>(m_nowMs()),
                           static_cast<uint64_t>(expiresIn),
                           isPublic->get<bool>(),
                           static_cast<uint64_t>(type)};
    for (const nlohmann::json& channel : *channels)
    {
        std::vector<SStoredMessage>& list = m_channels[ChannelKey(channel.get<std::string>(), global)];
        list.push_back(message);
        if (list.size() > kMaxChannelMessages)
            list.erase(list.begin());
    }
    return ServiceReply::Ok({{"message", MessageJson(message)}});
}

SUserReply CPubSubService::Read(const nlohmann::json& request, bool global)
{
    std::string channel;
    int64_t lastUpdated = 0;
    if (!ServiceReply::ReadText(request, "channel", channel) ||
        !ServiceReply::ReadInteger(request, "lastUpdated", lastUpdated))
        return ServiceReply::BadRequest("A read needs a channel and a last-update mark");
    std::lock_guard<std::mutex> lock(m_mutex);
    nlohmann::json messages = nlohmann::json::array();
    uint64_t latest = 0;
    auto found = m_channels.find(ChannelKey(channel, global));
    if (found != m_channels.end())
        for (const SStoredMessage& message : found->second)
        {
            latest = std::max(latest, message.createdAt);
            if (static_cast<int64_t>(message.createdAt) < lastUpdated)
                continue;
            nlohmann::json entry = MessageJson(message);
            entry["loaded"] = true;
            messages.push_back(std::move(entry));
        }
    return ServiceReply::Ok({{"channel",
                              {{"channel", channel},
                               {"accessLevelRequired", 0},
                               {"messages", messages},
                               {"latestMessageCreatedAt", latest},
                               {"serverTime", m_nowMs()}}}});
}

SUserReply CPubSubService::Remove(const nlohmann::json& request, const std::string& caller)
{
    std::string id;
    if (!ServiceReply::ReadText(request, "message", id))
        return ServiceReply::BadRequest("A removal needs the message id");
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [key, list] : m_channels)
    {
        auto found =
            std::find_if(list.begin(), list.end(), [&id](const SStoredMessage& message) { return message.id == id; });
        if (found == list.end())
            continue;
        // Only its sender takes a message back.
        if (found->sender != caller)
            return ServiceReply::Refuse("ERR_PUBSUB_PERMISSION_DENIED", "Only the sender may remove a message");
        const nlohmann::json removed = MessageJson(*found);
        list.erase(found);
        return ServiceReply::Ok({{"message", removed}});
    }
    return ServiceReply::Refuse("ERR_PUBSUB_MESSAGE_NOT_FOUND", "No such message");
}

nlohmann::json CPubSubService::MessageJson(const SStoredMessage& message)
{
    return {{"id", message.id},
            {"sender", message.sender},
            {"messageData", {{"payload", message.payload}}},
            {"createdAt", message.createdAt},
            {"expiresIn", message.expiresIn},
            {"expiresAt", message.createdAt + message.expiresIn},
            {"isPublic", message.isPublic},
            {"type", message.type}};
}

std::string CPubSubService::ChannelKey(const std::string& channel, bool global)
{
    return (global ? "global:" : "user:") + channel;
}
