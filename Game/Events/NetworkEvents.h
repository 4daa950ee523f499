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

    // A payload's field list streams through these: the same list a reader reads from. A list's
    // cap binds only the reader.
    void Field(uint8_t value) { WriteU8(value); }
    void Field(uint16_t value) { WriteU16(value); }
    void Field(uint32_t value) { WriteU32(value); }
    void Field(int32_t value) { WriteI32(value); }
    void Field(uint64_t value) { WriteU64(value); }
    void Field(float value) { WriteF32(value); }
    void Field(double value) { WriteF64(value); }
    void Field(bool value) { WriteFlag(value); }
    void Field(const std::string& text) { WriteString(text); }
    void Field(const std::vector<uint32_t>& values, uint32_t /*cap*/ = 0) { WriteU32List(values); }
    void Field(const std::vector<uint64_t>& values, uint32_t /*cap*/ = 0) { WriteU64List(values); }
    void Field(const std::vector<uint8_t>& values, uint32_t /*cap*/ = 0) { WriteU8List(values); }
    void Field(const std::vector<std::string>& values, uint32_t /*cap*/ = 0) { WriteStringList(values); }
    // A word peers expect but nobody uses, of the given word's width: written as zero.
    template <typename TWord> void Reserved(TWord /*width*/) { Field(TWord{}); }
    // Whether a field list goes on past an optional tail: a writer always writes it whole.
    bool HasMore() const { return true; }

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

    // A payload's field list streams through these: the same list a writer writes from.
    void Field(uint8_t& out) { ReadU8(out); }
    void Field(uint16_t& out) { ReadU16(out); }
    void Field(uint32_t& out) { ReadU32(out); }
    void Field(int32_t& out) { ReadI32(out); }
    void Field(uint64_t& out) { ReadU64(out); }
    void Field(float& out) { ReadF32(out); }
    void Field(double& out) { ReadF64(out); }
    void Field(bool& out) { ReadFlag(out); }
    void Field(std::string& out) { ReadString(out); }
    void Field(std::vector<uint32_t>& out, uint32_t cap = kMaxListCount) { ReadU32List(out, cap); }
    void Field(std::vector<uint64_t>& out, uint32_t cap = kMaxListCount) { ReadU64List(out, cap); }
    void Field(std::vector<uint8_t>& out, uint32_t cap = kMaxListCount) { ReadU8List(out, cap); }
    void Field(std::vector<std::string>& out, uint32_t cap = kMaxListCount) { ReadStringList(out, cap); }
    // A word peers send but nobody uses, of the given word's width: read past.
    template <typename TWord> void Reserved(TWord /*width*/)
    {
        TWord ignored{};
        Field(ignored);
    }
    // Whether a field list goes on past an optional tail: bytes are left to read.
    bool HasMore() const { return !IsAtEnd(); }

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

// A payload whose own fields are listed once, in stream order, by the static member
// `Fields(stream, payload)`: the one list both writes and reads, so the two directions cannot
// disagree about order or width.
template <typename TPayload> struct SListedNetworkEventData : SNetworkEventData
{
    using SNetworkEventData::Deserialise;
    using SNetworkEventData::SNetworkEventData;

    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        TPayload::Fields(reader, static_cast<TPayload&>(*this));
    }
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        TPayload::Fields(writer, static_cast<const TPayload&>(*this));
    }
};

// The side's lives after they changed.
struct SOpponentSyncRetrieved : SListedNetworkEventData<SOpponentSyncRetrieved>
{
    SOpponentSyncRetrieved() : SListedNetworkEventData(eNET_OpponentSyncRetrieved) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.lives);
    }

    int32_t lives = 0;
};

// A tower appeared on the sender's board; its position relative to the map area's centre.
struct SOpponentBuiltATower : SListedNetworkEventData<SOpponentBuiltATower>
{
    // No tower carries more sub-towers than this; a longer list is refused.
    static constexpr uint32_t kMaxSubTowers = 64;

    SOpponentBuiltATower() : SListedNetworkEventData(eNET_OpponentBuiltATower) {}
    using SListedNetworkEventData::Deserialise;
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.towerType);
        stream.Field(self.x);
        stream.Field(self.y);
        stream.Field(self.seed);
        stream.Field(self.spend);
        stream.Field(self.childTowerIds, kMaxSubTowers);
        stream.Field(self.path0Level);
        stream.Field(self.path1Level);
    }
    // "TowerID", "TowerType", "Position.x", "Position.y", "RandSeed", "MoneySpent"; no sub-towers
    // and both paths at level 0.
    void Deserialise(JSON_PropertyReader& reader) override;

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
struct SOpponentSoldATower : SListedNetworkEventData<SOpponentSoldATower>
{
    SOpponentSoldATower() : SListedNetworkEventData(eNET_OpponentSoldATower) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
    }

    uint32_t towerId = 0;
};

