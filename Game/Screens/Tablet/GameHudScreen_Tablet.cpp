#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"

CGameHudScreen_Tablet::CGameHudScreen_Tablet(CGameSystemPointers* pointers) : CGameHudScreen("GameHudScreen", pointers)
{
}

void CGameHudScreen_Tablet::InitLayout()
{
    // The top node, over the middle of the screen.
    auto* top = new CBasePositionableObject();
    top->SetXY(static_cast<float>(CGlobalVariables::Instance()->screenWidth / 2), 0.0f);
    GetRoot()->AddChild(top);

    // The power buttons, unless the rules turn powers off or the match is a sandbox.
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    const bool powersOff = rules == nullptr || rules->GetInfo().DisablePowers || rules->GetInfo().SandboxGame == 1;
    if (powersOff || profile == nullptr)
        return;
    CreatePowerButtons(profile->m_Powers, top, {CVec2(-32.0f, 31.0f), CVec2(0.0f, 49.5f), CVec2(32.0f, 31.0f)},
                       {'5', '6', '7'});
}
