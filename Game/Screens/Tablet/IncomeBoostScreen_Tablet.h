#pragma once

#include "Game/Screens/Generic/Game/IncomeBoostScreen.h"

// The tablet's income-boost panel: a row of buttons in the bottom corner of the local side, kept
// for the whole match.
class CIncomeBoostScreen_Tablet : public CIncomeBoostScreen
{
public:
    static constexpr float kButtonSpacing = 51.0f;

    explicit CIncomeBoostScreen_Tablet(CGameSystemPointers* pointers);

    void InitLayout() override;
    void Input(const SGameTime& time) override;

    CBasePositionableObject* GetPanel() const { return m_pPanel; }

private:
    CBasePositionableObject* m_pPanel = nullptr; // child of the root
};
