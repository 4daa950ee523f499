// The stream forms of the network event payloads: their sizes, the reader's limits, the JSON
// forms of the scripted kinds, and every kind's round trip through writer and reader.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/NetworkEventSink.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Application/GlobalGameValues.h"
#include "tests/Support/CaptureLog.h"

namespace
{
std::vector<uint8_t> WrittenBytes(const SNetworkEventData& payload)
{
    CNetworkEventWriter writer;
    payload.Serialise(writer);
    return writer.GetBytes();
}

// Reads the bytes into the payload; answers whether the reader refused them.
bool ReadBytesInto(SNetworkEventData& payload, const std::vector<uint8_t>& bytes)
{
    CNetworkEventReader reader(bytes.data(), bytes.size());
    payload.Deserialise(reader);
    return reader.IsRefused();
}

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// A sample of every kind with each of its stream fields away from its default.
std::unique_ptr<SNetworkEventData> FilledPayload(uint32_t kind)
{
    std::unique_ptr<SNetworkEventData> payload = CreateNetworkEventPayload(kind);
    if (auto* p = dynamic_cast<SSendingPlayerInfo*>(payload.get()))
    {
        *p = SSendingPlayerInfo();
        p->name = "Ada";
        p->map = "grove";
        p->quibDecal = "dots";
        p->profileSkin = "gold";
        p->projectileSkin = "star";
        p->clanId = "c-1";
        p->wins = 1;
        p->cardWins = 2;
        p->standardWins = 3;
        p->losses = 4;
        p->cardLosses = 5;
        p->standardLosses = 6;
        p->battleScore = 7;
        p->privateMatch = true;
        p->networkType = 8;
        p->avatar = 9;
        p->accountId = "acc";
        p->medallions = 10;
        p->analyticsUserId = "an";
        p->globalId = "g";
        p->towerSkins = {"a", "bc"};
    }
    else if (auto* p = dynamic_cast<SOpponentSelectedTower*>(payload.get()))
    {
        p->slot = 2;
        p->towerType = 0x100000000ull;
    }
    else if (auto* p = dynamic_cast<SOpponentDeselectedTower*>(payload.get()))
        p->slot = 3;
    else if (auto* p = dynamic_cast<SOpponentReadyStatus*>(payload.get()))
        p->ready = true;
    else if (auto* p = dynamic_cast<SChangeGameMode*>(payload.get()))
        p->gameMode = 4;
    else if (auto* p = dynamic_cast<SChangeMap*>(payload.get()))
        p->map = "harbour";
    else if (auto* p = dynamic_cast<SOpponentLoaded*>(payload.get()))
        p->loadedSeen = true;
    else if (auto* p = dynamic_cast<SOpponentSyncRetrieved*>(payload.get()))
        p->lives = 42;
    else if (auto* p = dynamic_cast<SHostStartingARound*>(payload.get()))
    {
        p->startTime = 12.5;
        p->round = 3;
        p->seed = 77;
    }
    else if (auto* p = dynamic_cast<SOpponentRoundComplete*>(payload.get()))
        p->round = 5;
    else if (auto* p = dynamic_cast<SOpponentBuiltATower*>(payload.get()))
    {
        p->towerId = 9;
        p->towerType = 0x20;
        p->x = -3.5f;
        p->y = 8.25f;
        p->seed = 123456;
        p->spend = 650;
        p->childTowerIds = {10, 11};
        p->path0Level = 2;
        p->path1Level = 1;
    }
    else if (auto* p = dynamic_cast<SOpponentSoldATower*>(payload.get()))
        p->towerId = 12;
    else if (auto* p = dynamic_cast<SOpponentUpgradedATower*>(payload.get()))
    {
        p->towerId = 13;
        p->path0Level = 3;
        p->path1Level = 2;
        p->seed = 99;
    }
    else if (auto* p = dynamic_cast<SOpponentSentQuibWave*>(payload.get()))
    {
        p->setType = 0x40;
        p->waveId = 5;
        p->camo = true;
        p->regrow = true;
    }
    else if (auto* p = dynamic_cast<SOpponentRemovedQuibWave*>(payload.get()))
        p->waveId = 6;
    else if (auto* p = dynamic_cast<SOpponentSurrendered*>(payload.get()))
        p->reason = 2;
    else if (auto* p = dynamic_cast<SOpponentTowerTargetModeChanged*>(payload.get()))
    {
        p->towerId = 14;
        p->targetMode = 64;
    }
    else if (auto* p = dynamic_cast<SOpponentFlightPathChanged*>(payload.get()))
    {
        p->towerId = 15;
        p->flightMode = 2;
    }
    else if (auto* p = dynamic_cast<SOpponentUsedAbility*>(payload.get()))
    {
        p->towerId = 16;
        p->slot = 1;
        p->aircraft = true;
    }
    else if (auto* p = dynamic_cast<SOpponentTargetPositionChanged*>(payload.get()))
        *p = SOpponentTargetPositionChanged(17, CVec2(1.5f, -2.5f));
    else if (auto* p = dynamic_cast<SOpponentMovementPositionChanged*>(payload.get()))
        *p = SOpponentMovementPositionChanged(18, CVec2(-4.0f, 6.0f));
    else if (auto* p = dynamic_cast<SOpponentPatrolPositionChanged*>(payload.get()))
    {
        p->towerId = 19;
        p->x1 = 1.0f;
        p->y1 = 2.0f;
        p->x2 = 3.0f;
        p->y2 = 4.0f;
    }
    else if (auto* p = dynamic_cast<SOpponentRedeploy*>(payload.get()))
    {
        p->towerId = 20;
        p->movedTowerId = 21;
        p->x = 5.0f;
        p->y = -5.0f;
    }
    else if (auto* p = dynamic_cast<SOpponentOverclock*>(payload.get()))
    {
        p->towerId = 22;
        p->x = 7.0f;
        p->y = 8.0f;
    }
    else if (auto* p = dynamic_cast<SOpponentCollectedCollectable*>(payload.get()))
        p->ids = {0x0000000500010002ull, 3};
    else if (auto* p = dynamic_cast<SSharedBonusTowerRollComplete*>(payload.get()))
        p->towerType = 0x8;
    else if (auto* p = dynamic_cast<SOpponentLobbyLoaded*>(payload.get()))
    {
        p->roomIndex = 4;
        p->accountId = "who";
        p->roomName = "Arena";
    }
    else if (auto* p = dynamic_cast<SDisconnectHostResume*>(payload.get()))
        p->time = 4.5;
    else if (auto* p = dynamic_cast<SReconnectedMatch*>(payload.get()))
    {
        p->accepted = true;
        p->opponentConnected = true;
    }
    else if (auto* p = dynamic_cast<SPrivateMatchHostData*>(payload.get()))
    {
        p->ruleSet = "rules";
        p->roomNames = {"x", "y"};
        p->map = "m";
        p->lobbyState = true;
        p->powerGlobalCooldown = true;
        p->canRollLottery = true;
    }
    else if (auto* p = dynamic_cast<SCannedChatMessage*>(payload.get()))
    {
        p->pack = 2;
        p->message = 7;
    }
    else if (auto* p = dynamic_cast<SOpponentActivatedTowerMegaBoost*>(payload.get()))
    {
        p->confirmed = true;
        p->seed = 31;
    }
    else if (auto* p = dynamic_cast<SOpponentSentCardQuibWave*>(payload.get()))
    {
        p->waveId = 8;
        p->cardName = "Swarm";
    }
    else if (auto* p = dynamic_cast<SOpponentPlayedAPower*>(payload.get()))
    {
        p->powerType = 5;
        p->seed = 6;
        p->x = 1.0f;
        p->y = 2.0f;
        p->targetSide = 1;
    }
    else if (auto* p = dynamic_cast<SOpponentTaxCollected*>(payload.get()))
    {
        p->values[0] = 1;
        p->values[1] = 2;
        p->values[2] = 3;
    }
    else if (auto* p = dynamic_cast<SOpponentSelectedCards*>(payload.get()))
        p->cards = {"One", "Two"};
    else if (auto* p = dynamic_cast<SSpectatorJoinResponse*>(payload.get()))
    {
        p->value = 3;
        p->joined = true;
        p->matchFinished = true;
    }
    else if (auto* p = dynamic_cast<SRematchReady*>(payload.get()))
        p->matchId = "match-2";
    else if (auto* p = dynamic_cast<SOpponentCardsChanged*>(payload.get()))
    {
        p->cards = {"a", "b", "c", "d", "e"};
        p->locked = {0, 1, 0, 0, 1};
    }
    else if (auto* p = dynamic_cast<SOpponentDeclaredRazeviFarmers*>(payload.get()))
    {
        p->razeviFarmers = 2;
        p->dodaRerozos = 1;
    }
    else if (auto* p = dynamic_cast<SOpponentDeclaredEmptyRegions*>(payload.get()))
    {
        p->matchTime = 33.0;
        p->masks = {1, 0xFFFFFFFF80000000ull};
    }
    else if (auto* p = dynamic_cast<SSpectatorStats*>(payload.get()))
    {
        p->views = 10;
        p->likes = 4;
    }
    else if (auto* p = dynamic_cast<SOpponentDeclaredLoadout*>(payload.get()))
    {
        p->towers = {"TackTower"};
        p->powers = {"Boost"};
    }
    else if (auto* p = dynamic_cast<SOpponentRoundLimitHit*>(payload.get()))
        p->lives = 11;
    else if (auto* p = dynamic_cast<SOpponentSelectedPower*>(payload.get()))
    {
        p->slot = 1;
        p->powerType = 9;
    }
    else if (auto* p = dynamic_cast<SOpponentQuibLeaks*>(payload.get()))
    {
        p->leaks = 3;
        p->RBE = 40;
    }
    else if (auto* p = dynamic_cast<SOpponentRoomCRC*>(payload.get()))
        p->crc = 0xDEADBEEF;
    else if (auto* p = dynamic_cast<SOpponentTowerSwitchedHand*>(payload.get()))
    {
        p->towerId = 23;
        p->hand = true;
    }
    return payload;
}

// The kinds whose payload is the kind alone.
bool IsKindOnly(uint32_t kind)
{
    switch (kind)
    {
    case 2:
    case 10:
    case 11:
    case 12:
    case 20:
    case 21:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 39:
    case 43:
    case 45:
    case 46:
        return true;
    default:
        return false;
    }
}

JSON_PropertyReader ReaderOver(const JSONObject& object)
{
    JSON_PropertyReader reader;
    reader.m_pObject = &object;
    return reader;
}

JSONObject ObjectOf(const char* text)
{
    JSONObject object;
    const nlohmann::json parsed = nlohmann::json::parse(text);
    for (const auto& [key, value] : parsed.items())
        object[key] = value;
    return object;
}
std::string HexOf(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes)
    {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}
} // namespace

