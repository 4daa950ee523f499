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

namespace
{
// One row a message and channel, keyed "<channel key>\n<message id>".
const char kMessageKind[] = "channel_message";
// An older double kept each channel as one record.
const char kOldChannelKind[] = "channel";
} // namespace

void CPubSubService::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels.clear();
    m_rowsOf.clear();
    m_senderOf.clear();
    m_rows = 0;
    m_counter = 0;
    const auto readMessage = [this](const nlohmann::json& entry, SStoredMessage& message)
    {
        message = SStoredMessage{entry.at("id").get<std::string>(),      entry.at("sender").get<std::string>(),
                                 entry.at("payload").get<std::string>(), entry.at("createdAt").get<uint64_t>(),
                                 entry.at("expiresIn").get<uint64_t>(),  entry.at("isPublic").get<bool>(),
                                 entry.at("type").get<uint64_t>()};
        if (message.id.size() > 3)
            m_counter = std::max<uint64_t>(m_counter, std::strtoull(message.id.c_str() + 3, nullptr, 10));
    };
    for (const auto& [key, text] : m_database.Records(kMessageKind))
    {
        const size_t split = key.rfind('\n');
        SStoredMessage message;
        try
        {
            readMessage(nlohmann::json::parse(text), message);
        }
        catch (const nlohmann::json::exception&)
        {
            std::fprintf(stderr, "kesh5-services: skipped an unreadable channel message\n");
            continue;
        }
        if (split == std::string::npos)
            continue;
        m_channels[key.substr(0, split)].push_back(std::move(message));
    }
    // Channels an older double kept whole become rows, once.
    CServiceWrite write;
    for (const auto& [key, text] : m_database.Records(kOldChannelKind))
    {
        write.Erase(kOldChannelKind, key);
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        if (!record.is_array())
            continue;
        try
        {
            for (const nlohmann::json& entry : record)
            {
                SStoredMessage message;
                readMessage(entry, message);
                write.Put(kMessageKind, key + "\n" + message.id, StoredMessage(message));
                m_channels[key].push_back(std::move(message));
            }
        }
        catch (const nlohmann::json::exception&)
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable channel %s\n", key.c_str());
        }
    }
    if (!write.IsEmpty())
        m_database.Commit(write);
    for (auto& [key, list] : m_channels)
    {
        std::sort(
            list.begin(), list.end(),
            [](const SStoredMessage& a, const SStoredMessage& b)
            { return std::strtoull(a.id.c_str() + 3, nullptr, 10) < std::strtoull(b.id.c_str() + 3, nullptr, 10); });
        for (const SStoredMessage& message : list)
            CountRowLocked(key, message, 1);
    }
    // What expired while the double was down goes at start.
    SweepLocked(0);
    if (m_pTournamentChannels == nullptr)
        return;
    const std::string prefix = ChannelKey(CTournamentChannels::kChannelPrefix, std::string());
    for (const auto& [key, list] : m_channels)
    {
        if (key.rfind(prefix, 0) != 0)
            continue;
        const std::string channel =
            key.substr(prefix.size() - std::char_traits<char>::length(CTournamentChannels::kChannelPrefix));
        for (const SStoredMessage& message : list)
            m_pTournamentChannels->Observe({channel, message.sender, message.type, message.payload, message.createdAt},
                                           true);
    }
}

bool CPubSubService::HasExpired(const SStoredMessage& message, uint64_t nowMs)
{
    return message.expiresIn != 0 && message.createdAt + message.expiresIn <= nowMs;
}

