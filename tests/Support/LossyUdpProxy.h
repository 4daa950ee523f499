#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

// A UDP proxy on 127.0.0.1 that damages traffic in a repeatable way: it drops, truncates,
// corrupts, duplicates, reorders and delays datagrams in both directions. Each link (client
// address, in the order they first send) and direction has a generator of its own seeded from the
// seed, and every datagram takes the same number of draws whatever happens to it, so the n-th
// datagram of a direction meets the same faults on every run. Each client address gets a socket of
// its own towards the target, so the target sees one peer per client.
class CLossyUdpProxy
{
public:
    struct SFaults
    {
        uint32_t seed = 1;
        double lossChance = 0.0;      // a datagram is not forwarded
        double duplicateChance = 0.0; // a datagram is forwarded twice
        double reorderChance = 0.0;   // a datagram is held back and goes out after the next one
        double delayChance = 0.0;     // a datagram goes out 1..maxDelayMilliseconds later
        int maxDelayMilliseconds = 20;
        double truncateChance = 0.0; // a datagram loses its end (at least one byte is kept)
        double corruptChance = 0.0;  // one bit of a datagram is flipped
    };

    // Faults as they happened on the wire.
    struct SCounts
    {
        uint64_t forwarded = 0; // datagrams received, whatever became of them
        uint64_t dropped = 0;
        uint64_t duplicated = 0;
        uint64_t reordered = 0;
        uint64_t delayed = 0;
        uint64_t truncated = 0;
        uint64_t corrupted = 0;
    };

    CLossyUdpProxy(uint16_t targetPort, SFaults faults) : m_targetPort(targetPort), m_faults(faults)
    {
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
    SCounts GetCounts() const
    {
        std::lock_guard<std::mutex> lock(m_countsMutex);
        return m_counts;
    }
    // Datagrams dropped, duplicated and held back so far, to show the faults really happened.
    uint64_t GetDropped() const { return GetCounts().dropped; }
    uint64_t GetDuplicated() const { return GetCounts().duplicated; }
    uint64_t GetReordered() const { return GetCounts().reordered; }

private:
    using tClientKey = std::pair<uint32_t, uint16_t>;
    using tClock = std::chrono::steady_clock;

    // A datagram and how many times it goes out.
    struct SCopies
    {
        std::string datagram;
        int copies = 1;
    };

    struct SDirection
    {
        std::mt19937 random;
        std::vector<SCopies> held; // go out after the next datagram that is not held back
        int heldPolls = 0;
        std::multimap<tClock::time_point, SCopies> delayed;
    };

    struct SLink
    {
        sockaddr_in client{};
        int upstream = -1;
        SDirection up;
        SDirection down;
    };

    // What one datagram meets: drawn in full for every datagram.
    struct SDraws
    {
        bool lose, duplicate, reorder, delay, truncate, corrupt;
        int delayMilliseconds;
        double truncateAt, corruptAt;
        int corruptBit;
    };

    static sockaddr_in Loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    SDraws Draw(std::mt19937& random) const
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        SDraws draws{};
        draws.lose = unit(random) < m_faults.lossChance;
        draws.duplicate = unit(random) < m_faults.duplicateChance;
        draws.reorder = unit(random) < m_faults.reorderChance;
        draws.delay = unit(random) < m_faults.delayChance;
        draws.delayMilliseconds =
            1 + static_cast<int>(random() % static_cast<uint32_t>(std::max(1, m_faults.maxDelayMilliseconds)));
        draws.truncate = unit(random) < m_faults.truncateChance;
        draws.truncateAt = unit(random);
        draws.corrupt = unit(random) < m_faults.corruptChance;
        draws.corruptAt = unit(random);
        draws.corruptBit = static_cast<int>(random() % 8);
        return draws;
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

    template <typename Send> static void SendCopies(const SCopies& copies, Send send)
    {
        for (int i = 0; i < copies.copies; ++i)
            send(copies.datagram);
    }

    template <typename Send> void Forward(SDirection& direction, std::string datagram, Send send)
    {
        const SDraws draws = Draw(direction.random);
        std::lock_guard<std::mutex> lock(m_countsMutex);
        ++m_counts.forwarded;
        if (draws.lose)
        {
            ++m_counts.dropped;
            return;
        }
        if (draws.truncate && datagram.size() > 1)
        {
            ++m_counts.truncated;
            datagram.resize(1 + static_cast<size_t>(draws.truncateAt * static_cast<double>(datagram.size() - 1)));
        }
        if (draws.corrupt && !datagram.empty())
        {
            ++m_counts.corrupted;
            const size_t at = std::min(datagram.size() - 1, static_cast<size_t>(draws.corruptAt * datagram.size()));
            datagram[at] = static_cast<char>(datagram[at] ^ (1 << draws.corruptBit));
        }
        SCopies copies{std::move(datagram), draws.duplicate ? 2 : 1};
        if (draws.duplicate)
            ++m_counts.duplicated;
        if (draws.reorder)
        {
            ++m_counts.reordered;
            direction.held.push_back(std::move(copies));
            direction.heldPolls = 0;
            return;
        }
        if (draws.delay)
        {
            ++m_counts.delayed;
            direction.delayed.emplace(tClock::now() + std::chrono::milliseconds(draws.delayMilliseconds),
                                      std::move(copies));
        }
        else
            SendCopies(copies, send);
        for (const SCopies& held : direction.held)
            SendCopies(held, send);
        direction.held.clear();
    }

    template <typename Send> static void ReleaseDue(SDirection& direction, Send send)
    {
        const auto now = tClock::now();
        while (!direction.delayed.empty() && direction.delayed.begin()->first <= now)
        {
            SendCopies(direction.delayed.begin()->second, send);
            direction.delayed.erase(direction.delayed.begin());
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
        const uint32_t index = m_nextLink++;
        link.up.random.seed(m_faults.seed * 7919u + index * 2u);
        link.down.random.seed(m_faults.seed * 7919u + index * 2u + 1u);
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
            const int ready = ::poll(polls.data(), polls.size(), 1);
            for (SLink* link : order)
            {
                ReleaseDue(link->up, [&](const std::string& d) { SendUp(*link, d); });
                ReleaseDue(link->down, [&](const std::string& d) { SendDown(*link, d); });
            }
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
        if (direction.held.empty() || ++direction.heldPolls < 10)
            return;
        for (const SCopies& held : direction.held)
            SendCopies(held, send);
        direction.held.clear();
    }

    uint16_t m_targetPort;
    SFaults m_faults;
    int m_front = -1;
    int m_wake[2] = {-1, -1};
    uint16_t m_port = 0;
    std::map<tClientKey, SLink> m_links; // the proxy's thread only
    uint32_t m_nextLink = 0;             // the proxy's thread only
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_countsMutex;
    SCounts m_counts; // guarded by m_countsMutex
};
