#include "Http/GatedServer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace
{
// How often the gate looks at its deadlines when nothing arrives.
const int kGateTickMs = 50;

// The accept loop hands every connection on at once; the gate decides what waits.
class CInlineQueue : public httplib::TaskQueue
{
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// A connection whose request the gate has read already: reads take those bytes first, then the
// socket, each waiting at most the read timeout.
class CGatedStream : public httplib::Stream
{
public:
    CGatedStream(int fd, const std::string& bytes, int readTimeoutMs, int writeTimeoutMs)
        : m_fd(fd), m_bytes(bytes), m_readTimeoutMs(readTimeoutMs), m_writeTimeoutMs(writeTimeoutMs)
    {
    }

    bool is_readable() const override { return m_offset < m_bytes.size() || Wait(POLLIN, m_readTimeoutMs); }
    bool is_writable() const override { return Wait(POLLOUT, m_writeTimeoutMs); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_offset < m_bytes.size())
        {
            const size_t take = std::min(size, m_bytes.size() - m_offset);
            std::memcpy(ptr, m_bytes.data() + m_offset, take);
            m_offset += take;
            return static_cast<ssize_t>(take);
        }
        if (!Wait(POLLIN, m_readTimeoutMs))
            return -1;
        return ::recv(m_fd, ptr, size, 0);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!Wait(POLLOUT, m_writeTimeoutMs))
            return -1;
        return ::send(m_fd, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
    socket_t socket() const override { return m_fd; }

private:
    bool Wait(short events, int timeoutMs) const
    {
        pollfd entry{m_fd, events, 0};
        int ready = 0;
        do
            ready = ::poll(&entry, 1, timeoutMs);
        while (ready < 0 && errno == EINTR);
        return ready > 0 && (entry.revents & events) != 0;
    }

    void Address(bool remote, std::string& ip, int& port) const
    {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        const int got = remote ? getpeername(m_fd, reinterpret_cast<sockaddr*>(&address), &length)
                               : getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        char text[64] = {};
        if (got == 0 && address.ss_family == AF_INET)
        {
            const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
            inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text));
            port = ntohs(in->sin_port);
        }
        else if (got == 0 && address.ss_family == AF_INET6)
        {
            const auto* in = reinterpret_cast<const sockaddr_in6*>(&address);
            inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof(text));
            port = ntohs(in->sin6_port);
        }
        ip = text;
    }

    int m_fd;
    const std::string& m_bytes;
    size_t m_offset = 0;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
};

// The value of a header line of the header text, without regard to the name's case; empty when
// there is none.
std::string HeaderValue(const std::string& header, const char* name)
{
    const size_t nameLength = std::strlen(name);
    size_t line = header.find("\r\n");
    while (line != std::string::npos && line + 2 < header.size())
    {
        const size_t start = line + 2;
        const size_t end = header.find("\r\n", start);
        const size_t stop = end == std::string::npos ? header.size() : end;
        if (stop - start > nameLength && header[start + nameLength] == ':' &&
            std::equal(name, name + nameLength, header.begin() + static_cast<std::ptrdiff_t>(start),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        {
            size_t value = start + nameLength + 1;
            while (value < stop && (header[value] == ' ' || header[value] == '\t'))
                ++value;
            return header.substr(value, stop - value);
        }
        line = end;
    }
    return std::string();
}
} // namespace

CGatedServer::CGatedServer(SGateLimits limits, tIsLongPoll isLongPoll)
    : m_limits(limits), m_isLongPoll(std::move(isLongPoll))
{
    new_task_queue = [] { return new CInlineQueue; };
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = m_wake;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wake);
}

void CGatedServer::StartGate()
{
    if (m_gate.joinable())
        return;
    m_plain.limit = m_limits.workers;
    m_polls.limit = m_limits.pollWorkers;
    m_gate = std::thread(
        [this]
        {
            pthread_setname_np(pthread_self(), "http-gate");
            RunGate();
        });
}

CGatedServer::~CGatedServer()
{
    StopGate();
    ::close(m_epoll);
    ::close(m_wake);
}

void CGatedServer::StopGate()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStopping)
            return;
        m_bStopping = true;
    }
    if (!m_gate.joinable())
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof(one));
    m_gate.join();
    m_plain.ready.notify_all();
    m_polls.ready.notify_all();
    for (SWorkQueue* queue : {&m_plain, &m_polls})
        for (std::thread& thread : queue->threads)
            thread.join();
}

bool CGatedServer::process_and_close_socket(socket_t sock)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Past the total a newcomer is let in only while the gate holds an unfinished connection
        // that it closes in its stead (the oldest, EvictOldest); with every connection at a worker
        // the newcomer goes.
        if (m_bStopping ||
            (m_connections >= m_limits.maxConnections && m_connections - m_limits.maxConnections >= m_atGate.size()))
        {
            ::close(sock);
            return false;
        }
        ++m_connections;
        m_arrivals.push_back(sock);
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof(one));
    return true;
}

