// Received relay messages become events on the bus; ticks are merged on top of the caller's base.
#include "Game/Events/NetworkMessageTranslator.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/DisconnectHostResumeMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameDisconnectMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameDisconnectedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/ReplayedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/ReplayedNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketReconnectResponseMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorJoinRoomResponseMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorStatsMessage.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Application/GlobalGameValues.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"

using LegacyNet::CGameNetTickMessage;
using LegacyNet::CPlayerDefeatedMessage;

namespace
{
// Keeps a copy of the payload of every event of one kind (the event only points at it).
template <eNetworkEventType tKind, class TPayload = SNetworkEventData>
class CPayloadRecorder : public CEventRecorder<CGameNetworkEvent<tKind>, TPayload>
{
public:
    explicit CPayloadRecorder(CEventManager& events)
        : CEventRecorder<CGameNetworkEvent<tKind>, TPayload>(events, &CPayloadRecorder::CopyPayload)
    {
    }

private:
    static TPayload CopyPayload(const CGameNetworkEvent<tKind>& event)
    {
        EXPECT_EQ(event.m_Kind, static_cast<uint32_t>(tKind));
        return *static_cast<const TPayload*>(event.m_pPayload);
    }
};

// Everything the translator may deliver in these tests.
struct SBus
{
    CEventManager events;
    CPayloadRecorder<eNET_GameNetTick, SGameNetTick> ticks{events};
    CPayloadRecorder<eNET_OpponentDisconnected> disconnects{events};
    CPayloadRecorder<eNET_OpponentDisconnectGone> gone{events};
    CPayloadRecorder<eNET_OpponentDied> died{events};
    CPayloadRecorder<eNET_OpponentSoldATower, SOpponentSoldATower> sold{events};
    CPayloadRecorder<eNET_OpponentQuibLeaks, SOpponentQuibLeaks> leaks{events};
    CEventRecorder<CLostGameEvent> lost{events};
    CEventRecorder<CReplayedNetworkMessage> replayed{events};

    size_t Delivered() const
    {
        return ticks.seen.size() + disconnects.seen.size() + gone.seen.size() + died.seen.size() + sold.seen.size() +
               leaks.seen.size() + lost.seen.size() + replayed.seen.size();
    }
};

std::string PayloadBytes(const SNetworkEventData& payload)
{
    CNetworkEventWriter writer;
    payload.Serialise(writer);
    return std::string(writer.GetBytes().begin(), writer.GetBytes().end());
}

std::string KindOnly(uint32_t kind)
{
    return PayloadBytes(SNetworkEventData(kind));
}

// Reads back what a queue holds to be sent.
class CSentCopy : public CNetworkMessage
{
public:
    bool Deserialize(const CNetworkMessage& source) override
    {
        sent.push_back(source);
        return true;
    }
    std::vector<CNetworkMessage> sent;
};
} // namespace

TEST(NetworkMessageTranslator, ATickIsDeliveredMergedOnTopOfTheGivenBase)
{
    SBus bus;
    const CGameNetTickMessage sentFirst(10.0, 80, 1.0f, 3, 100.0, 50.0);
    CGameNetTickMessage base;
    ASSERT_TRUE(base.Deserialize(sentFirst, CGameNetTickMessage()));

    const CGameNetTickMessage delta(sentFirst, 11.0, 80, 1.0f, 3, 100.0, 62.5);
    EXPECT_TRUE(NetworkMessageTranslator(&bus.events, delta, base));
    ASSERT_EQ(bus.ticks.seen.size(), 1u);
    const CGameNetTickMessage& merged = bus.ticks.seen[0].tick;
    EXPECT_EQ(bus.ticks.seen[0].type, static_cast<uint32_t>(eNET_GameNetTick));
    EXPECT_EQ(merged.m_dTime, 11.0);
    EXPECT_EQ(merged.m_uPing, 80u);
    EXPECT_EQ(merged.m_uRound, 3u);
    EXPECT_EQ(merged.m_dMoney, 100.0);
    EXPECT_EQ(merged.m_dIncome, 62.5);
    EXPECT_EQ(bus.Delivered(), 1u);

    // The base is the caller's: the translator keeps nothing between calls.
    EXPECT_EQ(base.m_dIncome, 50.0);
}

