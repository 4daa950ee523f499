#include "Game/Objects/Replays/SpectateClient.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Objects/Replays/Replay.h"

namespace Replays
{
CSpectateClient::CSpectateClient() : CSpectateClient(0) {}

tSharedSpectateClients CSpectateClient::MakeReplayPair()
{
    auto clients = std::make_shared<std::array<CSpectateClient, 2>>();
    (*clients)[1].SetPlayerID(1);
    for (CSpectateClient& client : *clients)
        client.SetSpectateMode(eSpectateMode_Replay);
    return clients;
}

CSpectateClient::CSpectateClient(uint32_t playerID)
    : m_pInputEvents(std::make_unique<CEventManager>()), m_pOutputEvents(std::make_unique<CEventManager>()),
      m_PlayerID(playerID)
{
    CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>::Subscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_OpponentLobbyLoaded>>::Subscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>::Subscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_OpponentDeclaredRazeviFarmers>>::Subscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_ChangeMap>>::Subscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_SkipMapComplete>>::Subscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_GameNetTick>>::Subscribe(m_pOutputEvents.get());
}

CSpectateClient::~CSpectateClient()
{
    CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>::Unsubscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_OpponentLobbyLoaded>>::Unsubscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>::Unsubscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_OpponentDeclaredRazeviFarmers>>::Unsubscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_ChangeMap>>::Unsubscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_SkipMapComplete>>::Unsubscribe(m_pInputEvents.get());
    CObserver<CGameNetworkEvent<eNET_GameNetTick>>::Unsubscribe(m_pOutputEvents.get());
    m_pInputEvents.reset();
    m_pOutputEvents.reset();
}

bool CSpectateClient::GetIsReadyForGame() const
{
    return m_bPlayerInfo && m_bLobbyLoaded && m_bLoaded && m_bFarmers;
}

void CSpectateClient::ReceiveMessage(const CNetworkMessage& message, float timeStamp)
{
    // 1. A died, surrendered or gone message ends the player's game at its time.
    eNetworkEventType kind{};
    if (GetEventTypeForMessage(kind, message) &&
        (kind == eNET_OpponentDied || kind == eNET_OpponentSurrendered || kind == eNET_OpponentDisconnectGone))
    {
        m_bGameEnd = true;
        m_GameEndTime = timeStamp;
    }
    // 2. Before readiness a message tells who the player is; the one that completes it sets the
    // ready time.
    if (!GetIsReadyForGame())
    {
        NetworkMessageTranslator(m_pInputEvents.get(), message, m_LastTick);
        m_ReadyTime = timeStamp;
        return;
    }
    // 3. After it every message waits for its time. The queue releases from the front only, so
    // a stamp that is not a number or runs backwards is held at the newest one; a stream that
    // never stops is cut at the cap rather than growing without bound.
    if (m_Pending.size() + m_Played.size() >= kMaxQueuedMessages)
    {
        if (!m_bQueueFullLogged)
            LOG_ERROR("Spectate client %u: more than %zu messages, later ones are dropped", m_PlayerID,
                      kMaxQueuedMessages);
        m_bQueueFullLogged = true;
        return;
    }
    if (!std::isfinite(timeStamp) || timeStamp < m_MostRecentMessageTime)
        timeStamp = m_MostRecentMessageTime;
    m_Pending.push_back({message, timeStamp});
    m_MostRecentMessageTime = timeStamp;
}

void CSpectateClient::Process(float frameTime, float spectatorClock)
{
    // 1. Release from the front while due; a later message never overtakes the front.
    while (!m_Pending.empty() && spectatorClock >= m_Pending.front().time - m_GameStartTimeOffset)
    {
        SMessageAtTime due = std::move(m_Pending.front());
        m_Pending.pop_front();
        NetworkMessageTranslator(m_pOutputEvents.get(), due.message, m_LastTick);
        m_Played.push_back(std::move(due));
    }
    // 2. The grace timer after the game's end.
    if (m_bGameEnd && m_TimeSinceGameEnd < kGracePeriod)
        m_TimeSinceGameEnd += frameTime;
}

void CSpectateClient::ResetGame()
{
    // 1. Ticks decode from an empty one again.
    m_LastTick = LegacyNet::CGameNetTickMessage();
    // 2.-3. The played messages go back in front of the pending ones, newest first.
    while (!m_Played.empty())
    {
        m_Pending.push_front(std::move(m_Played.back()));
        m_Played.pop_back();
    }
    // 4. The newest message is the last pending one.
    if (!m_Pending.empty())
        m_MostRecentMessageTime = m_Pending.back().time;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_SendingPlayerInfo>* event)
{
    if (const auto* info = dynamic_cast<const SSendingPlayerInfo*>(event->m_pPayload))
        m_PlayerInfo = *info;
    m_bPlayerInfo = true;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_OpponentLobbyLoaded>* event)
{
    if (const auto* lobby = dynamic_cast<const SOpponentLobbyLoaded*>(event->m_pPayload))
    {
        m_RoomID = lobby->roomIndex;
        m_RoomName = lobby->roomName;
    }
    m_bLobbyLoaded = true;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded>* /*event*/)
{
    m_bLoaded = true;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_OpponentDeclaredRazeviFarmers>* /*event*/)
{
    m_bFarmers = true;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_ChangeMap>* event)
{
    if (const auto* change = dynamic_cast<const SChangeMap*>(event->m_pPayload))
        m_PlayerInfo.map = change->map;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_SkipMapComplete>* event)
{
    if (const auto* change = dynamic_cast<const SChangeMap*>(event->m_pPayload))
        m_PlayerInfo.map = change->map;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_GameNetTick>* event)
{
    if (const auto* tick = dynamic_cast<const SGameNetTick*>(event->m_pPayload))
        m_LastTick = tick->tick;
}
bool CSpectateClient::GetPendingMessageTime(float& time, eNetworkEventType kind) const
{
    for (const SMessageAtTime& pending : m_Pending)
    {
        eNetworkEventType found{};
        if (GetEventTypeForMessage(found, pending.message) && found == kind)
        {
            time = pending.time - m_GameStartTimeOffset;
            return true;
        }
    }
    return false;
}

uint32_t CSpectateClient::GetHighestRound() const
{
    uint32_t highest = 0;
    const LegacyNet::CGameNetTickMessage empty;
    for (const SMessageAtTime& pending : m_Pending)
    {
        eNetworkEventType found{};
        if (!GetEventTypeForMessage(found, pending.message) || found != eNET_GameNetTick)
            continue;
        LegacyNet::CGameNetTickMessage tick;
        if (tick.Deserialize(pending.message, empty) &&
            static_cast<int32_t>(tick.m_uRound) >= static_cast<int32_t>(highest))
            highest = tick.m_uRound;
    }
    return highest;
}

namespace
{
// A cursor over the recording's bytes; every read says whether the bytes held it.
class CReplayReader
{
public:
    explicit CReplayReader(const std::string& bytes) : m_Bytes(bytes) {}
    size_t Remaining() const { return m_Bytes.size() - m_At; }
    template <typename T> bool Read(T& value)
    {
        if (Remaining() < sizeof(T))
            return false;
        std::memcpy(&value, m_Bytes.data() + m_At, sizeof(T));
        m_At += sizeof(T);
        return true;
    }
    bool Skip(size_t count)
    {
        if (Remaining() < count)
            return false;
        m_At += count;
        return true;
    }
    // Up to `count` bytes into the message; false when fewer were there.
    bool Take(size_t count, CNetworkMessage& message)
    {
        const size_t taken = std::min(count, Remaining());
        for (size_t i = 0; i < taken; ++i)
            message.Add(static_cast<unsigned char>(m_Bytes[m_At + i]));
        m_At += taken;
        return taken == count;
    }

private:
    const std::string& m_Bytes;
    size_t m_At = 0;
};
} // namespace

bool CSpectateClient::DigestReplay(const tSharedSpectateClients& clients, const tSharedReplay& replay)
{
    if (clients == nullptr)
    {
        BR_ASSERT(false, "Error parsing replay data");
        return false;
    }
    static const std::string kNoBytes;
    const std::string* bytes = &kNoBytes;
    if (replay != nullptr)
        bytes = &replay->bytes;
    if (bytes->size() > kMaxReplayBytes)
    {
        LOG_ERROR("Replay of %zu bytes refused: more than %zu", bytes->size(), kMaxReplayBytes);
        BR_ASSERT(false, "Error parsing replay data");
        return false;
    }
    CReplayReader reader(*bytes);

    // 1.-3. The header: its text, its value and the record count, none interpreted but the count.
    uint32_t headerLength = 0;
    uint32_t headerValue = 0;
    uint32_t count = 0;
    const bool header =
        reader.Read(headerLength) && reader.Skip(headerLength) && reader.Read(headerValue) && reader.Read(count);

    // 4. The records, each handed to its player's client.
    bool broken = !header;
    for (uint32_t record = 0; header && record < count; ++record)
    {
        double time = 0.0;
        uint32_t player = 0;
        uint32_t length = 0;
        if (broken || !reader.Read(time) || !reader.Read(player) || !reader.Read(length) || length == 0)
        {
            BR_ASSERT(false, "Replay has no data");
            return false;
        }
        // A body larger than any relay message, or a time that is no time, is damage: nothing
        // after it can be trusted.
        if (length > kMaxRecordBytes || !std::isfinite(time) || std::fabs(time) > std::numeric_limits<float>::max())
        {
            LOG_ERROR("Replay record %u refused: body of %u bytes, time %f", record, length, time);
            BR_ASSERT(false, "Error parsing replay data");
            return false;
        }
        CNetworkMessage message;
        if (!reader.Take(length, message))
            broken = true;
        if (player <= 1)
            (*clients)[player].ReceiveMessage(message, static_cast<float>(time));
    }

    // 5. Both clients start their game together, at the later ready time.
    const float start = std::max((*clients)[0].GetReadyTime(), (*clients)[1].GetReadyTime());
    (*clients)[0].SetGameStartTimeOffset(start);
    (*clients)[1].SetGameStartTimeOffset(start);

    // 6.-7. What was read must be whole, and both players ready to play.
    if (broken)
    {
        BR_ASSERT(false, "Error parsing replay data");
        return false;
    }
    if (!(*clients)[0].GetIsReadyForGame() || !(*clients)[1].GetIsReadyForGame())
    {
        BR_ASSERT(false, "One or both spectate clients aren't ready to proceed");
        return false;
    }
    return true;
}
} // namespace Replays