TEST(NetworkEventPayloads, EveryKindButTheTickRoundTripsThroughWriterAndReader)
{
    for (uint32_t kind = kFirstNetworkEventType; kind <= kLastNetworkEventType; ++kind)
    {
        if (kind == eNET_GameNetTick)
        {
            EXPECT_EQ(CreateNetworkEventPayload(kind), nullptr);
            continue;
        }
        const std::unique_ptr<SNetworkEventData> sent = FilledPayload(kind);
        ASSERT_NE(sent, nullptr) << kind;
        EXPECT_EQ(sent->type, kind);
        const std::vector<uint8_t> bytes = WrittenBytes(*sent);

        // The kind leads, and a kind with fields carries more than an empty payload of it.
        uint32_t written = 0;
        ASSERT_GE(bytes.size(), 4u) << kind;
        std::memcpy(&written, bytes.data(), 4);
        EXPECT_EQ(written, kind);
        if (IsKindOnly(kind))
            EXPECT_EQ(bytes.size(), 4u) << kind;
        else
            EXPECT_NE(bytes, WrittenBytes(*CreateNetworkEventPayload(kind))) << kind;

        // Read into a fresh payload of the kind, it writes the same bytes again.
        std::unique_ptr<SNetworkEventData> received = CreateNetworkEventPayload(kind);
        EXPECT_FALSE(ReadBytesInto(*received, bytes)) << kind;
        EXPECT_EQ(received->type, kind);
        EXPECT_EQ(WrittenBytes(*received), bytes)
            << kind << " " << GetNetworkEventName(static_cast<eNetworkEventType>(kind));
    }
}

