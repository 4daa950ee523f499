#include "Http/PubSubService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <httplib.h>

#include "Http/ApiServer.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

CPubSubService::CPubSubService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs)
    : m_users(users), m_database(database), m_nowMs(std::move(nowMs))
{
}

void CPubSubService::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels.clear();
    m_counter = 0;
    for (const auto& [key, text] : m_database.Records("channel"))
    {
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        if (!record.is_array())
            continue;
        std::vector<SStoredMessage>& list = m_channels[key];
        try
        {
            for (const nlohmann::json& entry : record)
            {
                SStoredMessage message{entry.at("id").get<std::string>(),      entry.at("sender").get<std::string>(),
                                       entry.at("payload").get<std::string>(), entry.at("createdAt").get<uint64_t>(),
                                       entry.at("expiresIn").get<uint64_t>(),  entry.at("isPublic").get<bool>(),
                                       entry.at("type").get<uint64_t>()};
                if (message.id.size() > 3)
                    m_counter = std::max<uint64_t>(m_counter, std::strtoull(message.id.c_str() + 3, nullptr, 10));
                list.push_back(std::move(message));
            }
        }
        catch (const nlohmann::json::exception&)
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable channel %s\n", key.c_str());
        }
    }
}

void CPubSubService::PutChannelLocked(const std::string& key, CServiceWrite& write) const
{
    auto found = m_channels.find(key);
    if (found == m_channels.end() || found->second.empty())
    {
        write.Erase("channel", key);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const SStoredMessage& message : found->second)
        list.push_back({{"id", message.id},
                        {"sender", message.sender},
                        {"payload", message.payload},
                        {"createdAt", message.createdAt},
                        {"expiresIn", message.expiresIn},
                        {"isPublic", message.isPublic},
                        {"type", message.type}});
    write.Put("channel", key, list.dump());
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
                               signedIn([this](const Json& r, const std::string& c) { return Read(r, c, false); }));
    server.AddSessionOperation("/pubsub/global/read",
                               signedIn([this](const Json& r, const std::string& c) { return Read(r, c, true); }));
    server.AddSessionOperation("/pubsub/user/remove",
                               signedIn([this](const Json& r, const std::string& c) { return Remove(r, c); }));

    if (!server.HasTestControls())
        return;
    server.Server().Post("/_double/gift/send",
                         [this](const httplib::Request& request, httplib::Response& response)
                         {
                             const Json body = Json::parse(request.body, nullptr, false);
                             std::string holder;
                             std::string text;
                             const auto currencies = body.is_object() ? body.find("currencies") : body.end();
                             if (!body.is_object() || !ServiceReply::ReadText(body, "holder", holder) ||
                                 !ServiceReply::ReadText(body, "message", text) || currencies == body.end())
                             {
                                 response.status = 400;
                                 return;
                             }
                             const SUserReply reply = SendGift(holder, text, *currencies);
                             response.status = reply.errorType.empty() ? 200 : 400;
                             response.set_content(
                                 reply.errorType.empty()
                                     ? reply.data.dump()
                                     : Json{{"error", reply.errorType}, {"reason", reply.reason}}.dump(),
                                 "application/json");
                         });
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
    if (channels->size() > kMaxChannelsPerSend)
        return ServiceReply::BadRequest("A message goes to at most 16 channels");
    for (const nlohmann::json& channel : *channels)
    {
        if (!channel.is_string() || channel.get<std::string>().empty() ||
            channel.get<std::string>().size() > kMaxChannelNameLength)
            return ServiceReply::BadRequest("Channel names are texts of 1 to 128 characters");
        // A player's inbox takes gifts from the service alone.
        if (!global && channel.get<std::string>() == kGiftChannel)
            return ServiceReply::Refuse("ERR_PUBSUB_PERMISSION_DENIED", "Only the service posts to the inbox");
    }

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
    std::vector<std::string> keys;
    for (const nlohmann::json& channel : *channels)
        keys.push_back(ChannelKey(channel.get<std::string>(), global ? std::string() : sender));
    if (!StoreLocked(message, keys))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The message could not be stored", "Try again shortly");
    return ServiceReply::Ok({{"message", MessageJson(message)}});
}

SUserReply CPubSubService::SendGift(const std::string& holder, const std::string& message,
                                    const nlohmann::json& currencies)
{
    if (holder.empty() || !currencies.is_array() || currencies.empty())
        return ServiceReply::BadRequest("A gift needs a holder and its rewards");
    // Every reward grants: amounts from 0 to the cap, never a taking.
    for (const nlohmann::json& entry : currencies)
    {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("value"))
            return ServiceReply::BadRequest("A reward needs a name and a value");
        const nlohmann::json& value = entry["value"];
        if (value.is_number() && (value.get<double>() < 0.0 || value.get<double>() > double(kMaxGiftAmount)))
            return ServiceReply::Refuse("ERR_GIFT_INVALID_AMOUNT", "A gift grants 0 to 1000000 of a reward");
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    char id[32];
    std::snprintf(id, sizeof(id), "msg%08llu", static_cast<unsigned long long>(++m_counter));
    const SStoredMessage stored{id,
                                kServiceSender,
                                nlohmann::json{{"message", message}, {"currencies", currencies}}.dump(),
                                static_cast<uint64_t>(m_nowMs()),
                                0,
                                false,
                                kGiftType};
    if (!StoreLocked(stored, {ChannelKey(kGiftChannel, holder)}))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The gift could not be stored", "Try again shortly");
    return ServiceReply::Ok({{"message", MessageJson(stored)}});
}

bool CPubSubService::StoreLocked(const SStoredMessage& message, const std::vector<std::string>& keys)
{
    // Into copies first, so that memory changes only once the database has the messages.
    std::map<std::string, std::vector<SStoredMessage>> previous;
    CServiceWrite write;
    for (const std::string& key : keys)
    {
        previous.emplace(key, m_channels[key]);
        std::vector<SStoredMessage>& list = m_channels[key];
        list.push_back(message);
        if (list.size() > kMaxChannelMessages)
            list.erase(list.begin());
        PutChannelLocked(key, write);
    }
    if (m_database.Commit(write))
        return true;
    for (auto& [key, list] : previous)
        m_channels[key] = std::move(list);
    return false;
}

SUserReply CPubSubService::Read(const nlohmann::json& request, const std::string& caller, bool global)
{
    std::string channel;
    int64_t lastUpdated = 0;
    if (!ServiceReply::ReadText(request, "channel", channel) ||
        !ServiceReply::ReadInteger(request, "lastUpdated", lastUpdated))
        return ServiceReply::BadRequest("A read needs a channel and a last-update mark");
    std::lock_guard<std::mutex> lock(m_mutex);
    nlohmann::json messages = nlohmann::json::array();
    uint64_t latest = 0;
    // A user channel is always the caller's own.
    auto found = m_channels.find(ChannelKey(channel, global ? std::string() : caller));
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
        const SStoredMessage kept = *found;
        const auto position = found - list.begin();
        list.erase(found);
        CServiceWrite write;
        PutChannelLocked(key, write);
        if (!m_database.Commit(write))
        {
            list.insert(list.begin() + position, kept);
            return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The removal could not be stored",
                                        "Try again shortly");
        }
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

std::string CPubSubService::ChannelKey(const std::string& channel, const std::string& owner)
{
    return owner.empty() ? "global:" + channel : "user:" + owner + ":" + channel;
}
