#include "Game/Objects/Weapons/WeaponTasks/PlayerPickScreens.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// Below the HUD's own widgets.
constexpr float kPlayerPickScreenDepth = -5.0f;
} // namespace

bool LoadPlayerPickScreen(CGameSystemPointers* pointers, const std::string& name, IScreenData* data)
{
    CScreenManager* screens = pointers != nullptr ? pointers->m_pScreenManager : nullptr;
    CBaseScreen* hud = screens != nullptr ? screens->GetScreenRecursive("GameHudScreen") : nullptr;
    if (hud == nullptr)
    {
        LOG_ERROR("No HUD to open %s on", name.c_str());
        return false;
    }
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, pointers);
    if (screen == nullptr)
        return false;
    hud->Load(screen, data, kPlayerPickScreenDepth, {});
    return true;
}
