#pragma once

// Relay clients of the tests' own, over raw sockets: TARN streams and UDP session packets from a
// chosen loopback address, with the bodies they send.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "services/Relay/RelayCodec.h"

namespace RelayRawClients
{
using namespace std::chrono_literals;
using kesh5::relay::SPacketV2;

inline void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void PutText(std::string& out, const std::string& text)
{
    PutU32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

inline void PutF64(std::string& out, double value)
{
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    out.append(bytes, 8);
}

inline uint32_t Crc32(const std::string& text)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

inline std::string TicketBody(uint32_t slot, const std::string& matchId, int32_t reconnect, uint32_t checksum)
{
    std::string body;
    PutText(body, "TKT");
    PutU32(body, checksum);
    PutU32(body, slot);
    PutF64(body, 30.0);
    PutF64(body, 6.0);
    PutU32(body, static_cast<uint32_t>(reconnect));
    PutText(body, matchId);
    return body;
}

inline std::string TicketBody(uint32_t slot, const std::string& matchId, int32_t reconnect = 0)
{
    return TicketBody(slot, matchId, reconnect, Crc32(matchId));
}

// A ticket that gives its player `disconnectSeconds` to come back after a drop.
inline std::string TimedTicketBody(uint32_t slot, const std::string& matchId, int32_t reconnect,
                                   double disconnectSeconds)
{
    std::string body;
    PutText(body, "TKT");
    PutU32(body, Crc32(matchId));
    PutU32(body, slot);
    PutF64(body, disconnectSeconds);
    PutF64(body, 4.5);
    PutU32(body, static_cast<uint32_t>(reconnect));
    PutText(body, matchId);
    return body;
}

inline std::string CleanupBody(float seconds)
{
    std::string body;
    PutText(body, "SCT");
    char bytes[4];
    std::memcpy(bytes, &seconds, 4);
    body.append(bytes, 4);
    return body;
}

inline std::string TagBody(const std::string& tag)
{
    std::string body;
    PutText(body, tag);
    return body;
}

inline std::string JoinBody(const std::string& matchId)
{
    std::string body;
    PutText(body, "SJR");
    PutU32(body, Crc32(matchId));
    return body;
}

// A game message; its text holds no 'F', so no TARN finish code can appear in it.
inline std::string GameBody(const std::string& text)
{
    std::string body;
    PutText(body, "GE");
    PutText(body, text);
    return body;
}

// A game's tick ("GT"): its match clock and no changed fields.
inline std::string TickBody(double time)
{
    std::string body;
    PutText(body, "GT");
    PutF64(body, time);
    PutU32(body, 0);
    return body;
}

// A game's report of its own lives ("GE" of the lives' network event, kind 9).
inline std::string LivesBody(int32_t lives)
{
    std::string payload;
    PutU32(payload, 9);
    PutU32(payload, static_cast<uint32_t>(lives));
    std::string body;
    PutText(body, "GE");
    PutText(body, payload);
    return body;
}

// "PD": a defeat, the sender's own (a concession) or its opponent's (a claim of the win).
inline std::string DefeatBody(uint8_t reason, bool own)
{
    std::string body;
    PutText(body, "PD");
    body.push_back(static_cast<char>(reason));
    body.push_back(static_cast<char>(own ? 1 : 0));
    return body;
}

// The flag of a "PD" the relay sent: whether it speaks of the receiver's own defeat.
inline bool SpeaksOfOwnDefeat(const std::string& body)
{
    return body.size() >= 8 && body[7] != 0;
}

inline std::string TextOf(const std::string& body)
{
    if (body.size() < 4)
        return std::string();
    uint32_t tagLength = 0;
    std::memcpy(&tagLength, body.data(), 4);
    if (4 + tagLength + 4 > body.size())
        return body.substr(4);
    uint32_t textLength = 0;
    std::memcpy(&textLength, body.data() + 4 + tagLength, 4);
    return body.substr(8 + tagLength, textLength);
}

inline sockaddr_in Address(const char* host, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host, &address.sin_addr);
    return address;
}

// A TARN client of its own, from a chosen loopback source address, to the relay on 127.0.0.1.
class CTarnClient
{
public:
    CTarnClient(uint16_t port, const char* from = "127.0.0.1")
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local = Address(from, 0);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        sockaddr_in relay = Address("127.0.0.1", port);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&relay), sizeof(relay)) == 0;
    }
    ~CTarnClient() { ::close(m_fd); }
    CTarnClient(const CTarnClient&) = delete;
    CTarnClient& operator=(const CTarnClient&) = delete;

    bool IsConnected() const { return m_connected; }

    bool Send(const std::string& body) { return SendRaw("TARN" + body + "FN"); }

    bool SendRaw(const std::string& bytes)
    {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // The next body, or nothing when none comes in time or the relay ended the connection. The
    // relay's answers to tickets ("TKR"), resumes ("DHR") and counters ("SSM") are set aside in
    // Notices().
    std::optional<std::string> Receive(std::chrono::milliseconds wait = 10s)
    {
        const auto limit = std::chrono::steady_clock::now() + wait;
        while (std::optional<std::string> body = NextBody(limit))
        {
            const std::string tag = kesh5::relay::ReadTag(*body);
            if (tag != "TKR" && tag != "DHR" && tag != "SSM")
                return body;
            m_notices.push_back(*body);
        }
        return std::nullopt;
    }

    // The next body with this tag, set aside or new, passing over others.
    std::optional<std::string> ReceiveTagged(const std::string& tag, std::chrono::milliseconds wait = 10s)
    {
        while (m_noticesTaken < m_notices.size())
        {
            const std::string& notice = m_notices[m_noticesTaken++];
            if (kesh5::relay::ReadTag(notice) == tag)
                return notice;
        }
        const auto limit = std::chrono::steady_clock::now() + wait;
        while (std::optional<std::string> body = NextBody(limit))
        {
            if (kesh5::relay::ReadTag(*body) == tag)
                return body;
        }
        return std::nullopt;
    }

    // Whether the relay ends the connection within the wait; bodies before the end are dropped.
    bool EndsWithin(std::chrono::milliseconds wait = 10s)
    {
        const auto limit = std::chrono::steady_clock::now() + wait;
        while (!m_ended)
            if (!ReadSome(limit))
                return m_ended;
        return true;
    }

private:
    std::optional<std::string> NextBody(std::chrono::steady_clock::time_point limit)
    {
        while (true)
        {
            const size_t end = m_buffer.find("FN", 4);
            if (m_buffer.compare(0, 4, "TARN") == 0 && end != std::string::npos)
            {
                std::string body = m_buffer.substr(4, end - 4);
                m_buffer.erase(0, end + 2);
                return body;
            }
            if (m_ended || !ReadSome(limit))
                return std::nullopt;
        }
    }

    bool ReadSome(std::chrono::steady_clock::time_point limit)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char bytes[65536];
        const ssize_t got = ::recv(m_fd, bytes, sizeof(bytes), 0);
        if (got <= 0)
        {
            m_ended = true;
            return false;
        }
        m_buffer.append(bytes, static_cast<size_t>(got));
        return true;
    }