TEST(NetworkMessageTranslator, WithoutAnEventManagerNothingIsTranslated)
{
    CCaptureLog log;
    EXPECT_FALSE(NetworkMessageTranslator(nullptr, LegacyNet::CGameDisconnectMessage(), CGameNetTickMessage()));
    EXPECT_TRUE(log.HasLineContaining("No event manager to post network event"));
}

TEST(NetworkMessageTranslator, GameEventsOfKnownKindsAreDeliveredEvenWhenCutShort)
{
    SBus bus;
    SOpponentSoldATower sold;
    sold.towerId = 77;
    EXPECT_TRUE(NetworkMessageTranslator(&bus.events, LegacyNet::CGameEventNetworkMessage(PayloadBytes(sold)),
                                         CGameNetTickMessage()));
    // A payload shorter than its fields: they keep their defaults.
    EXPECT_TRUE(NetworkMessageTranslator(&bus.events, LegacyNet::CGameEventNetworkMessage(KindOnly(16)),
                                         CGameNetTickMessage()));
    ASSERT_EQ(bus.sold.seen.size(), 2u);
    EXPECT_EQ(bus.sold.seen[0].towerId, 77u);
    EXPECT_EQ(bus.sold.seen[1].towerId, 0u);
    EXPECT_EQ(bus.sold.seen[1].type, 16u);

    SOpponentQuibLeaks leaks;
    leaks.leaks = 3;
    leaks.RBE = 41;
    EXPECT_TRUE(NetworkMessageTranslator(&bus.events, LegacyNet::CGameEventNetworkMessage(PayloadBytes(leaks)),
                                         CGameNetTickMessage()));
    ASSERT_EQ(bus.leaks.seen.size(), 1u);
    EXPECT_EQ(bus.leaks.seen[0].RBE, 41u);

    // A kind whose payload is the kind alone.
    EXPECT_TRUE(NetworkMessageTranslator(&bus.events, LegacyNet::CGameEventNetworkMessage(KindOnly(21)),
                                         CGameNetTickMessage()));
    EXPECT_EQ(bus.died.seen.size(), 1u);
    EXPECT_EQ(bus.Delivered(), 4u);
}

TEST(NetworkMessageTranslator, GameEventsOfTheTickOrOfNoKindAreLoggedAndDropped)
{
    for (uint32_t kind : {38u, 0u, 66u, 0xFFFFFFFFu})
    {
        SBus bus;
        CCaptureLog log;
        EXPECT_TRUE(NetworkMessageTranslator(&bus.events, LegacyNet::CGameEventNetworkMessage(KindOnly(kind)),
                                             CGameNetTickMessage()))
            << kind;
        EXPECT_TRUE(log.HasLineContaining("Unsupported network event type")) << kind;
        EXPECT_EQ(bus.Delivered(), 0u) << kind;
    }
    SBus bus;
    CCaptureLog log;
    NetworkMessageTranslator(&bus.events, LegacyNet::CGameEventNetworkMessage(""), CGameNetTickMessage());
    EXPECT_TRUE(log.HasLineContaining("Unsupported network event type"));
    EXPECT_EQ(bus.Delivered(), 0u);
}

TEST(NetworkMessageTranslator, KindsOnlyTheRelayReportsAreRefusedAsGameEvents)
{
    // Sent by the peer inside "GE", these would fake a disconnect, a reconnection or the relay's figures.
    for (uint32_t kind : {2u, 42u, 43u, 44u, 54u, 59u})
    {
        SBus bus;
        CCaptureLog log;
        EXPECT_TRUE(NetworkMessageTranslator(&bus.events, LegacyNet::CGameEventNetworkMessage(KindOnly(kind)),
                                             CGameNetTickMessage()))
            << kind;
        EXPECT_TRUE(log.HasLineContaining("only the relay reports it")) << kind;
        EXPECT_EQ(bus.Delivered(), 0u) << kind;
    }
    // The relay's own notice still gets through.
    SBus bus;
    EXPECT_TRUE(NetworkMessageTranslator(&bus.events, LegacyNet::CGameDisconnectMessage(), CGameNetTickMessage()));
    EXPECT_EQ(bus.disconnects.seen.size(), 1u);
}