TEST(NetworkEventPayloads, EveryKindWritesTheBytesPeersAndRecordingsHold)
{
    // Each kind's filled sample as peers and recorded matches carry it.
    const std::map<uint32_t, std::string> expected = {
        {1, "01000000030000004164610500000067726f766504000000646f747304000000676f6c64040000007374617203000000632d310000"
            "0000010000000000000002000000000000000300000000000000040000000000000005000000000000000600000000000000070000"
            "000000000001000000000000000000000000000800000009000000030000006163630a0000000000000002000000616e0100000067"
            "020000000100000061020000006263"},
        {2, "02000000"},
        {3, "03000000020000000000000001000000"},
        {4, "0400000003000000"},
        {5, "0500000001"},
        {6, "0600000004000000"},
        {7, "0700000007000000686172626f7572"},
        {8, "0800000001"},
        {9, "090000002a000000"},
        {10, "0a000000"},
        {11, "0b000000"},
        {12, "0c000000"},
        {13, "0d0000000000000000002940030000004d000000"},
        {14, "0e00000005000000"},
        {15, "0f000000090000002000000000000000000060c00000044140e201008a020000020000000a0000000b0000000201"},
        {16, "100000000c000000"},
        {17, "110000000d0000000300020063000000"},
        {18, "1200000040000000050000000101"},
        {19, "1300000006000000"},
        {20, "14000000"},
        {21, "15000000"},
        {22, "1600000002000000"},
        {23, "170000000e00000040000000"},
        {24, "180000000f00000002000000"},
        {25, "19000000100000000100000001"},
        {26, "1a000000110000000000c03f000020c0"},
        {27, "1b00000012000000000080c00000c040"},
        {28, "1c000000130000000000803f000000400000404000008040"},
        {29, "1d00000014000000150000000000a0400000a0c0"},
        {30, "1e000000160000000000e04000000041"},
        {31, "1f0000000200000002000100050000000300000000000000"},
        {32, "20000000"},
        {33, "21000000"},
        {34, "22000000"},
        {35, "23000000"},
        {36, "24000000"},
        {37, "2500000007000000686172626f7572"},
        {39, "27000000"},
        {40, "280000000800000000000000"},
        {41, "29000000040000000300000077686f050000004172656e61"},
        {42, "2a0000000000000000001240"},
        {43, "2b000000"},
        {44, "2c0000000101"},
        {45, "2d000000"},
        {46, "2e000000"},
        {47, "2f0000000500000072756c65730200000001000000780100000079010000006d010101"},
        {48, "300000000200000007000000"},
        {49, "31000000011f000000"},
        {50, "320000000800000005000000537761726d"},
        {51, "33000000000000000500000000000000060000000000803f0000004001000000"},
        {52, "34000000010000000000000002000000000000000300000000000000"},
        {53, "3500000002000000030000004f6e650300000054776f"},
        {54, "36000000030000000101"},
        {55, "37000000070000006d617463682d32"},
        {56, "380000000500000001000000610100000062010000006301000000640100000065050000000001000001"},
        {57, "390000000200000001000000"},
        {58, "3a000000000000000080404002000000010000000000000000000080ffffffff"},
        {59, "3b0000000a00000004000000"},
        {60, "3c00000001000000090000005461636b546f7765720100000005000000426f6f7374"},
        {61, "3d0000000b000000"},
        {62, "3e000000010000000900000000000000"},
        {63, "3f0000000300000028000000"},
        {64, "40000000efbeadde"},
        {65, "410000001700000001"},
    };
    for (uint32_t kind = kFirstNetworkEventType; kind <= kLastNetworkEventType; ++kind)
    {
        if (kind == eNET_GameNetTick)
            continue;
        const auto pinned = expected.find(kind);
        ASSERT_NE(pinned, expected.end()) << kind << " writes " << HexOf(WrittenBytes(*FilledPayload(kind)));
        EXPECT_EQ(HexOf(WrittenBytes(*FilledPayload(kind))), pinned->second)
            << kind << " " << GetNetworkEventName(static_cast<eNetworkEventType>(kind));

        // Read back, the sample writes its bytes again.
        std::unique_ptr<SNetworkEventData> received = CreateNetworkEventPayload(kind);
        std::vector<uint8_t> bytes = WrittenBytes(*FilledPayload(kind));
        ReadBytesInto(*received, bytes);
        EXPECT_EQ(HexOf(WrittenBytes(*received)), pinned->second) << kind;
    }
}

