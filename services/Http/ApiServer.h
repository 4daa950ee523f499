#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/FileStore.h"
#include "Http/ServiceDatabase.h"
#include "Http/UserStore.h"

namespace httplib
{
class Request;
class Response;
class Server;
} // namespace httplib

class CGameServices;
class CGatedServer;

// How the double misbehaves on purpose, set by tests through the control routes. Counts are
// used up one reply at a time; the other switches hold until changed.
struct SFaultSwitches
{
    int64_t delayMs = 0;    // waited before every signed reply
    int wrongSignature = 0; // replies signed with a wrong signature
    int httpStatus = 0;     // the status of the next `httpStatusCount` replies, with no body
    int httpStatusCount = 0;
    int unavailable = 0;      // replies saying "ERR_API_IS_NOT_AVAILABLE"
    int cutBody = 0;          // replies cut off halfway through their announced length
    bool deflate = false;     // replies deflated ("Content-Encoding: deflate")
    int64_t bombBytes = 0;    // replaces the next reply with this many deflated zero bytes
    std::string etag;         // sent as the raw "ETag" header of every signed reply
    int64_t fixedTimeMs = -1; // the service's clock; -1 for the machine's
};

// What the double was sent, for tests to look at; session tokens and signatures are hidden.
struct SSeenRequest
{
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;
    std::string body;
};

// The online-services HTTP API: checks each request's signature, answers with signed replies and,
// only when made for tests, offers routes through which tests set its fault switches and read what
// it was sent.
//
// A request is a POST whose body is the envelope {"auth":{...},"data":text,"nonce":text,"sig":text};
// sig must be the MD5 of auth.session (empty when null), the key, data and nonce joined. A nonce is
// accepted once, and only inside the nonce window of the time it carries. A reply is
// {"error":null,"data":text,"sig":hmac-sha1(key, data)} or, on failure,
// {"error":{"type":...,"details":{"reason":...,"fix":...}}}.
class CApiServer
{
public:
    // The largest request body taken; a larger one is refused unread.
    static constexpr size_t kMaxBodyBytes = 4 * 1024 * 1024;
    // How deeply a request's JSON may nest; deeper ones are refused before they are parsed.
    static constexpr int kMaxJsonDepth = 32;
    // How far a nonce's time may lie from the service's clock, and how long a nonce is remembered.
    // The client's nonce carries the start of its run, so the window spans a long session.
    static constexpr int64_t kNonceWindowMs = 24LL * 60 * 60 * 1000;
    // The longest nonce taken.
    static constexpr size_t kMaxNonceLength = 128;
    // The most requests the test log keeps (the oldest go first) and the most of a body it keeps.
    static constexpr size_t kMaxSeenRequests = 1000;
    static constexpr size_t kMaxSeenBodyBytes = 64 * 1024;
    // Workers for plain requests, and apart from them for chat polls, which hold one each while
    // they wait.
    static constexpr size_t kWorkers = 64;
    static constexpr size_t kPollWorkers = 256;
    // A connection must send its whole header within the first, and its whole request within the
    // second, or it is closed; at most this many are held at once.
    static constexpr int64_t kHeaderDeadlineMs = 2000;
    static constexpr int64_t kRequestDeadlineMs = 8000;
    static constexpr size_t kMaxConnections = 2048;

    // With `testControls` the fault switches, the request log and the control routes exist.
    CApiServer(std::string signingKey, bool testControls);
    ~CApiServer();
    CApiServer(const CApiServer&) = delete;
    CApiServer& operator=(const CApiServer&) = delete;

    // Binds (port 0: the system picks) and serves on a thread of its own; false when it cannot bind.
    bool Start(const std::string& host, int port);
    void Stop();
    int Port() const { return m_port; }
    // Keeps every service's state in the folder's database from now on, loading what is stored
    // there (and the users of an older users file once); false, with the reason, when it cannot.
    bool UseDataFolder(const std::string& folder, std::string& error);
    bool HasTestControls() const { return m_bTestControls; }
    // Where the match records send players: the relay's address and port.
    void SetRelayAddress(const std::string& host, int port);
    // The application whose public folder the leaderboards' files go to.
    void SetApplicationID(int appID);
    // The country "/utility/geoIP" answers (two capital letters, "ZZ" until set); false for
    // anything else.
    bool SetCountryCode(const std::string& code);
    // The arena rooms of the published settings, whose fees and pots the bank's purses use.
    void SetArenaRooms(const nlohmann::json& rooms);
    // The published settings document (null: none): its open seasons and award bands.
    void SetPublishedDocument(const nlohmann::json& document);
    // The products sold for money and their prices; false, with the reason, when it does not read.
    bool SetStoreCatalogue(const nlohmann::json& catalogue, std::string& error);
    // Where the relay writes its recordings, which the replay host serves.
    void SetRecordingFolder(const std::string& folder);
    // The relay wrote a match's recording: its record in the match index is finished.
    void MatchRecorded(const std::string& matchID, double seconds);

    // --- What the game's services register ---
    using Operation = std::function<nlohmann::json(const nlohmann::json& request)>;
    // An operation that reads the caller's session and may refuse with a service error.
    using SessionOperation = std::function<SUserReply(const nlohmann::json& request, const std::string& session)>;
    void AddOperation(const std::string& path, Operation operation);
    void AddSessionOperation(const std::string& path, SessionOperation operation);
    httplib::Server& Server();
    CUserStore& Users() { return m_users; }
    CServiceDatabase& Database() { return m_database; }
    CFileStore& Files() { return m_files; }
    CGameServices& GameServices() { return *m_pGameServices; }

private:
    void AddControlRoutes();
    void AddUserRoutes();
    void HandleSigned(const httplib::Request& request, httplib::Response& response, const SessionOperation& operation);
    // The request data and the caller's session (empty when null), or the error that stops it.
    bool CheckEnvelope(const std::string& body, nlohmann::json& data, std::string& session, std::string& errorType,
                       std::string& reason);
    // False, with the reason, when the nonce's time lies outside the window or it was seen.
    bool AcceptNonce(const std::string& nonce, const std::string& signature, std::string& errorType,
                     std::string& reason);
    void Record(const httplib::Request& request);
    SFaultSwitches TakeFaults();
    // The deflated stream of that many zero bytes, made once per size outside the lock.
    std::string BombFor(int64_t bytes);
    int64_t NowMs();

    std::string m_sSigningKey;
    bool m_bTestControls = false;
    CServiceDatabase m_database; // guarded by its own lock; made before the stores that use it
    std::unique_ptr<CGatedServer> m_pServer;
    std::thread m_thread;
    int m_port = -1;
    int m_listenSocket = -1;

    std::mutex m_mutex; // guards everything below
    SFaultSwitches m_faults;
    std::deque<SSeenRequest> m_seen; // only with test controls
    int64_t m_bombBytes = 0;
    std::string m_bomb; // the deflated stream of m_bombBytes zero bytes

    CUserStore m_users;                             // guarded by its own lock
    CFileStore m_files;                             // guarded by its own lock
    std::unique_ptr<CGameServices> m_pGameServices; // each service guards its own state
};
