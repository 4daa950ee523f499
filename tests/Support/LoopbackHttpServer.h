#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

// An HTTP server on 127.0.0.1 at a port the system picks, serving on a thread of its own.
// Register handlers on Server() first, then Start(); the destructor stops and joins it.
//
// Requests are answered one at a time by a single worker, each connection closed after its
// answer. The library is not built for ThreadSanitizer, which cannot see its own synchronisation
// and would report races between its workers.
class CLoopbackHttpServer
{
public:
    CLoopbackHttpServer()
    {
        m_server.new_task_queue = [] { return new httplib::ThreadPool(1); };
        m_server.set_keep_alive_max_count(1);
    }
    ~CLoopbackHttpServer() { Stop(); }
    CLoopbackHttpServer(const CLoopbackHttpServer&) = delete;
    CLoopbackHttpServer& operator=(const CLoopbackHttpServer&) = delete;

    httplib::Server& Server() { return m_server; }

    // Binds and starts serving; false when no port could be bound. Connections made before the
    // accept loop runs wait in the listening socket's backlog.
    bool Start()
    {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        return true;
    }

    void Stop()
    {
        if (!m_thread.joinable())
            return;
        // stop() acts only once the accept loop has begun.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_server.stop();
        m_thread.join();
    }

    int Port() const { return m_port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
};

// Runs `step` until `done` answers true or a minute passes; answers `done`. For waiting on work of
// other threads without assuming how long it takes: the limit only ends a test that would hang,
// and a sanitized build on a busy machine can take tens of seconds over a 50 MB reply.
template <class Step, class Done> bool StepUntil(Step step, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (true)
    {
        step();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
