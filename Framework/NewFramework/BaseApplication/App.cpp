#include "Framework/NewFramework/BaseApplication/App.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Audio/MusicManager.h"
#include "Framework/NewFramework/Audio/SoundManager.h"
#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"
#include "Framework/NewFramework/BaseApplication/FrameBarrier.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Console/CommandBuffer.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/DebugXml.h"
#include "Framework/NewFramework/Debug/MemoryTracker.h"
#include "Framework/NewFramework/Debug/MemoryTrackerListener.h"
#include "Framework/NewFramework/Debug/TimerTracker.h"
#include "Framework/NewFramework/Debug/TimerTrackerGraph.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoaderListener.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Social/EveryplayInterface.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

SGameTime CApp::m_gameTime;
double CApp::s_dFrameStart = 0.0;
bool CApp::s_bFrameStartTaken = false;

std::string GetPlatformId()
{
    return "osx";
}

CApp::CApp() : CApp(std::make_unique<CAppServiceFactory>()) {}

CApp::CApp(std::unique_ptr<CAppServiceFactory> factory)
    : m_dMaxFrameTime(std::numeric_limits<double>::max()), m_pServiceFactory(std::move(factory))
{
    m_gameTime = SGameTime();
    s_bFrameStartTaken = false;
}

CApp::~CApp()
{
    // The render thread must not outlive the object it reads from.
    StopRendering();
    if (m_pConnectionManager)
        m_pConnectionManager->StopNetworkThread();
    // What the platform layer has not released yet goes in the same order as there.
    ReleaseServices();
}

std::unique_ptr<CEventManager> CApp::TakeEventManagerOwnership()
{
    return std::move(m_pOwnedEventManager);
}

bool CApp::LoadContent()
{
    return LoadContent(true);
}

void CApp::PreRenderInit()
{
    CGlobalRandom::Seed(static_cast<uint32_t>(GetClock().GetCalendarTime()));

    m_pOwnedFileIO = m_pServiceFactory->CreateFileIO();
    m_pFileIO = m_pOwnedFileIO.get();

    m_pOwnedTextureLoader = m_pServiceFactory->CreateTextureLoader(m_pFileIO);
    m_pTextureLoader = m_pOwnedTextureLoader.get();
    m_pTextureUploadListener = m_pServiceFactory->CreateTextureUploadListener();
    m_pTextureLoader->AddListener(m_pTextureUploadListener.get());

    m_pOwnedTextureManager = m_pServiceFactory->CreateTextureManager(m_pTextureLoader, m_pFileIO);
    m_pTextureManager = m_pOwnedTextureManager.get();

    CRenderSystem::ChangeState(CHANGE_STATE_DEPTH_FUNC, 3);
}

bool CApp::LoadRendering(void* view)
{
    m_pRenderBarrier = std::make_unique<CFrameBarrier>(2);
    m_pRenderMutex = std::make_unique<std::mutex>();
    m_pRenderThread = m_pServiceFactory->StartRenderThread(this, view);
    if (!m_pRenderThread)
    {
        // Without a render thread nobody would meet the barrier; frames then run alone.
        m_pRenderBarrier.reset();
        return false;
    }
    // The render thread arrives once its graphics layer is set up.
    m_pRenderBarrier->ArriveAndWait();
    return true;
}

void CApp::StopRendering()
{
    if (!m_pRenderThread)
        return;
    // The render thread waits at the start of its next frame; meeting it there with the request
    // set lets it leave its loop instead of drawing.
    if (m_pRenderBarrier)
    {
        m_bStopRendering = true;
        m_pRenderBarrier->ArriveAndWait();
    }
    if (m_pRenderThread->joinable())
        m_pRenderThread->join();
    m_pRenderThread.reset();
}

CRenderLayer* CApp::CreateRenderLayer()
{
    return m_pServiceFactory->CreateRenderLayer();
}