void CPubSubService::DropExpiredLocked(uint64_t nowMs, const std::string& onlyKey)
{
    CServiceWrite write;
    const auto collect = [&](const std::string& key, const std::vector<SStoredMessage>& list)
    {
        for (const SStoredMessage& message : list)
            if (HasExpired(message, nowMs))
                write.Erase(kMessageKind, key + "\n" + message.id);
    };
    if (onlyKey.empty())
        for (const auto& [key, list] : m_channels)
            collect(key, list);
    else if (auto found = m_channels.find(onlyKey); found != m_channels.end())
        collect(found->first, found->second);
    if (write.IsEmpty())
        return;
    // Rows and memory go together: on a failed write both stay, and the next sweep tries again.
    if (!m_database.Commit(write))
    {
        std::fprintf(stderr, "kesh5-services: could not free expired channel messages\n");
        return;
    }
    for (auto channel = m_channels.begin(); channel != m_channels.end();)
    {
        if (!onlyKey.empty() && channel->first != onlyKey)
        {
            ++channel;
            continue;
        }
        std::vector<SStoredMessage>& list = channel->second;
        for (const SStoredMessage& message : list)
            if (HasExpired(message, nowMs))
                CountRowLocked(channel->first, message, -1);
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [nowMs](const SStoredMessage& message) { return HasExpired(message, nowMs); }),
                   list.end());
        channel = list.empty() ? m_channels.erase(channel) : std::next(channel);
    }
}

void CPubSubService::SweepLocked(int64_t intervalMs)
{
    const int64_t nowMs = m_nowMs();
    // A clock set back sweeps at once.
    if (nowMs >= m_lastSweepMs && nowMs - m_lastSweepMs < intervalMs)
        return;
    m_lastSweepMs = nowMs;
    DropExpiredLocked(static_cast<uint64_t>(nowMs));
}

std::string CPubSubService::StoredMessage(const SStoredMessage& message)
{
    return nlohmann::json{{"id", message.id},
                          {"sender", message.sender},
                          {"payload", message.payload},
                          {"createdAt", message.createdAt},
                          {"expiresIn", message.expiresIn},
                          {"isPublic", message.isPublic},
                          {"type", message.type}}
        .dump();
}

void CPubSubService::CountRowLocked(const std::string& key, const SStoredMessage& message, int change)
{
    const std::pair<uint64_t, std::string> row{
        std::strtoull(message.id.c_str() + std::min<size_t>(3, message.id.size()), nullptr, 10), key};
    auto& own = m_rowsOf[message.sender];
    const bool changed = change > 0 ? own.insert(row).second : own.erase(row) > 0;
    if (changed)
    {
        m_rows = change > 0 ? m_rows + 1 : m_rows - 1;
        auto& [sender, rows] = m_senderOf[row.first];
        sender = message.sender;
        rows = change > 0 ? rows + 1 : rows - 1;
        if (rows == 0)
            m_senderOf.erase(row.first);
    }
    if (own.empty())
        m_rowsOf.erase(message.sender);
}

size_t CPubSubService::RowsOfLocked(const std::string& sender) const
{
    const auto own = m_rowsOf.find(sender);
    return own == m_rowsOf.end() ? 0 : own->second.size();
}

void CPubSubService::SetMaxMessages(size_t total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (total != 0)
        m_maxMessages = std::min(total, kMaxMessages);
}