// A tower took an upgrade; its levels after it and its new seed.
struct SOpponentUpgradedATower : SListedNetworkEventData<SOpponentUpgradedATower>
{
    SOpponentUpgradedATower() : SListedNetworkEventData(eNET_OpponentUpgradedATower) {}
    using SListedNetworkEventData::Deserialise;
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.path0Level);
        stream.Field(self.path1Level);
        stream.Field(self.seed);
    }
    // "TowerID", "Levels[0]" and "Levels[1]" (kept in 16 bits), "RandSeed".
    void Deserialise(JSON_PropertyReader& reader) override;

    uint32_t towerId = 0;
    uint16_t path0Level = 0;
    uint16_t path1Level = 0;
    uint32_t seed = 0;
};

// A tower overclocked another: the overclocking tower and the target's offset from it, so the
// receiver finds the same tower in its own copy of the side.
struct SOpponentOverclock : SListedNetworkEventData<SOpponentOverclock>
{
    SOpponentOverclock() : SListedNetworkEventData(eNET_OpponentOverclock) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.x);
        stream.Field(self.y);
    }

    uint32_t towerId = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The collectables picked up since the last report, in the order they were collected.
struct SOpponentCollectedCollectable : SListedNetworkEventData<SOpponentCollectedCollectable>
{
    SOpponentCollectedCollectable() : SListedNetworkEventData(eNET_OpponentCollectedCollectable) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.ids);
    }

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
struct SOpponentPlayedAPower : SListedNetworkEventData<SOpponentPlayedAPower>
{
    SOpponentPlayedAPower() : SListedNetworkEventData(eNET_OpponentPlayedAPower) {}
    // The bytes of the whole payload, kind included.
    static constexpr size_t kPayloadSize = 32;

    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.reserved);
        stream.Field(self.powerType);
        stream.Field(self.seed);
        stream.Field(self.x);
        stream.Field(self.y);
        stream.Field(self.targetSide);
    }

    uint32_t reserved = 0;
    uint64_t powerType = 0;
    uint32_t seed = 0; // the power's parameter: the seed it was fired with
    float x = 0.0f;    // the power's tower, relative to the map area's centre
    float y = 0.0f;
    int32_t targetSide = 0;
};

// Which distance buckets of each path held quibs at the sender's match time.
struct SOpponentDeclaredEmptyRegions : SListedNetworkEventData<SOpponentDeclaredEmptyRegions>
{
    SOpponentDeclaredEmptyRegions() : SListedNetworkEventData(eNET_OpponentDeclaredEmptyRegions) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.matchTime);
        stream.Field(self.masks);
    }

    // The bits that stand for bucket 0 ... 63 of a mask: 1 shifted by the bucket modulo 32, sign
    // extended from 32 bits. Recorded matches carry this form, so bucket 31 and 63 share the top
    // half and buckets 32 ... 62 share bits with 0 ... 30.
    static uint64_t GetBucketBits(int bucket);

    double matchTime = 0.0;
    std::vector<uint64_t> masks; // one per path, in path order
};

// The quibs that leaked on the sender's side since its last report, and their summed RBE.
struct SOpponentQuibLeaks : SListedNetworkEventData<SOpponentQuibLeaks>
{
    SOpponentQuibLeaks() : SListedNetworkEventData(eNET_OpponentQuibLeaks) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.leaks);
        stream.Field(self.RBE);
    }

    uint32_t leaks = 0;
    uint32_t RBE = 0;
};

// A tower's targeting changed.
struct SOpponentTowerTargetModeChanged : SListedNetworkEventData<SOpponentTowerTargetModeChanged>
{
    SOpponentTowerTargetModeChanged() : SListedNetworkEventData(eNET_OpponentTowerTargetModeChanged) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.targetMode);
    }

    uint32_t towerId = 0;
    uint32_t targetMode = 0;
};

// An aircraft's path (while it follows one) or flight mode changed.
struct SOpponentFlightPathChanged : SListedNetworkEventData<SOpponentFlightPathChanged>
{
    SOpponentFlightPathChanged() : SListedNetworkEventData(eNET_OpponentFlightPathChanged) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.flightMode);
    }

    uint32_t towerId = 0;
    uint32_t flightMode = 0;
};

