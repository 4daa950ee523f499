#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include <boost/asio/ip/udp.hpp>

#include "services/Relay/RelayClient.h"

namespace kesh5::relay
{
using boost::asio::ip::udp;

// A peer on the UDP port: the session protocol with guaranteed messages. Numbers count message
// bytes; everything sent stays until acknowledged and goes out again when acknowledgements stop.
class CRelayUdpClient : public CRelayClient
{
public:
    CRelayUdpClient(SState& state, udp::endpoint peer);
    bool IsDatagramPeer() const override { return true; }

    void SendBody(const std::string& body) override;
    void Close(const std::string& why, bool quiet = false) override;

    // One datagram from this peer, decoded on its own.
    void Receive(const std::string& datagram);

    // Drops a silent peer; resends when acknowledgements stopped arriving.
    void Tick(std::chrono::steady_clock::time_point now) override;

protected:
    bool CanSend() const override { return m_active; }
    EFraming Framing() const override { return EFraming::RavoduzV2; }

private:
    struct SOutgoing
    {
        uint32_t sequence;
        std::string body;
    };

    // Answers whether an acknowledgement is due.
    bool HandlePacket(const SPacketV2& packet);
    void AnswerHandshake(const SPacketV2& packet);
    void ApplyAck(uint32_t ack);
    void StoreAndDeliver(uint32_t sequence, const std::string& body);
    void ReleaseUnacknowledged();
    void SendAck();
    void SendMessagePacket(const SOutgoing& outgoing);
    void SendPacket(const SPacketV2& packet);

    udp::endpoint m_peer;
    bool m_active = false;
    uint32_t m_sequence = 0;
    uint32_t m_ack = 0;
    std::deque<SOutgoing> m_unacknowledged;
    size_t m_unacknowledgedBytes = 0;
    std::map<uint32_t, std::string> m_ahead;
    std::chrono::steady_clock::time_point m_lastProgress;
    std::chrono::steady_clock::time_point m_lastHeard;
};
} // namespace kesh5::relay