bool CPubSubService::FreeRoomFromTheLargestLocked(const std::string& sender, size_t rows)
{
    // Many accounts of one process may fill the store together: the player keeping the most rows
    // gives up its oldest while it keeps more than the sender would, so nobody is kept out.
    const size_t wanted = RowsOfLocked(sender) + rows;
    while (m_rows + rows > m_maxMessages)
    {
        const std::set<std::pair<uint64_t, std::string>>* largest = nullptr;
        for (const auto& [holder, held] : m_rowsOf)
            if (holder != kServiceSender && holder != sender && (!largest || held.size() > largest->size()))
                largest = &held;
        if (!largest || largest->size() <= wanted)
            return false;
        // Its oldest row that may go (a tournament's create stays).
        bool freed = false;
        for (const auto& [number, key] : *largest)
        {
            auto channel = m_channels.find(key);
            if (channel == m_channels.end())
                continue;
            auto victim = std::find_if(channel->second.begin(), channel->second.end(),
                                       [number = number](const SStoredMessage& message)
                                       { return std::strtoull(message.id.c_str() + 3, nullptr, 10) == number; });
            if (victim == channel->second.end() || IsPinned(key, *victim))
                continue;
            CServiceWrite write;
            write.Erase(kMessageKind, key + "\n" + victim->id);
            if (!m_database.Commit(write))
                return false;
            const SStoredMessage gone = *victim;
            const std::string goneKey = key;
            channel->second.erase(victim);
            if (channel->second.empty())
                m_channels.erase(channel);
            CountRowLocked(goneKey, gone, -1);
            freed = true;
            break;
        }
        if (!freed)
            return false;
    }
    return true;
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
    if (payload.size() > kMaxPayloadBytes)
        return ServiceReply::BadRequest("A message's payload holds at most 16 KB");
    for (const nlohmann::json& channel : *channels)
    {
        if (!channel.is_string() || channel.get<std::string>().empty() ||
            channel.get<std::string>().size() > kMaxChannelNameLength)
            return ServiceReply::BadRequest("Channel names are texts of 1 to 128 characters");
        // A player's inbox takes gifts from the service alone.
        if (!global && channel.get<std::string>() == kGiftChannel)
            return ServiceReply::Refuse("ERR_PUBSUB_PERMISSION_DENIED", "Only the service posts to the inbox");
        if (global && m_pTournamentChannels != nullptr &&
            m_pTournamentChannels->IsProgressionChannel(channel.get<std::string>()))
            return ServiceReply::Refuse("ERR_PUBSUB_PERMISSION_DENIED", "Only the services post an open's progression");
    }

    std::vector<CTournamentChannels::SServicePost> replies;
    const SUserReply reply =
        SendChecked(*channels, payload, expiresIn, type, isPublic->get<bool>(), sender, global, replies);
    // The services' replies go out once the lock is let go.
    for (const CTournamentChannels::SServicePost& post : replies)
        PostAsService(post);
    return reply;
}

SUserReply CPubSubService::SendChecked(const nlohmann::json& channels, const std::string& payload, int64_t expiresIn,
                                       int64_t type, bool isPublic, const std::string& sender, bool global,
                                       std::vector<CTournamentChannels::SServicePost>& replies)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t nowMs = static_cast<uint64_t>(m_nowMs());
    std::vector<CTournamentChannels::SPost> tournamentPosts;
    if (global && m_pTournamentChannels != nullptr)
        for (const nlohmann::json& channel : channels)
        {
            const std::string name = channel.get<std::string>();
            if (!CTournamentChannels::IsTournamentChannel(name))
                continue;
            const CTournamentChannels::SPost post{name, sender, static_cast<uint64_t>(type), payload, nowMs};
            const std::string refusal = m_pTournamentChannels->Admit(post);
            if (!refusal.empty())
                return ServiceReply::Refuse("ERR_PUBSUB_PERMISSION_DENIED", refusal);
            tournamentPosts.push_back(post);
        }
    uint64_t stamp = nowMs;
    for (const CTournamentChannels::SPost& post : tournamentPosts)
        stamp = std::min(stamp, m_pTournamentChannels->StampOf(post));
    for (CTournamentChannels::SPost& post : tournamentPosts)
        post.createdAt = stamp;
    SweepLocked();
    char id[32];
    std::snprintf(id, sizeof(id), "msg%08llu", static_cast<unsigned long long>(++m_counter));
    SStoredMessage message{
        id, sender, payload, stamp, static_cast<uint64_t>(expiresIn), isPublic, static_cast<uint64_t>(type)};
    std::vector<std::string> keys;
    for (const nlohmann::json& channel : channels)
        keys.push_back(ChannelKey(channel.get<std::string>(), global ? std::string() : sender));
    // Each player keeps a share of the store, and the store as a whole is bounded.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const auto full = [&]
    { return RowsOfLocked(sender) + keys.size() > kMaxMessagesPerSender || m_rows + keys.size() > m_maxMessages; };
    // Expired messages give their room back before a send is refused (a sweep a second at most,
    // however many sends find the store full), and then the largest holder.
    if (full())
        SweepLocked(kFullSweepIntervalMs);
    if (full() && RowsOfLocked(sender) + keys.size() <= kMaxMessagesPerSender)
        FreeRoomFromTheLargestLocked(sender, keys.size());
    if (full())
        return ServiceReply::Refuse("ERR_PUBSUB_TOO_MANY_MESSAGES", "Too many messages are kept already",
                                    "Remove some of your messages first");
    if (!StoreLocked(message, keys))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The message could not be stored", "Try again shortly");
    for (const CTournamentChannels::SPost& post : tournamentPosts)
    {
        std::vector<CTournamentChannels::SServicePost> more = m_pTournamentChannels->Observe(post);
        replies.insert(replies.end(), more.begin(), more.end());
    }
    return ServiceReply::Ok({{"message", MessageJson(message)}});
}