TEST(NetworkEventPayloads, SizesAreTheFieldsPackedWithoutPadding)
{
    SOpponentBuiltATower built;
    built.childTowerIds = {1, 2, 3};
    EXPECT_EQ(WrittenBytes(built).size(), 50u);
    EXPECT_EQ(WrittenBytes(SOpponentUpgradedATower()).size(), 16u);
    SOpponentCardsChanged hand;
    hand.locked = {1, 0, 1};
    // Two counts, no names, three flag bytes.
    EXPECT_EQ(WrittenBytes(hand).size(), 4u + 4u + 4u + 3u);
    EXPECT_EQ(WrittenBytes(SOpponentPlayedAPower()).size(), SOpponentPlayedAPower::kPayloadSize);
}

TEST(NetworkEventPayloads, AStringLongerThanTheLimitReadsEmptyAndTheNextFieldFollowsItsLength)
{
    std::vector<uint8_t> bytes;
    AppendU32(bytes, eNET_OpponentLobbyLoaded);
    AppendU32(bytes, 7);     // room index
    AppendU32(bytes, 65536); // account id: a length above the limit, no characters
    AppendU32(bytes, 2);     // room name
    bytes.push_back('o');
    bytes.push_back('k');
    SOpponentLobbyLoaded loaded;
    EXPECT_FALSE(ReadBytesInto(loaded, bytes));
    EXPECT_EQ(loaded.roomIndex, 7u);
    EXPECT_TRUE(loaded.accountId.empty());
    EXPECT_EQ(loaded.roomName, "ok");

    // Characters past the end read as zero bytes.
    std::vector<uint8_t> cut;
    AppendU32(cut, eNET_ChangeMap);
    AppendU32(cut, 3);
    cut.push_back('a');
    SChangeMap map;
    ReadBytesInto(map, cut);
    EXPECT_EQ(map.map, std::string("a\0\0", 3));
}

