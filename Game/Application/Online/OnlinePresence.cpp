#include "Game/Application/Online/OnlinePresence.h"

#include <exception>
#include <memory>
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
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/Online/LoginReactions.h"
#include "Game/Application/Startup/GameServerSettings.h"
#include "Game/GameContext.h"
#include "Game/GameHooks.h"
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

COnlinePresence::COnlinePresence(const CGameContext& context) : m_context(context) {}

uint64_t COnlinePresence::GetMarkDurationFromSettings() const
{
    try
    {
        const nlohmann::json& document = m_context.ServerSettings().GetServerSettingsDocument();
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

void COnlinePresence::CheckAndMarkUserOnline()
{
    BRMessageUserOnlineCheck message;
    message.brapiID = m_context.Hooks().GetSignedInUserId();
    m_context.Hooks().SendOnlineCheck(message);
}

void COnlinePresence::MarkUserOnline()
{
    BRMessageUserOnline message;
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    message.sessionID = session ? session->GetAccessToken().sessionID : std::string();
    message.duration = GetMarkDurationFromSettings();
    message.gamestate = m_sGameState;
    m_context.Hooks().SendMarkOnline(message);
}

bool COnlinePresence::MarkUserOffline()
{
    m_fMarkTimer = -1.0f;
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    if (!modules || !session || session->GetState() != BRSessionStateOpen)
        return false;
    BRMessageUserOnline message;
    message.sessionID = session->GetAccessToken().sessionID;
    message.duration = 0;
    message.gamestate = m_sGameState;
    m_bOfflineSettled = false;
    modules->User()->MarkOnline(message,
                                [this](const BRError* error, BRResponseUserOnline)
                                {
                                    if (error && error->IsValid())
                                        LOG_ERROR("MARKONLINE: the offline mark failed: %s",
                                                  DescribePresenceError(*error).c_str());
                                    m_bOfflineSettled = true;
                                });
    return true;
}

void COnlinePresence::OnCheckOnlineCompleted(const BRError* error, const BRResponseUserOnlineCheck& response)
{
    // A failed check tries again soon.
    if (error && error->IsValid())
    {
        LOG_ERROR("MARKONLINE: %s", DescribePresenceError(*error).c_str());
        m_fMarkTimer = m_fMarkInterval / 2.0f;
        return;
    }
    // Another session holds the mark: this one stops and goes back to the main menu.
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    const std::string ownSession = session ? session->GetAccessToken().sessionID : std::string();
    if (response.online.hasSession && response.online.sessionID != ownSession)
    {
        m_fMarkTimer = -1.0f;
        m_context.Hooks().RestartMenu();
        return;
    }
    // Nobody else: mark this one.
    MarkUserOnline();
}

void COnlinePresence::OnMarkOnlineCompleted(const BRError* error, const BRResponseUserOnline& response)
{
    CGameSystemPointers* bag = m_context.Bag();
    CPlayerProfileV1* profile = bag ? bag->m_pPlayerProfile : nullptr;

    // A failed mark tries again soon.
    if ((error && error->IsValid()) || !response.online.hasSession)
    {
        m_fMarkTimer = m_fMarkInterval / 2.0f;
    }
    // Marked: the profile is this session's now.
    else
    {
        m_fMarkTimer = m_fMarkInterval;
        if (profile)
        {
            const bool wasValid = profile->IsValid();
            profile->Validate();
            if (!wasValid)
            {
                profile->Save(m_context.Engine().m_pFileIO, {});
                CBankData* player = bag->m_pBankData;
                CBankData* device = bag->m_pBankDataAlt;
                if (player && !m_context.LoginReactions().PlayerWalletsLoaded())
                {
                    player->AddWallet(Bank::Wallets::Open);
                    player->AddWallet("replay_stats");
                }
                if (device && !m_context.LoginReactions().DeviceWalletsLoaded())
                    device->AddWallet(Bank::Wallets::Tapjoy);
            }
        }
    }

    // Whoever waits for the mark hears of it.
    CEventManager* events = m_context.Engine().m_pEventManager;
    if (!events)
        return;
    auto event = std::make_unique<CMarkOnlineCompleteEvent>();
    event->m_pError = error && error->IsValid() ? error : nullptr;
    event->m_bHasSession = response.online.hasSession;
    event->m_sSessionID = response.online.sessionID;
    event->m_uExpiresIn = response.online.expiresIn;
    events->SendEvent(std::move(event));
}

void COnlinePresence::ProcessOnlineMark(float frameTime)
{
    // A negative countdown means marking is stopped.
    if (m_fMarkTimer < 0.0f)
        return;
    m_fMarkTimer -= frameTime;
    if (m_fMarkTimer > 0.0f)
        return;
    m_fMarkTimer = m_fMarkInterval;
    CheckAndMarkUserOnline();
}

void COnlinePresence::ScreenChanged(const std::string& screen)
{
    const bool changed = screen != m_sGameState;
    m_sGameState = screen;
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    if (m_bMarkOnStateChange && changed && session && session->GetState() == BRSessionStateOpen)
        MarkUserOnline();
}
