// One spectate client's pacing: what the clock releases, how the grace period after the end runs,
// a restart, and the stamps and amounts a stream may not be trusted with.
#include "Game/Objects/Replays/SpectateClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Game/Objects/Replays/Replay.h"
#include "tests/Game/Objects/Replays/RecordingBytes.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A client made ready at 2.0 s, as a recording or the relay would make it.
std::unique_ptr<Replays::CSpectateClient> ReadyClient()
{
    auto client = std::make_unique<Replays::CSpectateClient>(0);
    for (const SRecordedMessage& record : RecordedPreGame(0, 2.0, "host", "park"))
        client->ReceiveMessage(record.message, static_cast<float>(record.time));
    client->SetGameStartTimeOffset(2.0f);
    return client;
}

CNetworkMessage Tick(uint32_t round)
{
    return LegacyNet::CGameNetTickMessage(1.0, 20, 1.0f, round, 650.0, 250.0);
}

struct SRounds : CObserver<CGameNetworkEvent<eNET_GameNetTick>>
{
    void HandleEvent(CGameNetworkEvent<eNET_GameNetTick>* event) override
    {
        rounds.push_back(dynamic_cast<const SGameNetTick*>(event->m_pPayload)->tick.m_uRound);
    }
    std::vector<uint32_t> rounds;
};

class SpectateClient : public ::testing::Test
{
protected:
    ~SpectateClient() override { REZodedudad::DestroyInstance(); }
};
} // namespace

TEST_F(SpectateClient, TheClockExactlyAtAMessagesGameTimeReleasesItAndNothingOvertakesTheFront)
{
    const auto client = ReadyClient();
    SRounds heard;
    heard.Subscribe(client->GetOutputEventManager());
    client->ReceiveMessage(Tick(1), 5.0f); // game time 3.0
    client->ReceiveMessage(Tick(2), 6.0f); // game time 4.0

    client->Process(0.016f, 2.999f);
    EXPECT_TRUE(heard.rounds.empty());
    client->Process(0.016f, 3.0f);
    EXPECT_EQ(heard.rounds, std::vector<uint32_t>{1});
    client->Process(0.016f, 4.0f);
    EXPECT_EQ(heard.rounds, (std::vector<uint32_t>{1, 2}));
    heard.Unsubscribe(client->GetOutputEventManager());
}

TEST_F(SpectateClient, TheGracePeriodElapsesAfterTheProcessThatBringsItToThreeSeconds)
{
    const auto client = ReadyClient();
    client->ReceiveMessage(LegacyNet::CPlayerDefeatedMessage(LegacyNet::CPlayerDefeatedMessage::eDefeated, false),
                           30.0f);
    ASSERT_TRUE(client->GetHasReceivedGameEndMessage());
    EXPECT_FLOAT_EQ(client->GetGameEndTime(), 28.0f);
    EXPECT_FALSE(client->HasGameEndGracePeriodElapsed()) << "no Process yet";
    client->Process(1.0f, 0.0f);
    client->Process(1.0f, 0.0f);
    EXPECT_FALSE(client->HasGameEndGracePeriodElapsed());
    client->Process(1.0f, 0.0f);
    EXPECT_TRUE(client->HasGameEndGracePeriodElapsed());
}

TEST_F(SpectateClient, ARestartPutsEveryPlayedMessageBackInItsOrder)
{
    const auto client = ReadyClient();
    SRounds heard;
    heard.Subscribe(client->GetOutputEventManager());
    client->ReceiveMessage(Tick(1), 3.0f);
    client->ReceiveMessage(Tick(2), 4.0f);
    client->ReceiveMessage(Tick(3), 9.0f);
    client->Process(0.016f, 2.0f);
    ASSERT_EQ(client->GetPlayedCount(), 2u);

    client->ResetGame();
    EXPECT_EQ(client->GetPlayedCount(), 0u);
    EXPECT_EQ(client->GetPendingCount(), 3u);
    EXPECT_FLOAT_EQ(client->GetMostRecentMessageTime(), 7.0f);
    client->Process(0.016f, 100.0f);
    EXPECT_EQ(heard.rounds, (std::vector<uint32_t>{1, 2, 1, 2, 3}));
    heard.Unsubscribe(client->GetOutputEventManager());
}

