#pragma once

#include "Game/Screens/QuibsBaseScreen.h"

// The first screen. So far it hands the bag to the music and sound-effect managers, loads the
// global and menu sound tables, says that the game reached it and, on its first frame, reads the
// tower definitions and starts the background build of the tower cache; after a short showing it
// opens the main menu in its place.
class CTQSplashScreen : public CQuibsBaseScreen
{
public:
    explicit CTQSplashScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;

private:
    // Reads the tower definitions and starts the cache build, which the splash does not wait for.
    void StartTowerCacheBuild();

    // Opens "MainMenuScreen" in the splash's place, waiting for its user switch.
    void OpenMainMenu();

    bool m_bTowerCacheStarted = false;
    bool m_bMenuOpened = false;
    float m_fShownSeconds = 0.0f;
};
