#include "Http/ChatService.h"

#include <algorithm>
#include <cctype>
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
// One row a line, keyed "<room key>\n<time, 20 digits>"; an older double kept a room as one record.
const char kLineKind[] = "chatline";
const char kOldRoomKind[] = "chatroom";
// What the session rides in on: the chat's own requests carry no envelope.
const char kSessionHeader[] = "session";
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
    m_lines.clear();
    m_linesBySpeaker.clear();
    m_roomLineCounts.clear();
    m_roomsByClan.clear();
    const auto readLine = [this](const nlohmann::json& entry)
    {
        SChatLine line{entry.at("time").get<uint64_t>(), entry.at("id").get<std::string>(),
                       entry.at("from").get<std::string>(), entry.at("addr").get<std::string>(),
                       entry.at("body").get<std::string>()};
        // Cursors of clients that polled before the restart stay valid.
        m_clock = std::max(m_clock, line.time);
        return line;
    };
    // Only where each line is stays in memory; its text waits in the database until read.
    for (const auto& [key, text] : m_database.Records(kLineKind))
    {
        const size_t split = key.rfind('\n');
        try
        {
            if (split != std::string::npos)
            {
                const SChatLine line = readLine(nlohmann::json::parse(text));
                IndexLocked(key.substr(0, split), line.from, line.time);
            }
        }
        catch (const nlohmann::json::exception&)
        {
            std::fprintf(stderr, "kesh5-services: skipped an unreadable chat line\n");
        }
    }
    // Rooms an older double kept whole become rows, once.
    CServiceWrite write;
    for (const auto& [room, text] : m_database.Records(kOldRoomKind))
    {
        write.Erase(kOldRoomKind, room);
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        if (!record.is_array())
            continue;
        try
        {
            for (const nlohmann::json& entry : record)
            {
                const SChatLine line = readLine(entry);
                write.Put(kLineKind, LineKey(room, line.time), StoredLine(line));
                IndexLocked(room, line.from, line.time);
            }
        }
        catch (const nlohmann::json::exception&)
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable chat room\n");
        }
    }
    if (!write.IsEmpty())
        m_database.Commit(write);
}

void CChatService::IndexLocked(const std::string& room, const std::string& from, uint64_t time)
{
    if (!m_lines.emplace(time, SLineRef{room, from}).second)
        return;
    m_linesBySpeaker[from].insert(time);
    if (m_roomLineCounts[room]++ == 0)
        m_roomsByClan[RoomClan(room)].insert(room);
}

void CChatService::ForgetLocked(uint64_t time)
{
    auto found = m_lines.find(time);
    if (found == m_lines.end())
        return;
    const SLineRef ref = std::move(found->second);
    m_lines.erase(found);
    auto speaker = m_linesBySpeaker.find(ref.from);
    if (speaker != m_linesBySpeaker.end())
    {
        speaker->second.erase(time);
        if (speaker->second.empty())
            m_linesBySpeaker.erase(speaker);
    }
    auto loaded = m_rooms.find(ref.room);
    if (loaded != m_rooms.end())
    {
        std::vector<SChatLine>& lines = loaded->second;
        auto line = std::lower_bound(lines.begin(), lines.end(), time,
                                     [](const SChatLine& a, uint64_t t) { return a.time < t; });
        if (line != lines.end() && line->time == time)
            lines.erase(line);
    }
    auto count = m_roomLineCounts.find(ref.room);
    if (count != m_roomLineCounts.end() && --count->second == 0)
    {
        m_roomLineCounts.erase(count);
        m_rooms.erase(ref.room);
        auto clan = m_roomsByClan.find(RoomClan(ref.room));
        if (clan != m_roomsByClan.end())
        {
            clan->second.erase(ref.room);
            if (clan->second.empty())
                m_roomsByClan.erase(clan);
        }
    }
}

std::vector<CChatService::SChatLine>* CChatService::FindRoomLocked(const std::string& room)
{
    if (m_roomLineCounts.count(room) == 0)
        return nullptr;
    auto loaded = m_rooms.find(room);
    if (loaded != m_rooms.end())
        return &loaded->second;
    std::vector<SChatLine>& lines = m_rooms[room];
    for (const auto& [key, text] : m_database.RecordsWithPrefix(kLineKind, room + "\n"))
    {
        const nlohmann::json entry = nlohmann::json::parse(text, nullptr, false);
        try
        {
            if (entry.is_object() && key.rfind('\n') == room.size())
                lines.push_back(SChatLine{entry.at("time").get<uint64_t>(), entry.at("id").get<std::string>(),
                                          entry.at("from").get<std::string>(), entry.at("addr").get<std::string>(),
                                          entry.at("body").get<std::string>()});
        }
        catch (const nlohmann::json::exception&)
        {
            std::fprintf(stderr, "kesh5-services: skipped an unreadable chat line\n");
        }
    }
    std::sort(lines.begin(), lines.end(), [](const SChatLine& a, const SChatLine& b) { return a.time < b.time; });
    return &lines;
}

