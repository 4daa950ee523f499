// The messages a client sends the relay to set up its match: the ticket, the clean-up timer and the
// replay request; their bytes and how they read back.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/EnableReplayMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SetCleanupTimerMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketMessage.h"

using namespace LegacyNet;

namespace
{
// Appends the little-endian bytes of a value as the relay reads them.
template <class T> void AppendSetUpBytes(std::vector<unsigned char>& out, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void AppendSetUpText(std::vector<unsigned char>& out, const std::string& text)
{
    AppendSetUpBytes(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

CNetworkMessage SetUpMessageOf(const std::vector<unsigned char>& bytes)
{
    CNetworkMessage message;
    for (unsigned char byte : bytes)
        message.Add(byte);
    return message;
}
} // namespace

TEST(MatchSetUpMessages, AGuestTicketForMatchAbcIsFortyTwoBytesInFieldOrder)
{
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("abc"), 3));
    const CSpecifyMatchTicketMessage ticket(crc, 1, 30.0f, 6.0f, false, "abc");

    std::vector<unsigned char> expected;
    AppendSetUpText(expected, "TKT");
    AppendSetUpBytes(expected, crc);
    AppendSetUpBytes(expected, uint32_t{1});
    AppendSetUpBytes(expected, 30.0);
    AppendSetUpBytes(expected, 6.0);
    AppendSetUpBytes(expected, int32_t{0});
    AppendSetUpText(expected, "abc");
    ASSERT_EQ(expected.size(), 42u);
    EXPECT_EQ(ticket.GetBuffer(), expected);
}

TEST(MatchSetUpMessages, ATicketReadsBackAndAnyNonZeroFlagIsAReconnect)
{
    const CSpecifyMatchTicketMessage sent(77, 0, 12.5f, 3.0f, true, "match-9");
    CSpecifyMatchTicketMessage read;
    ASSERT_TRUE(read.Deserialize(sent));
    EXPECT_EQ(read.m_MatchChecksum, 77u);
    EXPECT_EQ(read.m_PlayerSlot, 0u);
    EXPECT_DOUBLE_EQ(read.m_DisconnectTime, 12.5);
    EXPECT_DOUBLE_EQ(read.m_ResumeTime, 3.0);
    EXPECT_TRUE(read.m_bReconnect);
    EXPECT_EQ(read.m_MatchID, "match-9");

    // A flag of 5 where 1 is usual still marks a reconnection.
    std::vector<unsigned char> bytes;
    AppendSetUpText(bytes, "TKT");
    AppendSetUpBytes(bytes, uint32_t{1});
    AppendSetUpBytes(bytes, uint32_t{1});
    AppendSetUpBytes(bytes, 30.0);
    AppendSetUpBytes(bytes, 6.0);
    AppendSetUpBytes(bytes, int32_t{5});
    AppendSetUpText(bytes, "m");
    CSpecifyMatchTicketMessage odd;
    ASSERT_TRUE(odd.Deserialize(SetUpMessageOf(bytes)));
    EXPECT_TRUE(odd.m_bReconnect);
}

TEST(MatchSetUpMessages, CleanUpTimerAndReplayRequestHaveTheirFixedSizes)
{
    const CSetCleanupTimerMessage timer(10.0f);
    std::vector<unsigned char> expected;
    AppendSetUpText(expected, "SCT");
    AppendSetUpBytes(expected, 10.0f);
    EXPECT_EQ(timer.GetBuffer(), expected);
    EXPECT_EQ(timer.GetLength(), 11u);

    const CEnableReplayMessage replay;
    EXPECT_EQ(replay.GetLength(), 9u);
    CEnableReplayMessage readReplay;
    EXPECT_TRUE(readReplay.Deserialize(replay));
}

TEST(MatchSetUpMessages, EachReadsOnlyItsOwnTagAndNotWhenCutShort)
{
    const CSpecifyMatchTicketMessage ticket(1, 1, 30.0f, 6.0f, false, "abc");
    const CSetCleanupTimerMessage timer(4.0f);
    const CEnableReplayMessage replay;
    const CNetworkMessage* messages[] = {&ticket, &timer, &replay};
    for (size_t sent = 0; sent < 3; ++sent)
    {
        CSpecifyMatchTicketMessage asTicket;
        CSetCleanupTimerMessage asTimer;
        CEnableReplayMessage asReplay;
        const bool reads[] = {asTicket.Deserialize(*messages[sent]), asTimer.Deserialize(*messages[sent]),
                              asReplay.Deserialize(*messages[sent])};
        for (size_t reader = 0; reader < 3; ++reader)
            EXPECT_EQ(reads[reader], reader == sent) << "message " << sent << " read as " << reader;

        std::vector<unsigned char> shortBytes = messages[sent]->GetBuffer();
        shortBytes.pop_back();
        const CNetworkMessage cut = SetUpMessageOf(shortBytes);
        CSpecifyMatchTicketMessage cutTicket;
        CSetCleanupTimerMessage cutTimer;
        CEnableReplayMessage cutReplay;
        EXPECT_FALSE(cutTicket.Deserialize(cut) || cutTimer.Deserialize(cut) || cutReplay.Deserialize(cut))
            << "message " << sent << " cut short";
    }
}

TEST(MatchSetUpMessages, TheCleanUpTimerReadsBackItsSeconds)
{
    CSetCleanupTimerMessage read;
    ASSERT_TRUE(read.Deserialize(CSetCleanupTimerMessage(2.5f)));
    EXPECT_FLOAT_EQ(read.m_fSeconds, 2.5f);
}
