#pragma once

#include "Game/Screens/Generic/Game/GameHudScreen.h"

// The in-match HUD in the phone layout. So far only its place in the screen registry.
class CGameHudScreen_Phone : public CGameHudScreen
{
public:
    explicit CGameHudScreen_Phone(CGameSystemPointers* pointers);
};
