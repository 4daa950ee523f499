#pragma once

#include "Game/Screens/QuibsBaseScreen.h"

// The in-match HUD in the tablet layout. So far only its place in the screen registry.
class CGameHudScreen_Tablet : public CQuibsBaseScreen
{
public:
    explicit CGameHudScreen_Tablet(CGameSystemPointers* pointers);
};