bool CPubSubService::PostAsService(const CTournamentChannels::SServicePost& post)
{
    std::vector<CTournamentChannels::SServicePost> replies;
    if (!PostAsServiceChecked(post, replies))
        return false;
    // What the services' own post calls for goes out once the lock is let go.
    bool posted = true;
    for (const CTournamentChannels::SServicePost& reply : replies)
        posted = PostAsService(reply) && posted;
    return posted;
}

bool CPubSubService::PostAsServiceChecked(const CTournamentChannels::SServicePost& post,
                                          std::vector<CTournamentChannels::SServicePost>& replies)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    char id[32];
    std::snprintf(id, sizeof(id), "msg%08llu", static_cast<unsigned long long>(++m_counter));
    uint64_t nowMs = static_cast<uint64_t>(m_nowMs());
    const std::string key = ChannelKey(post.channel, post.owner);
    // The inbox says where the player is now: the services' older notes there are gone. Each
    // note is later than the one before, since the inbox is read on from the last note's time.
    if (!post.owner.empty() && post.channel == CTournamentChannels::kInboxChannel)
    {
        std::vector<SStoredMessage>& list = m_channels[key];
        for (const SStoredMessage& old : list)
            nowMs = std::max(nowMs, old.createdAt + 1);
        CServiceWrite write;
        for (const SStoredMessage& old : list)
            if (old.sender == kServiceSender && old.type == CTournamentChannels::kInboxType)
                write.Erase(kMessageKind, key + "\n" + old.id);
        if (!write.IsEmpty() && m_database.Commit(write))
        {
            for (const SStoredMessage& old : list)
                if (old.sender == kServiceSender && old.type == CTournamentChannels::kInboxType)
                    CountRowLocked(key, old, -1);
            std::erase_if(list, [](const SStoredMessage& old)
                          { return old.sender == kServiceSender && old.type == CTournamentChannels::kInboxType; });
        }
    }
    const SStoredMessage message{id, kServiceSender, post.payload, nowMs, 0, true, post.type};
    if (!StoreLocked(message, {key}))
    {
        std::fprintf(stderr, "kesh5-services: could not post on %s\n", post.channel.c_str());
        return false;
    }
    // The services' verdicts count on a tournament as they do when read back at start.
    if (post.owner.empty() && m_pTournamentChannels != nullptr &&
        CTournamentChannels::IsTournamentChannel(post.channel))
        replies = m_pTournamentChannels->Observe({post.channel, kServiceSender, post.type, post.payload, nowMs});
    return true;
}

