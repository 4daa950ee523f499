#include "Game/Screens/Generic/Menu/MainMenuInviteGate.h"

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

namespace
{
bool AnyOpen(CBaseScreen& parent, const char* const (&names)[3])
{
    for (const char* name : names)
    {
        if (parent.GetScreenRecursive(name))
            return true;
    }
    return false;
}
} // namespace

bool CMainMenuInviteGate::MayCheckForInvites(CBaseScreen& parent)
{
    static constexpr const char* kBusy[] = {"ZelkMatchmakingScreen", "LobbyScreen", "SpectateWaitingScreen"};
    return !g_bSkipGameConnection && !AnyOpen(parent, kBusy);
}

bool CMainMenuInviteGate::IsReadyForInvites(int32_t menuState, CBaseScreen& parent, bool popupsOpen, bool popupsQueued)
{
    static constexpr const char* kBusy[] = {"ZelkMatchmakingScreen", "LobbyScreen", "LoadingScreen"};
    // An announcement during the opening would stand over the start-up's words.
    if (menuState < CMainMenuScreen::eMM_SubMenu)
        return false;
    return !popupsOpen && !popupsQueued && !AnyOpen(parent, kBusy);
}
