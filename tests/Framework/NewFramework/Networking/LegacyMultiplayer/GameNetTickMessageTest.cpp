#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"

using LegacyNet::CGameNetTickMessage;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kNaNWide = std::numeric_limits<double>::quiet_NaN();

// A tick message built by hand: tag, time, flags, then whatever bytes the case gives.
CNetworkMessage HandMadeTick(const std::string& tag, double time, unsigned int flags)
{
    CNetworkMessage message;
    message.Add(tag);
    message.Add(time);
    message.Add(flags);
    return message;
}

uint32_t ReadFlags(const CNetworkMessage& message)
{
    uint32_t flags = 0;
    std::memcpy(&flags, message.GetBuffer().data() + 14, 4);
    return flags;
}
} // namespace

TEST(GameNetTickMessage, TheFullFormIsFortySixBytesWithEveryField)
{
    const CGameNetTickMessage full(12.5, 80, 2.0f, 7, 650.0, 120.25);
    ASSERT_EQ(full.GetLength(), 46u);
    const std::vector<unsigned char> head(full.GetBuffer().begin(), full.GetBuffer().begin() + 6);
    EXPECT_EQ(head, (std::vector<unsigned char>{2, 0, 0, 0, 'G', 'T'}));
    EXPECT_EQ(ReadFlags(full), 0xFFFFFFFFu);

    CGameNetTickMessage read;
    ASSERT_TRUE(read.Deserialize(full, CGameNetTickMessage()));
    EXPECT_EQ(read.m_dTime, 12.5);
    EXPECT_EQ(read.m_uFlags, 0xFFFFFFFFu);
    EXPECT_EQ(read.m_uPing, 80u);
    EXPECT_EQ(read.m_fSpeedMultiplier, 2.0f);
    EXPECT_EQ(read.m_uRound, 7u);
    EXPECT_EQ(read.m_dMoney, 650.0);
    EXPECT_EQ(read.m_dIncome, 120.25);
}

TEST(GameNetTickMessage, ADeltaCarriesTheTimeAndOnlyTheFieldsThatChanged)
{
    const CGameNetTickMessage previous(10.0, 80, 1.0f, 3, 100.0, 50.0);
    struct SCase
    {
        const char* what;
        uint32_t ping;
        float speed;
        uint32_t round;
        double money;
        double income;
        uint32_t flags;
        size_t length;
    };
    const SCase cases[] = {
        {"nothing", 80, 1.0f, 3, 100.0, 50.0, 0, 18},
        {"ping", 95, 1.0f, 3, 100.0, 50.0, 1, 22},
        {"speed", 80, 3.0f, 3, 100.0, 50.0, 2, 22},
        {"round", 80, 1.0f, 4, 100.0, 50.0, 4, 22},
        {"money", 80, 1.0f, 3, 99.5, 50.0, 8, 26},
        {"income", 80, 1.0f, 3, 100.0, 51.0, 16, 26},
        {"all", 1, 2.0f, 5, 0.0, 0.0, 31, 46},
        {"speed NaN", 80, kNaN, 3, 100.0, 50.0, 2, 22},
        {"money NaN", 80, 1.0f, 3, kNaNWide, 50.0, 8, 26},
        {"income NaN", 80, 1.0f, 3, 100.0, kNaNWide, 16, 26},
    };
    for (const SCase& row : cases)
    {
        const CGameNetTickMessage delta(previous, 11.0, row.ping, row.speed, row.round, row.money, row.income);
        EXPECT_EQ(delta.m_uFlags, row.flags) << row.what;
        EXPECT_EQ(ReadFlags(delta), row.flags) << row.what;
        EXPECT_EQ(delta.GetLength(), row.length) << row.what;
        // The message keeps every new value, sent or not: it is the next delta's previous tick.
        EXPECT_EQ(delta.m_dTime, 11.0) << row.what;
        EXPECT_EQ(delta.m_uPing, row.ping) << row.what;
        EXPECT_EQ(delta.m_uRound, row.round) << row.what;
    }
}

TEST(GameNetTickMessage, AnIncomeOnlyDeltaEndsWithTheIncomeBytes)
{
    const CGameNetTickMessage previous(10.0, 80, 1.0f, 3, 100.0, 50.0);
    const CGameNetTickMessage delta(previous, 11.0, 80, 1.0f, 3, 100.0, 62.5);
    ASSERT_EQ(delta.m_uFlags, 16u);
    ASSERT_EQ(delta.GetLength(), 26u);
    double tail = 0.0;
    std::memcpy(&tail, delta.GetBuffer().data() + 18, 8);
    EXPECT_EQ(tail, 62.5);
}