void CGatedServer::RunGate()
{
    std::vector<epoll_event> events(256);
    for (;;)
    {
        const int count = epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), kGateTickMs);
        std::vector<int> arrivals;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bStopping)
                break;
            arrivals.swap(m_arrivals);
        }
        const int64_t now = NowMs();
        // 1. Adopt the new connections.
        for (const int fd : arrivals)
        {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            epoll_event event{};
            event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
            event.data.fd = fd;
            std::lock_guard<std::mutex> lock(m_mutex);
            SConnection& connection = m_atGate[fd];
            connection.fd = fd;
            connection.admittedMs = now;
            m_atGateByAge.emplace(now, fd);
            epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
        }
        EvictOldest();
        // 2. Read what arrived; a complete request goes to a worker.
        for (int i = 0; i < count; ++i)
        {
            const int fd = events[static_cast<size_t>(i)].data.fd;
            if (fd == m_wake)
            {
                uint64_t drained = 0;
                [[maybe_unused]] const ssize_t got = ::read(m_wake, &drained, sizeof(drained));
                continue;
            }
            SConnection connection;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                auto found = m_atGate.find(fd);
                if (found == m_atGate.end())
                    continue;
                connection = std::move(found->second);
                m_atGate.erase(found);
            }
            const size_t before = connection.bytes.size();
            bool open = ReadArrived(connection);
            {
                // Past the total of all that is held, the connection that grew it goes.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_bufferedBytes += connection.bytes.size() - before;
                open = open && m_bufferedBytes <= m_limits.maxBufferedBytes;
            }
            if (!open)
            {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ForgetAtGateLocked(connection);
                }
                Close(connection);
                continue;
            }
            if (IsReadyForWork(connection))
            {
                epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ForgetAtGateLocked(connection);
                }
                HandOver(std::move(connection));
                continue;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_atGate[fd] = std::move(connection);
        }
        // 3. Close the connections whose header or request is late.
        std::vector<SConnection> late;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_atGate.begin(); it != m_atGate.end();)
            {
                const SConnection& connection = it->second;
                const int64_t waited = now - connection.admittedMs;
                if ((connection.headerEnd == 0 && waited > m_limits.headerDeadlineMs) ||
                    waited > m_limits.requestDeadlineMs)
                {
                    m_atGateByAge.erase({connection.admittedMs, connection.fd});
                    late.push_back(std::move(it->second));
                    it = m_atGate.erase(it);
                    continue;
                }
                ++it;
            }
        }
        for (SConnection& connection : late)
            Close(connection);
    }
    // Stopping: what waits at the gate goes.
    std::vector<SConnection> left;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [fd, connection] : m_atGate)
            left.push_back(std::move(connection));
        m_atGate.clear();
        m_atGateByAge.clear();
        for (const int fd : m_arrivals)
        {
            SConnection arrival;
            arrival.fd = fd;
            left.push_back(std::move(arrival));
        }
        m_arrivals.clear();
    }
    for (SConnection& connection : left)
        Close(connection);
}

bool CGatedServer::ReadArrived(SConnection& connection)
{
    char chunk[16 * 1024];
    for (;;)
    {
        const ssize_t got = ::recv(connection.fd, chunk, sizeof(chunk), 0);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.bytes.append(chunk, static_cast<size_t>(got));
        if (connection.headerEnd != 0)
        {
            // Bytes past the announced body are the worker's to refuse.
            if (connection.bytes.size() > connection.wanted + m_limits.maxHeaderBytes)
                return true;
            continue;
        }
        const size_t end = connection.bytes.find("\r\n\r\n");
        if (end == std::string::npos || end + 4 > m_limits.maxHeaderBytes)
        {
            if (end != std::string::npos || connection.bytes.size() > m_limits.maxHeaderBytes)
                return false;
            continue;
        }
        connection.headerEnd = end + 4;
        const std::string header = connection.bytes.substr(0, end);
        const std::string length = HeaderValue(header, "Content-Length");
        size_t body = 0;
        if (!length.empty() && length.size() < 12 && std::all_of(length.begin(), length.end(), ::isdigit))
            body = std::stoull(length);
        connection.wanted = connection.headerEnd + std::min(body, m_limits.maxBodyBytes);
        // A request line "<method> <path> HTTP/1.1" says where it goes.
        const size_t space = header.find(' ');
        const size_t second = space == std::string::npos ? std::string::npos : header.find(' ', space + 1);
        if (second != std::string::npos && m_isLongPoll)
        {
            std::string path = header.substr(space + 1, second - space - 1);
            path = path.substr(0, path.find('?'));
            connection.poll = m_isLongPoll(header.substr(0, space), path);
            if (connection.poll)
                connection.pollSession = HeaderValue(header, "session");
        }
        // A body sent in chunks, one too large, or one the client sends only when told to
        // continue, is the worker's to read or refuse.
        if (!HeaderValue(header, "Transfer-Encoding").empty() || !HeaderValue(header, "Expect").empty() ||
            body > m_limits.maxBodyBytes)
            connection.wanted = connection.headerEnd;
    }
}