// A tower's (or aircraft's) weapon in a slot was fired by hand.
struct SOpponentUsedAbility : SListedNetworkEventData<SOpponentUsedAbility>
{
    SOpponentUsedAbility() : SListedNetworkEventData(eNET_OpponentUsedAbility) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.slot);
        stream.Field(self.aircraft);
    }

    uint32_t towerId = 0;
    uint32_t slot = 0;
    bool aircraft = false; // looked up among the side's aircraft
};

// The point a tower in a manual mode aims at, relative to that tower. Tower id 0 means nothing
// is pending.
struct SOpponentTargetPositionChanged : SListedNetworkEventData<SOpponentTargetPositionChanged>
{
    SOpponentTargetPositionChanged() : SListedNetworkEventData(eNET_OpponentTargetPositionChanged) {}
    SOpponentTargetPositionChanged(uint32_t id, const CVec2& offset)
        : SListedNetworkEventData(eNET_OpponentTargetPositionChanged), towerId(id), position(offset)
    {
    }
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.position.x);
        stream.Field(self.position.y);
    }

    uint32_t towerId = 0;
    CVec2 position;
};

// The point a steered aircraft (or shell) heads for, relative to the tower that launched it.
struct SOpponentMovementPositionChanged : SListedNetworkEventData<SOpponentMovementPositionChanged>
{
    SOpponentMovementPositionChanged() : SListedNetworkEventData(eNET_OpponentMovementPositionChanged) {}
    SOpponentMovementPositionChanged(uint32_t id, const CVec2& offset)
        : SListedNetworkEventData(eNET_OpponentMovementPositionChanged), towerId(id), position(offset)
    {
    }
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.position.x);
        stream.Field(self.position.y);
    }

    uint32_t towerId = 0;
    CVec2 position;
};

// An aircraft's two patrol points, relative to the tower it belongs to.
struct SOpponentPatrolPositionChanged : SListedNetworkEventData<SOpponentPatrolPositionChanged>
{
    SOpponentPatrolPositionChanged() : SListedNetworkEventData(eNET_OpponentPatrolPositionChanged) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.x1);
        stream.Field(self.y1);
        stream.Field(self.x2);
        stream.Field(self.y2);
    }

    uint32_t towerId = 0;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

// An aircraft carries a tower to a point relative to the aircraft's own tower.
struct SOpponentRedeploy : SListedNetworkEventData<SOpponentRedeploy>
{
    SOpponentRedeploy() : SListedNetworkEventData(eNET_OpponentRedeploy) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.movedTowerId);
        stream.Field(self.x);
        stream.Field(self.y);
    }

    uint32_t towerId = 0;
    uint32_t movedTowerId = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// Three values nothing fills or reads; kept so the kind reads as the peer wrote it.
struct SOpponentTaxCollected : SListedNetworkEventData<SOpponentTaxCollected>
{
    SOpponentTaxCollected() : SListedNetworkEventData(eNET_OpponentTaxCollected) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        for (auto& value : self.values)
            stream.Field(value);
    }

    uint64_t values[3] = {0, 0, 0};
};

// The sender's hand of battle cards, and which of them are locked (none listed when first dealt).
struct SOpponentCardsChanged : SListedNetworkEventData<SOpponentCardsChanged>
{
    static constexpr uint32_t kMaxHandCards = 16;

    SOpponentCardsChanged() : SListedNetworkEventData(eNET_OpponentCardsChanged) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.cards, kMaxHandCards);
        stream.Field(self.locked, kMaxHandCards);
    }

    std::vector<std::string> cards;
    std::vector<uint8_t> locked;
};

// How many farmer towers of two kinds the sender brought.
struct SOpponentDeclaredRazeviFarmers : SListedNetworkEventData<SOpponentDeclaredRazeviFarmers>
{
    SOpponentDeclaredRazeviFarmers() : SListedNetworkEventData(eNET_OpponentDeclaredRazeviFarmers) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.razeviFarmers);
        stream.Field(self.dodaRerozos);
    }

    uint32_t razeviFarmers = 0;
    uint32_t dodaRerozos = 0;
};

// A tower switched its throwing hand; `hand` is the hand after the switch.
struct SOpponentTowerSwitchedHand : SListedNetworkEventData<SOpponentTowerSwitchedHand>
{
    SOpponentTowerSwitchedHand() : SListedNetworkEventData(eNET_OpponentTowerSwitchedHand) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerId);
        stream.Field(self.hand);
    }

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
    const SNetworkEventData* m_pPayload;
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
