#include "Game/Screens/Generic/Game/Tutorial/TutorialLoading.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Game/Screens/Screens.h"

void LoadTutorialOverlay(CGameScreen& game, CGameHudScreen& hud)
{
    const CGameRules* rules = game.GetGameRules();
    if (rules == nullptr || !rules->GetInfo().LoadTutorialScreens || rules->GetInfo().UseCards)
        return;
    const int local = game.GetLocalSideIndex();
    if (local != 0 && local != 1)
        return;
    CQuibsBaseScreen* overlay =
        GetScreenForParadigm("TutorialOverlayScreen", CGlobalVariables::Instance()->uiParadigm, game.GetGamePointers());
    if (overlay == nullptr)
        return;
    // Init reads the record during the call.
    STutorialOverlayScreenData data;
    data.opponentPointers = game.GetSidePointers(1 - local);
    hud.LoadWithData(overlay, data, -4.0f, {});
}