bool CApp::LoadContent(bool startRealtimeNetworking)
{
    CAppServiceFactory& factory = *m_pServiceFactory;

    m_pMemoryTracker = factory.CreateMemoryTracker();
    m_pMemoryTrackerListener = factory.CreateMemoryTrackerListener();
    m_pMemoryTracker->AddListener(m_pMemoryTrackerListener.get());
    m_pTimerTracker = factory.CreateTimerTracker();

    m_pApp = this;
    m_pInput = Own(m_pOwnedInput, factory.CreateInput());
    m_pFontManager = Own(m_pOwnedFontManager, factory.CreateFontManager(m_pTextureManager, m_pFileIO));
    m_pSoundManager = Own(m_pOwnedSoundManager, factory.CreateSoundManager(m_pFileIO));
    m_pMusicManager = Own(m_pOwnedMusicManager, factory.CreateMusicManager(m_pFileIO));
    m_pTransitions = Own(m_pOwnedTransitions, factory.CreateTransitions());
    m_pStoreInterface = Own(m_pOwnedStoreInterface, std::unique_ptr<CStoreInterface>(CreateStore()));
    m_pAchievementInterface = Own(m_pOwnedAchievementInterface, factory.CreateAchievementInterface());
    m_pDebugXml = Own(m_pOwnedDebugXml, factory.CreateDebugXml(m_pFileIO));
    m_pSocialInterface = Own(m_pOwnedSocialInterface, std::unique_ptr<CFacebookInterface>(CreateFacebook()));

    m_pHttpRequestManager = Own(m_pOwnedHttpRequestManager, factory.CreateHttpRequestManager());
    m_pHttpRequestManager->SetUserAgent(
        StringHelper::Format("%s-%s-%d", GetGameId().c_str(), GetPlatformId().c_str(), m_iVersion));

    m_pPrivateGameManager = Own(m_pOwnedPrivateGameManager, factory.CreatePrivateGameManager());
    m_pDebugStream = nullptr;
    m_pLoc = Own(m_pOwnedLoc, factory.CreateLoc(m_pFileIO));

    m_pEventManager = Own(m_pOwnedEventManager, factory.CreateEventManager());
    if (m_pEveryplayInterface)
        m_pEveryplayInterface->SetEventManager(m_pEventManager);

    m_pSoundManager->Load();
    m_pMusicManager->Load();

    m_pScreenManager = Own(m_pOwnedScreenManager, factory.CreateScreenManager(this));
    m_pTimerTrackerGraph = nullptr;

    if (startRealtimeNetworking)
        InitRealtimeNetworking(SRealtimeNetworkSettings());
    return true;
}

void CApp::StartFrame()
{
    if (m_pRenderBarrier)
        m_pRenderBarrier->ArriveAndWait();
    if (m_pInput)
        m_pInput->StartOfFrame();

    // The first frame's delta is (almost) zero: its start time is taken on that very call.
    if (!s_bFrameStartTaken)
    {
        s_dFrameStart = CCore::getCurrentTime();
        s_bFrameStartTaken = true;
    }
    const double now = CCore::getCurrentTime();
    const double delta = std::min(now - s_dFrameStart, m_dMaxFrameTime);
    s_dFrameStart = now;

    m_gameTime.fDeltaTime = static_cast<float>(delta);
    // The total grows by the float the frame saw, not by the exact difference.
    m_gameTime.dTotalTime += m_gameTime.fDeltaTime;
    m_gameTime.tWallClock = GetClock().GetCalendarTime();

    _StartFrame();
}

void CApp::DrawView()
{
    ++m_uFrameCount;

    cmd_buffer::execute_buffer();
    if (m_pHttpRequestManager)
        m_pHttpRequestManager->Process();
    if (m_pScreenManager)
        m_pScreenManager->Tick(m_gameTime);
    if (m_pInput)
        m_pInput->Draw();
    if (m_pEventManager)
        m_pEventManager->ProcessQueue();
    // Analytics events that other threads sent reach their destinations from here.
    REZodedudad::Instance()->ProcessQueuedEvents();
}

bool CApp::EndFrame()
{
    if (m_pInput)
        m_pInput->EndOfFrame();

    if (m_pSoundManager)
    {
        m_pSoundManager->ResetPlayedThisFrame();
        m_pSoundManager->Process();
        m_pSoundManager->ResetPlayedThisFrame();
    }

    CRenderManager::GetSingletonPtr()->EndFrame();

    if (LegacyFeatures::bUseLegacyNetworking)
    {
        if (m_pNetworkQueue && m_pLegacyConnectionManager)
        {
            m_pNetworkQueue->Process(m_uFrameCount, m_gameTime);
            m_pLegacyConnectionManager->ProcessConnections(m_gameTime);
            m_pNetworkQueue->UpdateNetworkType(GetNetworkType());
        }
    }
    else if (m_pConnectionManager)
    {
        const bool transitional = LegacyFeatures::bUseTransitionalNetQueue;
        m_pConnectionManager->UpdateTrackedReceivingDelegates();
        if (transitional && m_pNetworkQueue)
        {
            m_pNetworkQueue->Process(m_uFrameCount, m_gameTime);
            m_pNetworkQueue->UpdateNetworkType(GetNetworkType());
        }
    }

    if (m_pRenderBarrier)
        m_pRenderBarrier->ArriveAndWait();
    return true;
}

