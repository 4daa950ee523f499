#pragma once

#include "Game/Screens/QuibsBaseScreen.h"

// The first screen. So far it hands the bag to the music and sound-effect managers, loads the
// global and menu sound tables and says that the game reached it.
class CTQSplashScreen : public CQuibsBaseScreen
{
public:
    explicit CTQSplashScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
};
