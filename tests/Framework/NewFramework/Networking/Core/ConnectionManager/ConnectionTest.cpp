#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/Connection/Connection.h"
#include "Framework/NewFramework/Networking/Core/Message/MessageQueue.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/RAVoduz/RAVoduz.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using State = CConnection::eSessionState;

CNetworkMessage Numbered(uint32_t number)
{
    CNetworkMessage message;
    message.Add(number);
    return message;
}

void Feed(CConnection& connection, const std::vector<unsigned char>& bytes)
{
    connection.m_receiveRing.PutMulti(bytes.data(), bytes.size());
}

std::vector<unsigned char> Handshake(const std::string& id, RAVoduz::V2::eHandshakeType type, uint32_t sequence,
                                     uint32_t ack)
{
    std::vector<unsigned char> bytes;
    RAVoduz::V2::EncodeHandshake(bytes, id, type, sequence, ack);
    return bytes;
}

std::vector<unsigned char> Ack(uint32_t ack)
{
    std::vector<unsigned char> bytes;
    RAVoduz::V2::EncodeAck(bytes, ack);
    return bytes;
}

// Every packet waiting in the send ring, decoded.
std::vector<RAVoduz::V2::SPacket> Sent(CConnection& connection)
{
    std::vector<RAVoduz::V2::SPacket> packets;
    std::vector<unsigned char> bytes;
    while (connection.m_sendRing.Take(bytes).iStatus == tPacketSendBuffer::STATUS_DONE)
    {
        tPacketReceiveBuffer ring;
        ring.PutMulti(bytes.data(), bytes.size());
        RAVoduz::V2::SPacket packet;
        if (RAVoduz::V2::DecodeNextPacket(packet, ring))
            packets.push_back(packet);
    }
    return packets;
}

// A connection that looks connected to the manager: it has a transport connection.
void GiveTransport(CConnection& connection)
{
    Transport::Connection transport;
    transport.id = connection.m_handle;
    connection.m_transportConnections.push_back(transport);
}

class Connection : public ::testing::Test
{
protected:
    Connection() { CGlobalRandom::Seed(3); }
    ~Connection() override { CGlobalRandom::Reset(); }

    CMessageQueue m_queue;
};

TEST_F(Connection, AClientHoldsItsHandshakeAndBecomesActiveOnTheServersAnswer)
{
    CConnection client(false, true, REALTIME_PROTOCOL_RAVODUZ_V2, "match-1");
    client.m_handle = 4;
    EXPECT_EQ(State::WaitServerHandshake, client.GetSessionState());
    const uint32_t clientSeq = client.GetDeliveryQueue()->GetSeq();
    std::vector<RAVoduz::V2::SPacket> sent = Sent(client);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(RAVoduz::V2::PACKET_HANDSHAKE, sent[0].type);
    EXPECT_EQ("match-1", sent[0].sessionId);
    EXPECT_EQ(clientSeq, sent[0].sequence);

    client.PushSend(Numbered(1));
    EXPECT_TRUE(client.FlushSend()) << "over UDP nothing goes out before the session is active";
    EXPECT_EQ(0u, client.m_sendRing.GetLength());

    Feed(client, Handshake("match-1", RAVoduz::V2::HANDSHAKE_FULL, 9000, clientSeq));
    client.Receive(m_queue);
    EXPECT_EQ(State::Active, client.GetSessionState());
    EXPECT_TRUE(client.GetHandshakeCompleted());
    EXPECT_EQ(9000u, client.GetDeliveryQueue()->GetAck()) << "the server's sequence number";
    EXPECT_EQ(clientSeq + 4, client.GetDeliveryQueue()->GetSeq()) << "its own numbers stay";

    GiveTransport(client);
    EXPECT_TRUE(client.FlushSend());
    sent = Sent(client);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(RAVoduz::V2::PACKET_MESSAGE, sent[0].type);
    EXPECT_EQ(clientSeq + 4, sent[0].sequence);
    EXPECT_EQ(9000u, sent[0].ack);
}

