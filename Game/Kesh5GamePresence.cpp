// The application object's online mark: one session of an account is marked online at a time,
// renewed on a timer, and another session's mark sends this one back to the main menu.
#include <exception>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/BankData.h"
#include "Game/Events/MarkOnlineCompleteEvent.h"
#include "Game/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
constexpr uint64_t kDefaultMarkDurationMs = 30000;

std::string DescribePresenceError(const BRError& error)
{
    return StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.m_iCode, error.m_sTypeText.c_str(),
                                error.m_sReason.c_str(), error.m_sFix.c_str());
}
} // namespace

uint64_t CKesh5Game::GetMarkDurationFromSettings() const
{
    try
    {
        const nlohmann::json& document = GetServerSettingsDocument();
        const nlohmann::json& alwaysOnline = document.at("settings").at("always_online");
        const auto found = alwaysOnline.find("mark_duration_seconds");
        if (found == alwaysOnline.end())
            return kDefaultMarkDurationMs;
        if (!found->is_number_integer() || (!found->is_number_unsigned() && found->get<int64_t>() < 0))
            throw std::runtime_error("\"mark_duration_seconds\" is not an unsigned integer");
        return found->get<uint64_t>() * 1000;
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", error.what());
        return kDefaultMarkDurationMs;
    }
}

void CKesh5Game::CheckAndMarkUserOnline()
{
    BRMessageUserOnlineCheck message;
    message.brapiID = GetSignedInUserId();
    SendOnlineCheck(message);
}

void CKesh5Game::MarkUserOnline()
{
    BRMessageUserOnline message;
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    message.sessionID = session ? session->GetAccessToken().sessionID : std::string();
    message.duration = GetMarkDurationFromSettings();
    message.gamestate = m_sOnlineStatus;
    SendMarkOnline(message);
}

void CKesh5Game::SendOnlineCheck(const BRMessageUserOnlineCheck& message)
{
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (!modules)
        return;
    BRMessageUserOnlineCheck request = message;
    modules->User()->OnlineCheck(request, [this](const BRError* error, BRResponseUserOnlineCheck response)
                                 { OnCheckOnlineCompleted(error, response); });
}

void CKesh5Game::SendMarkOnline(const BRMessageUserOnline& message)
{
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (!modules)
        return;
    BRMessageUserOnline request = message;
    modules->User()->MarkOnline(request, [this](const BRError* error, BRResponseUserOnline response)
                                { OnMarkOnlineCompleted(error, response); });
}

void CKesh5Game::OnCheckOnlineCompleted(const BRError* error, const BRResponseUserOnlineCheck& response)
{
    // A failed check tries again soon.
    if (error && error->IsValid())
    {
        LOG_ERROR("MARKONLINE: %s", DescribePresenceError(*error).c_str());
        m_fMarkOnlineTimer = m_fMarkOnlineInterval / 2.0f;
        return;
    }
    // Another session holds the mark: this one stops and goes back to the main menu.
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    const std::string ownSession = session ? session->GetAccessToken().sessionID : std::string();
    if (response.online.hasSession && response.online.sessionID != ownSession)
    {
        m_fMarkOnlineTimer = -1.0f;
        RestartMenu();
        return;
    }
    // Nobody else: mark this one.
    MarkUserOnline();
}

void CKesh5Game::OnMarkOnlineCompleted(const BRError* error, const BRResponseUserOnline& response)
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;

    // A failed mark tries again soon.
    if ((error && error->IsValid()) || !response.online.hasSession)
    {
        m_fMarkOnlineTimer = m_fMarkOnlineInterval / 2.0f;
    }
    // Marked: the profile is this session's now.
    else
    {
        m_fMarkOnlineTimer = m_fMarkOnlineInterval;
        if (profile)
        {
            const bool wasValid = profile->IsValid();
            profile->Validate();
            if (!wasValid)
            {
                profile->Save(m_pFileIO, {});
                CBankData* player = m_pGamePointers->m_pBankData;
                CBankData* device = m_pGamePointers->m_pBankDataAlt;
                if (player && !m_bPlayerWalletsLoaded)
                {
                    player->AddWallet(Bank::Wallets::Open);
                    player->AddWallet("replay_stats");
                }
                if (device && !m_bDeviceWalletsLoaded)
                    device->AddWallet(Bank::Wallets::Tapjoy);
            }
        }
    }

    // Whoever waits for the mark hears of it.
    if (!m_pEventManager)
        return;
    auto* event = new CMarkOnlineCompleteEvent();
    event->m_pError = error && error->IsValid() ? error : nullptr;
    event->m_bHasSession = response.online.hasSession;
    event->m_sSessionID = response.online.sessionID;
    event->m_uExpiresIn = response.online.expiresIn;
    m_pEventManager->SendEvent(event);
}

void CKesh5Game::ProcessOnlineMark(float frameTime)
{
    // A negative countdown means marking is stopped.
    if (m_fMarkOnlineTimer < 0.0f)
        return;
    m_fMarkOnlineTimer -= frameTime;
    if (m_fMarkOnlineTimer > 0.0f)
        return;
    m_fMarkOnlineTimer = m_fMarkOnlineInterval;
    CheckAndMarkUserOnline();
}

void CKesh5Game::HandleEvent(CEvent_ScreenChange* event)
{
    const bool changed = event->m_sScreen != m_sOnlineStatus;
    m_sOnlineStatus = event->m_sScreen;
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    if (m_bUpdateGameStateOnChange && changed && session && session->GetState() == BRSessionStateOpen)
        MarkUserOnline();
}