std::string CChatService::RoomClan(const std::string& room)
{
    const size_t first = room.find('\n');
    if (first == std::string::npos)
        return room;
    const size_t second = room.find('\n', first + 1);
    return room.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

void CChatService::SetIdentity(tSessionUser sessionUser, tClanMember isMember)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessionUser = std::move(sessionUser);
    m_isMember = std::move(isMember);
}

void CChatService::SetClock(std::function<int64_t()> nowMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nowMs = std::move(nowMs);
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
    std::string speaker;
    if (!Admit(request, response, speaker))
        return;
    const std::string room = RoomKey(request);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The history opens with the reader's own join, which clients skip.
    nlohmann::json lines = nlohmann::json::parse(LinesAfterLocked(room, 0));
    lines.insert(lines.begin(), nlohmann::json{{"time", m_clock},
                                               {"eventID", "rooms:join"},
                                               {"id", "join"},
                                               {"from", speaker},
                                               {"addr", request.matches[3].str()},
                                               {"body", ""}});
    response.set_content(lines.dump(), "application/json");
}

void CChatService::Poll(const httplib::Request& request, httplib::Response& response)
{
    std::string speaker;
    if (!Admit(request, response, speaker))
        return;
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
    if (!TakeBuffer(room, speaker, request, response))
        return;
    const uint64_t cursor = std::stoull(request.matches[5].str());
    const int64_t waitMs = std::min<int64_t>(std::stoll(request.matches[6].str().substr(0, 9)), kMaxWaitMs);

    std::unique_lock<std::mutex> lock(m_mutex);
    const auto hasNews = [&]
    {
        if (m_bStopping)
            return true;
        const std::vector<SChatLine>* lines = FindRoomLocked(room);
        return lines && !lines->empty() && lines->back().time >= cursor;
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
    std::string speaker;
    if (Admit(request, response, speaker) && TakeBuffer(RoomKey(request), speaker, request, response))
        response.set_content("{}", "application/json");
}

bool CChatService::Admit(const httplib::Request& request, httplib::Response& response, std::string& speaker)
{
    // A room's key joins its parts with line breaks: a part holding one would name another clan's
    // rooms, or rooms of no clan at all.
    for (size_t part = 1; part <= 4 && part < request.matches.size(); ++part)
        if (request.matches[part].str().find('\n') != std::string::npos)
        {
            response.status = 400;
            return false;
        }
    tSessionUser sessionUser;
    tClanMember isMember;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sessionUser = m_sessionUser;
        isMember = m_isMember;
    }
    // Without the services' accounts (a chat server on its own) the path names the reader.
    if (!sessionUser || !isMember)
    {
        speaker = request.matches[4].str();
        return true;
    }
    // The room is a clan's: only its signed-in members read or speak in it, as themselves.
    speaker = sessionUser(request.get_header_value(kSessionHeader));
    if (speaker.empty())
    {
        response.status = 401;
        return false;
    }
    if (!isMember(request.matches[2].str(), speaker))
    {
        response.status = 403;
        return false;
    }
    return true;
}

bool CChatService::IsSystemLine(const std::string& body)
{
    // Read as leniently as the game reads it (comments allowed); a body it could read as a system
    // line, or one too odd to tell, is not a player's to send.
    const nlohmann::json parsed =
        JsonDepth::IsWithin(body, kMaxJsonDepth) ? nlohmann::json::parse(body, nullptr, false, true) : nlohmann::json();
    if (!parsed.is_object())
    {
        std::string lower = body;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        return lower.find("system") != std::string::npos;
    }
    const auto type = parsed.find("type");
    if (type == parsed.end() || !type->is_string())
        return false;
    std::string lower = type->get<std::string>();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("system") != std::string::npos;
}

