// The relay's match messages other than the tick: their bytes, and which received bytes each reads.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/Core/Message/MsgHelper.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/DisconnectHostResumeMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameDisconnectMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameDisconnectedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameFinishedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/ReplayedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketReconnectResponseMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorJoinRoomResponseMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorStatsMessage.h"

using namespace LegacyNet;

namespace
{
CNetworkMessage Bytes(const std::vector<unsigned char>& bytes)
{
    CNetworkMessage message;
    for (unsigned char byte : bytes)
        message.Add(byte);
    return message;
}

// The message without its last byte.
CNetworkMessage CutShort(const CNetworkMessage& message)
{
    std::vector<unsigned char> bytes = message.GetBuffer();
    bytes.pop_back();
    return Bytes(bytes);
}

// Whether each message class reads the given bytes, in the translator's order of tags.
std::vector<bool> WhoReads(const CNetworkMessage& received)
{
    return {MsgHelper::tDeserialized<CGameEventNetworkMessage>(received).m_bDeserialized,
            MsgHelper::tDeserialized<CGameDisconnectMessage>(received).m_bDeserialized,
            MsgHelper::tDeserialized<CGameDisconnectedMessage>(received).m_bDeserialized,
            MsgHelper::tDeserialized<CDisconnectHostResumeMessage>(received).m_bDeserialized,
            MsgHelper::tDeserialized<CPlayerDefeatedMessage>(received).m_bDeserialized,
            MsgHelper::tDeserialized<CSpecifyMatchTicketReconnectResponseMessage>(received).m_bDeserialized,
            MsgHelper::tDeserialized<CSpectatorJoinRoomResponseMessage>(received).m_bDeserialized,
            MsgHelper::tDeserialized<CReplayedMessage>(received).m_bDeserialized,
            MsgHelper::tDeserialized<CSpectatorStatsMessage>(received).m_bDeserialized};
}
} // namespace

TEST(RelayMatchMessages, EachMessageIsReadByItsOwnClassOnlyAndNotWhenCutShort)
{
    struct SCase
    {
        const char* what;
        CNetworkMessage message;
        size_t reader;
    };
    const SCase cases[] = {
        {"GE", CGameEventNetworkMessage("abc"), 0},
        {"DC", CGameDisconnectMessage(), 1},
        {"DCD", CGameDisconnectedMessage(), 2},
        {"DHR", CDisconnectHostResumeMessage(4.5), 3},
        {"PD", CPlayerDefeatedMessage(CPlayerDefeatedMessage::eSurrendered, true), 4},
        {"TKR", CSpecifyMatchTicketReconnectResponseMessage(true, false), 5},
        {"SJRR", CSpectatorJoinRoomResponseMessage(7, true, false, true), 6},
        {"RPLYD", CReplayedMessage(1.5f, 1, CGameDisconnectMessage()), 7},
        {"SSM", CSpectatorStatsMessage(12, 3), 8},
    };
    for (const SCase& row : cases)
    {
        std::vector<bool> expected(9, false);
        expected[row.reader] = true;
        EXPECT_EQ(WhoReads(row.message), expected) << row.what;
        EXPECT_EQ(WhoReads(CutShort(row.message)), std::vector<bool>(9, false)) << row.what << " cut short";
    }
}

TEST(RelayMatchMessages, FieldsReadBackAsTheyWereBuilt)
{
    const MsgHelper::tDeserialized<CGameEventNetworkMessage> event(CGameEventNetworkMessage(std::string("a\0b", 3)));
    EXPECT_EQ(event.m_Message.m_sPayload, std::string("a\0b", 3));

    const MsgHelper::tDeserialized<CDisconnectHostResumeMessage> resume(CDisconnectHostResumeMessage(4.5));
    EXPECT_EQ(resume.m_Message.m_dResumeCountdown, 4.5);

    const MsgHelper::tDeserialized<CSpecifyMatchTicketReconnectResponseMessage> ticket(
        CSpecifyMatchTicketReconnectResponseMessage(false, true));
    EXPECT_FALSE(ticket.m_Message.m_bReconnectAccepted);
    EXPECT_TRUE(ticket.m_Message.m_bOpponentConnected);

    const MsgHelper::tDeserialized<CSpectatorJoinRoomResponseMessage> join(
        CSpectatorJoinRoomResponseMessage(0xA0B0C0D0u, false, true, false));
    EXPECT_EQ(join.m_Message.m_uValue, 0xA0B0C0D0u);
    EXPECT_FALSE(join.m_Message.m_bJoined);
    EXPECT_TRUE(join.m_Message.m_bMatchFinished);
    EXPECT_FALSE(join.m_Message.m_bMatchFull);

    const MsgHelper::tDeserialized<CSpectatorStatsMessage> stats(CSpectatorStatsMessage(12, 3));
    EXPECT_EQ(stats.m_Message.m_uViewCount, 12u);
    EXPECT_EQ(stats.m_Message.m_uLikeCount, 3u);
}

TEST(PlayerDefeatedMessage, IsTheTagTheReasonByteAndTheFlagByte)
{
    EXPECT_EQ(CPlayerDefeatedMessage(CPlayerDefeatedMessage::eDefeated, true).GetBuffer(),
              (std::vector<unsigned char>{2, 0, 0, 0, 'P', 'D', 3, 1}));

    struct SCase
    {
        unsigned char reason;
        unsigned char flag;
        bool flagSet;
    };
    const SCase cases[] = {{0, 0, false}, {2, 1, true}, {3, 2, true}, {7, 255, true}};
    for (const SCase& row : cases)
    {
        const MsgHelper::tDeserialized<CPlayerDefeatedMessage> read(
            Bytes({2, 0, 0, 0, 'P', 'D', row.reason, row.flag}));
        ASSERT_TRUE(read.m_bDeserialized) << int(row.flag);
        EXPECT_EQ(read.m_Message.m_Reason, row.reason);
        EXPECT_EQ(read.m_Message.m_bFlag, row.flagSet) << int(row.flag);
    }
}

