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
#include "Game/Application/GlobalGameValues.h"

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

uint64_t SOpponentDeclaredEmptyRegions::GetBucketBits(int bucket)
{
    const auto shifted = static_cast<int32_t>(1u << (static_cast<unsigned>(bucket) % 32u));
    return static_cast<uint64_t>(static_cast<int64_t>(shifted));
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
