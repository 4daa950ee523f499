// The application object's frame: the engine's work, then every game service that advances once
// a frame, in a fixed order (events queued early in the frame are delivered by the second queue
// pass; match messages are translated last, after matchmaking has moved).
#include <algorithm>
#include <cstdint>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/AdServer/AdManager.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/EveryplayPopup.h"

namespace
{
// The tower factory's name tables are checked on the first frame and then every 61st.
constexpr int kTowerFactoryCheckFrames = 60;
} // namespace

const std::vector<CKesh5Game::EFrameHook>& CKesh5Game::GetFrameHookOrder()
{
    static const std::vector<EFrameHook> kOrder = {
        EFrameHook::BackKey,
        EFrameHook::TowerFactoryCheck,
        EFrameHook::EngineFrame,
        EFrameHook::Transitions,
        EFrameHook::RichPresence,
        EFrameHook::SteamCallbacks,
        EFrameHook::ServerSettingsPoll,
        EFrameHook::ClanChat,
        EFrameHook::OnlineServices,
        EFrameHook::EventsPanel,
        EFrameHook::VideoSharePopup,
        EFrameHook::Music,
        EFrameHook::EventQueue,
        EFrameHook::EnergyRecharge,
        EFrameHook::PendingProfileSave,
        EFrameHook::PlatformTick,
        EFrameHook::OnlineMark,
        EFrameHook::Matchmaking,
        EFrameHook::Tournaments,
        EFrameHook::Notifications,
        EFrameHook::OnceASecond,
        EFrameHook::MatchMessages,
    };
    return kOrder;
}

void CKesh5Game::DrawView()
{
    for (const EFrameHook hook : GetFrameHookOrder())
        RunFrameHook(hook);
}

void CKesh5Game::RunFrameHook(EFrameHook hook)
{
    const float frameTime = m_gameTime.fDeltaTime;
    switch (hook)
    {
    case EFrameHook::BackKey:
        if (m_pInput && m_pScreenManager && m_pInput->IsKey(SPECIAL_KEY_ESCAPE, KEYSTATE_PRESSED))
            m_pScreenManager->BackButtonPressed();
        break;
    case EFrameHook::TowerFactoryCheck:
        if (m_iTowerFactoryCheckCountdown <= 0)
        {
            if (m_pGamePointers && m_pGamePointers->m_pTowerFactory)
                m_pGamePointers->m_pTowerFactory->ValidateState();
            m_iTowerFactoryCheckCountdown = kTowerFactoryCheckFrames;
        }
        else
        {
            --m_iTowerFactoryCheckCountdown;
        }
        break;
    case EFrameHook::EngineFrame:
        CApp::DrawView();
        break;
    case EFrameHook::Transitions:
        if (m_pTransitionHelper)
            m_pTransitionHelper->Process(m_gameTime);
        break;
    case EFrameHook::RichPresence:
        RichPresence::Instance()->Update();
        break;
    case EFrameHook::SteamCallbacks:
        if (CSteamInterface::IsSteamRunning())
            SteamAPI_RunCallbacks();
        break;
    case EFrameHook::ServerSettingsPoll:
        PollServerSettings(frameTime);
        break;
    case EFrameHook::ClanChat:
        ProcessChat();
        break;
    case EFrameHook::OnlineServices:
        BRManager::GetManager()->Update(frameTime);
        break;
    case EFrameHook::EventsPanel:
        // Both rebuilds of a start (the first profile load, the pack's events) come before the
        // server's time answers; the events the services then deliver are the same, so without
        // this the panels would wait for the next change of the events.
        if (m_bEventsPanelAwaitsServerTime && BRManager::IsServerTimeAvailable())
            UpdateEventsPanel();
        if (m_pGamePointers && m_pGamePointers->m_pEventsPanelManager)
            m_pGamePointers->m_pEventsPanelManager->Process();
        // The welcome offer's picture downloads like the panels' images.
        if (m_pAdHandler)
            m_pAdHandler->Process(m_gameTime);
        break;
    case EFrameHook::VideoSharePopup:
        CEveryplayPopup::ProcessEveryplayPopup(m_pGamePointers.get());
        break;
    case EFrameHook::Music:
        C_GameMusicManager::Instance()->Process(frameTime);
        break;
    case EFrameHook::EventQueue:
        if (m_pEventManager)
            m_pEventManager->ProcessQueue();
        break;
    case EFrameHook::EnergyRecharge:
        RechargeEnergy();
        break;
    case EFrameHook::PendingProfileSave:
        // No menu runs it yet: a save the one-save-per-second rule held back is written here.
        if (m_pGamePointers && m_pGamePointers->m_pPlayerProfile)
            m_pGamePointers->m_pPlayerProfile->ProcessPendingSave(m_pFileIO, nullptr);
        break;
    case EFrameHook::PlatformTick:
        if (m_pGamePointers && m_pGamePointers->m_pAchievementInterface)
            m_pGamePointers->m_pAchievementInterface->Tick(frameTime);
        break;
    case EFrameHook::OnlineMark:
        ProcessOnlineMark(frameTime);
        break;
    case EFrameHook::Matchmaking:
        if (CMatchmakingManager* matchmaking = m_pGamePointers ? m_pGamePointers->m_pMatchmakingManager : nullptr)
        {
            // A fresh time record: the frame's length and the calendar time, nothing else.
            SGameTime time;
            time.fDeltaTime = frameTime;
            matchmaking->Process(time);
            if (matchmaking->GetCurrentState() != MatchmakingState::eTestInternetAccess && GetGoogleReachable() == 0)
                matchmaking->NotifyLostInternetAccess();
        }
        break;
    case EFrameHook::Tournaments:
        if (m_pGamePointers && m_pGamePointers->m_pTournamentService)
            m_pGamePointers->m_pTournamentService->Process(m_gameTime);
        break;
    case EFrameHook::Notifications:
        ProcessNotifications(m_gameTime);
        DrawNotifications();
        break;
    case EFrameHook::OnceASecond:
        // A strict comparison: exactly one second waits for the next frame.
        m_fOnceASecondSeconds += frameTime;
        if (m_fOnceASecondSeconds > 1.0f)
        {
            if (m_pAdManager)
                m_pAdManager->Process(m_fOnceASecondSeconds);
            if (m_pStoreInterface)
                m_pStoreInterface->Process(m_fOnceASecondSeconds);
            m_fOnceASecondSeconds = 0.0f;
            RetryLeaderboardSubmission();
        }
        break;
    case EFrameHook::MatchMessages:
        ProcessNetwork();
        break;
    }
}

