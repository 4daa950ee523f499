#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Networking/Core/ConnectionManager/Connection/Connection.h"
#include "Framework/NewFramework/Networking/Core/Message/MessageQueue.h"
#include "tests/Support/CaptureLog.h"

namespace
{
CNetworkMessage NumberedMessage(uint32_t number)
{
    CNetworkMessage message;
    message.Add(number);
    return message;
}

uint32_t NumberOf(CNetworkMessage message)
{
    uint32_t number = 0;
    message.Retrieve(&number);
    return number;
}

TEST(MessageQueue, SendNeedsTheHandlesQueue)
{
    CCaptureLog log;
    CMessageQueue queue;
    EXPECT_FALSE(queue.Send(5, NumberedMessage(1)));
    EXPECT_TRUE(log.HasLineContaining("Something's wrong with the send queue..."));
    queue.AddSendQueue(5);
    EXPECT_TRUE(queue.Send(5, NumberedMessage(1)));
    EXPECT_FALSE(queue.Send(5, CNetworkMessage()));
    EXPECT_TRUE(log.HasLineContaining("Attempted to add empty message to send queue (connection 5)"));
    EXPECT_EQ(1u, queue.GetSendQueueSize(5));
}

TEST(MessageQueue, TheMessageBeyondTheLimitIsRefusedInBothDirections)
{
    CCaptureLog log;
    CMessageQueue queue;
    queue.AddSendQueue(3);
    const CNetworkMessage message = NumberedMessage(9);
    for (uint32_t i = 0; i < CMessageQueue::kDefaultMaxQueueSize; ++i)
    {
        ASSERT_TRUE(queue.PushReceiveQueue(3, message)) << i;
        ASSERT_TRUE(queue.Send(3, message)) << i;
    }
    EXPECT_FALSE(queue.PushReceiveQueue(3, message)) << "the 81,921st received message";
    EXPECT_TRUE(log.HasLineContaining("Exceeded maximum receive queue length for connection 3 (max length is 81920)"));
    EXPECT_FALSE(queue.Send(3, message)) << "the 81,921st message to send";
    EXPECT_TRUE(log.HasLineContaining("Something's wrong with the send queue..."));
    EXPECT_EQ(81920u, queue.GetSendQueueSize(3));
}

TEST(MessageQueue, ReceiveLeavesTheMessageUntilPoppedAndDropsEmptyOnes)
{
    CCaptureLog log;
    CMessageQueue queue;
    queue.PushReceiveQueue(4, NumberedMessage(1));
    CNetworkMessage out;
    ASSERT_TRUE(queue.Receive(out, 4));
    EXPECT_EQ(1u, NumberOf(out));
    ASSERT_TRUE(queue.Receive(out, 4)) << "still there";
    EXPECT_TRUE(queue.PopReceiveQueue(4));
    EXPECT_FALSE(queue.Receive(out, 4));

    std::lock_guard<std::recursive_mutex> lock(queue.GetMutex());
    queue.GetReceiveQueue(4)->push_back(CNetworkMessage());
    queue.GetReceiveQueue(4)->push_back(NumberedMessage(2));
    EXPECT_FALSE(queue.Receive(out, 4));
    EXPECT_TRUE(log.HasLineContaining("Received zero-length message from receive queue for connection 4"));
    ASSERT_TRUE(queue.Receive(out, 4));
    EXPECT_EQ(2u, NumberOf(out));
}

TEST(MessageQueue, HandleZeroNeverGetsAQueue)
{
    CCaptureLog log;
    CMessageQueue queue;
    EXPECT_FALSE(queue.PushReceiveQueue(0, NumberedMessage(1)));
    queue.AddSendQueue(0);
    EXPECT_TRUE(log.HasLineContaining("Connection handle 0 is invalid - couldn't add send queue"));
    EXPECT_EQ(nullptr, queue.GetSendQueue(0));
}

TEST(MessageQueue, AFlushMovesWhatTheDeliveryQueueTakesAndKeepsTheRestInOrder)
{
    CMessageQueue queue;
    CConnection connection(false, true, REALTIME_PROTOCOL_RAVODUZ_V2, "session");
    connection.m_handle = 8;
    queue.AddSendQueue(8);
    for (uint32_t i = 0; i < 1100; ++i)
        queue.Send(8, NumberedMessage(i));
    // Not active yet over UDP: the flush encodes nothing and answers true.
    EXPECT_TRUE(queue.FlushSendQueueToConnection(&connection));
    EXPECT_EQ(76u, queue.GetSendQueueSize(8));
    std::lock_guard<std::recursive_mutex> lock(queue.GetMutex());
    EXPECT_EQ(1024u, NumberOf(queue.GetSendQueue(8)->front()));
    EXPECT_EQ(1099u, NumberOf(queue.GetSendQueue(8)->back()));
}

TEST(MessageQueue, AdoptMovesTheQueuesToTheNewHandle)
{
    CCaptureLog log;
    CMessageQueue queue;
    queue.AddSendQueue(1);
    queue.Send(1, NumberedMessage(7));
    queue.PushReceiveQueue(1, NumberedMessage(8));
    queue.Adopt(1, 2);
    EXPECT_EQ(1u, queue.GetSendQueueSize(2));
    EXPECT_EQ(0u, queue.GetSendQueueSize(1));
    CNetworkMessage out;
    ASSERT_TRUE(queue.Receive(out, 2));
    EXPECT_EQ(8u, NumberOf(out));

    queue.Adopt(40, 41);
    EXPECT_TRUE(log.HasLineContaining("## Message Queue - No send queue exists for old connection 40"));
    EXPECT_TRUE(log.HasLineContaining("## Message Queue - No receive queue exists for old connection 40"));
}

TEST(MessageQueue, TransferMovesMessagesInOrderAndLeavesEmptyQueues)
{
    CMessageQueue source;
    CMessageQueue target;
    source.AddSendQueue(6);
    source.AddReceiveQueue(6);
    for (uint32_t i = 0; i < 3; ++i)
    {
        source.Send(6, NumberedMessage(i));
        source.PushReceiveQueue(6, NumberedMessage(10 + i));
    }
    source.TransferConnectionToMessageQueue(target, 6);
    EXPECT_EQ(0u, source.GetSendQueueSize(6));
    EXPECT_NE(nullptr, source.GetSendQueue(6));
    EXPECT_EQ(3u, target.GetSendQueueSize(6));
    CNetworkMessage out;
    for (uint32_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(target.Receive(out, 6));
        EXPECT_EQ(10 + i, NumberOf(out));
        target.PopReceiveQueue(6);
    }
    // Onto itself, as a second mapping to the same delegate does: nothing is lost.
    target.TransferConnectionToMessageQueue(target, 6);
    EXPECT_EQ(3u, target.GetSendQueueSize(6));
}

TEST(MessageQueue, AddingASendQueueTwiceKeepsTheFirst)
{
    CCaptureLog log;
    CMessageQueue queue;
    queue.AddSendQueue(2);
    queue.Send(2, NumberedMessage(1));
    queue.AddSendQueue(2);
    EXPECT_EQ(1u, queue.GetSendQueueSize(2));
    EXPECT_TRUE(log.HasLineContaining("Attempted to replace existing send queue for connection 2"));
}
} // namespace
