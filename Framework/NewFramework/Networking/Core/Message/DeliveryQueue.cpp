#include "Framework/NewFramework/Networking/Core/Message/DeliveryQueue.h"

#include <cinttypes>
#include <cmath>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"

namespace
{
// Serial-number order: a number that has wrapped still counts as later.
bool DeliverySeqLessEqual(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(b - a) >= 0;
}
} // namespace

CDeliveryQueue::CDeliveryQueue(float resendInterval) : m_uSeq(static_cast<uint32_t>(CGlobalRandom::Rand()))
{
    if (!IsValidResendInterval(resendInterval))
    {
        LOG_ERROR("Delivery queue: resend interval %f refused, keeping %f s", static_cast<double>(resendInterval),
                  static_cast<double>(kResendInterval));
        return;
    }
    m_fResendInterval = resendInterval;
    m_fResendCountdown = resendInterval;
}

bool CDeliveryQueue::IsValidResendInterval(float seconds)
{
    return std::isfinite(seconds) && seconds > 0.0f;
}

void CDeliveryQueue::SetPassThrough(bool passThrough)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPassThrough = passThrough;
}

bool CDeliveryQueue::GetPassThrough()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bPassThrough;
}

bool CDeliveryQueue::PushSend(const CNetworkMessage& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SPacket packet;
    packet.message = message;
    packet.sequence = m_uSeq + static_cast<uint32_t>(message.GetLength());
    if (m_sendRing.Put(packet).iStatus != CRingBuffer<SPacket, kRingSize>::STATUS_DONE)
        return false;
    m_uSeq = packet.sequence;
    return true;
}

bool CDeliveryQueue::PopSend(CNetworkMessage& message, uint32_t& sequence, uint32_t& ack)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SPacket packet;
    if (m_sendRing.Read(packet).iStatus != CRingBuffer<SPacket, kRingSize>::STATUS_DONE)
        return false;
    if (m_bPassThrough)
        m_sendRing.Discard(1);
    message = packet.message;
    sequence = packet.sequence;
    ack = m_uAck;
    return true;
}

void CDeliveryQueue::_SetRemoteAck(uint32_t ack)
{
    // An acknowledgement of bytes never sent would empty the ring of packets the peer lacks.
    if (!DeliverySeqLessEqual(ack, m_uSeq))
    {
        LOG_ERROR("Refused acknowledgement %" PRIu32 " beyond the last sequence number %" PRIu32, ack, m_uSeq);
        return;
    }
    m_uRemoteAck = ack;
    size_t handedOut = m_sendRing.GetReadOffset();
    m_sendRing.SetReadOffset(0);
    size_t removed = 0;
    SPacket head;
    while (m_sendRing.Read(head).iStatus == CRingBuffer<SPacket, kRingSize>::STATUS_DONE &&
           DeliverySeqLessEqual(head.sequence, m_uRemoteAck))
    {
        m_sendRing.SetReadOffset(0);
        m_sendRing.Discard(1);
        m_fResendCountdown = m_fResendInterval;
        ++removed;
    }
    m_sendRing.SetReadOffset(handedOut > removed ? handedOut - removed : 0);
}

void CDeliveryQueue::SetRemoteAck(uint32_t ack)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    _SetRemoteAck(ack);
}

bool CDeliveryQueue::PushReceive(const CNetworkMessage& message, uint32_t sequence, uint32_t ack)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bPassThrough)
    {
        _SetRemoteAck(ack);
        if (DeliverySeqLessEqual(sequence, m_uAck) || m_storedSequences.count(sequence) != 0)
        {
            // Handed out or held already: tell the peer again how far this side is.
            m_bAckPending = true;
            return false;
        }
        if (sequence - m_uAck > kReceiveWindowBytes)
        {
            LOG_ERROR("Refused packet %" PRIu32 " outside the receive window after %" PRIu32, sequence, m_uAck);
            return false;
        }
    }
    SPacket packet;
    packet.message = message;
    packet.sequence = sequence;
    if (m_receiveRing.Put(packet).iStatus != CRingBuffer<SPacket, kRingSize>::STATUS_DONE)
        return false;
    if (!m_bPassThrough)
        m_storedSequences.insert(sequence);
    return true;
}

bool CDeliveryQueue::PopReceive(CNetworkMessage& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t count = m_receiveRing.GetLength();
    SPacket packet;
    for (size_t i = 0; i < count; ++i)
    {
        m_receiveRing.Take(packet);
        if (m_bPassThrough || packet.sequence == m_uAck + static_cast<uint32_t>(packet.message.GetLength()))
        {
            m_storedSequences.erase(packet.sequence);
            message = packet.message;
            m_uAck = packet.sequence;
            m_bAckPending = true;
            return true;
        }
        if (DeliverySeqLessEqual(packet.sequence, m_uAck))
        {
            m_storedSequences.erase(packet.sequence);
            continue;
        }
        m_receiveRing.Put(packet);
    }
    return false;
}

bool CDeliveryQueue::PopulateAckMessage(uint32_t& ack)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bAckPending)
        return false;
    m_bAckPending = false;
    ack = m_uAck;
    return true;
}

void CDeliveryQueue::SetAck(uint32_t ack)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_uAck = ack;
}

uint32_t CDeliveryQueue::GetSeq()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uSeq;
}

uint32_t CDeliveryQueue::GetAck()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uAck;
}

uint32_t CDeliveryQueue::GetRemoteAck()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uRemoteAck;
}

size_t CDeliveryQueue::GetSendQueueLength()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sendRing.GetLength() - m_sendRing.GetReadOffset();
}

size_t CDeliveryQueue::GetReceiveQueueLength()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receiveRing.GetLength();
}

bool CDeliveryQueue::IsAwaitingRemoteAck()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sendRing.GetLength() > 0;
}

void CDeliveryQueue::ResendTick(float seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bPassThrough || m_sendRing.GetReadOffset() == 0)
        return;
    m_fResendCountdown -= seconds;
    if (m_fResendCountdown > 0.0f)
        return;
    m_fResendCountdown = m_fResendInterval;
    m_sendRing.SetReadOffset(0);
}

float CDeliveryQueue::GetResendInterval()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fResendInterval;
}

void CDeliveryQueue::TransferSendQueueTo(const std::shared_ptr<CDeliveryQueue>& target)
{
    if (!target || target.get() == this)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t cursor = m_sendRing.GetReadOffset();
    m_sendRing.SetReadOffset(0);
    SPacket packet;
    while (m_sendRing.Read(packet).iStatus == CRingBuffer<SPacket, kRingSize>::STATUS_DONE)
    {
        if (!target->PushSend(packet.message))
            break;
    }
    m_sendRing.SetReadOffset(cursor);
}