TEST_F(Connection, AServerAnswersAHandshakeAndBecomesActiveOnTheFirstMessage)
{
    CConnection server(true, true, REALTIME_PROTOCOL_RAVODUZ_V2, "");
    server.m_handle = 7;
    EXPECT_EQ(State::WaitClientHandshake, server.GetSessionState());
    Feed(server, Handshake("abc", RAVoduz::V2::HANDSHAKE_FULL, 100, 0));
    const int result = server.Receive(m_queue);
    EXPECT_EQ(CConnection::RECEIVE_SEND, result);
    EXPECT_EQ(State::WaitHandshakeAck, server.GetSessionState());
    EXPECT_EQ("abc", server.GetSessionID());
    EXPECT_TRUE(server.IsPendingResend());
    std::vector<RAVoduz::V2::SPacket> sent = Sent(server);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(100u, sent[0].ack);

    std::vector<unsigned char> message;
    RAVoduz::V2::Guaranteed::EncodeMessage(message, 104, server.GetDeliveryQueue()->GetSeq(), Numbered(42));
    Feed(server, message);
    EXPECT_EQ(CConnection::RECEIVE_MESSAGES | CConnection::RECEIVE_SEND, server.Receive(m_queue));
    EXPECT_EQ(State::Active, server.GetSessionState());
    CNetworkMessage out;
    ASSERT_TRUE(m_queue.Receive(out, 7));
    uint32_t number = 0;
    out.Retrieve(&number);
    EXPECT_EQ(42u, number);
    sent = Sent(server);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(RAVoduz::V2::PACKET_ACK, sent[0].type);
    EXPECT_EQ(104u, sent[0].ack);
}

TEST_F(Connection, AReconnectHandshakeWaitsForAdoptionAndAdoptionSharesTheDeliveryQueue)
{
    CConnection earlier(true, true, REALTIME_PROTOCOL_RAVODUZ_V2, "");
    earlier.m_handle = 1;
    Feed(earlier, Handshake("s", RAVoduz::V2::HANDSHAKE_FULL, 10, 0));
    earlier.Receive(m_queue);
    earlier.GetDeliveryQueue()->PushSend(Numbered(5));

    CConnection fresh(true, true, REALTIME_PROTOCOL_RAVODUZ_V2, "");
    fresh.m_handle = 2;
    Feed(fresh, Handshake("s", RAVoduz::V2::HANDSHAKE_SHORT, 0, 0));
    EXPECT_EQ(CConnection::RECEIVE_SEND, fresh.Receive(m_queue));
    EXPECT_EQ(State::WaitAdopt, fresh.GetSessionState());
    EXPECT_TRUE(fresh.m_bReconnecting);
    EXPECT_EQ(0u, fresh.m_sendRing.GetLength());

    fresh.Adopt(&earlier);
    EXPECT_EQ(State::WaitHandshakeAck, fresh.GetSessionState());
    EXPECT_EQ(1u, fresh.m_adoptedHandle);
    EXPECT_EQ(earlier.GetDeliveryQueue(), fresh.GetDeliveryQueue());
    EXPECT_FALSE(fresh.m_bReconnecting);
    std::vector<RAVoduz::V2::SPacket> sent = Sent(fresh);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(1u, sent[0].shortForm);

    CCaptureLog log;
    fresh.Adopt(&earlier);
    EXPECT_TRUE(log.HasLineContaining("Cannot adopt a connection if we're not in the 'WaitAdopt' state"));
}

TEST_F(Connection, ReconnectHandshakesAreOnlyForClientsThatHandshookBefore)
{
    CCaptureLog log;
    CConnection server(true, true, REALTIME_PROTOCOL_RAVODUZ_V2, "");
    server.SendReconnectHandshake();
    EXPECT_TRUE(log.HasLineContaining("Only client connections can attempt to reconnect"));
    EXPECT_EQ(State::WaitClientHandshake, server.GetSessionState());

    CConnection client(false, true, REALTIME_PROTOCOL_RAVODUZ_V2, "x");
    Sent(client);
    client.SendReconnectHandshake();
    EXPECT_TRUE(log.HasLineContaining("Cannot reconnect an existing connection until the initial handshake"));
    EXPECT_EQ(0u, client.m_sendRing.GetLength());
}