TEST(PlayerDefeatedMessage, EachReasonTheScreenSendsIsWrittenAsItsOwnByte)
{
    struct SCase
    {
        const char* what;
        CPlayerDefeatedMessage::eReason reason;
        std::vector<unsigned char> bytes;
    };
    const SCase cases[] = {
        {"defeated by lives or towers", CPlayerDefeatedMessage::eDefeated, {2, 0, 0, 0, 0x50, 0x44, 3, 1}},
        {"surrendered", CPlayerDefeatedMessage::eSurrendered, {2, 0, 0, 0, 0x50, 0x44, 2, 1}},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CPlayerDefeatedMessage(row.reason, true).GetBuffer(), row.bytes) << row.what;
}

TEST(PlayerDefeatedMessage, AShortBodyOrALongerTagIsNotRead)
{
    // Seven bytes: the flag is missing.
    EXPECT_FALSE(MsgHelper::tDeserialized<CPlayerDefeatedMessage>(Bytes({2, 0, 0, 0, 'P', 'D', 3})).m_bDeserialized);
    // A three-letter tag that begins with the two letters.
    EXPECT_FALSE(
        MsgHelper::tDeserialized<CPlayerDefeatedMessage>(Bytes({3, 0, 0, 0, 'P', 'D', 'X', 3, 1})).m_bDeserialized);
    // A length that runs past the end.
    EXPECT_FALSE(MsgHelper::tDeserialized<CPlayerDefeatedMessage>(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'P', 'D', 3, 1}))
                     .m_bDeserialized);
}

TEST(GameFinishedMessage, IsTheTagAndTheFlagByteAndReadsOnlyItsOwnTag)
{
    EXPECT_EQ(CGameFinishedMessage(false).GetBuffer(), (std::vector<unsigned char>{3, 0, 0, 0, 0x46, 0x49, 0x4E, 0}));
    EXPECT_EQ(CGameFinishedMessage(true).GetBuffer(), (std::vector<unsigned char>{3, 0, 0, 0, 'F', 'I', 'N', 1}));

    struct SCase
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool read;
        bool flag;
    };
    const SCase cases[] = {
        {"flag clear", {3, 0, 0, 0, 'F', 'I', 'N', 0}, true, false},
        {"flag byte 2", {3, 0, 0, 0, 'F', 'I', 'N', 2}, true, true},
        {"no flag byte", {3, 0, 0, 0, 'F', 'I', 'N'}, false, false},
        {"another tag", {3, 0, 0, 0, 'F', 'I', 'X', 0}, false, false},
        {"a \"PD\"", {2, 0, 0, 0, 'P', 'D', 3, 1}, false, false},
    };
    for (const SCase& row : cases)
    {
        const MsgHelper::tDeserialized<CGameFinishedMessage> read(Bytes(row.bytes));
        EXPECT_EQ(read.m_bDeserialized, row.read) << row.what;
        if (row.read)
        {
            EXPECT_EQ(read.m_Message.m_bFlag, row.flag) << row.what;
        }
    }
    // Nor does a "PD" reader take a "FIN".
    EXPECT_FALSE(MsgHelper::tDeserialized<CPlayerDefeatedMessage>(CGameFinishedMessage(false)).m_bDeserialized);
}

TEST(ReplayedMessage, CarriesAWholeMessageOfAPlayer)
{
    const CGameEventNetworkMessage inner("payload");
    const CReplayedMessage sent(2.25f, 1, inner);
    // Tag 4 + 5, time 4, player 4, length 4, then the inner message's bytes.
    ASSERT_EQ(sent.GetLength(), 21u + inner.GetLength());

    const MsgHelper::tDeserialized<CReplayedMessage> read(sent);
    ASSERT_TRUE(read.m_bDeserialized);
    EXPECT_EQ(read.m_Message.m_fTime, 2.25f);
    EXPECT_EQ(read.m_Message.m_uPlayerIndex, 1u);
    EXPECT_EQ(read.m_Message.m_InnerMessage.GetBuffer(), inner.GetBuffer());
    EXPECT_TRUE(MsgHelper::tDeserialized<CGameEventNetworkMessage>(read.m_Message.m_InnerMessage).m_bDeserialized);
}

TEST(ReplayedMessage, ALengthBeyondTheBytesSentIsRejected)
{
    CNetworkMessage tenAnnouncedNineSent;
    tenAnnouncedNineSent.Add("RPLYD");
    tenAnnouncedNineSent.Add(1.0f);
    tenAnnouncedNineSent.Add(0u);
    tenAnnouncedNineSent.Add(10u);
    for (unsigned char i = 0; i < 9; ++i)
        tenAnnouncedNineSent.Add(i);
    EXPECT_FALSE(MsgHelper::tDeserialized<CReplayedMessage>(tenAnnouncedNineSent).m_bDeserialized);

    CNetworkMessage hugeLength;
    hugeLength.Add("RPLYD");
    hugeLength.Add(1.0f);
    hugeLength.Add(0u);
    hugeLength.Add(0xFFFFFFFFu);
    EXPECT_FALSE(MsgHelper::tDeserialized<CReplayedMessage>(hugeLength).m_bDeserialized);

    tenAnnouncedNineSent.Add(static_cast<unsigned char>(9));
    EXPECT_TRUE(MsgHelper::tDeserialized<CReplayedMessage>(tenAnnouncedNineSent).m_bDeserialized);
}
