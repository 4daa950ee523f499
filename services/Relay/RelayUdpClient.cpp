#include "services/Relay/RelayUdpClient.h"

#include <utility>

#include "services/Relay/RelayState.h"

namespace kesh5::relay
{
CRelayUdpClient::CRelayUdpClient(SState& state, udp::endpoint peer)
    : CRelayClient(state, peer.address()), m_peer(std::move(peer))
{
    m_sequence = static_cast<uint32_t>(m_state.sequences() & 0x7fffffffu);
    m_lastHeard = std::chrono::steady_clock::now();
}

void CRelayUdpClient::SendBody(const std::string& body)
{
    if (m_closed || body.empty() || body.size() > kMaxBody)
        return;
    if (body.size() > m_state.settings.maxUnacknowledgedBytes - m_unacknowledgedBytes)
    {
        Close("the peer does not acknowledge what it is sent");
        return;
    }
    if (!m_state.ReserveBuffered(body.size()))
    {
        Close("the relay holds all the bytes it can for silent peers");
        return;
    }
    NoteSent();
    m_unacknowledgedBytes += body.size();
    m_sequence += static_cast<uint32_t>(body.size());
    m_unacknowledged.push_back({m_sequence, body});
    if (m_unacknowledged.size() == 1)
        m_lastProgress = std::chrono::steady_clock::now();
    SendMessagePacket(m_unacknowledged.back());
}

void CRelayUdpClient::Close(const std::string& why, bool quiet)
{
    if (m_closed)
        return;
    m_closed = true;
    if (!why.empty())
        m_state.Log("closing a UDP peer: " + why);
    auto self = shared_from_this();
    ForgetSession();
    LeaveMatch(quiet);
    ReleaseHeld();
    ReleaseUnacknowledged();
    auto found = m_state.udpPeers.find(m_peer);
    if (found != m_state.udpPeers.end() && found->second.get() == this)
        m_state.udpPeers.erase(found);
    m_state.clients.erase(self);
}

void CRelayUdpClient::Receive(const std::string& datagram)
{
    m_lastHeard = std::chrono::steady_clock::now();
    size_t at = 0;
    bool acknowledge = false;
    while (at < datagram.size() && !m_closed)
    {
        SPacketV2 packet;
        size_t used = 0;
        std::string error;
        const EPacketResult result = DecodePacketV2(datagram.substr(at), used, packet, error);
        if (result != EPacketResult::Packet)
        {
            // A cut or damaged datagram: what is left of it is dropped; the sender resends.
            m_state.LogLimited("dropped datagrams", "dropped the rest of a datagram: " +
                                                        (error.empty() ? std::string("incomplete") : error));
            break;
        }
        at += used;
        acknowledge |= HandlePacket(packet);
    }
    if (acknowledge && !m_closed)
        SendAck();
}

void CRelayUdpClient::Tick(std::chrono::steady_clock::time_point now)
{
    if (m_closed)
        return;
    if (now - m_lastHeard > std::chrono::duration<double>(m_state.settings.udpPeerTimeoutSeconds))
    {
        Close("UDP peer went silent");
        return;
    }
    // An adopted session resends what its earlier connection was sent only once it proved its seat.
    if (!m_active || m_unacknowledged.empty() || (!HasPlace() && m_state.settings.admitSeat))
        return;
    const auto wait = std::chrono::duration<double>(m_state.settings.udpResendSeconds);
    if (now - m_lastProgress < wait)
        return;
    m_lastProgress = now;
    for (const SOutgoing& outgoing : m_unacknowledged)
        SendMessagePacket(outgoing);
}

bool CRelayUdpClient::HandlePacket(const SPacketV2& packet)
{
    switch (packet.type)
    {
    case SPacketV2::EType::Handshake:
        AnswerHandshake(packet);
        return false;
    case SPacketV2::EType::Hangup:
    {
        SPacketV2 ack;
        ack.type = SPacketV2::EType::Ack;
        ack.ack = packet.sequence;
        SendPacket(ack);
        Close(std::string());
        return false;
    }
    case SPacketV2::EType::Ack:
        ApplyAck(packet.ack);
        return false;
    case SPacketV2::EType::Message:
        if (!m_active || !packet.guaranteed)
            return false;
        ApplyAck(packet.ack);
        StoreAndDeliver(packet.sequence, packet.body);
        return true;
    }
    return false;
}

void CRelayUdpClient::AnswerHandshake(const SPacketV2& packet)
{
    SPacketV2 answer;
    answer.type = SPacketV2::EType::Handshake;
    answer.sessionId = packet.sessionId;
    answer.shortForm = packet.shortForm;
    std::shared_ptr<CRelayClient> earlier = FindEarlierSession(packet.sessionId);
    if (earlier && !MayUseSessionOf(*earlier))
    {
        Close("handshake for a session another address holds");
        return;
    }
    if (packet.shortForm)
    {
        auto* earlierUdp = dynamic_cast<CRelayUdpClient*>(earlier.get());
        if (!earlierUdp && !m_active)
        {
            Close("reconnect for an unknown session");
            return;
        }
        if (earlierUdp)
        {
            // The session goes on where it was: numbers, unacknowledged and early packets.
            m_sequence = earlierUdp->m_sequence;
            m_ack = earlierUdp->m_ack;
            ReleaseUnacknowledged();
            m_unacknowledged = std::move(earlierUdp->m_unacknowledged);
            m_unacknowledgedBytes = earlierUdp->m_unacknowledgedBytes;
            earlierUdp->m_unacknowledgedBytes = 0;
            m_ahead = std::move(earlierUdp->m_ahead);
            earlierUdp->m_unacknowledged.clear();
            earlierUdp->m_ahead.clear();
            TakeOverMatchOf(*earlierUdp);
            earlier->Close("replaced by its reconnected session", true);
            m_lastProgress = std::chrono::steady_clock::now() - std::chrono::hours(1);
        }
    }
    else if (!m_active)
    {
        m_ack = packet.sequence;
        ApplyAck(packet.ack);
    }
    m_active = true;
    RegisterSession(packet.sessionId);
    answer.sequence = m_sequence;
    answer.ack = m_ack;
    // A handshake repeated because our answer was lost is answered again.
    SendPacket(answer);
}

void CRelayUdpClient::ApplyAck(uint32_t ack)
{
    if (!RelaySeqLessEqual(ack, m_sequence))
        return; // acknowledges bytes never sent
    bool progress = false;
    while (!m_unacknowledged.empty() && RelaySeqLessEqual(m_unacknowledged.front().sequence, ack))
    {
        m_unacknowledgedBytes -= m_unacknowledged.front().body.size();
        m_state.ReleaseBuffered(m_unacknowledged.front().body.size());
        m_unacknowledged.pop_front();
        progress = true;
    }
    if (progress)
        m_lastProgress = std::chrono::steady_clock::now();
}

void CRelayUdpClient::StoreAndDeliver(uint32_t sequence, const std::string& body)
{
    if (RelaySeqLessEqual(sequence, m_ack) || sequence - m_ack > kReceiveWindowBytes)
        return;
    if (m_ahead.size() < kMaxAheadPackets || m_ahead.count(sequence) != 0)
        m_ahead.emplace(sequence, body);
    while (true)
    {
        auto next = m_ahead.begin();
        bool found = false;
        for (auto it = m_ahead.begin(); it != m_ahead.end(); ++it)
        {
            if (it->first == m_ack + static_cast<uint32_t>(it->second.size()))
            {
                next = it;
                found = true;
                break;
            }
        }
        if (!found)
            return;
        m_ack = next->first;
        std::string deliver = std::move(next->second);
        m_ahead.erase(next);
        HandleBody(deliver);
        if (m_closed)
            return;
    }
}

void CRelayUdpClient::ReleaseUnacknowledged()
{
    m_state.ReleaseBuffered(m_unacknowledgedBytes);
    m_unacknowledgedBytes = 0;
    m_unacknowledged.clear();
}

void CRelayUdpClient::SendAck()
{
    SPacketV2 ack;
    ack.type = SPacketV2::EType::Ack;
    ack.ack = m_ack;
    SendPacket(ack);
}

void CRelayUdpClient::SendMessagePacket(const SOutgoing& outgoing)
{
    SPacketV2 packet;
    packet.type = SPacketV2::EType::Message;
    packet.guaranteed = true;
    packet.sequence = outgoing.sequence;
    packet.ack = m_ack;
    packet.body = outgoing.body;
    SendPacket(packet);
}

void CRelayUdpClient::SendPacket(const SPacketV2& packet)
{
    std::optional<std::string> bytes = EncodePacketV2(packet);
    if (!bytes || bytes->size() > kMaxDatagram || !m_state.udpSocket.is_open())
        return;
    auto datagram = std::make_shared<std::string>(std::move(*bytes));
    m_state.udpSocket.async_send_to(boost::asio::buffer(*datagram), m_peer,
                                    [datagram](const boost::system::error_code&, size_t) {});
}

} // namespace kesh5::relay
