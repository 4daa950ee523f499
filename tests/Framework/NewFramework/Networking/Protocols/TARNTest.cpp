#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/TARN/TARN.h"
#include "tests/Framework/NewFramework/Networking/Protocols/RingBytes.h"
#include "tests/Support/CaptureLog.h"

namespace
{
CNetworkMessage TarnMessageOf(const std::string& body)
{
    CNetworkMessage message;
    message.GetBuffer().assign(body.begin(), body.end());
    return message;
}

class TARNDecode : public ::testing::Test
{
protected:
    std::unique_ptr<tPacketReceiveBuffer> m_ring = std::make_unique<tPacketReceiveBuffer>();
    CNetworkMessage m_out;
};
} // namespace

TEST(TARN, EncodesMagicBodyAndFinishCode)
{
    std::vector<unsigned char> frame{9, 9};
    ASSERT_TRUE(TARN::EncodeMessage(frame, TarnMessageOf("abc")));
    EXPECT_EQ(BodyText(frame), "TARNabcFN");
}

TEST(TARN, RefusesBodiesItCannotCarry)
{
    CCaptureLog log;
    std::vector<unsigned char> frame;
    EXPECT_FALSE(TARN::EncodeMessage(frame, TarnMessageOf("aFNb")));
    EXPECT_TRUE(frame.empty());
    EXPECT_FALSE(TARN::EncodeMessage(frame, TarnMessageOf(std::string(TARN::maxBodySize + 1, 'x'))));
    EXPECT_TRUE(frame.empty());
    EXPECT_TRUE(TARN::EncodeMessage(frame, TarnMessageOf(std::string(TARN::maxBodySize, 'x'))));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(TARNDecode, EmptyFrameWaitsForMoreThenIsDroppedWithAnError)
{
    CCaptureLog log;
    PutText(*m_ring, "TARNFN");
    EXPECT_FALSE(TARN::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(m_ring->GetLength(), 6u);
    PutText(*m_ring, "x");
    EXPECT_FALSE(TARN::DecodeNextMessage(*m_ring, m_out));
    EXPECT_TRUE(log.HasLineEndingWith("Target message is invalid (no bytes in internal buffer)"));
    EXPECT_EQ(RingText(*m_ring), "x");
}

TEST_F(TARNDecode, BytesBeforeTheMagicGoWithTheFrame)
{
    PutText(*m_ring, "zzTARNabcFN");
    ASSERT_TRUE(TARN::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(BodyText(m_out.GetBuffer()), "abc");
    EXPECT_EQ(m_ring->GetLength(), 0u);
}

TEST_F(TARNDecode, IncompleteFrameWaitsWholeUntilItsEndArrives)
{
    PutText(*m_ring, "TARNabc");
    EXPECT_FALSE(TARN::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(m_ring->GetLength(), 7u);
    EXPECT_EQ(m_ring->GetReadOffset(), 0u);
    PutText(*m_ring, "FN");
    ASSERT_TRUE(TARN::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(BodyText(m_out.GetBuffer()), "abc");
}

TEST_F(TARNDecode, BackToBackFramesComeOutOneByOne)
{
    PutText(*m_ring, "TARNoneFNTARNtwoFN");
    ASSERT_TRUE(TARN::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(BodyText(m_out.GetBuffer()), "one");
    ASSERT_TRUE(TARN::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(BodyText(m_out.GetBuffer()), "two");
    EXPECT_FALSE(TARN::DecodeNextMessage(*m_ring, m_out));
}

TEST_F(TARNDecode, FinishCodeInsideABodyEndsItThere)
{
    PutText(*m_ring, "TARNaFNbFN");
    ASSERT_TRUE(TARN::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(BodyText(m_out.GetBuffer()), "a");
    EXPECT_EQ(RingText(*m_ring), "bFN");
    EXPECT_FALSE(TARN::DecodeNextMessage(*m_ring, m_out));
    PutText(*m_ring, "TARNcFN");
    ASSERT_TRUE(TARN::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(BodyText(m_out.GetBuffer()), "c");
    EXPECT_EQ(m_ring->GetLength(), 0u);
}

TEST_F(TARNDecode, BytesWithoutTheMagicAreLeftAlone)
{
    PutText(*m_ring, "no magic here at all FN");
    EXPECT_FALSE(TARN::DecodeNextMessage(*m_ring, m_out));
    EXPECT_EQ(RingText(*m_ring), "no magic here at all FN");
}

// Malformed streams never crash the decoder, never yield an empty body and never leave the
// look-ahead cursor moved.
TEST_F(TARNDecode, SurvivesMalformedInputs)
{
    CCaptureLog log;
    const std::vector<std::string> inputs = {
        "",
        "T",
        "TARN",
        "TARNF",
        "FNTARN",
        "TARNTARNFN",
        "TARNFNFN",
        "FNFNFNFN",
        "TARNTARNTARN",
        std::string("TARN\0\0\0FN", 9),
        std::string(70000, 'T'),
        "TARN" + std::string(70000, 'x'),
        "TARNxFNTARN",
        "TATARNxFN",
    };
    for (const std::string& input : inputs)
    {
        m_ring->Clear();
        PutText(*m_ring, input);
        for (int call = 0; call < 8; ++call)
        {
            size_t before = m_ring->GetLength();
            bool decoded = TARN::DecodeNextMessage(*m_ring, m_out);
            if (decoded)
            {
                EXPECT_FALSE(m_out.GetBuffer().empty()) << input.substr(0, 20);
            }
            EXPECT_EQ(m_ring->GetReadOffset(), 0u) << input.substr(0, 20);
            EXPECT_LE(m_ring->GetLength(), before);
        }
    }
}