bool CPubSubService::IsPinned(const std::string& key, const SStoredMessage& message)
{
    static const std::string prefix = ChannelKey(CTournamentChannels::kChannelPrefix, std::string());
    return message.type == CTournamentChannels::kCreateType && key.rfind(prefix, 0) == 0;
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

bool CPubSubService::StoreLocked(const SStoredMessage& message, const std::vector<std::string>& listed)
{
    std::vector<std::string> keys = listed;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Only the new rows, and those they push out, are written.
    // The oldest message that may go makes room.
    const auto oldest = [](const std::string& key, std::vector<SStoredMessage>& list)
    {
        return std::find_if(list.begin(), list.end(),
                            [&key](const SStoredMessage& stored) { return !IsPinned(key, stored); });
    };
    CServiceWrite write;
    for (const std::string& key : keys)
    {
        write.Put(kMessageKind, key + "\n" + message.id, StoredMessage(message));
        std::vector<SStoredMessage>& list = m_channels[key];
        if (list.size() >= kMaxChannelMessages)
            if (auto victim = oldest(key, list); victim != list.end())
                write.Erase(kMessageKind, key + "\n" + victim->id);
    }
    if (!m_database.Commit(write))
        return false;
    for (const std::string& key : keys)
    {
        std::vector<SStoredMessage>& list = m_channels[key];
        if (list.size() >= kMaxChannelMessages)
            if (auto victim = oldest(key, list); victim != list.end())
            {
                CountRowLocked(key, *victim, -1);
                list.erase(victim);
            }
        list.push_back(message);
        CountRowLocked(key, message, 1);
    }
    return true;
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
    // A user channel is always the caller's own. Its expired messages go before it is read.
    const std::string key = ChannelKey(channel, global ? std::string() : caller);
    const bool inbox = !global && channel == CTournamentChannels::kInboxChannel;
    const uint64_t nowMs = static_cast<uint64_t>(m_nowMs());
    DropExpiredLocked(nowMs, key);
    SweepLocked();
    auto found = m_channels.find(key);
    if (found != m_channels.end())
        for (const SStoredMessage& message : found->second)
        {
            // Not delivered even when freeing it failed.
            if (HasExpired(message, nowMs))
                continue;
            latest = std::max(latest, message.createdAt);
            if (static_cast<int64_t>(message.createdAt) < lastUpdated)
                continue;
            // The tournament inbox is read on from the last note's time: that note is not news.
            if (inbox && lastUpdated != 0 && static_cast<int64_t>(message.createdAt) == lastUpdated)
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
    // The message's channels, by its number, rather than every channel.
    const auto sender = id.size() > 3 ? m_senderOf.find(std::strtoull(id.c_str() + 3, nullptr, 10)) : m_senderOf.end();
    if (sender == m_senderOf.end())
        return ServiceReply::Refuse("ERR_PUBSUB_MESSAGE_NOT_FOUND", "No such message");
    if (sender->second.first != caller)
        return ServiceReply::Refuse("ERR_PUBSUB_PERMISSION_DENIED", "Only the sender may remove a message");
    const uint64_t number = sender->first;
    const auto rows = m_rowsOf.find(caller);
    if (rows == m_rowsOf.end())
        return ServiceReply::Refuse("ERR_PUBSUB_MESSAGE_NOT_FOUND", "No such message");
    for (auto row = rows->second.lower_bound({number, std::string()});
         row != rows->second.end() && row->first == number; ++row)
    {
        auto channel = m_channels.find(row->second);
        if (channel == m_channels.end())
            continue;
        const std::string key = channel->first;
        std::vector<SStoredMessage>& list = channel->second;
        auto found =
            std::find_if(list.begin(), list.end(), [&id](const SStoredMessage& message) { return message.id == id; });
        if (found == list.end())
            continue;
        // Only its sender takes a message back.
        if (found->sender != caller)
            return ServiceReply::Refuse("ERR_PUBSUB_PERMISSION_DENIED", "Only the sender may remove a message");
        const nlohmann::json removed = MessageJson(*found);
        CServiceWrite write;
        write.Erase(kMessageKind, key + "\n" + found->id);
        if (!m_database.Commit(write))
            return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The removal could not be stored",
                                        "Try again shortly");
        CountRowLocked(key, *found, -1);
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

std::string CPubSubService::ChannelKey(const std::string& channel, const std::string& owner)
{
    return owner.empty() ? "global:" + channel : "user:" + owner + ":" + channel;
}