TEST(NetworkMessageTranslator, DisconnectNoticesAreToldApart)
{
    SBus bus;
    EXPECT_TRUE(NetworkMessageTranslator(&bus.events, LegacyNet::CGameDisconnectMessage(), CGameNetTickMessage()));
    EXPECT_EQ(bus.disconnects.seen.size(), 1u);
    EXPECT_EQ(bus.gone.seen.size(), 0u);
    EXPECT_TRUE(NetworkMessageTranslator(&bus.events, LegacyNet::CGameDisconnectedMessage(), CGameNetTickMessage()));
    EXPECT_EQ(bus.disconnects.seen.size(), 1u);
    ASSERT_EQ(bus.gone.seen.size(), 1u);
    EXPECT_EQ(bus.gone.seen[0].type, static_cast<uint32_t>(eNET_OpponentDisconnectGone));
}

TEST(NetworkMessageTranslator, ADefeatIsTheReceiversLostGameOrTheOpponentsDeath)
{
    struct SCase
    {
        int reason;
        bool flag;
        std::optional<int> lostReason; // a lost game, received from the network
        size_t died;
    };
    const SCase cases[] = {
        {0, true, CLostGameEvent::OutOfLives, 0},
        {3, true, CLostGameEvent::OutOfLives, 0},
        {2, true, CLostGameEvent::Quit, 0},
        {0, false, std::nullopt, 1},
        {3, false, std::nullopt, 1},
        {7, true, std::nullopt, 0},
        {7, false, std::nullopt, 0},
        {1, true, std::nullopt, 0},
    };
    for (const SCase& row : cases)
    {
        SBus bus;
        const CPlayerDefeatedMessage message(static_cast<CPlayerDefeatedMessage::eReason>(row.reason), row.flag);
        EXPECT_TRUE(NetworkMessageTranslator(&bus.events, message, CGameNetTickMessage()))
            << row.reason << "/" << row.flag;
        EXPECT_EQ(bus.died.seen.size(), row.died) << row.reason << "/" << row.flag;
        ASSERT_EQ(bus.lost.seen.size(), row.lostReason ? 1u : 0u) << row.reason << "/" << row.flag;
        if (row.lostReason)
        {
            EXPECT_EQ(bus.lost.seen[0].m_Reason, *row.lostReason);
            EXPECT_TRUE(bus.lost.seen[0].m_bFromNetwork);
            EXPECT_TRUE(bus.lost.seen[0].m_Text.empty());
        }
        EXPECT_EQ(bus.Delivered(), row.died + bus.lost.seen.size());
    }
}

TEST(NetworkMessageTranslator, AForwardedMessageIsDeliveredWithItsTimeAndPlayer)
{
    SBus bus;
    const LegacyNet::CGameEventNetworkMessage inner(KindOnly(16));
    EXPECT_TRUE(
        NetworkMessageTranslator(&bus.events, LegacyNet::CReplayedMessage(4.5f, 1, inner), CGameNetTickMessage()));
    ASSERT_EQ(bus.replayed.seen.size(), 1u);
    EXPECT_EQ(bus.replayed.seen[0].m_Message.GetBuffer(), inner.GetBuffer());
    EXPECT_EQ(bus.replayed.seen[0].m_fTime, 4.5f);
    EXPECT_EQ(bus.replayed.seen[0].m_uPlayerIndex, 1u);
    // The forwarded message is not itself translated.
    EXPECT_EQ(bus.sold.seen.size(), 0u);

    CNetworkMessage cutShort;
    cutShort.Add("RPLYD");
    cutShort.Add(1.0f);
    cutShort.Add(0u);
    cutShort.Add(10u);
    for (unsigned char i = 0; i < 9; ++i)
        cutShort.Add(i);
    EXPECT_FALSE(NetworkMessageTranslator(&bus.events, cutShort, CGameNetTickMessage()));
    EXPECT_EQ(bus.replayed.seen.size(), 1u);
}

