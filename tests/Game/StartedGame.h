#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoaderListener.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/HeadlessPlatformSystem.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/GlobalGameValues.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Settings/GameSettings.h"
#include "tests/Game/ServiceRequestsSettled.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

// The game started over the shipped pack without a window, with its player data in a folder of
// the test's own. Members of the application object are reachable through it.
class CStartedGame : public CKesh5Game
{
public:
    // Textures decode but nothing goes to a graphics card.
    class CNoUpload : public ITextureLoaderListener
    {
    public:
        void TextureEvent(eTextureLoaderEvent, CTexture*) override {}
    };
    class CHeadlessFactory : public CAppServiceFactory
    {
    public:
        std::unique_ptr<ITextureLoaderListener> CreateTextureUploadListener() override
        {
            return std::make_unique<CNoUpload>();
        }
    };

    CStartedGame() : CKesh5Game(std::make_unique<CHeadlessFactory>())
    {
        m_iVersion = 100;
        m_sBundleId = "kesh5";
        m_sPlatformName = "osx";
    }

    using CKesh5Game::m_bCheckFriendOnline;
    using CKesh5Game::m_bGameSettingsPending;
    using CKesh5Game::m_bProductDataReady;
    using CKesh5Game::m_bPushNoteRegistration;
    using CKesh5Game::m_bShouldPollServerSettings;
    using CKesh5Game::m_bUpdateGameStateOnChange;
    using CKesh5Game::m_fMarkOnlineInterval;
    using CKesh5Game::m_fMarkOnlineTimer;
    using CKesh5Game::m_fServerSettingsPollTimer;
    using CKesh5Game::m_iFriendListRefresh;
    using CKesh5Game::m_iServerSettingsPollInterval;
    using CKesh5Game::m_pTransitionHelper;
    using CKesh5Game::m_sClubStarterPackEventBanner;
    using CKesh5Game::m_sOnlineStatus;
    using CKesh5Game::m_sStarterPackEventBanner;
    using CKesh5Game::m_vQueuedPurchases;
};

// Starts a game per test over the shipped pack, with the player's folders in a temporary one,
// and resets what the game touches process-wide.
class StartedGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCore::SetPlatformSystem(&platform);
        CGlobalVariables::Instance()->uiParadigm = UIParadigm_Tablet;
        CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    }
    void TearDown() override
    {
        if (game && !ServiceRequestsSettled())
            StepUntil([this] { Frame(0.016f); }, [] { return ServiceRequestsSettled(); });
        Quit();
        C_GameMusicManager::DestroyInstance();
        C_GameSFXManager::DestroyInstance();
        BRManager::ResetForTests();
        BRSKUSettings::ResetForTests();
        BRFileClient::ResetForTests();
        REZodedudad::DestroyInstance();
        CRenderManager::DestroySingleton();
        CRenderQueue::DestroySingleton();
        CRenderSystem::m_bFlags = false;
        CGlobalVariables::DestroyInstance();
        LegacyFeatures::ResetForTests();
        SetDataHashPartial(0);
        CPlayerProfileV1::s_uiAnalyticsThrottle = 0;
        NProfile::SSettings::ResetToDefaults();
        Game::Settings::ResetForTests();
        CCore::ResetForTests();
        CCore::SetPlatformSystem(nullptr);
        CNotificationManager::ResetForTests();
        SetClock(nullptr);
        CApp::m_gameTime = SGameTime();
        CLogging::DestroySingleton();
    }

    // Starts the game as the platform does, without rendering; a second call starts a new game
    // over the same player folders, as a restart does.
    template <class TGame = CStartedGame> TGame* Start()
    {
        Quit();
        CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
        auto started = std::make_unique<TGame>();
        TGame* raw = started.get();
        game = std::move(started);
        game->PreRenderInit();
        EXPECT_TRUE(game->LoadContent());
        return raw;
    }

    // Runs one frame of the given length, whatever the clock says.
    void Frame(float seconds)
    {
        game->StartFrame();
        CApp::m_gameTime.fDeltaTime = seconds;
        game->DrawView();
        game->EndFrame();
    }

    void Quit()
    {
        if (!game)
            return;
        game->ApplicationWillTerminate();
        game->ReleaseServices();
        game.reset();
        // The process-wide clients hold the ended game's file access; a restart sets them up anew.
        BRSKUSettings::ResetForTests();
        BRFileClient::ResetForTests();
    }

    CHeadlessPlatformSystem platform;
    CTempDir home;
    CScopedEnv dataHome{"XDG_DATA_HOME", (home.Path() / "data").c_str()};
    CScopedEnv cacheHome{"XDG_CACHE_HOME", (home.Path() / "cache").c_str()};
    std::unique_ptr<CStartedGame> game;
};
