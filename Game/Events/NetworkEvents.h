#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"

class CEventManager;
class CLegacyNetworkQueue;
class JSON_PropertyReader;

// The kinds of network event the two clients of a match exchange. 38 is never carried in a "GE"
// message: it is the kind under which a received "GT" tick is posted.
enum eNetworkEventType : uint32_t
{
    eNET_SendingPlayerInfo = 1,
    eNET_OpponentDisconnected = 2,
    eNET_OpponentSelectedTower = 3,
    eNET_OpponentDeselectedTower = 4,
    eNET_OpponentReadyStatus = 5,
    eNET_ChangeGameMode = 6,
    eNET_ChangeMap = 7,
    eNET_OpponentLoaded = 8,
    eNET_OpponentSyncRetrieved = 9,
    eNET_OpponentStillSyncing = 10,
    eNET_OpponentResponseless = 11,
    eNET_OpponentRequestsSync = 12,
    eNET_HostStartingARound = 13,
    eNET_OpponentRoundComplete = 14,
    eNET_OpponentBuiltATower = 15,
    eNET_OpponentSoldATower = 16,
    eNET_OpponentUpgradedATower = 17,
    eNET_OpponentSentQuibWave = 18,
    eNET_OpponentRemovedQuibWave = 19,
    eNET_OpponentLived = 20,
    eNET_OpponentDied = 21,
    eNET_OpponentSurrendered = 22,
    eNET_OpponentTowerTargetModeChanged = 23,
    eNET_OpponentFlightPathChanged = 24,
    eNET_OpponentUsedAbility = 25,
    eNET_OpponentTargetPositionChanged = 26,
    eNET_OpponentMovementPositionChanged = 27,
    eNET_OpponentPatrolPositionChanged = 28,
    eNET_OpponentRedeploy = 29,
    eNET_OpponentOverclock = 30,
    eNET_OpponentCollectedCollectable = 31,
    eNET_OpponentActivatedTowerBoost = 32,
    eNET_OpponentActivatedQuibBoost = 33,
    eNET_SkipMap = 34,
    eNET_HostConfirmedOptions = 35,
    eNET_HostCancelledOptions = 36,
    eNET_SkipMapComplete = 37,
    eNET_GameNetTick = 38,
    eNET_SharedBonusTowerRollStart = 39,
    eNET_SharedBonusTowerRollComplete = 40,
    eNET_OpponentLobbyLoaded = 41,
    eNET_DisconnectHostResume = 42,
    eNET_OpponentDisconnectGone = 43,
    eNET_ReconnectedMatch = 44,
    eNET_OpponentRematchAccepted = 45,
    eNET_OpponentRematchDeclined = 46,
    eNET_PrivateMatchHostData = 47,
    eNET_CannedChatMessage = 48,
    eNET_OpponentActivatedTowerMegaBoost = 49,
    eNET_OpponentSentCardQuibWave = 50,
    eNET_OpponentPlayedAPower = 51,
    eNET_OpponentTaxCollected = 52,
    eNET_OpponentSelectedCards = 53,
    eNET_SpectatorJoinResponse = 54,
    eNET_RematchReady = 55,
    eNET_OpponentCardsChanged = 56,
    eNET_OpponentDeclaredRazeviFarmers = 57,
    eNET_OpponentDeclaredEmptyRegions = 58,
    eNET_SpectatorStats = 59,
    eNET_OpponentDeclaredLoadout = 60,
    eNET_OpponentRoundLimitHit = 61,
    eNET_OpponentSelectedPower = 62,
    eNET_OpponentQuibLeaks = 63,
    eNET_OpponentRoomCRC = 64,
    eNET_OpponentTowerSwitchedHand = 65,
};
constexpr uint32_t kFirstNetworkEventType = eNET_SendingPlayerInfo;
constexpr uint32_t kLastNetworkEventType = eNET_OpponentTowerSwitchedHand;

// Writes a payload's stream form: numbers little-endian in their own width, flags as one byte,
// strings and lists as a 32-bit count followed by their elements.
class CNetworkEventWriter
{
public:
    void WriteU8(uint8_t value) { WriteRaw(&value, 1); }
    void WriteU16(uint16_t value) { WriteRaw(&value, 2); }
    void WriteU32(uint32_t value) { WriteRaw(&value, 4); }
    void WriteI32(int32_t value) { WriteRaw(&value, 4); }
    void WriteU64(uint64_t value) { WriteRaw(&value, 8); }
    void WriteF32(float value) { WriteRaw(&value, 4); }
    void WriteF64(double value) { WriteRaw(&value, 8); }
    void WriteString(const std::string& text);
    void WriteFlag(bool value) { WriteU8(value ? 1 : 0); }
    void WriteU32List(const std::vector<uint32_t>& values);
    void WriteU64List(const std::vector<uint64_t>& values);
    void WriteU8List(const std::vector<uint8_t>& values);
    void WriteStringList(const std::vector<std::string>& values);

    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

private:
    void WriteRaw(const void* bytes, size_t width);

