// The application object's frame: the engine's work, then every game service that advances once
// a frame, in a fixed order (events queued early in the frame are delivered by the second queue
// pass; match messages are translated last, after matchmaking has moved).
#include <algorithm>
#include <cstdint>

#include "Framework/NewFramework/AdServer/AdManager.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
// The tower factory's name tables are checked on the first frame and then every 61st.
constexpr int kTowerFactoryCheckFrames = 60;
} // namespace

const std::vector<CKesh5Game::EFrameHook>& CKesh5Game::GetFrameHookOrder()
{
    static const std::vector<EFrameHook> kOrder = {
        EFrameHook::BackKey,        EFrameHook::TowerFactoryCheck,
        EFrameHook::EngineFrame,    EFrameHook::Transitions,
        EFrameHook::SteamCallbacks, EFrameHook::ServerSettingsPoll,
        EFrameHook::OnlineServices, EFrameHook::Music,
        EFrameHook::EventQueue,     EFrameHook::EnergyRecharge,
        EFrameHook::OnlineMark,     EFrameHook::Notifications,
        EFrameHook::OnceASecond,    EFrameHook::MatchMessages,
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
    case EFrameHook::SteamCallbacks:
        if (CSteamInterface::IsSteamRunning())
            SteamAPI_RunCallbacks();
        break;
    case EFrameHook::ServerSettingsPoll:
        PollServerSettings(frameTime);
        break;
    case EFrameHook::OnlineServices:
        BRManager::GetManager()->Update(frameTime);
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
    case EFrameHook::OnlineMark:
        ProcessOnlineMark(frameTime);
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
            m_fOnceASecondSeconds = 0.0f;
        }
        break;
    case EFrameHook::MatchMessages:
        // Received match messages are translated by the live match code, which is not here yet.
        break;
    }
}

void CKesh5Game::RechargeEnergy()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    // 1. Nothing to do at the cap, or without the server's time.
    if (!profile || profile->m_uEnergy >= profile->m_uEnergyCap || !BRManager::IsServerTimeAvailable())
        return;
    // A period of less than a second would grant without end.
    const int64_t rate = static_cast<int64_t>(profile->CalcEnergyRechargeRate());
    if (rate <= 0)
        return;

    // 2. and 3. The time since the last point, following a server clock that went back.
    const int64_t now = BRManager::GetTimeMS() / 1000;
    if (now < profile->m_iEnergyRechargeBaseTime)
        profile->m_iEnergyRechargeBaseTime = now;

    // 4. Whole periods, never past the cap.
    const int64_t room = static_cast<int64_t>(profile->m_uEnergyCap - profile->m_uEnergy);
    const int64_t gained = std::clamp<int64_t>((now - profile->m_iEnergyRechargeBaseTime) / rate, 0, room);
    if (gained <= 0)
        return;

    // 5. The unused part of the period stays in the difference between now and the base time.
    profile->m_iEnergyRechargeBaseTime += rate * gained;
    profile->m_uEnergy += static_cast<uint64_t>(gained);
    profile->Save(m_pFileIO, {});
    if (m_pEventManager)
        m_pEventManager->SendEvent(new CEnergyUpdated(profile->m_uEnergy));
}
