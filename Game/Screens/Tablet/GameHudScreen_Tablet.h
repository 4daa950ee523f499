#pragma once

#include "Game/Screens/Generic/Game/GameHudScreen.h"

// The in-match HUD in the tablet layout, which the desktop uses. So far the top node with the
// power buttons, which also answer the keys 5, 6 and 7.
class CGameHudScreen_Tablet : public CGameHudScreen
{
public:
    explicit CGameHudScreen_Tablet(CGameSystemPointers* pointers);

    void InitLayout() override;
};
