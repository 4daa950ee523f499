#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// A TCP proxy on 127.0.0.1 that damages the stream in a repeatable way (seeded): it cuts writes
// into small segments, gathers reads into large ones, inserts garbage, stops reading on request,
// half-opens and resets. Every accepted client gets its own connection to the target.
class CLossyTcpProxy
{
public:
    struct SFaults
    {
        uint32_t seed = 1;
        size_t maxSegment = 0;         // > 0: every write is cut into pieces of 1..maxSegment bytes
        size_t coalesce = 0;           // > 0: bytes are gathered up to this many while more are waiting
        double garbageChance = 0.0;    // chance per read of inserting 1..8 random bytes at a random place
        size_t resetAfterBytes = 0;    // > 0: after this many bytes from the client, both sides are reset
        size_t halfOpenAfterBytes = 0; // > 0: after this many bytes from the client, the client's read side ends
        bool damageToClient = true;    // faults also apply to bytes towards the client
    };

    CLossyTcpProxy(uint16_t targetPort, SFaults faults) : m_targetPort(targetPort), m_faults(faults)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address = Loopback(0);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listener, 16);
        socklen_t length = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptThread = std::thread([this] { AcceptLoop(); });
    }

    ~CLossyTcpProxy()
    {
        m_stopping = true;
        PauseReading(false);
        ::shutdown(m_listener, SHUT_RDWR);
        m_acceptThread.join();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto& link : m_links)
                link->Shut();
        }
        for (auto& link : m_links)
            link->Join();
        ::close(m_listener);
    }

    CLossyTcpProxy(const CLossyTcpProxy&) = delete;
    CLossyTcpProxy& operator=(const CLossyTcpProxy&) = delete;

    uint16_t GetPort() const { return m_port; }

    // While paused the proxy reads nothing from its clients, so their writes back up.
    void PauseReading(bool paused)
    {
        {
            std::lock_guard<std::mutex> lock(m_pauseMutex);
            m_paused = paused;
        }
        m_pauseChanged.notify_all();
    }

private:
    static sockaddr_in Loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    struct SLink
    {
        std::atomic<int> client{-1};
        std::atomic<int> server{-1};
        std::thread up;
        std::thread down;
        std::atomic<bool> shut{false};
        void Shut()
        {
            if (shut.exchange(true))
                return;
            ::shutdown(client, SHUT_RDWR);
            ::shutdown(server, SHUT_RDWR);
        }
        void Join()
        {
            if (up.joinable())
                up.join();
            if (down.joinable())
                down.join();
            if (client >= 0)
                ::close(client);
            ::close(server);
        }
    };

    void AcceptLoop()
    {
        uint32_t linkIndex = 0;
        while (!m_stopping)
        {
            int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in target = Loopback(m_targetPort);
            if (::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0)
            {
                ::close(client);
                ::close(server);
                continue;
            }
            int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            auto link = std::make_shared<SLink>();
            link->client = client;
            link->server = server;
            uint32_t seed = m_faults.seed * 7919u + linkIndex++ * 2u;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_links.push_back(link);
            // The down pump exists before the up pump can reset the link and join it.
            link->down = std::thread([this, link, seed] { Pump(*link, link->server, link->client, false, seed + 1); });
            link->up = std::thread([this, link, seed] { Pump(*link, link->client, link->server, true, seed); });
        }
    }

    void WaitWhilePaused()
    {
        std::unique_lock<std::mutex> lock(m_pauseMutex);
        m_pauseChanged.wait(lock, [this] { return !m_paused || m_stopping; });
    }

    // Called on the client-to-server pump: ends the other pump, then closes the client's socket
    // with a zero linger, which sends a reset instead of a normal end.
    static void Reset(SLink& link)
    {
        link.shut = true;
        ::shutdown(link.server, SHUT_RDWR);
        if (link.down.joinable())
            link.down.join();
        linger hard{1, 0};
        int client = link.client.exchange(-1);
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
        ::close(client);
    }

    bool WriteAll(int fd, const char* data, size_t length, std::mt19937& random, bool damage)
    {
        while (length > 0)
        {
            size_t piece = length;
            if (damage && m_faults.maxSegment > 0)
                piece = std::min(length, 1 + random() % m_faults.maxSegment);
            ssize_t written = ::send(fd, data, piece, MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            data += written;
            length -= static_cast<size_t>(written);
        }
        return true;
    }

    void Pump(SLink& link, int from, int to, bool fromClient, uint32_t seed)
    {
        std::mt19937 random(seed);
        bool damage = fromClient || m_faults.damageToClient;
        size_t forwarded = 0;
        std::vector<char> chunk(65536);
        while (!link.shut)
        {
            if (fromClient)
                WaitWhilePaused();
            size_t limit = (damage && m_faults.coalesce > 0) ? std::min(m_faults.coalesce, chunk.size()) : 4096;
            ssize_t got = ::recv(from, chunk.data(), limit, 0);
            if (got <= 0)
                break;
            size_t have = static_cast<size_t>(got);
            // Gather what is already waiting, so several writes of the sender leave as one.
            while (damage && m_faults.coalesce > 0 && have < limit)
            {
                pollfd entry{from, POLLIN, 0};
                if (::poll(&entry, 1, 0) <= 0)
                    break;
                ssize_t more = ::recv(from, chunk.data() + have, limit - have, 0);
                if (more <= 0)
                    break;
                have += static_cast<size_t>(more);
            }
            std::string data(chunk.data(), have);
            if (damage && m_faults.garbageChance > 0.0 &&
                std::uniform_real_distribution<double>(0.0, 1.0)(random) < m_faults.garbageChance)
            {
                std::string garbage(1 + random() % 8, '\0');
                for (char& byte : garbage)
                    byte = static_cast<char>(random());
                data.insert(random() % (data.size() + 1), garbage);
            }
            if (fromClient && m_faults.resetAfterBytes > 0 && forwarded + have >= m_faults.resetAfterBytes)
            {
                WriteAll(to, data.data(), m_faults.resetAfterBytes - forwarded, random, damage);
                Reset(link);
                break;
            }
            if (fromClient && m_faults.halfOpenAfterBytes > 0 && forwarded + have >= m_faults.halfOpenAfterBytes)
            {
                WriteAll(to, data.data(), m_faults.halfOpenAfterBytes - forwarded, random, damage);
                // The client's read side ends; whatever it still sends goes nowhere.
                ::shutdown(link.client, SHUT_WR);
                link.shut = true;
                ::shutdown(link.server, SHUT_RDWR);
                break;
            }
            forwarded += have;
            if (!WriteAll(to, data.data(), data.size(), random, damage))
                break;
        }
        if (!link.shut)
        {
            // One direction ended: pass the end on.
            ::shutdown(to, SHUT_WR);
        }
    }

    uint16_t m_targetPort;
    SFaults m_faults;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::list<std::shared_ptr<SLink>> m_links;
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseChanged;
    bool m_paused = false;
};
