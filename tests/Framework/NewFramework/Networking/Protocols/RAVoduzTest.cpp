#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/RAVoduz/RAVoduz.h"
#include "tests/Framework/NewFramework/Networking/Protocols/RingBytes.h"
#include "tests/Support/CaptureLog.h"

namespace
{
CNetworkMessage MessageOf(const std::string& body)
{
    CNetworkMessage message;
    message.GetBuffer().assign(body.begin(), body.end());
    return message;
}

std::string V1Frame(const std::string& body)
{
    std::vector<unsigned char> frame;
    RAVoduz::V1::EncodeMessage(frame, MessageOf(body));
    return BodyText(frame);
}

// A V1 header with the given length bytes and body bytes, and the finish code.
std::string V1Raw(unsigned char low, unsigned char high, size_t bodyLength)
{
    return std::string("BRMlt\x01", 6) + static_cast<char>(low) + static_cast<char>(high) +
           std::string(bodyLength, 'b') + "Fn";
}

class RAVoduzRing : public ::testing::Test
{
protected:
    std::unique_ptr<tPacketReceiveBuffer> m_ring = std::make_unique<tPacketReceiveBuffer>();
    CNetworkMessage m_out;
    RAVoduz::V2::SPacket m_packet;
};

struct SFlat
{
    std::vector<unsigned char> buffer = std::vector<unsigned char>(40960);
    size_t length = 0;
    void Put(const std::string& text)
    {
        std::copy(text.begin(), text.end(), buffer.begin() + static_cast<long>(length));
        length += text.size();
    }
    bool Decode(CNetworkMessage& out)
    {
        return RAVoduz::V1::DecodeNextMessage(buffer.data(), static_cast<unsigned int>(buffer.size()), length, out);
    }
};
} // namespace

TEST(RAVoduzV1, EncodesStartVersionLengthBodyAndFinish)
{
    EXPECT_EQ(V1Frame("abc"), std::string("BRMlt\x01\x03\x00"
                                          "abcFn",
                                          13));
}

TEST(RAVoduzV1, EncoderRefusesEmptyAndOversizeBodies)
{
    CCaptureLog log;
    std::vector<unsigned char> frame{1};
    EXPECT_FALSE(RAVoduz::V1::EncodeMessage(frame, MessageOf("")));
    EXPECT_TRUE(frame.empty());
    EXPECT_FALSE(RAVoduz::V1::EncodeMessage(frame, MessageOf(std::string(32769, 'x'))));
    EXPECT_TRUE(frame.empty());
    ASSERT_TRUE(RAVoduz::V1::EncodeMessage(frame, MessageOf(std::string(32768, 'x'))));
    EXPECT_EQ(frame[6], 0x00);
    EXPECT_EQ(frame[7], 0x80);
}

