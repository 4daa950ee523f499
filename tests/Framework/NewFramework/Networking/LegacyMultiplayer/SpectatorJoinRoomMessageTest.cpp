// The spectator's join ("SJR") and the relay's two answers to spectators, byte for byte.
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorJoinRoomMessage.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorJoinRoomResponseMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorStatsMessage.h"

namespace
{
std::vector<unsigned char> LittleEndian(uint32_t value)
{
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

std::vector<unsigned char> Tag(const char* tag, size_t length)
{
    std::vector<unsigned char> bytes = LittleEndian(static_cast<uint32_t>(length));
    bytes.insert(bytes.end(), tag, tag + length);
    return bytes;
}

std::vector<unsigned char> Join(std::vector<unsigned char> first, const std::vector<unsigned char>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
} // namespace

TEST(SpectatorJoinRoomMessage, IsTheTagAndTheMatchChecksum)
{
    const LegacyNet::CSpectatorJoinRoomMessage join(0x352441C2u);
    EXPECT_EQ(join.GetBuffer(), Join(Tag("SJR", 3), LittleEndian(0x352441C2u)));
    EXPECT_EQ(join.GetBuffer().size(), 11u);

    LegacyNet::CSpectatorJoinRoomMessage read;
    ASSERT_TRUE(read.Deserialize(join));
    EXPECT_EQ(read.m_uMatchChecksum, 0x352441C2u);
}

TEST(SpectatorJoinRoomMessage, AShortBodyOrAnotherTagIsNotRead)
{
    CNetworkMessage cut;
    for (unsigned char byte : Join(Tag("SJR", 3), {1, 2, 3}))
        cut.Add(byte);
    LegacyNet::CSpectatorJoinRoomMessage read;
    EXPECT_FALSE(read.Deserialize(cut));
    // The relay's answer starts with a longer tag and is not a join.
    EXPECT_FALSE(read.Deserialize(LegacyNet::CSpectatorJoinRoomResponseMessage(1, true, false, false)));
}

TEST(SpectatorReplies, AnswersAreTheirTagsThenTheirFieldsInOrder)
{
    const LegacyNet::CSpectatorJoinRoomResponseMessage answer(7, true, false, true);
    EXPECT_EQ(answer.GetBuffer(), Join(Join(Tag("SJRR", 4), LittleEndian(7)), {1, 0, 1}));
    const LegacyNet::CSpectatorStatsMessage stats(12, 3);
    EXPECT_EQ(stats.GetBuffer(), Join(Join(Tag("SSM", 3), LittleEndian(12)), LittleEndian(3)));
}