TEST_F(Connection, HangUpStates)
{
    struct SCase
    {
        const char* name;
        bool udp;
        bool localHangUp;
        std::vector<unsigned char> (*peer)(uint32_t hangupSequence);
        State expected;
    };
    const SCase cases[] = {
        {"our hang-up acknowledged", true, true, [](uint32_t seq) { return Ack(seq); }, State::HungUp},
        {"an acknowledgement of something else", true, true, [](uint32_t seq) { return Ack(seq - 1); },
         State::WaitHangupAck},
        {"both sides hang up", true, true,
         [](uint32_t)
         {
             std::vector<unsigned char> bytes;
             RAVoduz::V2::EncodeHangup(bytes, 77, 0);
             return bytes;
         },
         State::WaitSendHangupAck},
        {"the peer hangs up over UDP", true, false,
         [](uint32_t)
         {
             std::vector<unsigned char> bytes;
             RAVoduz::V2::EncodeHangup(bytes, 77, 0);
             return bytes;
         },
         State::WaitSendHangupAck},
        {"a hang-up over TCP is ignored", false, false,
         [](uint32_t)
         {
             std::vector<unsigned char> bytes;
             RAVoduz::V2::EncodeHangup(bytes, 77, 0);
             return bytes;
         },
         State::Active},
    };
    for (const SCase& row : cases)
    {
        CConnection client(false, row.udp, REALTIME_PROTOCOL_RAVODUZ_V2, "h");
        const uint32_t seq = client.GetDeliveryQueue()->GetSeq();
        Feed(client, Handshake("h", RAVoduz::V2::HANDSHAKE_FULL, 500, seq));
        client.Receive(m_queue);
        ASSERT_EQ(State::Active, client.GetSessionState()) << row.name;
        Sent(client);
        if (row.localHangUp)
        {
            client.HangUp();
            EXPECT_EQ(State::WaitHangupAck, client.GetSessionState()) << row.name;
            EXPECT_TRUE(client.GetHasBegunHangup());
            client.HangUp();
            std::vector<RAVoduz::V2::SPacket> sent = Sent(client);
            ASSERT_EQ(1u, sent.size()) << "a second HangUp does nothing: " << row.name;
            EXPECT_EQ(RAVoduz::V2::PACKET_HANGUP, sent[0].type);
        }
        Feed(client, row.peer(client.GetHangupSequence()));
        client.Receive(m_queue);
        EXPECT_EQ(row.expected, client.GetSessionState()) << row.name;
    }
}

TEST_F(Connection, AnAcknowledgementBeforeTheHangUpLeftIsNotItsAnswer)
{
    CConnection client(false, true, REALTIME_PROTOCOL_RAVODUZ_V2, "h");
    const uint32_t seq = client.GetDeliveryQueue()->GetSeq();
    Feed(client, Handshake("h", RAVoduz::V2::HANDSHAKE_FULL, 500, seq));
    client.Receive(m_queue);
    Sent(client);
    client.HangUp();
    // The peer's acknowledgement of the last message crosses the hang-up still waiting to go.
    Feed(client, Ack(client.GetHangupSequence()));
    client.Receive(m_queue);
    EXPECT_EQ(State::WaitHangupAck, client.GetSessionState());
    std::vector<RAVoduz::V2::SPacket> sent = Sent(client);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(RAVoduz::V2::PACKET_HANGUP, sent.front().type);
    Feed(client, Ack(client.GetHangupSequence()));
    client.Receive(m_queue);
    EXPECT_EQ(State::HungUp, client.GetSessionState());
}

