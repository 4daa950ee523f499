#include "Game/Screens/Generic/Menu/PlayerStats/AchievementScreen.h"

CAchievementScreen::CAchievementScreen(CGameSystemPointers* pointers) : CAlertScreen(pointers, "AchievementScreen") {}

void CAchievementScreen::Init(IScreenData* /*data*/)
{
    SAlertScreenData alert(nullptr, "ACHIEVEMENTS", "");
    alert.buttonText = "BACK";
    CAlertScreen::Init(&alert);
}
