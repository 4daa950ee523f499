#pragma once

#include "Game/Screens/Generic/Menu/AlertScreen.h"

// The achievements list ("AchievementScreen"), in its least form: its title and a button that
// goes back, as the back key does.
class CAchievementScreen : public CAlertScreen
{
public:
    explicit CAchievementScreen(CGameSystemPointers* pointers);

    // Any screen data is left to its opener.
    void Init(IScreenData* data) override;
};