void CApp::DebugDraw()
{
    if (m_pTimerTrackerGraph)
        m_pTimerTrackerGraph->Draw(m_gameTime);
    CustomDebugDraw();
}

void CApp::ApplicationWillResignActive()
{
    if (!m_bActive)
        return;
    m_bActive = false;

    if (m_pMusicManager)
        m_pMusicManager->Mute();
    if (m_pSoundManager)
        m_pSoundManager->BecameInactive();
    if (m_pScreenManager)
        m_pScreenManager->CallBaseMethod(&CBaseScreen::ApplicationWillResignActive);
    // Parks the render thread after its current frame.
    if (m_pRenderMutex)
        m_pRenderMutex->lock();
    if (m_pAchievementInterface)
        m_pAchievementInterface->Sleep();
    if (m_pConnectionManager)
        m_pConnectionManager->Pause();
    if (m_pLegacyConnectionManager)
        m_pLegacyConnectionManager->ProcessConnections(SGameTime());
}

void CApp::ApplicationWillTerminate()
{
    if (m_pScreenManager)
        m_pScreenManager->CallBaseMethod(&CBaseScreen::ApplicationWillTerminate);
}

void CApp::ApplicationDidBecomeActive()
{
    if (m_bActive)
        return;
    m_bActive = true;

    if (m_pConnectionManager)
        m_pConnectionManager->Resume();
    if (m_pRenderMutex)
        m_pRenderMutex->unlock();
    if (m_pSocialInterface)
        m_pSocialInterface->ApplicationDidBecomeActive();
    if (m_pScreenManager)
        m_pScreenManager->CallBaseMethod(&CBaseScreen::ApplicationDidBecomeActive);
    if (m_pMusicManager)
        m_pMusicManager->Unmute();
    if (m_pSoundManager)
        m_pSoundManager->ResumeActive();
    if (m_pAchievementInterface)
        m_pAchievementInterface->Awake();
}

void CApp::ConnectivityChanged(eREACH_Availability availability)
{
    m_eReachability = availability;
    if (m_pEventManager)
        m_pEventManager->SendEvent(std::make_unique<CEvent_ReachabilityChanged_iOSOnly>(availability));
}

eREACH_Availability CApp::GetGoogleReachable()
{
    return m_eReachability;
}

eNetworkType CApp::GetNetworkType()
{
    switch (GetGoogleReachable())
    {
    case REACH_REACHABLE:
    case REACH_REACHABLE_LOCAL:
        return NETWORK_TYPE_LOCAL;
    case REACH_REACHABLE_CELLULAR:
        return NETWORK_TYPE_CELLULAR;
    default:
        return NETWORK_TYPE_NONE;
    }
}

void CApp::BackButtonPressed()
{
    if (m_pScreenManager)
        m_pScreenManager->CallBackButtonPressed(&CBaseScreen::BackButtonPressed);
}

void CApp::ScreenResized()
{
    if (m_pScreenManager)
        m_pScreenManager->CallBaseMethod(&CBaseScreen::ScreenResized);
}

void CApp::BatteryLevelDidChange()
{
    if (m_pScreenManager)
        m_pScreenManager->CallBaseMethod(&CBaseScreen::BatteryLevelDidChange);
}

void CApp::BatteryStateDidChange()
{
    if (m_pScreenManager)
        m_pScreenManager->CallBaseMethod(&CBaseScreen::BatteryStateDidChange);
}

void CApp::DownloadMissingDLC()
{
    BR_ASSERT(false, "Calling unimplemented method.");
}

void CApp::SetRequiredDLCState(eRequiredDLCState /*state*/)
{
    BR_ASSERT(false, "Calling unimplemented method.");
}

CStoreInterface* CApp::CreateStore()
{
    return CreateStoreInterface(this);
}

CFacebookInterface* CApp::CreateFacebook()
{
    return CreateSocialInterface();
}

void CApp::SetupSprites()
{
    // Asset bundles exist for other platforms; the game clears m_bLoadAssetBundles and this
    // platform ships none, so only the main sprite-sheet description is read.
    ReadSpriteInfo();
}

void CApp::SetupFonts()
{
    if (!m_pLoc || !m_pFontManager)
        return;
    if (const auto* fonts = m_pLoc->GetFonts(nullptr))
        m_pFontManager->AddFonts(*fonts);
}