TEST(NetworkEventPayloads, AListOverItsCapIsRefusedBeforeAnythingIsAllocated)
{
    struct SCase
    {
        uint32_t kind;
        uint32_t count;
        bool refused;
    };
    const SCase cases[] = {
        {eNET_OpponentBuiltATower, SOpponentBuiltATower::kMaxSubTowers, false},
        {eNET_OpponentBuiltATower, SOpponentBuiltATower::kMaxSubTowers + 1, true},
        {eNET_OpponentCollectedCollectable, CNetworkEventReader::kMaxListCount + 1, true},
        {eNET_OpponentCollectedCollectable, 0xFFFFFFFFu, true},
        {eNET_OpponentSelectedCards, 0x7FFFFFFFu, true},
        {eNET_OpponentCardsChanged, SOpponentCardsChanged::kMaxHandCards + 1, true},
        {eNET_OpponentDeclaredEmptyRegions, 2, false},
    };
    for (const SCase& row : cases)
    {
        // The fields before the list as a filled payload writes them, then the count alone.
        std::vector<uint8_t> bytes;
        AppendU32(bytes, row.kind);
        if (row.kind == eNET_OpponentBuiltATower)
            bytes.resize(bytes.size() + 4 + 8 + 4 + 4 + 4 + 4);
        if (row.kind == eNET_OpponentDeclaredEmptyRegions)
            bytes.resize(bytes.size() + 8);
        AppendU32(bytes, row.count);
        std::unique_ptr<SNetworkEventData> payload = CreateNetworkEventPayload(row.kind);
        EXPECT_EQ(ReadBytesInto(*payload, bytes), row.refused) << row.kind << " " << row.count;
    }
}

TEST(NetworkEventPayloads, AFlagByteOtherThanZeroReadsAsSet)
{
    std::vector<uint8_t> bytes;
    AppendU32(bytes, eNET_OpponentReadyStatus);
    bytes.push_back(2);
    SOpponentReadyStatus ready;
    ReadBytesInto(ready, bytes);
    EXPECT_TRUE(ready.ready);
}

TEST(SSendingPlayerInfo, ACountOfExactly20038TravelsAs20039)
{
    const struct
    {
        uint64_t sent;
        uint64_t arrives;
    } cases[] = {{20037, 20037}, {20038, 20039}, {20040, 20040}};
    for (const auto& row : cases)
    {
        SSendingPlayerInfo info;
        info.battleScore = row.sent;
        info.medallions = row.sent;
        info.wins = row.sent;
        SSendingPlayerInfo received;
        ReadBytesInto(received, WrittenBytes(info));
        EXPECT_EQ(received.battleScore, row.arrives) << row.sent;
        EXPECT_EQ(received.medallions, row.arrives) << row.sent;
        // Only those two counts are shifted.
        EXPECT_EQ(received.wins, row.sent);
    }
}