    std::vector<uint8_t> m_Bytes;
};

// Reads a payload's stream form. Once the end of the bytes is reached nothing more is read: the
// value asked for keeps what it held. A string longer than 65535 reads as empty (the next field
// follows its length word); a list whose count is above its cap is refused: nothing of it is
// allocated, the reader stops and IsRefused tells the caller to drop the whole payload.
class CNetworkEventReader
{
public:
    // The most elements a list of a payload may declare, unless the list has a tighter cap.
    static constexpr uint32_t kMaxListCount = 1024;
    // The longest string a payload carries; a longer length word reads as an empty string.
    static constexpr uint32_t kLongestString = 65535;

    CNetworkEventReader(const uint8_t* bytes, size_t size) : m_pBytes(bytes), m_Size(size) {}

    bool ReadU8(uint8_t& out) { return ReadRaw(&out, 1); }
    bool ReadU16(uint16_t& out) { return ReadRaw(&out, 2); }
    bool ReadU32(uint32_t& out) { return ReadRaw(&out, 4); }
    bool ReadI32(int32_t& out) { return ReadRaw(&out, 4); }
    bool ReadU64(uint64_t& out) { return ReadRaw(&out, 8); }
    bool ReadF32(float& out) { return ReadRaw(&out, 4); }
    bool ReadF64(double& out) { return ReadRaw(&out, 8); }
    // A flag byte: anything but 0 reads as true.
    bool ReadFlag(bool& out);
    bool ReadString(std::string& out);
    bool ReadU32List(std::vector<uint32_t>& out, uint32_t cap = kMaxListCount);
    bool ReadU64List(std::vector<uint64_t>& out, uint32_t cap = kMaxListCount);
    bool ReadU8List(std::vector<uint8_t>& out, uint32_t cap = kMaxListCount);
    bool ReadStringList(std::vector<std::string>& out, uint32_t cap = kMaxListCount);

    size_t GetRemaining() const { return m_Size - m_Position; }
    bool IsAtEnd() const { return m_Position >= m_Size; }
    // Whether a count above its cap was met; the payload is then not to be used.
    bool IsRefused() const { return m_bRefused; }

private:
    bool ReadRaw(void* out, size_t width);
    // Reads a list's count; false (and refused when over the cap) when the list is not to be read.
    bool ReadCount(uint32_t& count, uint32_t cap);

    const uint8_t* m_pBytes;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_bRefused = false;
};

// The base of every network event payload: its kind, then the kind's own fields.
struct SNetworkEventData
{
    SNetworkEventData() = default;
    explicit SNetworkEventData(uint32_t kind) : type(kind) {}
    virtual ~SNetworkEventData() = default;

    // Reads the kind again first, so a payload reads from the start of its bytes.
    virtual void Deserialise(CNetworkEventReader& reader) { reader.ReadU32(type); }
    // The JSON form of a scripted command: "Type" (read as 64 bits, its low 32 kept), and the
    // kind's own keys for the few kinds that have them. A missing key throws the reader's
    // property exception.
    virtual void Deserialise(JSON_PropertyReader& reader);
    virtual void Serialise(CNetworkEventWriter& writer) const { writer.WriteU32(type); }

    uint32_t type = 0;
};

// The side's lives after they changed.
struct SOpponentSyncRetrieved : SNetworkEventData
{
    SOpponentSyncRetrieved() : SNetworkEventData(eNET_OpponentSyncRetrieved) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    int32_t lives = 0;
};

// A tower appeared on the sender's board; its position relative to the map area's centre.
struct SOpponentBuiltATower : SNetworkEventData
{
    // No tower carries more sub-towers than this; a longer list is refused.
    static constexpr uint32_t kMaxSubTowers = 64;

