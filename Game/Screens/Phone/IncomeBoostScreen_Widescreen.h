#pragma once

#include "Game/Screens/Generic/Game/IncomeBoostScreen.h"

// The wide phone's income-boost panel, docked at the screen edge beside the map.
class CIncomeBoostScreen_Widescreen : public CIncomeBoostScreen
{
public:
    explicit CIncomeBoostScreen_Widescreen(CGameSystemPointers* pointers);

    void InitLayout() override;
    void Input(const SGameTime& time) override;

    CBasePositionableObject* GetPanel() const { return m_pPanel; }

private:
    CBasePositionableObject* m_pPanel = nullptr; // child of the root
};
