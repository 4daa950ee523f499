#include "Game/Screens/Generic/Game/MatchContext.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchSideSet.h"

// Out of line: the packet's JSON values are complete only here.
CMatchContext::CMatchContext(CGameScreen& owner, CGameSystemPointers* bag) : screen(owner), pointers(bag) {}

CMatchContext::~CMatchContext() = default;

CGame* CMatchContext::GetSideGame(int side) const
{
    return parts.sides->GetGame(side);
}

CGameSystemPointers* CMatchContext::GetSidePointers(int side) const
{
    return parts.sides->GetPointers(side);
}

CGameController* CMatchContext::GetController(int side) const
{
    return parts.sides->GetController(side);
}

CGameRules* CMatchContext::GetGameRules() const
{
    const CGameSystemPointers* bag = IsSpectating() ? GetSidePointers(0) : pointers;
    return bag != nullptr ? bag->m_pGameRules : nullptr;
}

CGameProfile* CMatchContext::GetLocalProfile() const
{
    const CGameSystemPointers* bag = IsSpectating() ? GetSidePointers(0) : GetSidePointers(localSide);
    return bag != nullptr ? bag->m_pGameProfile : nullptr;
}

double CMatchContext::GetLocalGameTime() const
{
    const CGameProfile* profile = GetLocalProfile();
    return profile != nullptr ? profile->m_TimePlayed : 0.0;
}

CEventManager* CMatchContext::GetScreenEvents() const
{
    return pointers != nullptr ? pointers->m_pEventManager : nullptr;
}

CLegacyNetworkQueue* CMatchContext::GetNetworkQueue() const
{
    return pointers != nullptr ? pointers->m_pNetworkQueue : nullptr;
}

CDisconnectHelper* CMatchContext::GetDisconnectHelper() const
{
    return pointers != nullptr ? pointers->m_pDisconnectHelper : nullptr;
}

CApp* CMatchContext::GetApp() const
{
    return screen.m_pApp;
}

eREACH_Availability CMatchContext::GetReachability() const
{
    CApp* app = GetApp();
    return app != nullptr ? app->GetGoogleReachable() : REACH_NOT_REACHABLE;
}

CBaseScreen* CMatchContext::GetScreenRoot() const
{
    CBaseScreen* root = &screen;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}