public:
    const std::vector<std::string>& Notices() const { return m_notices; }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_ended = false;
    std::string m_buffer;
    std::vector<std::string> m_notices;
    size_t m_noticesTaken = 0;
};

// A UDP socket of its own on a chosen loopback source address.
class CDatagramSocket
{
public:
    explicit CDatagramSocket(const char* from = "127.0.0.1")
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local = Address(from, 0);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    }
    ~CDatagramSocket() { ::close(m_fd); }
    CDatagramSocket(const CDatagramSocket&) = delete;
    CDatagramSocket& operator=(const CDatagramSocket&) = delete;

    void SendTo(uint16_t port, const std::string& datagram)
    {
        sockaddr_in relay = Address("127.0.0.1", port);
        ::sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&relay), sizeof(relay));
    }

    void SendPacket(uint16_t port, const SPacketV2& packet)
    {
        std::optional<std::string> bytes = kesh5::relay::EncodePacketV2(packet);
        ASSERT_TRUE(bytes);
        SendTo(port, *bytes);
    }

    // The next packet, or nothing when none comes in time.
    std::optional<SPacketV2> Receive(std::chrono::milliseconds wait = 10s)
    {
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0)
            return std::nullopt;
        char bytes[2048];
        const ssize_t got = ::recv(m_fd, bytes, sizeof(bytes), 0);
        if (got <= 0)
            return std::nullopt;
        SPacketV2 packet;
        size_t used = 0;
        std::string error;
        if (kesh5::relay::DecodePacketV2(std::string(bytes, static_cast<size_t>(got)), used, packet, error) !=
            kesh5::relay::EPacketResult::Packet)
            return std::nullopt;
        return packet;
    }

