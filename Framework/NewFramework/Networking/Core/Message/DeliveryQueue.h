#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/Core/Message/RingBuffer.h"

// Guaranteed, ordered, duplicate-free delivery of whole messages for one session over UDP (go back
// N), and the same interface as a plain pass-through over TCP. Numbers count message bytes: a
// packet's sequence number is the running byte total up to and including its message, from a
// random start; the acknowledgement number is the sequence number of the last message handed out
// in order. Every operation holds the queue's lock.
class CDeliveryQueue
{
public:
    struct SPacket
    {
        CNetworkMessage message;
        uint32_t sequence = 0;
    };

    static constexpr size_t kRingSize = 1024;
    // The furthest ahead of the acknowledgement number a packet may lie: a full ring of the
    // largest messages. Anything beyond cannot come from a well-behaved peer.
    static constexpr uint32_t kReceiveWindowBytes = 1024u * 32768u;

    // The sequence number starts from the program's seedable generator. The resend interval is
    // the seconds without progress before unacknowledged packets go out again; a value that is not
    // a positive finite number is refused with a log and the default kept.
    explicit CDeliveryQueue(float resendInterval = kResendInterval);
    CDeliveryQueue(const CDeliveryQueue&) = delete;
    CDeliveryQueue& operator=(const CDeliveryQueue&) = delete;

    // TCP sessions: nothing is kept for resending and nothing is reordered.
    void SetPassThrough(bool passThrough);
    bool GetPassThrough();

    // Queues a message with the next sequence number; false (nothing changes) when the ring is full.
    bool PushSend(const CNetworkMessage& message);
    // The packet at the send cursor with the current acknowledgement number; false when every
    // queued packet was handed out since the last rewind.
    bool PopSend(CNetworkMessage& message, uint32_t& sequence, uint32_t& ack);
    // Stores a received packet; false for a duplicate, a packet outside the window or a full ring.
    bool PushReceive(const CNetworkMessage& message, uint32_t sequence, uint32_t ack);
    // The next message in order, if it has arrived.
    bool PopReceive(CNetworkMessage& message);
    // When an acknowledgement is due: clears the mark and answers the number.
    bool PopulateAckMessage(uint32_t& ack);

    // Applies an acknowledgement number from the peer; one beyond what was sent is refused.
    void SetRemoteAck(uint32_t ack);
    void SetAck(uint32_t ack);
    uint32_t GetSeq();
    uint32_t GetAck();
    uint32_t GetRemoteAck();

    // Packets queued and not handed out since the last rewind.
    size_t GetSendQueueLength();
    // Packets waiting in the receive ring.
    size_t GetReceiveQueueLength();
    // True while any sent packet is not acknowledged yet (handed out or not).
    bool IsAwaitingRemoteAck();

    // The retransmission timer: after the resend interval without progress, rewinds to the oldest
    // unacknowledged packet.
    void ResendTick(float seconds);
    float GetResendInterval();

    // Queues copies of this queue's unacknowledged messages on another queue, in order.
    void TransferSendQueueTo(const std::shared_ptr<CDeliveryQueue>& target);

    static constexpr float kResendInterval = 0.5f;
    // Whether a resend interval is usable (a positive finite number of seconds).
    static bool IsValidResendInterval(float seconds);

private:
    // The caller holds m_mutex.
    void _SetRemoteAck(uint32_t ack);

    bool m_bPassThrough = false;
    CRingBuffer<SPacket, kRingSize> m_sendRing;
    CRingBuffer<SPacket, kRingSize> m_receiveRing;
    uint32_t m_uAck = 0;
    uint32_t m_uRemoteAck = 0;
    uint32_t m_uSeq = 0;
    bool m_bAckPending = false;
    std::mutex m_mutex; // guards every field of this queue
    float m_fResendInterval = kResendInterval;
    float m_fResendCountdown = kResendInterval;
    // Sequence numbers held in the receive ring, so a resent copy does not fill it.
    std::set<uint32_t> m_storedSequences;
};
