#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace httplib
{
class Request;
class Response;
class Server;
} // namespace httplib

class CServiceDatabase;

// The chat server: rooms of messages reached at
//   GET  /chat/<namespace>/history/<room>/<address>/<user>/1
//   POST /chat/<namespace>/poll/<room>/<address>/<user>/<cursor>/<wait ms>
//   POST /chat/<namespace>/send/<room>/<address>/<user>
// Posted bodies are {"buffer":[messages]} signed in the header "sig" with md5(key + ":" + body);
// a bad signature is refused with 401. A poll is held until a message at or after its cursor
// arrives or its wait (10 s at most) runs out, then answered with the messages, or 204. A line's
// time is when it was posted, in milliseconds since 1970 (the game dates lines by it), and grows
// by at least one a line, so it is the clients' cursor too. Rooms keep their latest lines in the service database, a
// row a line. Tests make polls fail through POST /_double/chat/faults {"failPolls": n}, a route made only for tests.
// Any thread.
//
// Who speaks is the services' word, not the client's: with the accounts wired in (SetIdentity),
// every request carries the player's session in the header "session" (401 without a live one),
// the room is a clan's id and only its members read or post there (403), each posted line's
// sender is the session's account whatever the line says, and a line the game would show as a
// "system" line is refused (403): those come from the services alone.
class CChatService
{
public:
    // The longest a poll is held, whatever it asks for.
    static constexpr int64_t kMaxWaitMs = 10000;
    // The most lines a room keeps; the oldest go first.
    static constexpr size_t kMaxRoomLines = 500;
    // The most rooms (namespace and address) of one clan that hold lines; a post opening another
    // is refused (429).
    static constexpr size_t kMaxRoomsPerClan = 4;
    // The most lines one member keeps in all rooms, and all members together; past either the
    // member's own oldest, or the oldest of all, go first.
    static constexpr size_t kMaxLinesPerMember = 500;
    static constexpr size_t kMaxLines = 20000;
    // How deeply a posted body may nest.
    static constexpr int kMaxJsonDepth = 32;
    // The most lines one post carries, and the longest id, address and text of a line.
    static constexpr size_t kMaxLinesPerPost = 16;
    static constexpr size_t kMaxIdLength = 128;
    static constexpr size_t kMaxBodyLength = 4096;

    // The account of a session (empty when none), and whether an account is a member of a clan.
    using tSessionUser = std::function<std::string(const std::string& session)>;
    using tClanMember = std::function<bool(const std::string& clanID, const std::string& brapiID)>;

    // The key chat requests are signed with: KESH5_SERVICES_CHAT_KEY, else a placeholder (the
    // deployment's key is a setting of the game and of this program).
    static std::string SigningKeyFromEnvironment();

    CChatService(CServiceDatabase& database, std::string signingKey);
    ~CChatService();
    void Register(httplib::Server& server, bool testControls);
    // Takes the index of the rooms' lines from the database; a room's lines are read when the
    // room is first read or posted to.
    void Load();
    // The services' accounts and clans, by which the rooms are guarded.
    void SetIdentity(tSessionUser sessionUser, tClanMember isMember);
    // The services' clock in milliseconds since 1970; the system's until one is given.
    void SetClock(std::function<int64_t()> nowMs);

private:
    struct SChatLine
    {
        uint64_t time = 0;
        std::string id;
        std::string from;
        std::string addr;
        std::string body;
    };

    void History(const httplib::Request& request, httplib::Response& response);
    void Poll(const httplib::Request& request, httplib::Response& response);
    void Send(const httplib::Request& request, httplib::Response& response);
    // The reader or speaker of the request, or false (and the response set) when refused.
    bool Admit(const httplib::Request& request, httplib::Response& response, std::string& speaker);
    // Checks the signature and appends the buffer's messages to the room as the speaker's; false
    // (and the response set) when the body is refused.
    bool TakeBuffer(const std::string& room, const std::string& speaker, const httplib::Request& request,
                    httplib::Response& response);
    // Whether the game could read the line's text as a system line.
    static bool IsSystemLine(const std::string& body);
    // Where a kept line is, whether its room has been read or not.
    struct SLineRef
    {
        std::string room;
        std::string from;
    };

    static std::string LineKey(const std::string& room, uint64_t time);
    // The clan of a room key.
    static std::string RoomClan(const std::string& room);
    // The room's lines, read from the database at the first need; null for a room without lines.
    std::vector<SChatLine>* FindRoomLocked(const std::string& room);
    // Adds a kept line to the index.
    void IndexLocked(const std::string& room, const std::string& from, uint64_t time);
    // Takes a kept line out of the index and, when its room was read, out of the room.
    void ForgetLocked(uint64_t time);
    static std::string StoredLine(const SChatLine& line);
    std::string RoomKey(const httplib::Request& request) const;
    std::string LinesAfterLocked(const std::string& room, uint64_t cursor);

    CServiceDatabase& m_database;
    std::string m_sSigningKey;
    std::mutex m_mutex;                                    // guards everything below
    std::condition_variable m_arrived;                     // a message was posted, or the server stops
    std::map<std::string, std::vector<SChatLine>> m_rooms; // rooms read so far, by namespace, room and address
    std::map<uint64_t, SLineRef> m_lines;                  // every kept line by its time (times are unique)
    std::map<std::string, std::set<uint64_t>> m_linesBySpeaker;
    std::map<std::string, size_t> m_roomLineCounts;             // rooms holding lines
    std::map<std::string, std::set<std::string>> m_roomsByClan; // rooms holding lines, by clan
    uint64_t m_clock = 1000;                                    // the newest line's time
    std::function<int64_t()> m_nowMs;
    tSessionUser m_sessionUser;
    tClanMember m_isMember;
    int m_failPolls = 0;
    bool m_bStopping = false;
};