TEST_F(RAVoduzRing, BodyHoldingTheFinishCodeDecodesWholeFromRingAndFlatBuffer)
{
    std::string frame = V1Frame("xFny");
    PutText(*m_ring, frame);
    ASSERT_TRUE(RAVoduz::V1::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(BodyText(m_out.GetBuffer()), "xFny");
    EXPECT_EQ(m_ring->GetLength(), 0u);

    SFlat flat;
    flat.Put(frame);
    ASSERT_TRUE(flat.Decode(m_out));
    EXPECT_EQ(BodyText(m_out.GetBuffer()), "xFny");
    EXPECT_EQ(flat.length, 0u);
}

TEST(RAVoduzV1Flat, GarbageFrameAndHalfFrameLeaveOnlyTheHalf)
{
    SFlat flat;
    std::string next = V1Frame("second");
    flat.Put("junk" + V1Frame("first") + next.substr(0, 7));
    CNetworkMessage out;
    ASSERT_TRUE(flat.Decode(out));
    EXPECT_EQ(BodyText(out.GetBuffer()), "first");
    ASSERT_EQ(flat.length, 7u);
    EXPECT_EQ(std::string(flat.buffer.begin(), flat.buffer.begin() + 7), next.substr(0, 7));
    EXPECT_FALSE(flat.Decode(out));
    flat.Put(next.substr(7));
    ASSERT_TRUE(flat.Decode(out));
    EXPECT_EQ(BodyText(out.GetBuffer()), "second");
}

TEST(RAVoduzV1Flat, LengthOf32768IsAcceptedAndAboveIsRefused)
{
    CCaptureLog log;
    SFlat flat;
    CNetworkMessage out;
    flat.Put(V1Raw(0x00, 0x80, 32768));
    ASSERT_TRUE(flat.Decode(out));
    EXPECT_EQ(out.GetLength(), 32768u);

    flat.Put(V1Raw(0x01, 0x80, 32769));
    EXPECT_FALSE(flat.Decode(out));
    EXPECT_EQ(flat.length, 0u);
    EXPECT_TRUE(log.HasLineEndingWith("Specified length is larger than maximum (length: 32769, maximum: 32768)"));
}

TEST(RAVoduzV1Flat, WrongVersionEmptiesTheBufferAfterTwoErrors)
{
    CCaptureLog log;
    SFlat flat;
    CNetworkMessage out;
    flat.Put(std::string("BRMlt\x02\x01\x00xFn", 11));
    EXPECT_FALSE(flat.Decode(out));
    EXPECT_EQ(flat.length, 0u);
    EXPECT_TRUE(log.HasLineEndingWith("Received message with wrong version code (expected 1, received 2)"));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(RAVoduzRing, LengthOf32768IsAcceptedAndAboveIsRefused)
{
    CCaptureLog log;
    PutText(*m_ring, V1Raw(0x00, 0x80, 32768));
    ASSERT_TRUE(RAVoduz::V1::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(m_out.GetLength(), 32768u);
    PutText(*m_ring, V1Raw(0x01, 0x80, 10));
    EXPECT_FALSE(RAVoduz::V1::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(m_ring->GetLength(), 0u);
}

TEST(RAVoduzV2, EncodeAckGivesStartCodeTypeAndNumber)
{
    std::vector<unsigned char> packet;
    RAVoduz::V2::EncodeAck(packet, 7);
    EXPECT_EQ(BodyText(packet), std::string("BRMlt\x03\x07\x00\x00\x00", 10));
}

TEST_F(RAVoduzRing, GuaranteedMessageSplitAnywhereComesOutWhole)
{
    std::vector<unsigned char> packet;
    ASSERT_TRUE(RAVoduz::V2::Guaranteed::EncodeMessage(packet, 0x01020304, 0x0A0B0C0D, MessageOf("hello")));
    std::string bytes = BodyText(packet);
    // Cuts inside the sequence, inside the length and inside the body.
    for (size_t cut : {8u, 15u, 18u})
    {
        m_ring->Clear();
        PutText(*m_ring, bytes.substr(0, cut));
        EXPECT_FALSE(RAVoduz::V2::DecodeNextPacket(m_packet, *m_ring));
        EXPECT_EQ(m_ring->GetLength(), cut);
        EXPECT_EQ(m_ring->GetReadOffset(), 0u);
        PutText(*m_ring, bytes.substr(cut));
        ASSERT_TRUE(RAVoduz::V2::DecodeNextPacket(m_packet, *m_ring)) << cut;
        EXPECT_EQ(m_packet.type, RAVoduz::V2::PACKET_MESSAGE);
        EXPECT_TRUE(m_packet.guaranteed);
        EXPECT_EQ(m_packet.sequence, 0x01020304u);
        EXPECT_EQ(m_packet.ack, 0x0A0B0C0Du);
        EXPECT_EQ(BodyText(m_packet.message.GetBuffer()), "hello");
        EXPECT_EQ(m_ring->GetLength(), 0u);
    }
}

TEST_F(RAVoduzRing, SessionIdOf512IsAcceptedAnd513Refused)
{
    CCaptureLog log;
    std::vector<unsigned char> packet;
    ASSERT_TRUE(RAVoduz::V2::EncodeHandshake(packet, std::string(512, 's'), RAVoduz::V2::HANDSHAKE_FULL, 3, 4));
    PutText(*m_ring, BodyText(packet));
    ASSERT_TRUE(RAVoduz::V2::DecodeNextPacket(m_packet, *m_ring));
    EXPECT_EQ(m_packet.sessionId.size(), 512u);
    EXPECT_EQ(m_packet.sequence, 3u);
    EXPECT_EQ(m_packet.ack, 4u);

    EXPECT_FALSE(RAVoduz::V2::EncodeHandshake(packet, std::string(513, 's'), RAVoduz::V2::HANDSHAKE_FULL, 0, 0));
    std::string raw = std::string("BRMlt\x00\x02\x01\x02", 9) + std::string(513, 's') + std::string(8, '\0');
    PutText(*m_ring, raw);
    EXPECT_FALSE(RAVoduz::V2::DecodeNextPacket(m_packet, *m_ring));
    EXPECT_EQ(m_ring->GetLength(), 0u);
    EXPECT_TRUE(log.HasLineEndingWith("## RAVoduz - Session ID length is too large: 513 (expected < 512)"));
}

TEST_F(RAVoduzRing, ShortHandshakeHasNoNumbers)
{
    std::vector<unsigned char> packet;
    ASSERT_TRUE(RAVoduz::V2::EncodeHandshake(packet, "abc", RAVoduz::V2::HANDSHAKE_SHORT, 9, 9));
    EXPECT_EQ(packet.size(), 9u + 3);
    PutText(*m_ring, BodyText(packet));
    ASSERT_TRUE(RAVoduz::V2::DecodeNextPacket(m_packet, *m_ring));
    EXPECT_EQ(m_packet.shortForm, 1u);
    EXPECT_EQ(m_packet.sequence, 0u);
    EXPECT_EQ(m_packet.ack, 0u);
    EXPECT_EQ(m_packet.sessionId, "abc");
}

TEST_F(RAVoduzRing, BytesWithoutStartCodeKeepOnlyTheLastSix)
{
    PutText(*m_ring, "12345");
    EXPECT_FALSE(RAVoduz::V2::DecodeNextPacket(m_packet, *m_ring));
    EXPECT_EQ(m_ring->GetLength(), 5u);
    m_ring->Clear();
    PutText(*m_ring, "abcdefghijklmnopqrst");
    EXPECT_FALSE(RAVoduz::V2::DecodeNextPacket(m_packet, *m_ring));
    EXPECT_EQ(RingText(*m_ring), "opqrst");
}

TEST(RAVoduz, HexDumpsAreCapped)
{
    std::string data(1000, 'A');
    std::string dump = RAVoduz::DataToHexString(data.data(), data.size());
    EXPECT_EQ(dump.substr(0, 6), "41 41 ");
    EXPECT_NE(dump.find("(744 more bytes)"), std::string::npos);
    EXPECT_LT(dump.size(), 900u);
}

// Malformed streams never crash a decoder and never leave a moved look-ahead cursor; the ring
// decoders never grow the ring.
TEST_F(RAVoduzRing, DecodersSurviveMalformedInputs)
{
    CCaptureLog log;
    const std::vector<std::string> inputs = {
        "",
        "B",
        "BRMlt",
        std::string("BRMlt\x01", 6),
        std::string("BRMlt\x01\x00\x00Fn", 10),
        std::string("BRMlt\x01\xff\xff", 8) + std::string(20, 'x'),
        std::string("BRMlt\x01\x02\x00xyZZ", 12),
        std::string("BRMlt\x09\x01\x00xFn", 11),
        std::string("BRMlt\x00\x05", 7),
        std::string("BRMlt\x00\x02\xff\xff", 9),
        std::string("BRMlt\x12\x00\x00", 8),
        std::string("BRMlt\x12\x01\x80", 8) + std::string(10, 'x'),
        std::string("BRMlt\x02\x00\x00\x00\x00", 10),
        std::string("BRMlt\x01\x01\x00\x00", 9),
        std::string("BRMlt\x03\x01", 7),
        "BRMltBRMltBRMlt",
        std::string(70000, 'B'),
        std::string("BRMlt\x1f\x02\x00\x00", 9),
    };
    for (const std::string& input : inputs)
    {
        for (int decoder = 0; decoder < 3; ++decoder)
        {
            m_ring->Clear();
            PutText(*m_ring, input);
            SFlat flat;
            flat.Put(input.substr(0, 40960));
            for (int call = 0; call < 6; ++call)
            {
                size_t before = m_ring->GetLength();
                if (decoder == 0)
                    RAVoduz::V1::DecodeNextMessage(*m_ring, m_out);
                else if (decoder == 1)
                    RAVoduz::V2::DecodeNextPacket(m_packet, *m_ring);
                else
                {
                    size_t flatBefore = flat.length;
                    flat.Decode(m_out);
                    EXPECT_LE(flat.length, flatBefore);
                }
                EXPECT_EQ(m_ring->GetReadOffset(), 0u) << decoder << " " << input.substr(0, 12);
                EXPECT_LE(m_ring->GetLength(), before);
            }
        }
    }
}