TEST_F(SpectateClient, StampsThatAreNoNumberOrRunBackwardsAreHeldAtTheNewest)
{
    const auto client = ReadyClient();
    client->ReceiveMessage(Tick(1), 10.0f);
    client->ReceiveMessage(Tick(2), std::numeric_limits<float>::quiet_NaN());
    client->ReceiveMessage(Tick(3), 4.0f);
    client->ReceiveMessage(Tick(4), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(client->GetMostRecentMessageTime(), 8.0f);
    float at = -1.0f;
    ASSERT_TRUE(client->GetPendingMessageTime(at, eNET_GameNetTick));
    EXPECT_FLOAT_EQ(at, 8.0f);
    // None is due before the first one's time, and all are due with it.
    client->Process(0.016f, 7.9f);
    EXPECT_EQ(client->GetPlayedCount(), 0u);
    client->Process(0.016f, 8.0f);
    EXPECT_EQ(client->GetPlayedCount(), 4u);
}

TEST_F(SpectateClient, AStreamBeyondTheQueueCapIsCutAndSaysSo)
{
    const auto client = ReadyClient();
    const CNetworkMessage tick = Tick(1);
    CCaptureLog log;
    for (size_t i = 0; i < Replays::CSpectateClient::kMaxQueuedMessages + 5; ++i)
        client->ReceiveMessage(tick, 3.0f);
    EXPECT_EQ(client->GetPendingCount(), Replays::CSpectateClient::kMaxQueuedMessages);
    EXPECT_TRUE(log.HasLineContaining("later ones are dropped"));
}

namespace
{
Replays::tSharedSpectateClients ReplayingPair()
{
    auto clients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    (*clients)[1].SetPlayerID(1);
    return clients;
}

Replays::tSharedReplay ReplayOfBytes(std::string bytes)
{
    auto replay = std::make_shared<Replays::CReplay>();
    replay->bytes = std::move(bytes);
    return replay;
}

std::vector<SRecordedMessage> BothReady()
{
    std::vector<SRecordedMessage> records = RecordedPreGame(0, 1.0, "host", "park");
    for (SRecordedMessage& record : RecordedPreGame(1, 1.0, "guest", "park"))
        records.push_back(std::move(record));
    return records;
}
} // namespace

TEST_F(SpectateClient, ARecordingRefusesOversizedBodiesFilesAndTimesThatAreNoNumber)
{
    // A record that declares 4 GiB, with only a few bytes behind it.
    std::string huge = WriteRecording(BothReady(), "kesh5", 9);
    const double time = 5.0;
    const uint32_t player = 0;
    const uint32_t length = 0xFFFFFFFFu;
    AppendRecordingValue(huge, &time, 8);
    AppendRecordingValue(huge, &player, 4);
    AppendRecordingValue(huge, &length, 4);
    huge += "GT";

    std::vector<SRecordedMessage> notANumber = BothReady();
    notANumber.push_back({std::nan(""), 0, Tick(1)});
    std::vector<SRecordedMessage> infinite = BothReady();
    infinite.push_back({std::numeric_limits<double>::infinity(), 1, Tick(1)});
    std::vector<SRecordedMessage> beyondAFloat = BothReady();
    beyondAFloat.push_back({1.0e300, 0, Tick(1)});
    std::vector<SRecordedMessage> justOverARecord = BothReady();
    CNetworkMessage big;
    for (size_t i = 0; i <= Replays::CSpectateClient::kMaxRecordBytes; ++i)
        big.Add(static_cast<unsigned char>('x'));
    justOverARecord.push_back({5.0, 0, big});

    struct SCase
    {
        const char* name;
        std::string bytes;
    };
    const SCase cases[] = {
        {"a body of 4 GiB", huge},
        {"a time that is not a number", WriteRecording(notANumber)},
        {"an infinite time", WriteRecording(infinite)},
        {"a time no float holds", WriteRecording(beyondAFloat)},
        {"a body one byte over the record cap", WriteRecording(justOverARecord)},
        {"a file over the file cap",
         WriteRecording(BothReady()) + std::string(Replays::CSpectateClient::kMaxReplayBytes, '\0')},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        CCaptureLog log;
        EXPECT_FALSE(Replays::CSpectateClient::DigestReplay(ReplayingPair(), ReplayOfBytes(row.bytes)));
        EXPECT_TRUE(log.HasLineContaining("Error parsing replay data")) << testing::PrintToString(log.lines);
    }
    // A body just at the cap is a record like any other.
    std::vector<SRecordedMessage> atTheCap = BothReady();
    CNetworkMessage largest;
    for (size_t i = 0; i < Replays::CSpectateClient::kMaxRecordBytes; ++i)
        largest.Add(static_cast<unsigned char>('x'));
    atTheCap.push_back({5.0, 0, largest});
    const Replays::tSharedSpectateClients clients = ReplayingPair();
    EXPECT_TRUE(Replays::CSpectateClient::DigestReplay(clients, ReplayOfBytes(WriteRecording(atTheCap))));
    EXPECT_EQ((*clients)[0].GetPendingCount(), 1u);
}

TEST_F(SpectateClient, ReplayedMessagesTheTranslatorDoesNotKnowReachNoBoard)
{
    std::vector<SRecordedMessage> records = BothReady();
    CNetworkMessage unknownTag;
    unknownTag.Add(std::string("ZZQ"));
    records.push_back({2.0, 0, unknownTag});
    records.push_back({2.0, 0, LegacyNet::CGameEventNetworkMessage(std::string("\xFF\xFF"))});
    records.push_back({3.0, 0, Tick(7)});
    const Replays::tSharedSpectateClients clients = ReplayingPair();
    ASSERT_TRUE(Replays::CSpectateClient::DigestReplay(clients, ReplayOfBytes(WriteRecording(records))));

    struct SAnything : CObserver<CGameNetworkEvent<eNET_GameNetTick>>
    {
        void HandleEvent(CGameNetworkEvent<eNET_GameNetTick>* /*event*/) override { ++ticks; }
        int ticks = 0;
    } heard;
    heard.Subscribe((*clients)[0].GetOutputEventManager());
    (*clients)[0].Process(0.016f, 100.0f);
    EXPECT_EQ((*clients)[0].GetPlayedCount(), 3u);
    EXPECT_EQ(heard.ticks, 1) << "only the tick is an event; the unknown and the broken message are dropped";
    heard.Unsubscribe((*clients)[0].GetOutputEventManager());
}
