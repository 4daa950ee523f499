#include "Game/Objects/Spectate/SpectateClient.h"

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/NetworkMessageTranslator.h"

namespace Replays
{
CSpectateClient::CSpectateClient() : CSpectateClient(0) {}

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
    // 3. After it every message waits for its time.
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
} // namespace Replays