void CApp::InitRealtimeNetworking(const SRealtimeNetworkSettings& settings)
{
    if (LegacyFeatures::bUseLegacyNetworking)
    {
        m_pLegacyConnectionManager =
            Own(m_pOwnedLegacyConnectionManager, m_pServiceFactory->CreateLegacyNetConnectionManager());
    }
    else
    {
        m_pConnectionManager = m_pServiceFactory->CreateConnectionManager(m_pEventManager, m_pDebugStream);
        // EndFrame hands received messages to their delegates.
        m_pConnectionManager->SetAutoUpdateReceivingDelegates(false);
        m_pConnectionManager->StartNetworkThread();
    }

    m_pNetworkQueue = Own(m_pOwnedNetworkQueue, BuildNetworkQueue(settings));

    // Screens created from now on copy the screen manager's record, so it must see the transport.
    if (m_pScreenManager)
    {
        m_pScreenManager->m_pNetworkQueue = m_pNetworkQueue;
        m_pScreenManager->m_pLegacyConnectionManager = m_pLegacyConnectionManager;
        m_pScreenManager->m_pConnectionManager = m_pConnectionManager;
    }
}

std::unique_ptr<CLegacyNetworkQueue> CApp::BuildNetworkQueue(const SRealtimeNetworkSettings& settings)
{
    if (LegacyFeatures::bUseLegacyNetworking)
    {
        return m_pServiceFactory->CreateNetworkQueue(nullptr, settings.m_fMessageReceiveTimeout,
                                                     settings.m_fLatencyTestInterval, settings.m_uConnectPort,
                                                     settings.m_bReachabilityCanTriggerDisconnect, false);
    }
    if (LegacyFeatures::bUseTransitionalNetQueue)
    {
        return m_pServiceFactory->CreateNetworkQueue(m_pConnectionManager, settings.m_fMessageReceiveTimeout,
                                                     settings.m_fLatencyTestInterval, settings.m_uConnectPort,
                                                     settings.m_bReachabilityCanTriggerDisconnect, true);
    }
    return nullptr;
}

bool CApp::ReadSpriteInfo()
{
    if (!m_pTextureManager)
        return false;
    return m_pTextureManager->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", m_bReducedDepth);
}

std::string CApp::GetLanguageCode() const
{
    const SLanguage* language = m_pLoc ? m_pLoc->GetCurrentLanguage() : nullptr;
    return language ? language->code : std::string("en");
}

void CApp::ReleaseServices()
{
    StopRendering();
    if (m_pRenderMutex && !m_bActive)
        m_pRenderMutex->unlock();
    m_bActive = true;
    m_pRenderMutex.reset();
    m_pRenderBarrier.reset();

    Release(m_pOwnedNetworkQueue, m_pNetworkQueue);
    Release(m_pOwnedLegacyConnectionManager, m_pLegacyConnectionManager);
    if (m_pConnectionManager)
        m_pConnectionManager->StopNetworkThread();
    m_pConnectionManager.reset();

    Release(m_pOwnedScreenManager, m_pScreenManager);
    Release(m_pOwnedEventManager, m_pEventManager);
    Release(m_pOwnedLoc, m_pLoc);
    Release(m_pOwnedPrivateGameManager, m_pPrivateGameManager);
    Release(m_pOwnedHttpRequestManager, m_pHttpRequestManager);
    Release(m_pOwnedSocialInterface, m_pSocialInterface);
    Release(m_pOwnedDebugXml, m_pDebugXml);
    Release(m_pOwnedAchievementInterface, m_pAchievementInterface);
    Release(m_pOwnedStoreInterface, m_pStoreInterface);
    Release(m_pOwnedTransitions, m_pTransitions);
    Release(m_pOwnedMusicManager, m_pMusicManager);
    Release(m_pOwnedSoundManager, m_pSoundManager);
    Release(m_pOwnedFontManager, m_pFontManager);
    Release(m_pOwnedInput, m_pInput);
    m_pTimerTracker.reset();
    m_pMemoryTracker.reset();
    m_pMemoryTrackerListener.reset();

    // The loader goes first: its thread may still be decoding textures the manager owns.
    Release(m_pOwnedTextureLoader, m_pTextureLoader);
    Release(m_pOwnedTextureManager, m_pTextureManager);
    m_pTextureUploadListener.reset();
    Release(m_pOwnedFileIO, m_pFileIO);
    m_pApp = nullptr;
}
