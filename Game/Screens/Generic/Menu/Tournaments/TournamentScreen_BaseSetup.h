#pragma once

#include <memory>

#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

class CBasePositionableObject;

// The create-tournament wizard's page of the tournament screen. For now its least form: its
// panel, and the back key leaving the tournament screen; the wizard's pages grow here.
class CTournamentScreen_BaseSetup : public CTournamentSubScreen
{
public:
    explicit CTournamentScreen_BaseSetup(CGameSystemPointers* pointers);
    ~CTournamentScreen_BaseSetup() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Draw() override;

    bool HandleBack() override { return false; }
    void HideSubScreen(bool forward) override;
    bool SubScreenHidden() override { return m_bHidden; }
    bool ReadyForInput() override { return !m_bHidden; }

private:
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    bool m_bHidden = false;
};