TEST(GameNetTickMessage, ANaNSpeedIsSentEvenAfterANaN)
{
    const CGameNetTickMessage nanBefore(10.0, 80, kNaN, 3, 100.0, 50.0);
    const CGameNetTickMessage oneBefore(10.0, 80, 1.0f, 3, 100.0, 50.0);
    EXPECT_EQ(CGameNetTickMessage(nanBefore, 11.0, 80, kNaN, 3, 100.0, 50.0).m_uFlags, 2u);
    EXPECT_EQ(CGameNetTickMessage(nanBefore, 11.0, 80, 1.0f, 3, 100.0, 50.0).m_uFlags, 2u);
    EXPECT_EQ(CGameNetTickMessage(oneBefore, 11.0, 80, kNaN, 3, 100.0, 50.0).m_uFlags, 2u);
}

TEST(GameNetTickMessage, ADeltaReadOnTopOfItsBaseKeepsTheFieldsItDoesNotCarry)
{
    const CGameNetTickMessage sentBefore(10.0, 80, 1.0f, 3, 100.0, 50.0);
    const CGameNetTickMessage delta(sentBefore, 11.0, 80, 1.0f, 4, 140.0, 50.0);
    ASSERT_EQ(delta.m_uFlags, 4u | 8u);

    CGameNetTickMessage base;
    ASSERT_TRUE(base.Deserialize(sentBefore, CGameNetTickMessage()));
    CGameNetTickMessage merged;
    ASSERT_TRUE(merged.Deserialize(delta, base));
    EXPECT_EQ(merged.m_dTime, 11.0);
    EXPECT_EQ(merged.m_uFlags, 12u);
    EXPECT_EQ(merged.m_uPing, 80u);
    EXPECT_EQ(merged.m_fSpeedMultiplier, 1.0f);
    EXPECT_EQ(merged.m_uRound, 4u);
    EXPECT_EQ(merged.m_dMoney, 140.0);
    EXPECT_EQ(merged.m_dIncome, 50.0);

    // A tick may be read on top of itself.
    const CGameNetTickMessage next(delta, 12.0, 90, 1.0f, 4, 140.0, 50.0);
    ASSERT_TRUE(merged.Deserialize(next, merged));
    EXPECT_EQ(merged.m_dTime, 12.0);
    EXPECT_EQ(merged.m_uPing, 90u);
    EXPECT_EQ(merged.m_uRound, 4u);
    EXPECT_EQ(merged.m_dMoney, 140.0);
}

TEST(GameNetTickMessage, FlagBitsAboveTheFieldsAreIgnored)
{
    const CGameNetTickMessage base(10.0, 80, 1.0f, 3, 100.0, 50.0);
    CNetworkMessage received = HandMadeTick("GT", 20.0, 0xFFFFFFE0u | 4u);
    received.Add(9u);
    CGameNetTickMessage merged;
    ASSERT_TRUE(merged.Deserialize(received, base));
    EXPECT_EQ(merged.m_dTime, 20.0);
    EXPECT_EQ(merged.m_uRound, 9u);
    EXPECT_EQ(merged.m_uPing, 80u);
    EXPECT_EQ(merged.m_dIncome, 50.0);
}

TEST(GameNetTickMessage, AnotherTagOrAMissingFieldIsNotATick)
{
    const CGameNetTickMessage base;
    CNetworkMessage shortField = HandMadeTick("GT", 20.0, 8u); // money announced, 4 of its 8 bytes sent
    shortField.Add(1u);
    CNetworkMessage noFlags;
    noFlags.Add("GT");
    noFlags.Add(20.0);
    CNetworkMessage secondFieldMissing = HandMadeTick("GT", 20.0, 1u | 4u);
    secondFieldMissing.Add(5u);
    struct SCase
    {
        const char* what;
        CNetworkMessage message;
    };
    const SCase cases[] = {
        {"game event tag", HandMadeTick("GE", 20.0, 0)},
        {"longer tag", HandMadeTick("GTX", 20.0, 0)},
        {"no bytes", CNetworkMessage()},
        {"flags cut off", noFlags},
        {"field cut short", shortField},
        {"second field missing", secondFieldMissing},
    };
    for (const SCase& row : cases)
    {
        CGameNetTickMessage tick;
        EXPECT_FALSE(tick.Deserialize(row.message, base)) << row.what;
    }
}