TEST(NetworkMessageTranslator, ForeignMessagesAreNotTranslated)
{
    SBus bus;
    CCaptureLog log;
    CNetworkMessage unknown;
    unknown.Add("ECHO");
    EXPECT_FALSE(NetworkMessageTranslator(&bus.events, unknown, CGameNetTickMessage()));
    EXPECT_FALSE(NetworkMessageTranslator(&bus.events, CNetworkMessage(), CGameNetTickMessage()));
    EXPECT_EQ(bus.Delivered(), 0u);
    EXPECT_TRUE(log.lines.empty());
}

TEST(GetEventTypeForMessage, NamesTheKindWithoutDeliveringIt)
{
    CNetworkMessage unknown;
    unknown.Add("XYZ");
    struct SCase
    {
        const char* what;
        CNetworkMessage message;
        std::optional<uint32_t> kind;
    };
    const SCase cases[] = {
        {"full tick", CGameNetTickMessage(1.0, 2, 3.0f, 4, 5.0, 6.0), 38},
        {"delta tick", CGameNetTickMessage(CGameNetTickMessage(), 1.0, 0, 0.0f, 0, 0.0, 0.0), 38},
        {"game event", LegacyNet::CGameEventNetworkMessage(KindOnly(16)), 16},
        {"game event of no kind", LegacyNet::CGameEventNetworkMessage(KindOnly(99)), 99},
        {"disconnect", LegacyNet::CGameDisconnectMessage(), 2},
        {"gone", LegacyNet::CGameDisconnectedMessage(), 43},
        {"resume", LegacyNet::CDisconnectHostResumeMessage(3.0), 42},
        {"opponent defeated", CPlayerDefeatedMessage(CPlayerDefeatedMessage::eDefeated, false), 21},
        {"opponent defeated, old form", CPlayerDefeatedMessage(CPlayerDefeatedMessage::eLegacyDefeated, false), 21},
        {"opponent surrendered", CPlayerDefeatedMessage(CPlayerDefeatedMessage::eSurrendered, false), 22},
        {"own defeat", CPlayerDefeatedMessage(CPlayerDefeatedMessage::eDefeated, true), std::nullopt},
        {"unknown reason", CPlayerDefeatedMessage(static_cast<CPlayerDefeatedMessage::eReason>(7), false),
         std::nullopt},
        {"ticket answer", LegacyNet::CSpecifyMatchTicketReconnectResponseMessage(true, true), 44},
        {"join answer", LegacyNet::CSpectatorJoinRoomResponseMessage(1, true, false, false), 54},
        {"spectator counts", LegacyNet::CSpectatorStatsMessage(5, 2), 59},
        {"forwarded", LegacyNet::CReplayedMessage(1.0f, 0, LegacyNet::CGameDisconnectMessage()), std::nullopt},
        {"unknown", unknown, std::nullopt},
    };
    for (const SCase& row : cases)
    {
        eNetworkEventType kind = eNET_ChangeMap;
        EXPECT_EQ(GetEventTypeForMessage(kind, row.message), row.kind.has_value()) << row.what;
        EXPECT_EQ(static_cast<uint32_t>(kind), row.kind.value_or(eNET_ChangeMap)) << row.what;
    }
}

TEST(SendGameNetTick, HandsTheTickAsBuiltToTheQueueUnlessTheConnectionIsSkipped)
{
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    const CGameNetTickMessage tick(CGameNetTickMessage(), 2.0, 0, 0.0f, 0, 0.0, 7.0);
    SendGameNetTick(tick, &queue);
    CSentCopy sent;
    queue.FilterSendQueue(&sent);
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].GetBuffer(), tick.GetBuffer());

    {
        CCaptureLog log;
        SendGameNetTick(tick, nullptr);
        EXPECT_TRUE(log.HasLineContaining("No Network Queue given"));
    }

    g_bSkipGameConnection = true;
    CCaptureLog log;
    SendGameNetTick(tick, &queue);
    SendGameNetTick(tick, nullptr);
    g_bSkipGameConnection = false;
    EXPECT_EQ(queue.PendingSendMessageCount(), 0u);
    EXPECT_TRUE(log.lines.empty());
}

