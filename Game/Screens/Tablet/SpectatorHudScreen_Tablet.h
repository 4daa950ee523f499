#pragma once

#include <memory>

#include "Game/Screens/Generic/Game/SpectatorHudScreen.h"

struct SSpriteInfo;

// The spectator HUD of the tablet layout (the desktop's): a taller header and a bar along the
// bottom.
class CSpectatorHudScreen_Tablet : public CSpectatorHudScreen
{
public:
    explicit CSpectatorHudScreen_Tablet(CGameSystemPointers* pointers);
    ~CSpectatorHudScreen_Tablet() override;

    void BuildCenterPanel() override;
    void BuildMapFraming(float y) override;

private:
    std::unique_ptr<SSpriteInfo> m_pMirroredLowerArt;
};
