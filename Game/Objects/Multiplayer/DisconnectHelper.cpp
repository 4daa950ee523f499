#include "Game/Objects/Multiplayer/DisconnectHelper.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketMessage.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/MatchmakingJSON.h"

namespace
{
// Reconnecting more often than once a second only floods the relay.
constexpr uint32_t kMinReconnectTimer = 1;
} // namespace

CDisconnectHelper::CDisconnectHelper()
{
    ReloadSettings();
}

CDisconnectHelper::~CDisconnectHelper() = default;

void CDisconnectHelper::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CDisconnectHelper::Reset()
{
    m_bLocalConnected = true;
    m_bRemoteConnected = true;
    m_bTicketSent = false;
    m_DisconnectCounts = {0, 0};
    m_bNeverConnected = false;
    m_NextReconnectTime = kNever;
    m_QuitTime = kNever;
    m_VictoryTime = kNever;
    m_DefeatTime = kNever;
    m_DisconnectLimit = 3;
    m_ReconnectTimer = 2;
    m_DisconnectTimer = 30;
    m_ResumeTimer = 6;
    m_QuitTimer = 45;
    m_bForceLoss = false;
    m_ResumeSeconds = 0;
    ReloadSettings();
}

void CDisconnectHelper::ReloadSettings()
{
    ApplySettings(BRSKUSettings::GetInstance()->GetData("settings", true));
}

void CDisconnectHelper::ApplySettings(const nlohmann::json& settings)
{
    // 1. No settings yet.
    if (settings.is_null())
        return;

    // 2., 3. The block's keys in order; the first bad one ends the reading.
    if (!settings.is_object() || !settings.contains("reconnect") || !settings["reconnect"].is_object())
    {
        LOG_ERROR("Reconnect settings: no \"reconnect\" object in the settings");
        return;
    }
    const nlohmann::json& block = settings["reconnect"];
    const std::pair<const char*, uint32_t*> keys[] = {{"quit_timer", &m_QuitTimer},
                                                      {"reconnect_timer", &m_ReconnectTimer},
                                                      {"disconnect_timer", &m_DisconnectTimer},
                                                      {"disconnect_limit", &m_DisconnectLimit},
                                                      {"resume_timer", &m_ResumeTimer}};
    for (const auto& [key, field] : keys)
    {
        auto found = block.find(key);
        if (found == block.end())
            continue;
        if (!IsNonNegativeInteger(*found) || found->get<uint64_t>() > UINT32_MAX)
        {
            LOG_ERROR("Reconnect settings: \"%s\" is not an unsigned integer", key);
            break;
        }
        *field = static_cast<uint32_t>(found->get<uint64_t>());
    }
    m_ReconnectTimer = std::max(m_ReconnectTimer, kMinReconnectTimer);
}

void CDisconnectHelper::SetCurrentMatch(const std::string& matchId, bool host, std::optional<uint32_t> ticketChecksum)
{
    m_MatchID = matchId;
    m_bHost = host;
    m_TicketChecksum = ticketChecksum;
}

void CDisconnectHelper::Process(const SGameTime& /*time*/)
{
    // 1. Nothing to drive without the pointers.
    if (!m_pGamePointers)
    {
        BR_ASSERT(false, "No GameSystemPointers defined");
        return;
    }

    // 2. Only while the local player is away and may still come back.
    if (m_bLocalConnected || m_bNeverConnected || IsPastDisconnectLimit(eLocal))
        return;

    // 3. Not past the deadline, and not while game traffic is switched off.
    const double now = GetTotalRunningTime();
    if (m_DefeatTime - now <= 0.0 || g_bSkipGameConnection)
        return;

    // 4. By the queue's status.
    CLegacyNetworkQueue* queue = m_pGamePointers->m_pNetworkQueue;
    if (!queue)
        return;
    switch (queue->GetConnectionStatus())
    {
    case CLegacyNetConnectionManager::STATUS_NOT_CONNECTED:
    case CLegacyNetConnectionManager::STATUS_CONNECTION_FAILED:
    case CLegacyNetConnectionManager::STATUS_DISCONNECTED:
        if (m_NextReconnectTime - now <= 0.0)
        {
            ResetTimeUntilReconnect();
            m_bTicketSent = false;
            queue->Reconnect();
        }
        break;
    case CLegacyNetConnectionManager::STATUS_CONNECTING:
        // An attempt under way pushes the next one back.
        ResetTimeUntilReconnect();
        break;
    case CLegacyNetConnectionManager::STATUS_CONNECTED:
        if (!m_bTicketSent)
        {
            const LegacyNet::CSpecifyMatchTicketMessage ticket(m_TicketChecksum.value_or(CalculateMatchCRC(m_MatchID)),
                                                               m_bHost ? 0u : 1u, static_cast<float>(m_DisconnectTimer),
                                                               static_cast<float>(m_ResumeTimer), true, m_MatchID);
            queue->Send(ticket);
            m_bTicketSent = true;
        }
        ResetTimeUntilReconnect();
        break;
    default:
        break;
    }
}

void CDisconnectHelper::OnDisconnect(int player)
{
    if (player == eRemote)
    {
        m_bRemoteConnected = false;
        ++m_DisconnectCounts[eRemote];
        ResetTimeUntilQuitAvailable();
        ResetPredictedTimeUntilVictory();
    }
    else if (player == eLocal)
    {
        m_bLocalConnected = false;
        m_bTicketSent = false;
        ++m_DisconnectCounts[eLocal];
        ResetTimeUntilReconnect();
        ResetTimeUntilDefeat();
    }
}

void CDisconnectHelper::OnReconnect(int player)
{
    if (player == eRemote)
    {
        m_bRemoteConnected = true;
        ResetPredictedTimeUntilVictory();
    }
    else if (player == eLocal)
    {
        m_bLocalConnected = true;
        ResetTimeUntilDefeat();
    }
}

bool CDisconnectHelper::IsPlayerConnected(int player) const
{
    if (player == eLocal)
        return m_bLocalConnected;
    if (player == eRemote)
        return m_bRemoteConnected;
    return false;
}

bool CDisconnectHelper::IsPastDisconnectLimit(int player) const
{
    return GetPlayerDisconnectCount(player) > m_DisconnectLimit;
}

uint32_t CDisconnectHelper::GetPlayerDisconnectCount(int player) const
{
    return player == eLocal || player == eRemote ? m_DisconnectCounts[static_cast<size_t>(player)] : 0;
}

bool CDisconnectHelper::IsQuitAvailable() const
{
    return m_bLocalConnected && m_QuitTime - GetTotalRunningTime() <= 0.0;
}

double CDisconnectHelper::GetTotalRunningTime() const
{
    if (!m_pGamePointers)
    {
        BR_ASSERT(false, "No GameSystemPointers defined");
        return kNever;
    }
    return GetClock().GetMonotonicSeconds();
}

void CDisconnectHelper::ResetTimeUntilReconnect()
{
    m_NextReconnectTime = GetTotalRunningTime() + m_ReconnectTimer;
}

void CDisconnectHelper::ResetTimeUntilDefeat()
{
    m_DefeatTime = GetTotalRunningTime() + m_DisconnectTimer;
}

void CDisconnectHelper::ResetPredictedTimeUntilVictory()
{
    m_VictoryTime = GetTotalRunningTime() + m_DisconnectTimer;
}

void CDisconnectHelper::ResetTimeUntilQuitAvailable()
{
    m_QuitTime = GetTotalRunningTime() + m_QuitTimer;
}
