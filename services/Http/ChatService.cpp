#include "Http/ChatService.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Http/JsonDepth.h"
#include "Http/ServiceDatabase.h"
#include "Http/Signing.h"

namespace
{
const char kChatPart[] = "([^/]+)";
} // namespace

std::string CChatService::SigningKeyFromEnvironment()
{
    const char* key = std::getenv("KESH5_SERVICES_CHAT_KEY");
    return key && *key ? key : "chat-placeholder-key";
}

CChatService::CChatService(CServiceDatabase& database, std::string signingKey)
    : m_database(database), m_sSigningKey(std::move(signingKey))
{
}

void CChatService::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rooms.clear();
    for (const auto& [room, text] : m_database.Records("chatroom"))
    {
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        if (!record.is_array())
            continue;
        std::vector<SChatLine>& lines = m_rooms[room];
        try
        {
            for (const nlohmann::json& entry : record)
            {
                lines.push_back(SChatLine{entry.at("time").get<uint64_t>(), entry.at("id").get<std::string>(),
                                          entry.at("from").get<std::string>(), entry.at("addr").get<std::string>(),
                                          entry.at("body").get<std::string>()});
                // Cursors of clients that polled before the restart stay valid.
                m_clock = std::max(m_clock, lines.back().time);
            }
        }
        catch (const nlohmann::json::exception&)
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable chat room\n");
        }
    }
}

CChatService::~CChatService()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStopping = true;
    m_arrived.notify_all();
}

void CChatService::Register(httplib::Server& server, bool testControls)
{
    const std::string parts =
        std::string("/chat/") + kChatPart + "/%s/" + kChatPart + "/" + kChatPart + "/" + kChatPart;
    char pattern[256];
    std::snprintf(pattern, sizeof(pattern), parts.c_str(), "history");
    server.Get(std::string(pattern) + "/1",
               [this](const httplib::Request& request, httplib::Response& response) { History(request, response); });
    std::snprintf(pattern, sizeof(pattern), parts.c_str(), "poll");
    server.Post(std::string(pattern) + "/([0-9]+)/([0-9]+)",
                [this](const httplib::Request& request, httplib::Response& response) { Poll(request, response); });
    std::snprintf(pattern, sizeof(pattern), parts.c_str(), "send");
    server.Post(pattern,
                [this](const httplib::Request& request, httplib::Response& response) { Send(request, response); });
    if (!testControls)
        return;
    server.Post("/_double/chat/faults",
                [this](const httplib::Request& request, httplib::Response& response)
                {
                    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
                    if (!body.is_object() || !body.value("failPolls", nlohmann::json(0)).is_number_integer())
                    {
                        response.status = 400;
                        return;
                    }
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_failPolls = body.value("failPolls", 0);
                    response.set_content("{}", "application/json");
                });
}

void CChatService::History(const httplib::Request& request, httplib::Response& response)
{
    const std::string room = RoomKey(request);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The history opens with the reader's own join, which clients skip.
    nlohmann::json lines = nlohmann::json::parse(LinesAfterLocked(room, 0));
    lines.insert(lines.begin(), nlohmann::json{{"time", m_clock},
                                               {"eventID", "rooms:join"},
                                               {"id", "join"},
                                               {"from", request.matches[4].str()},
                                               {"addr", request.matches[3].str()},
                                               {"body", ""}});
    response.set_content(lines.dump(), "application/json");
}

void CChatService::Poll(const httplib::Request& request, httplib::Response& response)
{
    const std::string room = RoomKey(request);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failPolls > 0)
        {
            --m_failPolls;
            response.status = 500;
            return;
        }
    }
    if (!TakeBuffer(room, request, response))
        return;
    const uint64_t cursor = std::stoull(request.matches[5].str());
    const int64_t waitMs = std::min<int64_t>(std::stoll(request.matches[6].str().substr(0, 9)), kMaxWaitMs);

    std::unique_lock<std::mutex> lock(m_mutex);
    const auto hasNews = [&]
    {
        if (m_bStopping)
            return true;
        for (const SChatLine& line : m_rooms[room])
            if (line.time >= cursor)
                return true;
        return false;
    };
    m_arrived.wait_for(lock, std::chrono::milliseconds(waitMs), hasNews);
    const std::string lines = LinesAfterLocked(room, cursor);
    if (lines == "[]")
    {
        response.status = 204;
        return;
    }
    response.set_content(lines, "application/json");
}

void CChatService::Send(const httplib::Request& request, httplib::Response& response)
{
    if (TakeBuffer(RoomKey(request), request, response))
        response.set_content("{}", "application/json");
}

bool CChatService::TakeBuffer(const std::string& room, const httplib::Request& request, httplib::Response& response)
{
    const std::string expected = ServicesSigning::Md5Hex(m_sSigningKey + ":" + request.body);
    if (!ServicesSigning::EqualInConstantTime(expected, request.get_header_value("sig")))
    {
        response.status = 401;
        return false;
    }
    const nlohmann::json body = JsonDepth::IsWithin(request.body, kMaxJsonDepth)
                                    ? nlohmann::json::parse(request.body, nullptr, false)
                                    : nlohmann::json();
    if (!body.is_object() || !body.contains("buffer") || !body["buffer"].is_array())
    {
        response.status = 400;
        return false;
    }
    std::vector<SChatLine> lines;
    for (const nlohmann::json& message : body["buffer"])
    {
        if (!message.is_object())
        {
            response.status = 400;
            return false;
        }
        SChatLine line;
        for (auto [field, key] :
             {std::pair{&line.id, "id"}, {&line.from, "from"}, {&line.addr, "addr"}, {&line.body, "body"}})
        {
            auto value = message.find(key);
            if (value == message.end() || !value->is_string())
            {
                response.status = 400;
                return false;
            }
            *field = value->get<std::string>();
        }
        lines.push_back(std::move(line));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SChatLine> kept = m_rooms[room];
    const uint64_t clock = m_clock;
    for (SChatLine& line : lines)
    {
        line.time = ++m_clock;
        kept.push_back(std::move(line));
    }
    if (kept.size() > kMaxRoomLines)
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kMaxRoomLines));
    nlohmann::json record = nlohmann::json::array();
    for (const SChatLine& line : kept)
        record.push_back(
            {{"time", line.time}, {"id", line.id}, {"from", line.from}, {"addr", line.addr}, {"body", line.body}});
    CServiceWrite write;
    write.Put("chatroom", room, record.dump());
    if (!m_database.Commit(write))
    {
        m_clock = clock;
        response.status = 503;
        return false;
    }
    m_rooms[room] = std::move(kept);
    if (!lines.empty())
        m_arrived.notify_all();
    return true;
}

std::string CChatService::RoomKey(const httplib::Request& request) const
{
    return request.matches[1].str() + "\n" + request.matches[2].str() + "\n" + request.matches[3].str();
}

std::string CChatService::LinesAfterLocked(const std::string& room, uint64_t cursor) const
{
    nlohmann::json lines = nlohmann::json::array();
    auto found = m_rooms.find(room);
    if (found == m_rooms.end())
        return lines.dump();
    for (const SChatLine& line : found->second)
        if (line.time >= cursor)
            lines.push_back({{"time", line.time},
                             {"eventID", "rooms:message"},
                             {"id", line.id},
                             {"from", line.from},
                             {"addr", line.addr},
                             {"body", line.body}});
    return lines.dump();
}
