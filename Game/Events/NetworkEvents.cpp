#include "Game/Events/NetworkEvents.h"

#include <algorithm>
#include <cstring>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/NetworkEventSink.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/GlobalGameValues.h"

namespace
{
std::vector<SSentNetworkEvent>* s_pNetworkEventRecorder = nullptr;
tNetworkEventSink s_NetworkEventSink = nullptr;
void* s_pNetworkEventSinkContext = nullptr;

bool IsAnyoneListening()
{
    return s_pNetworkEventRecorder != nullptr || s_NetworkEventSink != nullptr;
}
} // namespace

// --- Writer and reader ---

void CNetworkEventWriter::WriteRaw(const void* bytes, size_t width)
{
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_Bytes.insert(m_Bytes.end(), first, first + width);
}

void CNetworkEventWriter::WriteString(const std::string& text)
{
    WriteU32(static_cast<uint32_t>(text.size()));
    WriteRaw(text.data(), text.size());
}

bool CNetworkEventReader::ReadRaw(void* out, size_t width)
{
    if (GetRemaining() < width)
    {
        m_Position = m_Size;
        return false;
    }
    std::memcpy(out, m_pBytes + m_Position, width);
    m_Position += width;
    return true;
}

bool CNetworkEventReader::ReadFlag(bool& out)
{
    uint8_t byte = 0;
    if (!ReadU8(byte))
        return false;
    out = byte != 0;
    return true;
}

bool CNetworkEventReader::ReadString(std::string& out)
{
    uint32_t length = 0;
    if (!ReadU32(length))
        return false;
    out.clear();
    if (length > kLongestString)
        return true;
    // Characters past the end of the bytes read as zero bytes.
    const size_t available = std::min<size_t>(length, GetRemaining());
    out.assign(reinterpret_cast<const char*>(m_pBytes + m_Position), available);
    out.resize(length, '\0');
    m_Position += available;
    return true;
}

bool CNetworkEventReader::ReadCount(uint32_t& count, uint32_t cap)
{
    if (m_bRefused || !ReadU32(count))
        return false;
    // Checked before anything is allocated: the count is the peer's word.
    if (count > cap)
    {
        m_bRefused = true;
        m_Position = m_Size;
        return false;
    }
    return true;
}

bool CNetworkEventReader::ReadU32List(std::vector<uint32_t>& out, uint32_t cap)
{
    uint32_t count = 0;
    if (!ReadCount(count, cap))
        return false;
    out.clear();
    uint32_t value = 0;
    for (uint32_t i = 0; i < count && ReadU32(value); ++i)
        out.push_back(value);
    return true;
}

bool CNetworkEventReader::ReadU64List(std::vector<uint64_t>& out, uint32_t cap)
{
    uint32_t count = 0;
    if (!ReadCount(count, cap))
        return false;
    out.clear();
    uint64_t value = 0;
    for (uint32_t i = 0; i < count && ReadU64(value); ++i)
        out.push_back(value);
    return true;
}

bool CNetworkEventReader::ReadU8List(std::vector<uint8_t>& out, uint32_t cap)
{
    uint32_t count = 0;
    if (!ReadCount(count, cap))
        return false;
    out.clear();
    uint8_t value = 0;
    for (uint32_t i = 0; i < count && ReadU8(value); ++i)
        out.push_back(value);
    return true;
}

bool CNetworkEventReader::ReadStringList(std::vector<std::string>& out, uint32_t cap)
{
    uint32_t count = 0;
    if (!ReadCount(count, cap))
        return false;
    out.clear();
    std::string value;
    for (uint32_t i = 0; i < count && ReadString(value); ++i)
        out.push_back(value);
    return true;
}

void CNetworkEventWriter::WriteU32List(const std::vector<uint32_t>& values)
{
    WriteU32(static_cast<uint32_t>(values.size()));
    for (uint32_t value : values)
        WriteU32(value);
}

void CNetworkEventWriter::WriteU64List(const std::vector<uint64_t>& values)
{
    WriteU32(static_cast<uint32_t>(values.size()));
    for (uint64_t value : values)
        WriteU64(value);
}

void CNetworkEventWriter::WriteU8List(const std::vector<uint8_t>& values)
{
    WriteU32(static_cast<uint32_t>(values.size()));
    for (uint8_t value : values)
        WriteU8(value);
}

void CNetworkEventWriter::WriteStringList(const std::vector<std::string>& values)
{
    WriteU32(static_cast<uint32_t>(values.size()));
    for (const std::string& value : values)
        WriteString(value);
}

// --- Payloads ---

