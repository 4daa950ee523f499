// A recorded match read into the two replaying clients in one pass: what a whole file gives, how
// each kind of damage fails, and what the clients answer about their pending messages.
#include "Game/Objects/Replays/SpectateClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Game/Objects/Replays/Replay.h"
#include "tests/Game/Objects/Replays/RecordingBytes.h"
#include "tests/Support/CaptureLog.h"

namespace
{
Replays::tSharedSpectateClients FreshClients()
{
    auto clients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    (*clients)[1].SetPlayerID(1);
    for (Replays::CSpectateClient& client : *clients)
        client.SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Replay);
    return clients;
}

Replays::tSharedReplay ReplayOf(std::string bytes)
{
    auto replay = std::make_shared<Replays::CReplay>();
    replay->bytes = std::move(bytes);
    return replay;
}

// Both players ready (player 0 at 3.5 s, player 1 at 4.0 s), then a round result of player 1 at
// 4.0 s and a tick of player 0 at 6.0 s.
std::vector<SRecordedMessage> WholeMatch()
{
    std::vector<SRecordedMessage> records = RecordedPreGame(0, 3.5, "host", "park");
    for (SRecordedMessage& record : RecordedPreGame(1, 4.0, "ghost", "park"))
        records.push_back(std::move(record));
    SOpponentRoundComplete round;
    round.round = 3;
    records.push_back({4.0, 1, RecordedGameEvent(round)});
    records.push_back({6.0, 0, LegacyNet::CGameNetTickMessage(2.0, 20, 1.0f, 4, 650.0, 250.0)});
    return records;
}

class ReplayDigest : public ::testing::Test
{
protected:
    ~ReplayDigest() override { REZodedudad::DestroyInstance(); }
};
} // namespace

TEST_F(ReplayDigest, AWholeRecordingReadiesBothClientsFromTheLaterReadyTime)
{
    const Replays::tSharedSpectateClients clients = FreshClients();
    ASSERT_TRUE(Replays::CSpectateClient::DigestReplay(clients, ReplayOf(WriteRecording(WholeMatch()))));
    for (const Replays::CSpectateClient& client : *clients)
    {
        EXPECT_TRUE(client.GetIsReadyForGame());
        EXPECT_FLOAT_EQ(client.GetGameStartTimeOffset(), 4.0f);
    }
    EXPECT_EQ((*clients)[1].GetPlayerInfo().accountId, "ghost");
    EXPECT_EQ((*clients)[0].GetPlayerInfo().map, "park");
    // The round result stamped 4.0 s plays at game time 0, the tick at 2 s.
    float at = -1.0f;
    ASSERT_TRUE((*clients)[1].GetPendingMessageTime(at, eNET_OpponentRoundComplete));
    EXPECT_FLOAT_EQ(at, 0.0f);
    ASSERT_TRUE((*clients)[0].GetPendingMessageTime(at, eNET_GameNetTick));
    EXPECT_FLOAT_EQ(at, 2.0f);
    EXPECT_FALSE((*clients)[0].GetPendingMessageTime(at, eNET_OpponentDisconnected));
}

TEST_F(ReplayDigest, DamagedRecordingsFailWithTheirReason)
{
    std::vector<SRecordedMessage> zeroLength = WholeMatch();
    zeroLength.insert(zeroLength.begin() + 2, SRecordedMessage{1.0, 0, CNetworkMessage()});
    std::string cutShort = WriteRecording(WholeMatch());
    cutShort.resize(cutShort.size() - 3);
    std::string brokenHeader = WriteRecording({}, "header");
    brokenHeader.resize(6);

    struct SCase
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const SCase cases[] = {
        {"no records", WriteRecording({}), "One or both spectate clients aren't ready to proceed"},
        {"only one player's pre-game", WriteRecording(RecordedPreGame(0, 1.0, "host", "park")),
         "One or both spectate clients aren't ready to proceed"},
        {"a body of length 0", WriteRecording(zeroLength), "Replay has no data"},
        {"more records promised than written", WriteRecording(WholeMatch(), "kesh5", 12), "Replay has no data"},
        {"the last body cut short", cutShort, "Error parsing replay data"},
        {"a header cut short", brokenHeader, "Error parsing replay data"},
        {"no bytes at all", std::string(), "Error parsing replay data"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        CCaptureLog log;
        EXPECT_FALSE(Replays::CSpectateClient::DigestReplay(FreshClients(), ReplayOf(row.bytes)));
        EXPECT_TRUE(log.HasLineContaining(row.reason)) << testing::PrintToString(log.lines);
    }
}

TEST_F(ReplayDigest, OtherPlayersHeaderTextsAndTrailingBytesAreSkipped)
{
    std::vector<SRecordedMessage> withStranger = WholeMatch();
    withStranger.insert(withStranger.begin() + 1, SRecordedMessage{1.0, 2, RecordedGameEvent(SOpponentLoaded())});
    struct SCase
    {
        const char* name;
        std::string bytes;
    };
    const SCase cases[] = {
        {"a record for player 2", WriteRecording(withStranger)},
        {"an empty header text", WriteRecording(WholeMatch(), "")},
        {"bytes after the last record", WriteRecording(WholeMatch()) + "trailing"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        const Replays::tSharedSpectateClients clients = FreshClients();
        EXPECT_TRUE(Replays::CSpectateClient::DigestReplay(clients, ReplayOf(row.bytes)));
        EXPECT_EQ((*clients)[0].GetPendingCount(), 1u);
        EXPECT_EQ((*clients)[1].GetPendingCount(), 1u);
    }
}

TEST_F(ReplayDigest, TheHighestRoundComesFromThePendingTicksOnly)
{
    std::vector<SRecordedMessage> records = WholeMatch();
    records.push_back({8.0, 0, LegacyNet::CGameNetTickMessage(4.0, 20, 1.0f, 14, 650.0, 250.0)});
    records.push_back({9.0, 0, LegacyNet::CGameNetTickMessage(5.0, 20, 1.0f, 9, 650.0, 250.0)});
    const Replays::tSharedSpectateClients clients = FreshClients();
    ASSERT_TRUE(Replays::CSpectateClient::DigestReplay(clients, ReplayOf(WriteRecording(records))));
    EXPECT_EQ((*clients)[0].GetHighestRound(), 14u);
    EXPECT_EQ((*clients)[1].GetHighestRound(), 0u) << "no ticks";
    (*clients)[0].Process(0.016f, 100.0f);
    EXPECT_EQ((*clients)[0].GetHighestRound(), 0u) << "played ticks are not counted";
}
