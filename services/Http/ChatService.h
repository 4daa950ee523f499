#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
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
// arrives or its wait (10 s at most) runs out, then answered with the messages, or 204. Times are
// a counter of the room's own. Rooms keep their latest lines in the service database. Tests make
// polls fail through POST /_double/chat/faults {"failPolls": n}, a route made only for tests.
// Any thread.
class CChatService
{
public:
    // The longest a poll is held, whatever it asks for.
    static constexpr int64_t kMaxWaitMs = 10000;
    // The most lines a room keeps; the oldest go first.
    static constexpr size_t kMaxRoomLines = 500;
    // How deeply a posted body may nest.
    static constexpr int kMaxJsonDepth = 32;

    // The key chat requests are signed with: KESH5_SERVICES_CHAT_KEY, else a placeholder (the
    // deployment's key is a setting of the game and of this program).
    static std::string SigningKeyFromEnvironment();

    CChatService(CServiceDatabase& database, std::string signingKey);
    ~CChatService();
    void Register(httplib::Server& server, bool testControls);
    // Takes the rooms from the database.
    void Load();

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
    // Checks the signature and appends the buffer's messages to the room; false (and the
    // response set) when the body is refused.
    bool TakeBuffer(const std::string& room, const httplib::Request& request, httplib::Response& response);
    std::string RoomKey(const httplib::Request& request) const;
    std::string LinesAfterLocked(const std::string& room, uint64_t cursor) const;

    CServiceDatabase& m_database;
    std::string m_sSigningKey;
    std::mutex m_mutex;                                    // guards everything below
    std::condition_variable m_arrived;                     // a message was posted, or the server stops
    std::map<std::string, std::vector<SChatLine>> m_rooms; // by namespace, room and address
    uint64_t m_clock = 1000;
    int m_failPolls = 0;
    bool m_bStopping = false;
};