void SNetworkEventData::Deserialise(JSON_PropertyReader& reader)
{
    unsigned long long kind = 0;
    reader.Read(kind, "Type");
    type = static_cast<uint32_t>(kind);
}

void SOpponentSyncRetrieved::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadI32(lives);
}

void SOpponentSyncRetrieved::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteI32(lives);
}

void SOpponentBuiltATower::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadU64(towerType);
    reader.ReadF32(x);
    reader.ReadF32(y);
    reader.ReadU32(seed);
    reader.ReadU32(spend);
    reader.ReadU32List(childTowerIds, kMaxSubTowers);
    reader.ReadU8(path0Level);
    reader.ReadU8(path1Level);
}

void SOpponentBuiltATower::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteU64(towerType);
    writer.WriteF32(x);
    writer.WriteF32(y);
    writer.WriteU32(seed);
    writer.WriteU32(spend);
    writer.WriteU32List(childTowerIds);
    writer.WriteU8(path0Level);
    writer.WriteU8(path1Level);
}

void SOpponentBuiltATower::Deserialise(JSON_PropertyReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    unsigned int id = 0;
    unsigned long long kind = 0;
    float positionX = 0.0f;
    float positionY = 0.0f;
    unsigned int randSeed = 0;
    unsigned int money = 0;
    reader.Read(id, "TowerID");
    reader.Read(kind, "TowerType");
    reader.Read(positionX, "Position.x");
    reader.Read(positionY, "Position.y");
    reader.Read(randSeed, "RandSeed");
    reader.Read(money, "MoneySpent");
    towerId = id;
    towerType = kind;
    x = positionX;
    y = positionY;
    seed = randSeed;
    spend = money;
    childTowerIds.clear();
    path0Level = 0;
    path1Level = 0;
}

void SOpponentSentQuibWave::Deserialise(JSON_PropertyReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    unsigned int set = 0;
    unsigned int wave = 0;
    unsigned int isCamo = 0;
    unsigned int isRegen = 0;
    reader.Read(set, "QuibSetType");
    reader.Read(wave, "WaveID");
    reader.Read(isCamo, "IsCamo");
    reader.Read(isRegen, "IsRegen");
    setType = set;
    waveId = wave;
    camo = static_cast<uint8_t>(isCamo) != 0;
    regrow = static_cast<uint8_t>(isRegen) != 0;
}

void SOpponentSoldATower::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
}

void SOpponentSoldATower::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
}

void SOpponentQuibLeaks::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(leaks);
    reader.ReadU32(RBE);
}

void SOpponentQuibLeaks::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(leaks);
    writer.WriteU32(RBE);
}

void SOpponentUpgradedATower::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadU16(path0Level);
    reader.ReadU16(path1Level);
    reader.ReadU32(seed);
}

void SOpponentUpgradedATower::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteU16(path0Level);
    writer.WriteU16(path1Level);
    writer.WriteU32(seed);
}

void SOpponentUpgradedATower::Deserialise(JSON_PropertyReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    unsigned int id = 0;
    int level0 = 0;
    int level1 = 0;
    unsigned int randSeed = 0;
    reader.Read(id, "TowerID");
    reader.Read(level0, "Levels[0]");
    reader.Read(level1, "Levels[1]");
    reader.Read(randSeed, "RandSeed");
    towerId = id;
    // The wire holds 16 bits of each level.
    path0Level = static_cast<uint16_t>(level0);
    path1Level = static_cast<uint16_t>(level1);
    seed = randSeed;
}

void SOpponentOverclock::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadF32(x);
    reader.ReadF32(y);
}

void SOpponentOverclock::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteF32(x);
    writer.WriteF32(y);
}

void SOpponentCollectedCollectable::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU64List(ids);
}

void SOpponentCollectedCollectable::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU64List(ids);
}

void SOpponentPlayedAPower::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(reserved);
    reader.ReadU64(powerType);
    reader.ReadU32(seed);
    reader.ReadF32(x);
    reader.ReadF32(y);
    reader.ReadI32(targetSide);
}

void SOpponentPlayedAPower::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(reserved);
    writer.WriteU64(powerType);
    writer.WriteU32(seed);
    writer.WriteF32(x);
    writer.WriteF32(y);
    writer.WriteI32(targetSide);
}

void SOpponentTowerTargetModeChanged::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadU32(targetMode);
}

void SOpponentTowerTargetModeChanged::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteU32(targetMode);
}

void SOpponentFlightPathChanged::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadU32(flightMode);
}

void SOpponentFlightPathChanged::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteU32(flightMode);
}

void SOpponentUsedAbility::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadU32(slot);
    reader.ReadFlag(aircraft);
}

