#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// A TCP proxy on 127.0.0.1 that damages the stream in a repeatable way: it cuts the stream into
// small segments, delays them, gathers reads into large ones, inserts garbage, stops reading on
// request, half-opens and resets. Each link and direction has a generator of its own seeded from
// the seed, and its draws follow the stream's bytes, not how the system happened to split the
// reads, so the same bytes meet the same cuts, delays and garbage on every run. Every accepted
// client gets its own connection to the target.
class CLossyTcpProxy
{
public:
    struct SFaults
    {
        uint32_t seed = 1;
        size_t maxSegment = 0;         // > 0: every write is cut into pieces of 1..maxSegment bytes
        size_t coalesce = 0;           // > 0: bytes are gathered up to this many while more are waiting
        double garbageChance = 0.0;    // chance per 4,096 bytes of inserting 1..8 random bytes in them
        double delayChance = 0.0;      // chance per segment (or 4,096 bytes) of holding it back
        int maxDelayMilliseconds = 5;  // for 1..this long
        size_t resetAfterBytes = 0;    // > 0: after this many bytes from the client, both sides are reset
        size_t halfOpenAfterBytes = 0; // > 0: after this many bytes from the client, the client's read side ends
        bool damageToClient = true;    // faults also apply to bytes towards the client
    };

    // Faults as they happened on the wire.
    struct SCounts
    {
        uint64_t bytes = 0;    // forwarded, garbage not included
        uint64_t segments = 0; // writes the stream was cut into
        uint64_t delayed = 0;
        uint64_t garbage = 0; // insertions
    };

    SCounts GetCounts() const
    {
        std::lock_guard<std::mutex> lock(m_countsMutex);
        return m_counts;
    }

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

    // Where a direction stands in its stream, and the draws still to be used.
    struct SPlan
    {
        std::mt19937 random;
        uint64_t offset = 0;    // bytes of the sender's stream passed on so far
        size_t segmentLeft = 0; // of the current segment
        uint64_t nextBlock = 0; // offset of the next 4,096-byte block's draws
        uint64_t garbageAt = ~0ull;
        std::string garbage;
    };

    // Draws for the block that starts at the plan's next block: whether garbage goes into it
    // (and where, and what), and whether its first piece is delayed when segments are not cut.
    void DrawBlock(SPlan& plan, bool& delayBlock)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const bool garbage = unit(plan.random) < m_faults.garbageChance;
        const uint64_t at = plan.nextBlock + plan.random() % 4096;
        std::string bytes(1 + plan.random() % 8, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(plan.random());
        delayBlock = unit(plan.random) < m_faults.delayChance;
        const int delay =
            1 + static_cast<int>(plan.random() % static_cast<uint32_t>(std::max(1, m_faults.maxDelayMilliseconds)));
        if (garbage)
        {
            plan.garbageAt = at;
            plan.garbage = std::move(bytes);
        }
        if (delayBlock && m_faults.maxSegment == 0)
            Delay(delay);
        plan.nextBlock += 4096;
    }

    void Delay(int milliseconds)
    {
        {
            std::lock_guard<std::mutex> lock(m_countsMutex);
            ++m_counts.delayed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    bool Send(int fd, const char* data, size_t length)
    {
        while (length > 0)
        {
            ssize_t written = ::send(fd, data, length, MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            data += written;
            length -= static_cast<size_t>(written);
        }
        return true;
    }

    // Passes `length` bytes of the sender's stream on, cut, delayed and spoilt as the plan says.
    bool WriteAll(int fd, const char* data, size_t length, SPlan& plan, bool damage)
    {
        if (!damage)
            return Send(fd, data, length);
        while (length > 0)
        {
            bool delayBlock = false;
            if (plan.offset == plan.nextBlock)
                DrawBlock(plan, delayBlock);
            if (plan.offset == plan.garbageAt)
            {
                if (!Send(fd, plan.garbage.data(), plan.garbage.size()))
                    return false;
                std::lock_guard<std::mutex> lock(m_countsMutex);
                ++m_counts.garbage;
                plan.garbageAt = ~0ull;
            }
            size_t piece = std::min<uint64_t>(length, plan.nextBlock - plan.offset);
            if (plan.garbageAt > plan.offset && plan.garbageAt < plan.offset + piece)
                piece = static_cast<size_t>(plan.garbageAt - plan.offset);
            if (m_faults.maxSegment > 0)
            {
                if (plan.segmentLeft == 0)
                {
                    std::uniform_real_distribution<double> unit(0.0, 1.0);
                    plan.segmentLeft = 1 + plan.random() % m_faults.maxSegment;
                    const bool delay = unit(plan.random) < m_faults.delayChance;
                    const int milliseconds =
                        1 + static_cast<int>(plan.random() %
                                             static_cast<uint32_t>(std::max(1, m_faults.maxDelayMilliseconds)));
                    if (delay)
                        Delay(milliseconds);
                    std::lock_guard<std::mutex> lock(m_countsMutex);
                    ++m_counts.segments;
                }
                piece = std::min(piece, plan.segmentLeft);
                plan.segmentLeft -= piece;
            }
            if (!Send(fd, data, piece))
                return false;
            data += piece;
            length -= piece;
            plan.offset += piece;
            std::lock_guard<std::mutex> lock(m_countsMutex);
            m_counts.bytes += piece;
        }
        return true;
    }

    void Pump(SLink& link, int from, int to, bool fromClient, uint32_t seed)
    {
        SPlan plan;
        plan.random.seed(seed);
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
            if (fromClient && m_faults.resetAfterBytes > 0 && forwarded + have >= m_faults.resetAfterBytes)
            {
                WriteAll(to, chunk.data(), m_faults.resetAfterBytes - forwarded, plan, damage);
                Reset(link);
                break;
            }
            if (fromClient && m_faults.halfOpenAfterBytes > 0 && forwarded + have >= m_faults.halfOpenAfterBytes)
            {
                WriteAll(to, chunk.data(), m_faults.halfOpenAfterBytes - forwarded, plan, damage);
                // The client's read side ends; whatever it still sends goes nowhere.
                ::shutdown(link.client, SHUT_WR);
                link.shut = true;
                ::shutdown(link.server, SHUT_RDWR);
                break;
            }
            forwarded += have;
            if (!WriteAll(to, chunk.data(), have, plan, damage))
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
    mutable std::mutex m_countsMutex;
    SCounts m_counts; // guarded by m_countsMutex
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseChanged;
    bool m_paused = false;
};