bool CGatedServer::IsReadyForWork(SConnection& connection) const
{
    return connection.headerEnd != 0 && connection.bytes.size() >= connection.wanted;
}

void CGatedServer::HandOver(SConnection connection)
{
    SWorkQueue& queue = connection.poll ? m_polls : m_plain;
    SConnection unserved;
    bool pastShare = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t* polls = connection.poll ? &m_pollsBySession[connection.pollSession] : nullptr;
        if (polls && *polls >= m_limits.pollsPerSession)
        {
            pastShare = true;
            unserved = std::move(connection);
        }
        else
        {
            if (polls)
                ++*polls;
            queue.waiting.push_back(std::move(connection));
            if (!GrowFor(queue))
            {
                unserved = std::move(queue.waiting.back());
                queue.waiting.pop_back();
                ReleasePollLocked(unserved);
            }
        }
    }
    if (pastShare)
    {
        RefusePoll(unserved);
        return;
    }
    if (unserved.fd >= 0)
    {
        Close(unserved);
        return;
    }
    queue.ready.notify_one();
}

void CGatedServer::RefusePoll(SConnection& connection)
{
    static const char kTooMany[] = "HTTP/1.1 429 Too Many Requests\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // The socket is still the gate's non-blocking one: what does not fit at once is not waited for.
    [[maybe_unused]] const ssize_t sent = ::send(connection.fd, kTooMany, sizeof(kTooMany) - 1, MSG_NOSIGNAL);
    Close(connection);
}

void CGatedServer::ReleasePollLocked(const SConnection& connection)
{
    if (!connection.poll)
        return;
    auto found = m_pollsBySession.find(connection.pollSession);
    if (found != m_pollsBySession.end() && --found->second == 0)
        m_pollsBySession.erase(found);
}

void CGatedServer::ForgetAtGateLocked(const SConnection& connection)
{
    m_atGateByAge.erase({connection.admittedMs, connection.fd});
}

void CGatedServer::EvictOldest()
{
    std::vector<SConnection> evicted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (m_connections - evicted.size() > m_limits.maxConnections && !m_atGateByAge.empty())
        {
            const int fd = m_atGateByAge.begin()->second;
            m_atGateByAge.erase(m_atGateByAge.begin());
            auto found = m_atGate.find(fd);
            if (found == m_atGate.end())
                continue;
            evicted.push_back(std::move(found->second));
            m_atGate.erase(found);
        }
    }
    for (SConnection& connection : evicted)
        Close(connection);
}

bool CGatedServer::GrowFor(SWorkQueue& queue)
{
    // A worker woken but not yet running still counts as idle, so two quick hand-overs to one idle
    // worker start a second one.
    if (queue.waiting.size() <= queue.idle || queue.threads.size() >= queue.limit)
        return true;
    try
    {
        queue.threads.emplace_back([this, &queue] { RunWorker(queue); });
    }
    catch (const std::system_error& error)
    {
        // The request waits for a worker that is busy; with none at all it cannot be served.
        std::fprintf(stderr, "kesh5-services: cannot start an HTTP worker: %s\n", error.what());
        return !queue.threads.empty();
    }
    return true;
}

void CGatedServer::RunWorker(SWorkQueue& queue)
{
    pthread_setname_np(pthread_self(), &queue == &m_polls ? kPollWorkerName : kWorkerName);
    for (;;)
    {
        SConnection connection;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++queue.idle;
            queue.ready.wait(lock, [&] { return m_bStopping || !queue.waiting.empty(); });
            --queue.idle;
            if (queue.waiting.empty())
                return;
            connection = std::move(queue.waiting.front());
            queue.waiting.pop_front();
        }
        Serve(connection);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ReleasePollLocked(connection);
        }
        Close(connection);
    }
}

void CGatedServer::Serve(SConnection& connection)
{
    const int readMs = static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const int writeMs = static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    CGatedStream stream(connection.fd, connection.bytes, readMs, writeMs);
    bool closed = false;
    process_request(stream, true, closed, nullptr);
}

void CGatedServer::Close(SConnection& connection)
{
    if (connection.fd < 0)
        return;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
    ::shutdown(connection.fd, SHUT_RDWR);
    ::close(connection.fd);
    connection.fd = -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bufferedBytes -= std::min(m_bufferedBytes, connection.bytes.size());
    --m_connections;
    connection.bytes.clear();
}

int64_t CGatedServer::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