TEST(NetworkMessageTranslator, RelayNoticesAreDeliveredWithTheirValues)
{
    CEventManager events;
    CPayloadRecorder<eNET_DisconnectHostResume, SDisconnectHostResume> resumed{events};
    CPayloadRecorder<eNET_ReconnectedMatch, SReconnectedMatch> reconnected{events};
    CPayloadRecorder<eNET_SpectatorJoinResponse, SSpectatorJoinResponse> joined{events};
    CPayloadRecorder<eNET_SpectatorStats, SSpectatorStats> stats{events};
    CPayloadRecorder<eNET_OpponentSurrendered, SOpponentSurrendered> surrendered{events};

    EXPECT_TRUE(NetworkMessageTranslator(&events, LegacyNet::CDisconnectHostResumeMessage(7.5), CGameNetTickMessage()));
    ASSERT_EQ(resumed.seen.size(), 1u);
    EXPECT_EQ(resumed.seen[0].time, 7.5);

    EXPECT_TRUE(NetworkMessageTranslator(&events, LegacyNet::CSpecifyMatchTicketReconnectResponseMessage(true, false),
                                         CGameNetTickMessage()));
    ASSERT_EQ(reconnected.seen.size(), 1u);
    EXPECT_TRUE(reconnected.seen[0].accepted);
    EXPECT_FALSE(reconnected.seen[0].opponentConnected);

    EXPECT_TRUE(NetworkMessageTranslator(&events, LegacyNet::CSpectatorJoinRoomResponseMessage(9, true, false, true),
                                         CGameNetTickMessage()));
    ASSERT_EQ(joined.seen.size(), 1u);
    EXPECT_EQ(joined.seen[0].value, 9u);
    EXPECT_TRUE(joined.seen[0].joined);
    EXPECT_FALSE(joined.seen[0].matchFinished);
    EXPECT_TRUE(joined.seen[0].matchFull);

    EXPECT_TRUE(NetworkMessageTranslator(&events, LegacyNet::CSpectatorStatsMessage(120, 33), CGameNetTickMessage()));
    ASSERT_EQ(stats.seen.size(), 1u);
    EXPECT_EQ(stats.seen[0].type, static_cast<uint32_t>(eNET_SpectatorStats));
    EXPECT_EQ(stats.seen[0].views, 120u);
    EXPECT_EQ(stats.seen[0].likes, 33u);

    // The opponent's surrender, unflagged, is its own kind with surrender kind 2.
    EXPECT_TRUE(NetworkMessageTranslator(&events, CPlayerDefeatedMessage(CPlayerDefeatedMessage::eSurrendered, false),
                                         CGameNetTickMessage()));
    ASSERT_EQ(surrendered.seen.size(), 1u);
    EXPECT_EQ(surrendered.seen[0].reason, 2);
}

TEST(NetworkMessageTranslator, EveryKindOfAGameEventIsDeliveredAsItsOwnEvent)
{
    // A payload whose list is over its cap is refused whole; the message still counts as handled.
    CEventManager events;
    CPayloadRecorder<eNET_OpponentCardsChanged, SOpponentCardsChanged> cards{events};
    CPayloadRecorder<eNET_OpponentTowerSwitchedHand, SOpponentTowerSwitchedHand> hands{events};
    SOpponentTowerSwitchedHand hand;
    hand.towerId = 4;
    hand.hand = true;
    EXPECT_TRUE(NetworkMessageTranslator(&events, LegacyNet::CGameEventNetworkMessage(PayloadBytes(hand)),
                                         CGameNetTickMessage()));
    ASSERT_EQ(hands.seen.size(), 1u);
    EXPECT_EQ(hands.seen[0].towerId, 4u);
    EXPECT_TRUE(hands.seen[0].hand);

    std::string flooded = KindOnly(eNET_OpponentCardsChanged);
    const uint32_t count = 0x40000000u;
    flooded.append(reinterpret_cast<const char*>(&count), 4);
    CCaptureLog log;
    EXPECT_TRUE(NetworkMessageTranslator(&events, LegacyNet::CGameEventNetworkMessage(flooded), CGameNetTickMessage()));
    EXPECT_TRUE(cards.seen.empty());
    EXPECT_TRUE(log.HasLineContaining("Refused a network event of kind 56"));
}
