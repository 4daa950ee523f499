#include "Game/Events/NetworkEvents.h"

#include <algorithm>
#include <cstring>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/GlobalGameValues.h"

namespace
{
std::vector<SSentNetworkEvent>* s_pNetworkEventRecorder = nullptr;

// The longest string a payload may carry; a longer length word reads as an empty string.
constexpr uint32_t kLongestPayloadString = 65535;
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

bool CNetworkEventReader::ReadString(std::string& out)
{
    uint32_t length = 0;
    if (!ReadU32(length))
        return false;
    out.clear();
    if (length > kLongestPayloadString)
        return true;
    // Characters past the end of the bytes read as zero bytes.
    const size_t available = std::min<size_t>(length, GetRemaining());
    out.assign(reinterpret_cast<const char*>(m_pBytes + m_Position), available);
    out.resize(length, '\0');
    m_Position += available;
    return true;
}

bool CNetworkEventReader::ReadU32List(std::vector<uint32_t>& out)
{
    uint32_t count = 0;
    if (!ReadU32(count))
        return false;
    out.clear();
    uint32_t value = 0;
    for (uint32_t i = 0; i < count && ReadU32(value); ++i)
        out.push_back(value);
    return true;
}

bool CNetworkEventReader::ReadU64List(std::vector<uint64_t>& out)
{
    uint32_t count = 0;
    if (!ReadU32(count))
        return false;
    out.clear();
    uint64_t value = 0;
    for (uint32_t i = 0; i < count && ReadU64(value); ++i)
        out.push_back(value);
    return true;
}

// --- Payloads ---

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
    reader.ReadU32List(childTowerIds);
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
    writer.WriteU32(static_cast<uint32_t>(childTowerIds.size()));
    for (uint32_t id : childTowerIds)
        writer.WriteU32(id);
    writer.WriteU8(path0Level);
    writer.WriteU8(path1Level);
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

void SOpponentOverclock::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadI32(towerId);
    reader.ReadF32(x);
    reader.ReadF32(y);
}

void SOpponentOverclock::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteI32(towerId);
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
    writer.WriteU32(static_cast<uint32_t>(ids.size()));
    for (uint64_t id : ids)
        writer.WriteU64(id);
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
    writer.WriteU32(static_cast<uint32_t>(masks.size()));
    for (uint64_t mask : masks)
        writer.WriteU64(mask);
}

// --- Sending ---

void SetNetworkEventRecorder(std::vector<SSentNetworkEvent>* recorder)
{
    s_pNetworkEventRecorder = recorder;
}

void SendNetworkEvent(const SNetworkEventData& payload, CLegacyNetworkQueue* queue)
{
    // The play-mode screen may keep every match message home.
    if (g_bSkipGameConnection)
        return;

    // The payload's bytes.
    CNetworkEventWriter writer;
    payload.Serialise(writer);
    if (s_pNetworkEventRecorder != nullptr)
        s_pNetworkEventRecorder->push_back({queue, payload.type, writer.GetBytes()});

    // Without a queue the event goes nowhere.
    if (queue == nullptr)
    {
        if (s_pNetworkEventRecorder == nullptr)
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
    if (queue == nullptr)
    {
        LOG_ERROR("No Network Queue given");
        return;
    }
    queue->Send(tick);
}
