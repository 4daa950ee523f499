#pragma once

#include "Game/Screens/Generic/Game/SpectatorHudScreen.h"

// The spectator HUD of the phone layouts: a slim header and strips beside the maps.
class CSpectatorHudScreen_Phone : public CSpectatorHudScreen
{
public:
    explicit CSpectatorHudScreen_Phone(CGameSystemPointers* pointers) : CSpectatorHudScreen(pointers) {}

    void BuildCenterPanel() override;
    void BuildMapFraming(float y) override;
};
