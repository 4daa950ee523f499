#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// A UDP proxy on 127.0.0.1 that damages traffic in a repeatable way (seeded): it drops,
// duplicates and reorders datagrams in both directions. Each client address gets a socket of its
// own towards the target, so the target sees one peer per client.
class CLossyUdpProxy
{
public:
    struct SFaults
    {
        uint32_t seed = 1;
        double lossChance = 0.0;      // a datagram is not forwarded
        double duplicateChance = 0.0; // a datagram is forwarded twice
        double reorderChance = 0.0;   // a datagram is held back and goes out after the next one
    };

    CLossyUdpProxy(uint16_t targetPort, SFaults faults) : m_targetPort(targetPort), m_faults(faults)
    {
        m_random.seed(faults.seed);
        m_front = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(0);
        ::bind(m_front, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(m_front, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (::pipe2(m_wake, O_CLOEXEC) != 0)
            m_wake[0] = m_wake[1] = -1;
        m_thread = std::thread([this] { Loop(); });
    }

    ~CLossyUdpProxy()
    {
        m_stopping = true;
        const char byte = 0;
        if (m_wake[1] >= 0)
        {
            const ssize_t written = ::write(m_wake[1], &byte, 1);
            (void)written;
        }
        m_thread.join();
        for (auto& [key, link] : m_links)
            ::close(link.upstream);
        ::close(m_front);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    CLossyUdpProxy(const CLossyUdpProxy&) = delete;
    CLossyUdpProxy& operator=(const CLossyUdpProxy&) = delete;

    uint16_t GetPort() const { return m_port; }
    // Datagrams dropped, duplicated and held back so far, to show the faults really happened.
    uint64_t GetDropped() const { return m_dropped.load(); }
    uint64_t GetDuplicated() const { return m_duplicated.load(); }
    uint64_t GetReordered() const { return m_reordered.load(); }

private:
    using tClientKey = std::pair<uint32_t, uint16_t>;

    struct SDirection
    {
        std::optional<std::string> held;
        int heldPolls = 0;
    };

    struct SLink
    {
        sockaddr_in client{};
        int upstream = -1;
        SDirection up;
        SDirection down;
    };

    static sockaddr_in Loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    bool Chance(double chance)
    {
        return chance > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < chance;
    }

    void SendUp(SLink& link, const std::string& datagram)
    {
        sockaddr_in target = Loopback(m_targetPort);
        ::sendto(link.upstream, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&target),
                 sizeof(target));
    }

    void SendDown(SLink& link, const std::string& datagram)
    {
        ::sendto(m_front, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&link.client),
                 sizeof(link.client));
    }

    template <typename Send> void Forward(SDirection& direction, const std::string& datagram, Send send)
    {
        if (Chance(m_faults.lossChance))
        {
            ++m_dropped;
            return;
        }
        const int copies = Chance(m_faults.duplicateChance) ? 2 : 1;
        if (copies == 2)
            ++m_duplicated;
        if (!direction.held && Chance(m_faults.reorderChance))
        {
            ++m_reordered;
            direction.held = datagram;
            direction.heldPolls = 0;
            return;
        }
        for (int i = 0; i < copies; ++i)
            send(datagram);
        if (direction.held)
        {
            send(*direction.held);
            direction.held.reset();
        }
    }

    SLink& LinkFor(const sockaddr_in& client)
    {
        tClientKey key{client.sin_addr.s_addr, client.sin_port};
        auto found = m_links.find(key);
        if (found != m_links.end())
            return found->second;
        SLink& link = m_links[key];
        link.client = client;
        link.upstream = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local = Loopback(0);
        ::bind(link.upstream, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        return link;
    }

    void Loop()
    {
        std::vector<char> buffer(65536);
        while (!m_stopping)
        {
            std::vector<pollfd> polls;
            polls.push_back({m_front, POLLIN, 0});
            polls.push_back({m_wake[0], POLLIN, 0});
            std::vector<SLink*> order;
            for (auto& [key, link] : m_links)
            {
                polls.push_back({link.upstream, POLLIN, 0});
                order.push_back(&link);
            }
            const int ready = ::poll(polls.data(), polls.size(), 5);
            if (ready <= 0)
            {
                // A held datagram with nothing after it goes out after a few quiet polls.
                for (SLink* link : order)
                {
                    ReleaseStale(link->up, [&](const std::string& d) { SendUp(*link, d); });
                    ReleaseStale(link->down, [&](const std::string& d) { SendDown(*link, d); });
                }
                continue;
            }
            if (polls[0].revents & POLLIN)
            {
                sockaddr_in client{};
                socklen_t length = sizeof(client);
                const ssize_t got =
                    ::recvfrom(m_front, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&client), &length);
                if (got >= 0)
                {
                    SLink& link = LinkFor(client);
                    Forward(link.up, std::string(buffer.data(), static_cast<size_t>(got)),
                            [&](const std::string& d) { SendUp(link, d); });
                }
            }
            for (size_t i = 0; i < order.size(); ++i)
            {
                if (!(polls[i + 2].revents & POLLIN))
                    continue;
                const ssize_t got = ::recv(order[i]->upstream, buffer.data(), buffer.size(), 0);
                if (got < 0)
                    continue;
                SLink* link = order[i];
                Forward(link->down, std::string(buffer.data(), static_cast<size_t>(got)),
                        [&](const std::string& d) { SendDown(*link, d); });
            }
        }
    }

    template <typename Send> void ReleaseStale(SDirection& direction, Send send)
    {
        if (!direction.held || ++direction.heldPolls < 3)
            return;
        send(*direction.held);
        direction.held.reset();
    }

    uint16_t m_targetPort;
    SFaults m_faults;
    std::mt19937 m_random;
    int m_front = -1;
    int m_wake[2] = {-1, -1};
    uint16_t m_port = 0;
    std::map<tClientKey, SLink> m_links; // the proxy's thread only
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_duplicated{0};
    std::atomic<uint64_t> m_reordered{0};
};
