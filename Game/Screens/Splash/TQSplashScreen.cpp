#include "Game/Screens/Splash/TQSplashScreen.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"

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
