#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/Core/Message/DeliveryQueue.h"
#include "tests/Support/CaptureLog.h"

namespace
{
CNetworkMessage Bytes(size_t count, char fill = 'x')
{
    CNetworkMessage message;
    message.GetBuffer().assign(count, static_cast<unsigned char>(fill));
    return message;
}

class DeliveryQueue : public ::testing::Test
{
protected:
    DeliveryQueue() { CGlobalRandom::Seed(11); }
    ~DeliveryQueue() override { CGlobalRandom::Reset(); }
};

TEST_F(DeliveryQueue, SequenceNumbersStartFromTheSeededGeneratorAndCountBytes)
{
    CGlobalRandom::Seed(11);
    const uint32_t expectedStart = static_cast<uint32_t>(CGlobalRandom::Rand());
    CGlobalRandom::Seed(11);
    CDeliveryQueue queue;
    const uint32_t start = queue.GetSeq();
    EXPECT_EQ(expectedStart, start);

    ASSERT_TRUE(queue.PushSend(Bytes(10)));
    ASSERT_TRUE(queue.PushSend(Bytes(20)));
    EXPECT_EQ(start + 30, queue.GetSeq());

    CNetworkMessage out;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    ASSERT_TRUE(queue.PopSend(out, sequence, ack));
    EXPECT_EQ(start + 10, sequence);
    ASSERT_TRUE(queue.PopSend(out, sequence, ack));
    EXPECT_EQ(start + 30, sequence);
    EXPECT_FALSE(queue.PopSend(out, sequence, ack));
}

TEST_F(DeliveryQueue, AcknowledgementsRemoveWhatTheyCoverAndKeepTheCursor)
{
    struct SCase
    {
        uint32_t ackOffset;  // from the start number S
        uint32_t headOffset; // the oldest packet kept
    };
    // Packets of 10, 20, 30 and 40 bytes (S+10, S+30, S+60, S+100), three handed out.
    const SCase cases[] = {{29, 30}, {30, 60}, {10, 30}, {60, 100}, {0, 10}};
    for (const SCase& row : cases)
    {
        CDeliveryQueue queue;
        const uint32_t start = queue.GetSeq();
        for (size_t size : {10, 20, 30, 40})
            queue.PushSend(Bytes(size));
        CNetworkMessage out;
        uint32_t sequence = 0;
        uint32_t ack = 0;
        for (int i = 0; i < 3; ++i)
            queue.PopSend(out, sequence, ack);
        queue.SetRemoteAck(start + row.ackOffset);
        EXPECT_EQ(1u, queue.GetSendQueueLength()) << row.ackOffset;
        ASSERT_TRUE(queue.PopSend(out, sequence, ack)) << row.ackOffset;
        EXPECT_EQ(start + 100, sequence) << "the cursor stays on the fourth packet, ack " << row.ackOffset;
        // A rewind shows which packets are still kept.
        queue.ResendTick(CDeliveryQueue::kResendInterval);
        ASSERT_TRUE(queue.PopSend(out, sequence, ack)) << row.ackOffset;
        EXPECT_EQ(start + row.headOffset, sequence) << row.ackOffset;
    }
}

TEST_F(DeliveryQueue, AnAcknowledgementOfBytesNeverSentIsRefused)
{
    CCaptureLog log;
    CDeliveryQueue queue;
    const uint32_t start = queue.GetSeq();
    queue.PushSend(Bytes(10));
    queue.PushSend(Bytes(10));
    queue.SetRemoteAck(start + 1000);
    EXPECT_TRUE(queue.IsAwaitingRemoteAck()) << "a bogus acknowledgement must not empty the ring";
    EXPECT_EQ(2u, queue.GetSendQueueLength());
    EXPECT_TRUE(log.HasLineContaining("Refused acknowledgement"));
}

TEST_F(DeliveryQueue, AResendRewindsAfterHalfASecondWithoutProgress)
{
    CDeliveryQueue queue;
    const uint32_t start = queue.GetSeq();
    for (int i = 0; i < 3; ++i)
        queue.PushSend(Bytes(10));
    CNetworkMessage out;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    while (queue.PopSend(out, sequence, ack))
    {
    }
    queue.ResendTick(0.4f);
    EXPECT_FALSE(queue.PopSend(out, sequence, ack));
    queue.ResendTick(0.1f);
    // Rewound: an acknowledgement of two leaves the cursor at the new head.
    queue.SetRemoteAck(start + 20);
    ASSERT_TRUE(queue.PopSend(out, sequence, ack));
    EXPECT_EQ(start + 30, sequence);
    EXPECT_FALSE(queue.PopSend(out, sequence, ack));
}

// The interval given to the queue decides when it rewinds; a value that is no usable interval
// is refused with a log and the half-second default kept.
TEST_F(DeliveryQueue, TheResendIntervalGivenIsTheOneKeptAndAnUnusableOneFallsBackToTheDefault)
{
    struct SCase
    {
        float given;
        float kept;
        bool logged;
    };
    const SCase cases[] = {
        {0.05f, 0.05f, false},
        {2.0f, 2.0f, false},
        {0.0f, CDeliveryQueue::kResendInterval, true},
        {-1.0f, CDeliveryQueue::kResendInterval, true},
        {std::numeric_limits<float>::quiet_NaN(), CDeliveryQueue::kResendInterval, true},
        {std::numeric_limits<float>::infinity(), CDeliveryQueue::kResendInterval, true},
    };
    for (const SCase& row : cases)
    {
        CCaptureLog log;
        CDeliveryQueue queue(row.given);
        EXPECT_EQ(row.kept, queue.GetResendInterval()) << row.given;
        EXPECT_EQ(row.logged, log.HasLineContaining("resend interval")) << row.given;
        const uint32_t start = queue.GetSeq();
        queue.PushSend(Bytes(10));
        CNetworkMessage out;
        uint32_t sequence = 0;
        uint32_t ack = 0;
        ASSERT_TRUE(queue.PopSend(out, sequence, ack));
        // Just short of the interval nothing goes out again; at it the packet does.
        queue.ResendTick(row.kept * 0.9f);
        EXPECT_FALSE(queue.PopSend(out, sequence, ack)) << row.given;
        queue.ResendTick(row.kept * 0.2f);
        ASSERT_TRUE(queue.PopSend(out, sequence, ack)) << row.given;
        EXPECT_EQ(start + 10, sequence);
    }
}

TEST_F(DeliveryQueue, ReceivedPacketsAreHandedOutInOrderOnceEach)
{
    CDeliveryQueue queue;
    queue.SetAck(1000);
    // Messages of 10, 5 and 5 bytes: sequence numbers 1010, 1015 and 1020, arriving 2, 3, 1.
    EXPECT_TRUE(queue.PushReceive(Bytes(5, '2'), 1015, 0));
    EXPECT_TRUE(queue.PushReceive(Bytes(5, '3'), 1020, 0));
    EXPECT_FALSE(queue.PushReceive(Bytes(5, '2'), 1015, 0)) << "a copy already held is refused";
    CNetworkMessage out;
    EXPECT_FALSE(queue.PopReceive(out)) << "nothing is next in order yet";
    EXPECT_TRUE(queue.PushReceive(Bytes(10, '1'), 1010, 0));

    std::string order;
    while (queue.PopReceive(out))
        order += static_cast<char>(out.GetBuffer()[0]);
    EXPECT_EQ("123", order);
    EXPECT_EQ(1020u, queue.GetAck());
    EXPECT_FALSE(queue.PushReceive(Bytes(10, '1'), 1010, 0)) << "handed out before";
    EXPECT_EQ(0u, queue.GetReceiveQueueLength());
}

TEST_F(DeliveryQueue, ADuplicateOfAHandedOutMessageIsRefusedAndAcknowledgedAgain)
{
    CDeliveryQueue queue;
    queue.SetAck(500);
    ASSERT_TRUE(queue.PushReceive(Bytes(4), 504, 0));
    CNetworkMessage out;
    ASSERT_TRUE(queue.PopReceive(out));
    uint32_t ack = 0;
    ASSERT_TRUE(queue.PopulateAckMessage(ack));
    EXPECT_EQ(504u, ack);
    EXPECT_FALSE(queue.PopulateAckMessage(ack)) << "once per delivery";
    EXPECT_FALSE(queue.PushReceive(Bytes(4), 504, 0));
    ASSERT_TRUE(queue.PopulateAckMessage(ack));
    EXPECT_EQ(504u, ack);
}

TEST_F(DeliveryQueue, APacketFarOutsideTheWindowIsRefused)
{
    CCaptureLog log;
    CDeliveryQueue queue;
    queue.SetAck(0);
    EXPECT_FALSE(queue.PushReceive(Bytes(4), CDeliveryQueue::kReceiveWindowBytes + 100, 0));
    EXPECT_EQ(0u, queue.GetReceiveQueueLength());
    EXPECT_TRUE(log.HasLineContaining("outside the receive window"));
}

TEST_F(DeliveryQueue, PassThroughKeepsNothingAndPassesArrivalOrder)
{
    CDeliveryQueue queue;
    queue.SetPassThrough(true);
    queue.PushSend(Bytes(3));
    CNetworkMessage out;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    ASSERT_TRUE(queue.PopSend(out, sequence, ack));
    EXPECT_FALSE(queue.IsAwaitingRemoteAck());
    queue.ResendTick(5.0f);
    EXPECT_FALSE(queue.PopSend(out, sequence, ack));

    queue.PushReceive(Bytes(1, 'b'), 0, 0);
    queue.PushReceive(Bytes(1, 'a'), 0, 0);
    ASSERT_TRUE(queue.PopReceive(out));
    EXPECT_EQ('b', out.GetBuffer()[0]);
    ASSERT_TRUE(queue.PopReceive(out));
    EXPECT_EQ('a', out.GetBuffer()[0]);
}

TEST_F(DeliveryQueue, AFullSendRingRefusesAndKeepsTheSequenceNumber)
{
    CDeliveryQueue queue;
    for (size_t i = 0; i < CDeliveryQueue::kRingSize; ++i)
        ASSERT_TRUE(queue.PushSend(Bytes(1)));
    const uint32_t before = queue.GetSeq();
    EXPECT_FALSE(queue.PushSend(Bytes(1)));
    EXPECT_EQ(before, queue.GetSeq());
}
} // namespace