    SOpponentBuiltATower() : SNetworkEventData(eNET_OpponentBuiltATower) {}
    void Deserialise(CNetworkEventReader& reader) override;
    // "TowerID", "TowerType", "Position.x", "Position.y", "RandSeed", "MoneySpent"; no sub-towers
    // and both paths at level 0.
    void Deserialise(JSON_PropertyReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    uint64_t towerType = 0;
    float x = 0.0f;
    float y = 0.0f;
    uint32_t seed = 0; // the raw clock reading; both clients reduce it alike
    uint32_t spend = 0;
    std::vector<uint32_t> childTowerIds;
    uint8_t path0Level = 0;
    uint8_t path1Level = 0;
};

// The player removed a tower.
struct SOpponentSoldATower : SNetworkEventData
{
    SOpponentSoldATower() : SNetworkEventData(eNET_OpponentSoldATower) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
};

// A tower took an upgrade; its levels after it and its new seed.
struct SOpponentUpgradedATower : SNetworkEventData
{
    SOpponentUpgradedATower() : SNetworkEventData(eNET_OpponentUpgradedATower) {}
    void Deserialise(CNetworkEventReader& reader) override;
    // "TowerID", "Levels[0]" and "Levels[1]" (kept in 16 bits), "RandSeed".
    void Deserialise(JSON_PropertyReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    uint16_t path0Level = 0;
    uint16_t path1Level = 0;
    uint32_t seed = 0;
};

// A tower overclocked another: the overclocking tower and the target's offset from it, so the
// receiver finds the same tower in its own copy of the side.
struct SOpponentOverclock : SNetworkEventData
{
    SOpponentOverclock() : SNetworkEventData(eNET_OpponentOverclock) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The collectables picked up since the last report, in the order they were collected.
struct SOpponentCollectedCollectable : SNetworkEventData
{
    SOpponentCollectedCollectable() : SNetworkEventData(eNET_OpponentCollectedCollectable) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    std::vector<uint64_t> ids;
};

// The sender fired its tower boost; nothing beyond the kind.
struct SOpponentActivatedTowerBoost : SNetworkEventData
{
    SOpponentActivatedTowerBoost() : SNetworkEventData(eNET_OpponentActivatedTowerBoost) {}
};

// The sender fired its quib boost; nothing beyond the kind.
struct SOpponentActivatedQuibBoost : SNetworkEventData
{
    SOpponentActivatedQuibBoost() : SNetworkEventData(eNET_OpponentActivatedQuibBoost) {}
};

// A power was played on the sender's side.
struct SOpponentPlayedAPower : SNetworkEventData
{
    SOpponentPlayedAPower() : SNetworkEventData(eNET_OpponentPlayedAPower) {}
    // The bytes of the whole payload, kind included.
    static constexpr size_t kPayloadSize = 32;

    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t reserved = 0;
    uint64_t powerType = 0;
    uint32_t seed = 0; // the power's parameter: the seed it was fired with
    float x = 0.0f;    // the power's tower, relative to the map area's centre
    float y = 0.0f;
    int32_t targetSide = 0;
};

// Which distance buckets of each path held quibs at the sender's match time.
struct SOpponentDeclaredEmptyRegions : SNetworkEventData
{
    SOpponentDeclaredEmptyRegions() : SNetworkEventData(eNET_OpponentDeclaredEmptyRegions) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    // The bits that stand for bucket 0 ... 63 of a mask: 1 shifted by the bucket modulo 32, sign
    // extended from 32 bits. Recorded matches carry this form, so bucket 31 and 63 share the top
    // half and buckets 32 ... 62 share bits with 0 ... 30.
    static uint64_t GetBucketBits(int bucket);

