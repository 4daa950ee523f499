#include "Game/Screens/Splash/TQSplashScreen.h"

#include <exception>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"

CTQSplashScreen::CTQSplashScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("TQSplashScreen", pointers) {}

void CTQSplashScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    C_GameSFXManager* effects = C_GameSFXManager::Instance();
    effects->SetGamePointers(m_pGamePointers);
    effects->PreLoadAll(SFX_FILE_GLOBAL, true);
    effects->PreLoadAll(SFX_FILE_MENU, true);
    C_GameMusicManager::Instance()->SetGamePointers(m_pGamePointers);
    LOG_WARNING("Reached the first screen: %s", GetName().c_str());
}

void CTQSplashScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    // Once, after the first frame is on screen: the loading blocks this frame.
    if (!m_bTowerCacheStarted)
    {
        m_bTowerCacheStarted = true;
        StartTowerCacheBuild();
        return;
    }
    // The splash shows this long before the menu takes its place.
    constexpr float kSplashSeconds = 1.5f;
    m_fShownSeconds += time.fDeltaTime;
    if (!m_bMenuOpened && m_fShownSeconds >= kSplashSeconds)
        OpenMainMenu();
}

void CTQSplashScreen::OpenMainMenu()
{
    m_bMenuOpened = true;
    CBaseScreen* parent = GetParent();
    CQuibsBaseScreen* menu =
        parent ? GetScreenForParadigm("MainMenuScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers)
               : nullptr;
    if (!menu)
        return;
    // The menu reads the record in its Init, which Load runs at once, and deletes it; the profile
    // was loaded at start, so no user switch waits.
    auto* data = new SMainMenuScreenData();
    data->m_eState = CMainMenuScreen::eMM_UserSwitch;
    parent->Load(menu, data, 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
}

void CTQSplashScreen::StartTowerCacheBuild()
{
    CTowerFactory* towers = m_pGamePointers ? m_pGamePointers->m_pTowerFactory : nullptr;
    if (towers == nullptr)
        return;
    try
    {
        towers->RebuildCache();
    }
    catch (const std::exception& error)
    {
        // The build reads whatever definitions it is asked for on its own.
        LOG_ERROR("%sCacheList.json: %s", towers->m_Path.c_str(), error.what());
    }
    towers->BeginASyncCacheBuild();
}