TEST(SSendingPlayerInfo, AnOlderCardCutAfterTheReservedWordsIsAccepted)
{
    SSendingPlayerInfo info;
    info.name = "Old";
    info.battleScore = 5;
    info.networkType = 3;
    info.accountId = "acc";
    info.towerSkins = {"skin"};
    std::vector<uint8_t> bytes = WrittenBytes(info);
    // Kind, six empty-or-short strings, a word, seven counts, two bytes, three words.
    const size_t cut = 4 + (4 + 3) + 5 * 4 + 4 + 7 * 8 + 2 + 3 * 4;
    bytes.resize(cut);
    SSendingPlayerInfo received;
    received.networkType = 0;
    EXPECT_FALSE(ReadBytesInto(received, bytes));
    EXPECT_EQ(received.name, "Old");
    EXPECT_EQ(received.battleScore, 5u);
    EXPECT_EQ(received.networkType, 0u);
    EXPECT_TRUE(received.accountId.empty());
    EXPECT_TRUE(received.globalId.empty());
    EXPECT_TRUE(received.towerSkins.empty());
}

TEST(NetworkEventPayloads, TheJsonFormsReadTheirKeysAndKeepTheWireWidths)
{
    const JSONObject built = ObjectOf(
        R"({"Type": 15, "TowerID": 4, "TowerType": 8589934592, "Position.x": 1.5, "Position.y": -2, "RandSeed": 9,
            "MoneySpent": 300})");
    JSON_PropertyReader builtReader = ReaderOver(built);
    std::unique_ptr<SNetworkEventData> tower(NetworkMessageTranslator(builtReader));
    const auto* asBuilt = dynamic_cast<const SOpponentBuiltATower*>(tower.get());
    ASSERT_NE(asBuilt, nullptr);
    EXPECT_EQ(asBuilt->towerId, 4u);
    EXPECT_EQ(asBuilt->towerType, 8589934592ull);
    EXPECT_EQ(asBuilt->x, 1.5f);
    EXPECT_EQ(asBuilt->y, -2.0f);
    EXPECT_EQ(asBuilt->spend, 300u);
    EXPECT_TRUE(asBuilt->childTowerIds.empty());

    const JSONObject upgraded =
        ObjectOf(R"({"Type": 17, "TowerID": 4, "Levels[0]": 70000, "Levels[1]": 2, "RandSeed": 1})");
    JSON_PropertyReader upgradedReader = ReaderOver(upgraded);
    std::unique_ptr<SNetworkEventData> upgrade(NetworkMessageTranslator(upgradedReader));
    const auto* asUpgraded = dynamic_cast<const SOpponentUpgradedATower*>(upgrade.get());
    ASSERT_NE(asUpgraded, nullptr);
    EXPECT_EQ(asUpgraded->path0Level, 4464u);
    EXPECT_EQ(asUpgraded->path1Level, 2u);

    for (const auto& [camo, set] : {std::pair{256, false}, std::pair{2, true}, std::pair{0, false}})
    {
        const JSONObject wave = ObjectOf(
            (R"({"Type": 18, "QuibSetType": 4, "WaveID": 3, "IsRegen": 1, "IsCamo": )" + std::to_string(camo) + "}")
                .c_str());
        JSON_PropertyReader waveReader = ReaderOver(wave);
        std::unique_ptr<SNetworkEventData> sent(NetworkMessageTranslator(waveReader));
        const auto* asWave = dynamic_cast<const SOpponentSentQuibWave*>(sent.get());
        ASSERT_NE(asWave, nullptr);
        EXPECT_EQ(asWave->camo, set) << camo;
        EXPECT_TRUE(asWave->regrow);
    }

    // A kind without keys of its own reads its type alone.
    const JSONObject sold = ObjectOf(R"({"Type": 16})");
    JSON_PropertyReader soldReader = ReaderOver(sold);
    std::unique_ptr<SNetworkEventData> sale(NetworkMessageTranslator(soldReader));
    const auto* asSold = dynamic_cast<const SOpponentSoldATower*>(sale.get());
    ASSERT_NE(asSold, nullptr);
    EXPECT_EQ(asSold->towerId, 0u);
}