    double matchTime = 0.0;
    std::vector<uint64_t> masks; // one per path, in path order
};

// The quibs that leaked on the sender's side since its last report, and their summed RBE.
struct SOpponentQuibLeaks : SNetworkEventData
{
    SOpponentQuibLeaks() : SNetworkEventData(eNET_OpponentQuibLeaks) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t leaks = 0;
    uint32_t RBE = 0;
};

// A tower's targeting changed.
struct SOpponentTowerTargetModeChanged : SNetworkEventData
{
    SOpponentTowerTargetModeChanged() : SNetworkEventData(eNET_OpponentTowerTargetModeChanged) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    uint32_t targetMode = 0;
};

// An aircraft's path (while it follows one) or flight mode changed.
struct SOpponentFlightPathChanged : SNetworkEventData
{
    SOpponentFlightPathChanged() : SNetworkEventData(eNET_OpponentFlightPathChanged) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    uint32_t flightMode = 0;
};

// A tower's (or aircraft's) weapon in a slot was fired by hand.
struct SOpponentUsedAbility : SNetworkEventData
{
    SOpponentUsedAbility() : SNetworkEventData(eNET_OpponentUsedAbility) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    uint32_t slot = 0;
    bool aircraft = false; // looked up among the side's aircraft
};

// The point a tower in a manual mode aims at, relative to that tower. Tower id 0 means nothing
// is pending.
struct SOpponentTargetPositionChanged : SNetworkEventData
{
    SOpponentTargetPositionChanged() : SNetworkEventData(eNET_OpponentTargetPositionChanged) {}
    SOpponentTargetPositionChanged(uint32_t id, const CVec2& offset)
        : SNetworkEventData(eNET_OpponentTargetPositionChanged), towerId(id), position(offset)
    {
    }
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    CVec2 position;
};

// The point a steered aircraft (or shell) heads for, relative to the tower that launched it.
struct SOpponentMovementPositionChanged : SNetworkEventData
{
    SOpponentMovementPositionChanged() : SNetworkEventData(eNET_OpponentMovementPositionChanged) {}
    SOpponentMovementPositionChanged(uint32_t id, const CVec2& offset)
        : SNetworkEventData(eNET_OpponentMovementPositionChanged), towerId(id), position(offset)
    {
    }
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    CVec2 position;
};

// An aircraft's two patrol points, relative to the tower it belongs to.
struct SOpponentPatrolPositionChanged : SNetworkEventData
{
    SOpponentPatrolPositionChanged() : SNetworkEventData(eNET_OpponentPatrolPositionChanged) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

// An aircraft carries a tower to a point relative to the aircraft's own tower.
struct SOpponentRedeploy : SNetworkEventData
{
    SOpponentRedeploy() : SNetworkEventData(eNET_OpponentRedeploy) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    uint32_t movedTowerId = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// Three values nothing fills or reads; kept so the kind reads as the peer wrote it.
struct SOpponentTaxCollected : SNetworkEventData
{
    SOpponentTaxCollected() : SNetworkEventData(eNET_OpponentTaxCollected) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint64_t values[3] = {0, 0, 0};
};

// The sender's hand of battle cards, and which of them are locked (none listed when first dealt).
struct SOpponentCardsChanged : SNetworkEventData
{
    static constexpr uint32_t kMaxHandCards = 16;

    SOpponentCardsChanged() : SNetworkEventData(eNET_OpponentCardsChanged) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    std::vector<std::string> cards;
    std::vector<uint8_t> locked;
};

// How many farmer towers of two kinds the sender brought.
struct SOpponentDeclaredRazeviFarmers : SNetworkEventData
{
    SOpponentDeclaredRazeviFarmers() : SNetworkEventData(eNET_OpponentDeclaredRazeviFarmers) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t razeviFarmers = 0;
    uint32_t dodaRerozos = 0;
};

// A tower switched its throwing hand; `hand` is the hand after the switch.
struct SOpponentTowerSwitchedHand : SNetworkEventData
{
    SOpponentTowerSwitchedHand() : SNetworkEventData(eNET_OpponentTowerSwitchedHand) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t towerId = 0;
    bool hand = false;
};

// A received "GT" tick, posted as kind 38: the tick merged on top of the last one. Its stream
// form is the kind alone; the tick never travels inside a "GE" message.
struct SGameNetTick : SNetworkEventData
{
    SGameNetTick() : SNetworkEventData(eNET_GameNetTick) {}

    LegacyNet::CGameNetTickMessage tick;
};

// A received network event of one kind on the event bus. It does not own its payload, which
// lives only while the event is delivered.
template <eNetworkEventType tKind> class CGameNetworkEvent : public IEvent
{
public:
    explicit CGameNetworkEvent(const SNetworkEventData* payload) : m_pPayload(payload) {}

    uint32_t m_Kind = tKind;
    const SNetworkEventData* m_pPayload; // not owned
};

// One event as it left through SendNetworkEvent, for tests that read what a side reports.
struct SSentNetworkEvent
{
    const CLegacyNetworkQueue* pQueue = nullptr;
    uint32_t type = 0;
    std::vector<uint8_t> bytes; // the payload's stream form, kind first
};

// Serialises the payload into a "GE" message and sends it on the side's match queue; nothing
// while g_bSkipGameConnection is set. A null queue is logged and the event dropped, unless a
// recorder takes it.
void SendNetworkEvent(const SNetworkEventData& payload, CLegacyNetworkQueue* queue);
// Sends the tick as its caller built it (full or delta) on the side's match queue; nothing while
// g_bSkipGameConnection is set. A null queue is logged (unless a recorder listens) and the tick
// dropped.
void SendGameNetTick(const LegacyNet::CGameNetTickMessage& tick, CLegacyNetworkQueue* queue);
// Test seam: while set, every event that would be sent is appended to the list as well (and a
// side without a queue is not reported). Null stops recording.
void SetNetworkEventRecorder(std::vector<SSentNetworkEvent>* recorder);