TEST_F(Connection, AHandshakeInActiveOnlyReplacesTheSessionId)
{
    CConnection client(false, true, REALTIME_PROTOCOL_RAVODUZ_V2, "one");
    Feed(client, Handshake("one", RAVoduz::V2::HANDSHAKE_FULL, 1, 0));
    client.Receive(m_queue);
    const uint32_t ack = client.GetDeliveryQueue()->GetAck();
    Feed(client, Handshake("two", RAVoduz::V2::HANDSHAKE_FULL, 999, 0));
    client.Receive(m_queue);
    EXPECT_EQ(State::Active, client.GetSessionState());
    EXPECT_EQ("two", client.GetSessionID());
    EXPECT_EQ(ack, client.GetDeliveryQueue()->GetAck());
}

TEST_F(Connection, AnEmptyMessageBetweenTwoGoodOnesIsSkipped)
{
    CCaptureLog log;
    CConnection connection(false, false, REALTIME_PROTOCOL_RAVODUZ_V1, "");
    connection.m_handle = 3;
    std::vector<unsigned char> bytes;
    RAVoduz::V1::EncodeMessage(bytes, Numbered(1));
    Feed(connection, bytes);
    // A frame with a zero length is a framing error in V1, so the empty one comes as TARN below.
    RAVoduz::V1::EncodeMessage(bytes, Numbered(2));
    Feed(connection, bytes);
    EXPECT_EQ(CConnection::RECEIVE_MESSAGES, connection.Receive(m_queue));
    EXPECT_EQ(CConnection::Created, connection.GetSessionState());
    CNetworkMessage out;
    for (uint32_t expected : {1u, 2u})
    {
        ASSERT_TRUE(m_queue.Receive(out, 3));
        uint32_t number = 0;
        out.Retrieve(&number);
        EXPECT_EQ(expected, number);
        m_queue.PopReceiveQueue(3);
    }
}

TEST_F(Connection, LeftoverBytesOfADatagramNeverJoinTheNext)
{
    CConnection client(false, true, REALTIME_PROTOCOL_RAVODUZ_V2, "d");
    client.m_handle = 9;
    const uint32_t seq = client.GetDeliveryQueue()->GetSeq();
    Feed(client, Handshake("d", RAVoduz::V2::HANDSHAKE_FULL, 0, seq));
    client.Receive(m_queue);
    std::vector<unsigned char> whole;
    RAVoduz::V2::Guaranteed::EncodeMessage(whole, 4, seq, Numbered(1));
    // A datagram cut short, then a datagram holding the rest of it: neither is a packet.
    Feed(client, std::vector<unsigned char>(whole.begin(), whole.begin() + 10));
    client.Receive(m_queue);
    Feed(client, std::vector<unsigned char>(whole.begin() + 10, whole.end()));
    client.Receive(m_queue);
    CNetworkMessage out;
    EXPECT_FALSE(m_queue.Receive(out, 9));
    Feed(client, whole);
    client.Receive(m_queue);
    EXPECT_TRUE(m_queue.Receive(out, 9));
}

TEST_F(Connection, ResendTickRepeatsTheHandshakeEverySecond)
{
    CConnection client(false, true, REALTIME_PROTOCOL_RAVODUZ_V2, "r");
    Sent(client);
    client.ResendTick(0.6f);
    EXPECT_EQ(0u, client.m_sendRing.GetLength());
    client.ResendTick(0.4f);
    EXPECT_EQ(1u, client.m_sendRing.GetLength());
    EXPECT_TRUE(client.IsPendingResend()) << "a lost handshake must be repeated";
}

TEST_F(Connection, StateNames)
{
    EXPECT_EQ("WaitAdopt", SessionStateToString(State::WaitAdopt));
    EXPECT_EQ("HungUpSaturated", SessionStateToString(State::HungUpSaturated));
    EXPECT_EQ("", SessionStateToString(static_cast<State>(10)));
}
} // namespace
