#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CSpriteButton;

// The tournament screen's page of a running tournament. For now its least form: the panel, the
// rules view ("show_rules") and the code's copy; the bracket grows here.
class CTournamentScreen_LiveArea : public CTournamentSubScreen
{
public:
    explicit CTournamentScreen_LiveArea(CGameSystemPointers* pointers);
    ~CTournamentScreen_LiveArea() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button);

    bool HandleBack() override { return false; }
    void HideSubScreen(bool forward) override;
    bool SubScreenHidden() override { return m_bHidden; }
    bool ReadyForInput() override { return !m_bHidden; }

    // Builds the tournament's rules and opens them in the rule-info popup.
    void ShowRules();

    CSpriteButton* GetRulesButton() const { return m_pRulesButton; }

private:
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CSpriteButton* m_pRulesButton = nullptr;
    bool m_bHidden = false;
};