void CKesh5Game::RechargeEnergy()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    // Nothing to do at the cap, or without the server's time.
    if (!profile || profile->m_uEnergy >= profile->m_uEnergyCap || !BRManager::IsServerTimeAvailable())
        return;
    // A period of less than a second would grant without end.
    const int64_t rate = static_cast<int64_t>(profile->CalcEnergyRechargeRate());
    if (rate <= 0)
        return;

    // The time since the last point, following a server clock that went back.
    const int64_t now = BRManager::GetTimeMS() / 1000;
    if (now < profile->m_iEnergyRechargeBaseTime)
        profile->m_iEnergyRechargeBaseTime = now;

    // Whole periods, never past the cap.
    const int64_t room = static_cast<int64_t>(profile->m_uEnergyCap - profile->m_uEnergy);
    const int64_t gained = std::clamp<int64_t>((now - profile->m_iEnergyRechargeBaseTime) / rate, 0, room);
    if (gained <= 0)
        return;

    // The unused part of the period stays in the difference between now and the base time.
    profile->m_iEnergyRechargeBaseTime += rate * gained;
    profile->AddEnergy(static_cast<uint64_t>(gained), "Time Recharge", false);
    profile->Save(m_pFileIO, {});
    if (m_pEventManager)
        m_pEventManager->SendEvent(new CEnergyUpdated(profile->m_uEnergy));
}

void CKesh5Game::RetryLeaderboardSubmission()
{
    if (GetGoogleReachable() == 0 || !BRManager::IsServerTimeAvailable())
        return;
    NLeaderboard::SScoreSubmission submission;
    if (!NLeaderboard::RetryScoreSubmission(m_pGamePointers.get(), submission))
        return;
    std::string types;
    std::string sessions;
    for (const NLeaderboard::SLeaderboardInfo& board : submission.boards)
    {
        types += NLeaderboard::EType::FlagToString(board.type) + ", ";
        sessions += std::string(NLeaderboard::FlagToString(board.session)) + ", ";
    }
    REZodedudadData event("retriedLBScoreSubmission");
    event.AddPair("types", types);
    event.AddPair("sessions", sessions);
    event.AddPair("numFailures", submission.numFailures);
    event.AddPair("scoreToSubmit", static_cast<unsigned int>(submission.score));
    REZodedudad::Instance()->SendDataEvent(event, true, static_cast<AnalyticsEventGroups::Group>(0), 2);
}

bool CKesh5Game::ShouldHoldMatchMessages() const
{
    if (!m_pScreenManager)
        return false;
    // Only a screen made under the registry's own name holds them. The match's loading screen
    // ("LoadingScreen") must not: it waits for the opponent's "loaded" message before it shows
    // the match, and holding that message would leave both players loading for ever.
    if (m_pScreenManager->GetScreenRecursive("TransitionScreen"))
        return true;
    // The matchmaking screen hands an in-game match over to the game screen.
    const CMatchmakingManager* matchmaking = m_pGamePointers ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    return m_pScreenManager->GetScreenRecursive("ZelkMatchmakingScreen") && matchmaking &&
           matchmaking->GetCurrentState() == MatchmakingState::eInGame;
}

void CKesh5Game::ProcessNetwork()
{
    // Only over a connected match queue.
    if (!m_pNetworkQueue || !m_pNetworkQueue->GetHasConnected())
        return;
    // The messages wait while screens change.
    if (ShouldHoldMatchMessages())
        return;
    // One message record for the whole frame.
    if (!m_pGameNetTick)
        m_pGameNetTick = std::make_unique<LegacyNet::CGameNetTickMessage>();
    CNetworkMessage message;
    while (m_pNetworkQueue->Poll(message))
        NetworkMessageTranslator(m_pEventManager, message, *m_pGameNetTick);
    // The player's ping.
    double ping = 0.0;
    if (m_pNetworkQueue->DigestPlayerPing(ping))
        RecordPlayerPing(ping);
}
