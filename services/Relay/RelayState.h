#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>

#include <boost/asio.hpp>

#include "services/Relay/RelayMatch.h"
#include "services/Relay/RelayServer.h"

namespace kesh5::relay
{
using boost::asio::ip::tcp;
using boost::asio::ip::udp;

class CRelayClient;
class CRelayUdpClient;

// The largest datagram either side sends.
constexpr size_t kMaxDatagram = 1024;
// Out-of-order packets a UDP session keeps while it waits for a gap to fill.
constexpr size_t kMaxAheadPackets = 1024;
// The furthest ahead of the acknowledgement number a packet may lie.
constexpr uint32_t kReceiveWindowBytes = 1024u * 32768u;
constexpr int kUdpTickMilliseconds = 50;

inline bool RelaySeqLessEqual(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(b - a) >= 0;
}

// A time a client asks for, within [0, cap]; what is not a number counts as `fallback`.
inline double ClampSeconds(double seconds, double cap, double fallback)
{
    if (!std::isfinite(seconds))
        return fallback;
    return std::clamp(seconds, 0.0, cap);
}

struct CRelayServer::SState
{
    boost::asio::io_context io;
    tcp::acceptor acceptor{io};
    udp::socket udpSocket{io};
    boost::asio::steady_timer udpTick{io};
    std::array<char, kMaxDatagram + 1> udpBuffer{};
    udp::endpoint udpSender;
    SRelaySettings settings;
    std::function<void(const std::string&)> log;
    std::set<std::shared_ptr<CRelayClient>> clients;
    std::map<udp::endpoint, std::shared_ptr<CRelayUdpClient>> udpPeers;
    std::map<std::string, SRelayMatch> matches;
    // Sessions of the session protocol by id, for a reconnect to find its earlier session.
    std::map<std::string, std::weak_ptr<CRelayClient>> sessions;
    std::mt19937 sequences;
    bool stopping = false;
    std::atomic<size_t> accepted{0}; // read by other threads
    // Bytes every client makes the relay keep: held messages, write queues, unacknowledged packets.
    size_t buffered = 0;
    // Bytes of every match's recording.
    size_t recorded = 0;
    boost::asio::steady_timer acceptRetry{io};
    int acceptBackoffMilliseconds = 0;

    // Lines about what strangers send are limited per kind, so a flood cannot fill the log.
    struct SLogLimit
    {
        Clock::time_point windowStart;
        int lines = 0;
        uint64_t suppressed = 0;
    };
    std::map<std::string, SLogLimit> logLimits;

    void Log(const std::string& line)
    {
        if (log)
            log(line);
        else
            std::cerr << "relay: " << line << std::endl;
    }

    void LogLimited(const std::string& kind, const std::string& line)
    {
        constexpr int kLinesPerWindow = 5;
        constexpr auto kWindow = std::chrono::seconds(10);
        const auto now = Clock::now();
        SLogLimit& limit = logLimits[kind];
        if (limit.lines > 0 && now - limit.windowStart >= kWindow)
        {
            if (limit.suppressed > 0)
                Log(std::to_string(limit.suppressed) + " more lines of " + kind + " were left out");
            limit = SLogLimit();
        }
        if (limit.lines == 0)
            limit.windowStart = now;
        if (limit.lines < kLinesPerWindow)
        {
            ++limit.lines;
            Log(line);
            return;
        }
        ++limit.suppressed;
    }

    // Takes `bytes` into the total; false when that would pass its cap.
    bool ReserveBuffered(size_t bytes)
    {
        if (bytes > settings.maxTotalBufferedBytes - std::min(buffered, settings.maxTotalBufferedBytes))
            return false;
        buffered += bytes;
        return true;
    }
    void ReleaseBuffered(size_t bytes) { buffered -= std::min(bytes, buffered); }

    // Rooms that closed, oldest first, so that none opens again.
    std::set<std::string> closedMatches;
    std::deque<std::string> closedOrder;

    void RememberClosed(const std::string& matchId)
    {
        if (!closedMatches.insert(matchId).second)
            return;
        closedOrder.push_back(matchId);
        while (closedOrder.size() > settings.maxClosedMatches)
        {
            closedMatches.erase(closedOrder.front());
            closedOrder.pop_front();
        }
    }
    bool IsClosed(const std::string& matchId) const { return closedMatches.count(matchId) != 0; }

    SRelayMatch* FindMatch(const std::string& matchId)
    {
        auto found = matches.find(matchId);
        return found == matches.end() ? nullptr : &found->second;
    }
};
} // namespace kesh5::relay