void SOpponentUsedAbility::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteU32(slot);
    writer.WriteFlag(aircraft);
}

void SOpponentTargetPositionChanged::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadF32(position.x);
    reader.ReadF32(position.y);
}

void SOpponentTargetPositionChanged::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteF32(position.x);
    writer.WriteF32(position.y);
}

void SOpponentMovementPositionChanged::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadF32(position.x);
    reader.ReadF32(position.y);
}

void SOpponentMovementPositionChanged::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteF32(position.x);
    writer.WriteF32(position.y);
}

void SOpponentPatrolPositionChanged::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadF32(x1);
    reader.ReadF32(y1);
    reader.ReadF32(x2);
    reader.ReadF32(y2);
}

void SOpponentPatrolPositionChanged::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteF32(x1);
    writer.WriteF32(y1);
    writer.WriteF32(x2);
    writer.WriteF32(y2);
}

void SOpponentRedeploy::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadU32(movedTowerId);
    reader.ReadF32(x);
    reader.ReadF32(y);
}

void SOpponentRedeploy::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteU32(movedTowerId);
    writer.WriteF32(x);
    writer.WriteF32(y);
}

void SOpponentTaxCollected::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    for (uint64_t& value : values)
        reader.ReadU64(value);
}

void SOpponentTaxCollected::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    for (uint64_t value : values)
        writer.WriteU64(value);
}

void SOpponentCardsChanged::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadStringList(cards, kMaxHandCards);
    reader.ReadU8List(locked, kMaxHandCards);
}

void SOpponentCardsChanged::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteStringList(cards);
    writer.WriteU8List(locked);
}

void SOpponentDeclaredRazeviFarmers::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(razeviFarmers);
    reader.ReadU32(dodaRerozos);
}

void SOpponentDeclaredRazeviFarmers::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(razeviFarmers);
    writer.WriteU32(dodaRerozos);
}

void SOpponentTowerSwitchedHand::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(towerId);
    reader.ReadFlag(hand);
}

void SOpponentTowerSwitchedHand::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(towerId);
    writer.WriteFlag(hand);
}

uint64_t SOpponentDeclaredEmptyRegions::GetBucketBits(int bucket)
{
    const auto shifted = static_cast<int32_t>(1u << (static_cast<unsigned>(bucket) % 32u));
    return static_cast<uint64_t>(static_cast<int64_t>(shifted));
}

void SOpponentDeclaredEmptyRegions::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadF64(matchTime);
    reader.ReadU64List(masks);
}

void SOpponentDeclaredEmptyRegions::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteF64(matchTime);
    writer.WriteU64List(masks);
}

// --- Sending ---

void SetNetworkEventRecorder(std::vector<SSentNetworkEvent>* recorder)
{
    s_pNetworkEventRecorder = recorder;
}

void SetNetworkEventSink(tNetworkEventSink sink, void* context)
{
    s_NetworkEventSink = sink;
    s_pNetworkEventSinkContext = sink != nullptr ? context : nullptr;
}

void SendNetworkEvent(const SNetworkEventData& payload, CLegacyNetworkQueue* queue)
{
    // The play-mode screen may keep every match message home.
    if (g_bSkipGameConnection)
        return;

    // The payload's bytes, in a writer kept for the next event, as a step may report many: copying
    // an empty writer over it empties it and keeps its memory.
    static const CNetworkEventWriter kEmptyWriter;
    thread_local CNetworkEventWriter writer;
    writer = kEmptyWriter;
    payload.Serialise(writer);
    if (s_pNetworkEventRecorder != nullptr)
        s_pNetworkEventRecorder->push_back({queue, payload.type, writer.GetBytes()});
    if (s_NetworkEventSink != nullptr)
        s_NetworkEventSink(s_pNetworkEventSinkContext, payload.type, writer.GetBytes());

    // Without a queue the event goes nowhere.
    if (queue == nullptr)
    {
        if (!IsAnyoneListening())
            LOG_ERROR("No Network Queue given");
        return;
    }

    // A game-event message: its tag, then the payload's bytes as one string.
    const LegacyNet::CGameEventNetworkMessage message(std::string(writer.GetBytes().begin(), writer.GetBytes().end()));
    queue->Send(message);
}

void SendGameNetTick(const LegacyNet::CGameNetTickMessage& tick, CLegacyNetworkQueue* queue)
{
    // The play-mode screen may keep every match message home.
    if (g_bSkipGameConnection)
        return;
    // A side without a queue while a recorder or sink listens is a test's side: nothing to report.
    if (queue == nullptr)
    {
        if (!IsAnyoneListening())
            LOG_ERROR("No Network Queue given");
        return;
    }
    queue->Send(tick);
}
