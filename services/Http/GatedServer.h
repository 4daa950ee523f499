#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

// What one connection and all of them together may hold before a worker takes them.
struct SGateLimits
{
    int64_t headerDeadlineMs = 2000;  // a complete request header within this of the accept
    int64_t requestDeadlineMs = 8000; // the whole request (header and body) within this
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBodyBytes = 4 * 1024 * 1024;
    // At the gate, queued and being served; past it a newcomer closes the oldest connection that
    // has not earned a worker, so connections that never finish cannot keep a request out.
    size_t maxConnections = 2048;
    size_t maxBufferedBytes = 256u * 1024 * 1024; // of all requests read at the gate
    // Workers at most, each started when a request finds none free and kept from then on.
    size_t workers = 64;      // for plain requests
    size_t pollWorkers = 256; // for long polls, apart from the plain ones
    // Polls of one session (the "session" header) queued or held at once; one past it is answered
    // 429 at the gate, so one session's polls never take the workers another's need.
    size_t pollsPerSession = 4;
};

// The HTTP server behind a gate: a connection reaches a worker only once its whole request has
// arrived, so silent and slow clients wait at the gate (one thread, no worker) until their
// deadline closes them. Long polls are served by workers of their own, so held polls never take
// the workers a plain request needs. A pool grows to what is served at once, never past its
// limit: a double that serves a test or two players runs a few threads, not hundreds. One request
// a connection. StartGate before listening, StopGate after stop().
class CGatedServer : public httplib::Server
{
public:
    // Whether a request line's method and path name a long poll.
    using tIsLongPoll = std::function<bool(const std::string& method, const std::string& path)>;

    // The names of the worker threads, as the system lists them.
    static constexpr const char* kWorkerName = "http-worker";
    static constexpr const char* kPollWorkerName = "http-poll";

    CGatedServer(SGateLimits limits, tIsLongPoll isLongPoll);
    ~CGatedServer() override;
    CGatedServer(const CGatedServer&) = delete;
    CGatedServer& operator=(const CGatedServer&) = delete;

    // Starts the gate and its workers; called before the server listens.
    void StartGate();
    // Closes what waits at the gate and ends the workers once they finish their requests.
    void StopGate();

private:
    struct SConnection
    {
        int fd = -1;
        int64_t admittedMs = 0;
        std::string bytes;
        size_t headerEnd = 0; // 0 until the blank line that ends the header has come
        size_t wanted = 0;    // header and body, once the header is read
        bool poll = false;
        std::string pollSession; // the "session" header of a poll
    };
    struct SWorkQueue
    {
        std::deque<SConnection> waiting;
        std::condition_variable ready;
        std::vector<std::thread> threads; // started by the gate only, joined once it has ended
        size_t idle = 0;                  // workers waiting for a connection
        size_t limit = 0;
    };

    // Called by the accept loop for each new connection: hands it to the gate at once.
    bool process_and_close_socket(socket_t sock) override;
    void RunGate();
    // Reads what has arrived; false when the connection is to be closed.
    bool ReadArrived(SConnection& connection);
    // Whether the request is complete (or must go on to a worker as it stands).
    bool IsReadyForWork(SConnection& connection) const;
    void HandOver(SConnection connection);
    // Starts a worker when the queue holds more than its idle workers will take; under m_mutex.
    // False when the queue has no worker at all and none could be started: its newest request
    // cannot be served.
    bool GrowFor(SWorkQueue& queue);
    void RunWorker(SWorkQueue& queue);
    void Serve(SConnection& connection);
    void Close(SConnection& connection);
    // Takes the connection off the gate's lists (under m_mutex).
    void ForgetAtGateLocked(const SConnection& connection);
    // Closes the oldest connections at the gate until the total holds again.
    void EvictOldest();
    // Answers a poll past its session's share and closes it.
    void RefusePoll(SConnection& connection);
    // A poll leaves its session's count (under m_mutex).
    void ReleasePollLocked(const SConnection& connection);
    static int64_t NowMs();

    SGateLimits m_limits;
    tIsLongPoll m_isLongPoll;
    int m_epoll = -1;
    int m_wake = -1; // an eventfd that wakes the gate
    std::thread m_gate;

    std::mutex m_mutex;                              // guards everything below
    std::vector<int> m_arrivals;                     // accepted, not yet adopted by the gate
    std::map<int, SConnection> m_atGate;             // waiting for the rest of their request
    std::set<std::pair<int64_t, int>> m_atGateByAge; // (admitted, fd) of m_atGate, oldest first
    std::map<std::string, size_t> m_pollsBySession;  // polls queued or held, by session
    SWorkQueue m_plain;
    SWorkQueue m_polls;
    size_t m_connections = 0;
    size_t m_bufferedBytes = 0;
    bool m_bStopping = false;
};
