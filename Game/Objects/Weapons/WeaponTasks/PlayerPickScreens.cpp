#include "Game/Objects/Weapons/WeaponTasks/PlayerPickScreens.h"

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Weapons/WeaponTasks/PlayerPickHost.h"

IPlayerPickHost* FindPlayerPickHost(const CGameSystemPointers* pointers)
{
    CScreenManager* screens = pointers != nullptr ? pointers->m_pScreenManager : nullptr;
    CBaseScreen* hud = screens != nullptr ? screens->GetScreenRecursive("GameHudScreen") : nullptr;
    return dynamic_cast<IPlayerPickHost*>(hud);
}

bool LoadPlayerPickScreen(CGameSystemPointers* pointers, const std::string& name, IScreenData* data)
{
    IPlayerPickHost* hud = FindPlayerPickHost(pointers);
    if (hud == nullptr)
    {
        LOG_ERROR("No HUD to open %s on", name.c_str());
        return false;
    }
    return hud->OpenPlayerPickScreen(pointers, name, data);
}
