#include "Framework/NewFramework/Networking/Core/ConnectionManager/Connection/Connection.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/Message/MessageQueue.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/RAVoduz/RAVoduz.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/TARN/TARN.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

std::string SessionStateToString(CConnection::eSessionState state)
{
    switch (state)
    {
    case CConnection::Created:
        return "Created";
    case CConnection::WaitClientHandshake:
        return "WaitClientHandshake";
    case CConnection::WaitServerHandshake:
        return "WaitServerHandshake";
    case CConnection::WaitHandshakeAck:
        return "WaitHandshakeAck";
    case CConnection::WaitAdopt:
        return "WaitAdopt";
    case CConnection::Active:
        return "Active";
    case CConnection::WaitHangupAck:
        return "WaitHangupAck";
    case CConnection::WaitSendHangupAck:
        return "WaitSendHangupAck";
    case CConnection::HungUp:
        return "HungUp";
    case CConnection::HungUpSaturated:
        return "HungUpSaturated";
    }
    return std::string();
}

CConnection::CConnection(bool isServer, bool useUDP, eRealtimeProtocol protocol, const std::string& sessionId,
                         float deliveryResendInterval)
    : m_pDeliveryQueue(std::make_shared<CDeliveryQueue>(deliveryResendInterval)), m_sessionId(sessionId),
      m_eProtocol(protocol), m_bUseUDP(useUDP), m_bIsServer(isServer)
{
    if (!useUDP)
        m_pDeliveryQueue->SetPassThrough(true);
    if (protocol != REALTIME_PROTOCOL_RAVODUZ_V2)
        return;
    if (isServer)
        ChangeSessionState(WaitClientHandshake);
    else
    {
        ChangeSessionState(WaitServerHandshake);
        SendHandshake();
    }
}

std::string CConnection::GetSessionStateString() const
{
    return SessionStateToString(m_eSessionState);
}

bool CConnection::PutPacket(const std::vector<unsigned char>& packet)
{
    return m_sendRing.Put(packet).iStatus == tPacketSendBuffer::STATUS_DONE;
}

void CConnection::SendHandshake()
{
    if (m_eSessionState == WaitHangupAck || m_eSessionState == HungUp || m_eSessionState == HungUpSaturated)
        return;
    std::vector<unsigned char> packet;
    const RAVoduz::V2::eHandshakeType type =
        m_bHandshakeCompleted ? RAVoduz::V2::HANDSHAKE_SHORT : RAVoduz::V2::HANDSHAKE_FULL;
    if (!RAVoduz::V2::EncodeHandshake(packet, m_sessionId, type, m_pDeliveryQueue->GetSeq(),
                                      m_pDeliveryQueue->GetAck()))
        return;
    if (!PutPacket(packet))
        ChangeSessionState(HungUpSaturated);
}

void CConnection::SendReconnectHandshake()
{
    if (m_bIsServer)
    {
        LOG_ERROR("Only client connections can attempt to reconnect");
        return;
    }
    if (!m_bHandshakeCompleted)
    {
        LOG_ERROR("Cannot reconnect an existing connection until the initial handshake has been completed");
        return;
    }
    ChangeSessionState(WaitServerHandshake);
    SendHandshake();
}

void CConnection::HangUp()
{
    if (GetHasBegunHangup())
        return;
    ChangeSessionState(WaitHangupAck);
    m_uHangupSequence = m_pDeliveryQueue->GetSeq();
    SendHangup();
}

void CConnection::SendHangup()
{
    if (m_eSessionState != WaitHangupAck)
        return;
    std::vector<unsigned char> packet;
    RAVoduz::V2::EncodeHangup(packet, m_uHangupSequence, m_pDeliveryQueue->GetAck());
    if (!PutPacket(packet))
        ChangeSessionState(HungUpSaturated);
}

void CConnection::Adopt(CConnection* earlier)
{
    if (m_eSessionState != WaitAdopt)
    {
        LOG_ERROR("Cannot adopt a connection if we're not in the 'WaitAdopt' state");
        return;
    }
    if (!earlier || !m_bIsServer || !earlier->m_bIsServer)
    {
        LOG_ERROR("Cannot adopt a connection into this one unless both are server connections");
        return;
    }
    m_adoptedHandle = earlier->m_handle;
    m_pDeliveryQueue = earlier->m_pDeliveryQueue;
    m_bHandshakeCompleted = true;
    m_bReconnecting = false;
    ChangeSessionState(WaitHandshakeAck);
    SendHandshake();
}

