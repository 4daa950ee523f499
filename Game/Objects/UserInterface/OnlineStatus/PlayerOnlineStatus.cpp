#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatus.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"

namespace
{
// Set from the server settings on the main thread.
bool g_bCheckFriendOnline = false;
float g_fFriendListRefresh = CPlayerOnlineStatus::kDefaultRefreshSeconds;
} // namespace

void CPlayerOnlineStatus::SetCheckSettings(bool checkFriendOnline, float refreshSeconds)
{
    g_bCheckFriendOnline = checkFriendOnline;
    g_fFriendListRefresh = refreshSeconds > 0.0f ? refreshSeconds : kDefaultRefreshSeconds;
}

bool CPlayerOnlineStatus::IsCheckEnabled()
{
    return g_bCheckFriendOnline;
}

float CPlayerOnlineStatus::GetRefreshSeconds()
{
    return g_fFriendListRefresh;
}

void CPlayerOnlineStatus::ResetForTests()
{
    g_bCheckFriendOnline = false;
    g_fFriendListRefresh = kDefaultRefreshSeconds;
}

const char* CPlayerOnlineStatus::GetStatusText(eStatus status)
{
    switch (status)
    {
    case STATUS_IN_BATTLE:
        return "IN BATTLE";
    case STATUS_ONLINE:
        return "ONLINE";
    case STATUS_OFFLINE:
        break;
    }
    return "OFFLINE";
}

CRGBA CPlayerOnlineStatus::GetStatusColour(eStatus status)
{
    switch (status)
    {
    case STATUS_IN_BATTLE:
        return CRGBA(255, 190, 0, 255);
    case STATUS_ONLINE:
        return CRGBA(137, 233, 12, 255);
    case STATUS_OFFLINE:
        break;
    }
    return CRGBA(255, 0, 0, 255);
}

CPlayerOnlineStatus::CPlayerOnlineStatus(std::string userId, CGameSystemPointers* pointers)
    : m_pPointers(pointers), m_sUserId(std::move(userId))
{
    Subscribe(pointers != nullptr ? pointers->m_pEventManager : nullptr);
}

CPlayerOnlineStatus::~CPlayerOnlineStatus() = default;

CPlayerOnlineStatus::eStatus CPlayerOnlineStatus::GetStatus() const
{
    if (!m_bOnline)
        return STATUS_OFFLINE;
    return m_bInBattle ? STATUS_IN_BATTLE : STATUS_ONLINE;
}

void CPlayerOnlineStatus::ProcessStatus(const SGameTime& time)
{
    // 1. Nobody watched.
    if (m_sUserId.empty())
        return;
    // 2. Counting down.
    if (m_fCheckTimer > 0.0f)
    {
        m_fCheckTimer -= time.fDeltaTime;
        return;
    }
    // 3. Due.
    m_fCheckTimer = GetRefreshSeconds();
    RefreshOnlineStatus();
}

void CPlayerOnlineStatus::RefreshOnlineStatus()
{
    if (!IsCheckEnabled() || m_sUserId.empty())
        return;
    SendOnlineCheck();
}

void CPlayerOnlineStatus::SendOnlineCheck()
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager != nullptr ? manager->GetModules() : nullptr;
    if (modules == nullptr || modules->User() == nullptr)
        return;
    BRMessageUserOnlineCheck message;
    message.brapiID = m_sUserId;
    CEventManager* events = m_pPointers != nullptr ? m_pPointers->m_pEventManager : nullptr;
    const std::string userId = m_sUserId;
    // The answer goes through the event manager, so a widget gone by then is not touched.
    modules->User()->OnlineCheck(message, [events, userId](const BRError* error, BRResponseUserOnlineCheck response)
                                 { OnOnlineCheckComplete(error, response, events, userId); });
}

void CPlayerOnlineStatus::HandleEvent(CFriendOnlineCheckCompleted* event, bool& /*handled*/)
{
    // 1. Only this player's successful answers.
    if (event == nullptr || !event->m_bSuccess || event->m_sUserId != m_sUserId)
        return;
    // 2. Anything but the menus counts as a battle, an empty state too.
    const bool inBattle = event->m_sGameState != "menu";
    // 3. Only a change is shown.
    if (event->m_bOnline == m_bOnline && inBattle == m_bInBattle)
        return;
    m_bOnline = event->m_bOnline;
    m_bInBattle = inBattle;
    // 4. Show it.
    StatusChanged();
}

void OnOnlineCheckComplete(const BRError* error, const BRResponseUserOnlineCheck& response, CEventManager* events,
                           const std::string& userId)
{
    // 1. The outcome.
    const bool success = error == nullptr;
    const std::string errorText =
        success ? std::string()
                : StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", static_cast<int>(error->m_type),
                                       error->m_sTypeText.c_str(), error->m_sReason.c_str(), error->m_sFix.c_str());
    // 2. Every widget of the player hears it.
    if (events != nullptr)
        events->SendEvent(std::make_unique<CFriendOnlineCheckCompleted>(
            success, errorText, userId, response.online.gamestate, response.online.hasSession));
}
