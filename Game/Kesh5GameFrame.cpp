// The application object's frame: the engine's work, then every game service that advances once
// a frame, in a fixed order (events queued early in the frame are delivered by the second queue
// pass; match messages are translated last, after matchmaking has moved).
#include <cstdint>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/AdServer/AdManager.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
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
        m_pNewsPanels->Process();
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