bool CConnection::PushSend(const CNetworkMessage& message)
{
    return m_pDeliveryQueue->PushSend(message);
}

bool CConnection::FlushSend()
{
    if ((m_bUseUDP && m_eSessionState != Active) || m_transportConnections.empty() || m_bReconnecting)
        return true;
    if (m_eProtocol == REALTIME_PROTOCOL_RAVODUZ_V2 && m_eSessionState != Active)
        return true;
    CNetworkMessage message;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    std::vector<unsigned char> packet;
    while (m_pDeliveryQueue->PopSend(message, sequence, ack))
    {
        bool encoded = false;
        switch (m_eProtocol)
        {
        case REALTIME_PROTOCOL_TARN:
            encoded = TARN::EncodeMessage(packet, message);
            break;
        case REALTIME_PROTOCOL_RAVODUZ_V1:
            encoded = RAVoduz::V1::EncodeMessage(packet, message);
            break;
        case REALTIME_PROTOCOL_RAVODUZ_V2:
            encoded = m_bUseUDP ? RAVoduz::V2::Guaranteed::EncodeMessage(packet, sequence, ack, message)
                                : RAVoduz::V2::NotGuaranteed::EncodeMessage(packet, message);
            break;
        }
        // A message the framing refuses was logged by the encoder and is dropped.
        if (!encoded)
            continue;
        if (!PutPacket(packet))
        {
            LOG_ERROR("Connection %llu send buffer has reached maximum size (%lu)",
                      static_cast<unsigned long long>(m_handle), static_cast<unsigned long>(m_sendRing.GetLength()));
            return false;
        }
    }
    return true;
}

int CConnection::Receive(CMessageQueue& queue)
{
    int result = RECEIVE_NOTHING;
    switch (m_eProtocol)
    {
    case REALTIME_PROTOCOL_RAVODUZ_V2:
        result = ReceiveRavoduzV2(queue);
        break;
    case REALTIME_PROTOCOL_TARN:
    case REALTIME_PROTOCOL_RAVODUZ_V1:
        result = ReceiveFramed(queue);
        break;
    default:
        return RECEIVE_NOTHING;
    }
    // Each datagram is decoded on its own: what is left of one never joins the next.
    if (m_bUseUDP)
        m_receiveRing.Clear();
    return result;
}

int CConnection::ReceiveFramed(CMessageQueue& queue)
{
    int result = RECEIVE_NOTHING;
    CNetworkMessage message;
    while (true)
    {
        message.GetBuffer().clear();
        const bool decoded = m_eProtocol == REALTIME_PROTOCOL_TARN
                                 ? TARN::DecodeNextMessage(m_receiveRing, message)
                                 : RAVoduz::V1::DecodeNextMessage(m_receiveRing, message);
        if (!decoded)
            break;
        if (message.GetLength() == 0)
        {
            BR_ASSERT(false, StringHelper::Format("Received 0-length message over connection %llu",
                                                  static_cast<unsigned long long>(m_handle))
                                 .c_str());
            continue;
        }
        queue.PushReceiveQueue(m_handle, message);
        result |= RECEIVE_MESSAGES;
    }
    return result;
}