TEST(NetworkEventPayloads, AJsonRecordThatDoesNotReadGivesNoPayloadAndSaysWhy)
{
    const char* records[] = {
        R"({"Type": 38})",
        R"({"Type": 0})",
        R"({"Type": 66})",
        R"({"TowerID": 4})",
        R"({"Type": "fifteen"})",
        R"({"Type": 15, "TowerID": 4})",
        R"({"Type": 17, "TowerID": 4, "Levels[0]": 1.5, "Levels[1]": 0, "RandSeed": 1})",
    };
    for (const char* text : records)
    {
        CCaptureLog log;
        const JSONObject record = ObjectOf(text);
        JSON_PropertyReader reader = ReaderOver(record);
        EXPECT_EQ(NetworkMessageTranslator(reader), nullptr) << text;
        EXPECT_FALSE(log.lines.empty()) << text;
    }
}

TEST(GetNetworkEventName, NamesEveryKindOfTheTableAndNoOther)
{
    EXPECT_EQ(GetNetworkEventName(eNET_SendingPlayerInfo), "eNET_SendingPlayerInfo");
    EXPECT_EQ(GetNetworkEventName(eNET_OpponentBuiltATower), "eNET_OpponentBuiltATower");
    EXPECT_EQ(GetNetworkEventName(eNET_SkipMapComplete), "eNET_SkipMapComplete");
    EXPECT_EQ(GetNetworkEventName(eNET_SharedBonusTowerRollStart), "eNET_SharedBonusTowerRollStart");
    EXPECT_EQ(GetNetworkEventName(eNET_OpponentTowerSwitchedHand), "eNET_OpponentTowerSwitchedHand");
    for (const uint32_t kind : {38u, 0u, 66u})
    {
        CCaptureLog log;
        EXPECT_EQ(GetNetworkEventName(static_cast<eNetworkEventType>(kind)), "Unkown") << kind;
        EXPECT_TRUE(log.HasLineContaining("Unsupported network event type")) << kind;
    }
}

namespace
{
struct SHeardEvent
{
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
};

void KeepHeardEvent(void* context, uint32_t type, const std::vector<uint8_t>& bytes)
{
    static_cast<std::vector<SHeardEvent>*>(context)->push_back({type, bytes});
}
} // namespace

TEST(SendNetworkEvent, EachEventCarriesOnlyItsOwnBytesToRecorderAndSinkAlike)
{
    // A long event, then a short one: the short one must not carry the long one's tail.
    SOpponentDeclaredEmptyRegions regions;
    regions.matchTime = 12.5;
    regions.masks = {1, 2, 3, 4, 5, 6};
    SOpponentSyncRetrieved lives;
    lives.lives = 37;
    const SNetworkEventData* const sent[] = {&regions, &lives, &regions};

    const bool skipped = g_bSkipGameConnection;
    g_bSkipGameConnection = false;
    std::vector<SSentNetworkEvent> recorded;
    std::vector<SHeardEvent> heard;
    CCaptureLog log;
    SetNetworkEventRecorder(&recorded);
    SetNetworkEventSink(&KeepHeardEvent, &heard);
    for (const SNetworkEventData* payload : sent)
        SendNetworkEvent(*payload, nullptr);
    SetNetworkEventSink(nullptr, nullptr);
    SetNetworkEventRecorder(nullptr);

    // Only the sink listening: a side without a queue is a test's side, not an error.
    SetNetworkEventSink(&KeepHeardEvent, &heard);
    SendNetworkEvent(lives, nullptr);
    SetNetworkEventSink(nullptr, nullptr);
    g_bSkipGameConnection = skipped;

    ASSERT_EQ(recorded.size(), 3u);
    ASSERT_EQ(heard.size(), 4u);
    for (size_t i = 0; i < recorded.size(); ++i)
    {
        EXPECT_EQ(recorded[i].bytes, WrittenBytes(*sent[i])) << "event " << i;
        EXPECT_EQ(heard[i].bytes, recorded[i].bytes) << "event " << i;
        EXPECT_EQ(heard[i].type, sent[i]->type) << "event " << i;
    }
    EXPECT_EQ(heard[3].bytes, WrittenBytes(lives));
    EXPECT_FALSE(log.HasLineContaining("No Network Queue given"));
}