private:
    int m_fd = -1;
};

inline SPacketV2 Handshake(const std::string& sessionId, bool shortForm, uint32_t sequence = 1000)
{
    SPacketV2 packet;
    packet.type = SPacketV2::EType::Handshake;
    packet.sessionId = sessionId;
    packet.shortForm = shortForm;
    packet.sequence = sequence;
    return packet;
}

inline SPacketV2 Message(uint32_t sequence, uint32_t ack, const std::string& body)
{
    SPacketV2 packet;
    packet.type = SPacketV2::EType::Message;
    packet.guaranteed = true;
    packet.sequence = sequence;
    packet.ack = ack;
    packet.body = body;
    return packet;
}
// A UDP player of the tests' own: a session opened by a full handshake, and guaranteed messages
// numbered as the session protocol counts them (it never acknowledges; the relay resends).
class CUdpPlayer
{
public:
    CUdpPlayer(uint16_t port, const std::string& session, const char* from = "127.0.0.1") : m_socket(from), m_port(port)
    {
        m_socket.SendPacket(port, Handshake(session, false, m_sequence));
        if (std::optional<SPacketV2> answer = m_socket.Receive())
            m_relaySequence = answer->sequence;
    }

    void Send(const std::string& body)
    {
        m_sequence += static_cast<uint32_t>(body.size());
        m_socket.SendPacket(m_port, Message(m_sequence, m_relaySequence, body));
    }

    // Whether a message with this text arrives within the wait.
    bool Hears(const std::string& text, std::chrono::milliseconds wait = 10s)
    {
        const auto limit = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < limit)
        {
            std::optional<SPacketV2> packet = m_socket.Receive(100ms);
            if (packet && packet->type == SPacketV2::EType::Message && TextOf(packet->body) == text)
                return true;
        }
        return false;
    }

private:
    CDatagramSocket m_socket;
    uint16_t m_port = 0;
    uint32_t m_sequence = 7000;
    uint32_t m_relaySequence = 0;
};

// Seats a match's host (slot 0) and guest (slot 1) on the relay with the checksums the
// match-maker gave them, and has one of them concede; whether the relay took the concession (its
// defeat came back to the one who conceded).
inline bool ConcedeOnTheRelay(uint16_t port, const std::string& matchId, uint32_t hostChecksum, uint32_t guestChecksum,
                              bool hostConcedes)
{
    CTarnClient host(port);
    CTarnClient guest(port);
    if (!host.Send(TicketBody(0, matchId, 0, hostChecksum)) || !guest.Send(TicketBody(1, matchId, 0, guestChecksum)) ||
        !host.ReceiveTagged("TKR", 5s) || !guest.ReceiveTagged("TKR", 5s))
        return false;
    CTarnClient& loser = hostConcedes ? host : guest;
    std::string defeat;
    PutText(defeat, "PD");
    defeat.push_back(0);
    defeat.push_back(1);
    return loser.Send(defeat) && loser.ReceiveTagged("PD", 5s).has_value();
}
} // namespace RelayRawClients