int CConnection::ReceiveRavoduzV2(CMessageQueue& queue)
{
    int result = RECEIVE_NOTHING;
    RAVoduz::V2::SPacket packet;
    while (true)
    {
        packet = RAVoduz::V2::SPacket();
        if (!RAVoduz::V2::DecodeNextPacket(packet, m_receiveRing))
            break;
        switch (packet.type)
        {
        case RAVoduz::V2::PACKET_HANDSHAKE:
            m_sessionId = packet.sessionId;
            if (m_eSessionState == WaitClientHandshake && packet.shortForm == RAVoduz::V2::HANDSHAKE_SHORT)
            {
                m_bReconnecting = true;
                ChangeSessionState(WaitAdopt);
                result |= RECEIVE_SEND;
            }
            else if (m_eSessionState == WaitClientHandshake)
            {
                if (m_bUseUDP)
                {
                    m_pDeliveryQueue->SetAck(packet.sequence);
                    m_pDeliveryQueue->SetRemoteAck(packet.ack);
                }
                ChangeSessionState(WaitHandshakeAck);
                SendHandshake();
                result |= RECEIVE_SEND;
            }
            else if (m_eSessionState == WaitServerHandshake)
            {
                m_bHandshakeCompleted = true;
                ChangeSessionState(Active);
                if (packet.shortForm == RAVoduz::V2::HANDSHAKE_FULL && m_bUseUDP)
                {
                    m_pDeliveryQueue->SetAck(packet.sequence);
                    m_pDeliveryQueue->SetRemoteAck(packet.ack);
                }
            }
            break;
        case RAVoduz::V2::PACKET_HANGUP:
            if (!m_bUseUDP)
                break;
            {
                std::vector<unsigned char> ack;
                RAVoduz::V2::EncodeAck(ack, packet.sequence);
                if (PutPacket(ack))
                {
                    ChangeSessionState(WaitSendHangupAck);
                    result |= RECEIVE_SEND;
                }
                else
                    ChangeSessionState(HungUpSaturated);
            }
            break;
        case RAVoduz::V2::PACKET_MESSAGE:
            if (packet.message.GetLength() == 0)
            {
                BR_ASSERT(false, StringHelper::Format("## Connection - Received 0-length message over connection %llu",
                                                      static_cast<unsigned long long>(m_handle))
                                     .c_str());
                break;
            }
            m_pDeliveryQueue->PushReceive(packet.message, packet.sequence, packet.ack);
            if (m_eSessionState == WaitHandshakeAck)
            {
                m_bHandshakeCompleted = true;
                ChangeSessionState(Active);
            }
            break;
        case RAVoduz::V2::PACKET_ACK:
            // The hang-up carries the last sequence number, so the peer's acknowledgement of the
            // last message looks the same: it counts only once the hang-up has been written.
            if (m_eSessionState == WaitHangupAck && packet.ack == m_uHangupSequence && m_sendRing.GetLength() == 0)
                ChangeSessionState(HungUp);
            else if (m_eSessionState == WaitHandshakeAck)
            {
                m_bHandshakeCompleted = true;
                ChangeSessionState(Active);
            }
            if (m_bUseUDP)
                m_pDeliveryQueue->SetRemoteAck(packet.ack);
            break;
        default:
            break;
        }
    }

    CNetworkMessage message;
    while (m_pDeliveryQueue->PopReceive(message))
    {
        // A message the queue refuses is lost after its log line; over UDP it is acknowledged.
        queue.PushReceiveQueue(m_handle, message);
        result |= RECEIVE_MESSAGES;
    }

    if (m_bUseUDP)
    {
        const size_t unsent = m_pDeliveryQueue->GetSendQueueLength();
        uint32_t ackNumber = 0;
        if (m_pDeliveryQueue->PopulateAckMessage(ackNumber) && unsent == 0)
        {
            std::vector<unsigned char> ack;
            RAVoduz::V2::EncodeAck(ack, ackNumber);
            // A plain acknowledgement that does not fit is dropped; the peer resends.
            PutPacket(ack);
            result |= RECEIVE_SEND;
        }
    }
    return result;
}

void CConnection::ResendTick(float seconds)
{
    if (m_eProtocol != REALTIME_PROTOCOL_RAVODUZ_V2)
    {
        m_pDeliveryQueue->ResendTick(seconds);
        return;
    }
    switch (m_eSessionState)
    {
    case WaitServerHandshake:
    case WaitHandshakeAck:
        m_fResendCountdown -= seconds;
        if (m_fResendCountdown <= 0.0f)
        {
            SendHandshake();
            m_fResendCountdown = m_fResendInterval;
        }
        break;
    case WaitHangupAck:
        m_fResendCountdown -= seconds;
        if (m_fResendCountdown <= 0.0f)
        {
            SendHangup();
            m_fResendCountdown = m_fResendInterval;
        }
        break;
    case Active:
        m_pDeliveryQueue->ResendTick(seconds);
        break;
    default:
        break;
    }
}

bool CConnection::IsPendingResend()
{
    if (m_eSessionState == WaitHandshakeAck || m_eSessionState == WaitHangupAck)
        return true;
    // A client's handshake lost on the way must be repeated too, or the session never starts.
    if (m_eProtocol == REALTIME_PROTOCOL_RAVODUZ_V2 && m_eSessionState == WaitServerHandshake)
        return true;
    return m_pDeliveryQueue->IsAwaitingRemoteAck();
}