bool CChatService::TakeBuffer(const std::string& room, const std::string& speaker, const httplib::Request& request,
                              httplib::Response& response)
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
    if (!body.is_object() || !body.contains("buffer") || !body["buffer"].is_array() ||
        body["buffer"].size() > kMaxLinesPerPost)
    {
        response.status = 400;
        return false;
    }
    bool guarded = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        guarded = static_cast<bool>(m_sessionUser);
    }
    std::vector<SChatLine> lines;
    bool forged = false;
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
        if (line.id.size() > kMaxIdLength || line.addr.size() > kMaxIdLength || line.body.size() > kMaxBodyLength)
        {
            response.status = 400;
            return false;
        }
        // A system line is the services' own: a member's is dropped, and the player's own lines
        // posted with it still go in. The sender is whoever the session is.
        if (guarded && IsSystemLine(line.body))
        {
            forged = true;
            continue;
        }
        line.from = speaker;
        lines.push_back(std::move(line));
    }
    if (forged && lines.empty())
    {
        response.status = 403;
        return false;
    }
    if (lines.empty())
        return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SChatLine>* found = FindRoomLocked(room);
    if (!found)
    {
        // A clan's rooms are few: the path names a room, and rooms are not the way to more lines.
        auto clan = m_roomsByClan.find(RoomClan(room));
        if (clan != m_roomsByClan.end() && clan->second.size() >= kMaxRoomsPerClan)
        {
            response.status = 429;
            return false;
        }
    }
    // The lines pushed out: the room's oldest past its cap, then the speaker's own oldest past the
    // member's share, then the oldest of all past the total.
    std::set<uint64_t> dropped;
    const size_t added = lines.size();
    if (found)
        for (auto it = found->begin(); it != found->end() && found->size() + added - dropped.size() > kMaxRoomLines;
             ++it)
            dropped.insert(it->time);
    auto own = m_linesBySpeaker.find(speaker);
    if (own != m_linesBySpeaker.end())
    {
        size_t ownKept = own->second.size();
        for (const uint64_t time : own->second)
            ownKept -= dropped.count(time);
        for (auto it = own->second.begin(); it != own->second.end() && ownKept + added > kMaxLinesPerMember; ++it)
            if (dropped.insert(*it).second)
                --ownKept;
    }
    for (auto it = m_lines.begin(); it != m_lines.end() && m_lines.size() + added - dropped.size() > kMaxLines; ++it)
        dropped.insert(it->first);

    const uint64_t clock = m_clock;
    // Only the new lines, and those they push out, are written.
    CServiceWrite write;
    int64_t now = 0;
    if (m_nowMs)
        now = m_nowMs();
    else
        now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    for (SChatLine& line : lines)
    {
        // Lines of one moment, or of a clock set back, still follow each other.
        m_clock = std::max<uint64_t>(m_clock + 1, static_cast<uint64_t>(std::max<int64_t>(now, 0)));
        line.time = m_clock;
        write.Put(kLineKind, LineKey(room, line.time), StoredLine(line));
    }
    for (const uint64_t time : dropped)
        write.Erase(kLineKind, LineKey(m_lines.at(time).room, time));
    if (!m_database.Commit(write))
    {
        m_clock = clock;
        response.status = 503;
        return false;
    }
    for (const uint64_t time : dropped)
        ForgetLocked(time);
    // The room may have emptied and gone: it is read again (now without lines) and refilled.
    if (!FindRoomLocked(room))
        m_rooms[room];
    std::vector<SChatLine>& kept = m_rooms[room];
    for (SChatLine& line : lines)
    {
        IndexLocked(room, line.from, line.time);
        kept.push_back(std::move(line));
    }
    m_arrived.notify_all();
    return true;
}

std::string CChatService::LineKey(const std::string& room, uint64_t lineTime)
{
    char time[32];
    std::snprintf(time, sizeof(time), "%020llu", static_cast<unsigned long long>(lineTime));
    return room + "\n" + time;
}

std::string CChatService::StoredLine(const SChatLine& line)
{
    return nlohmann::json{
        {"time", line.time}, {"id", line.id}, {"from", line.from}, {"addr", line.addr}, {"body", line.body}}
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string CChatService::RoomKey(const httplib::Request& request) const
{
    return request.matches[1].str() + "\n" + request.matches[2].str() + "\n" + request.matches[3].str();
}

std::string CChatService::LinesAfterLocked(const std::string& room, uint64_t cursor)
{
    nlohmann::json lines = nlohmann::json::array();
    const std::vector<SChatLine>* found = FindRoomLocked(room);
    if (!found)
        return lines.dump();
    for (const SChatLine& line : *found)
        if (line.time >= cursor)
            lines.push_back({{"time", line.time},
                             {"eventID", "rooms:message"},
                             {"id", line.id},
                             {"from", line.from},
                             {"addr", line.addr},
                             {"body", line.body}});
    return lines.dump();
}
