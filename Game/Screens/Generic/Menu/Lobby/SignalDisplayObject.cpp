#include "Game/Screens/Generic/Menu/Lobby/SignalDisplayObject.h"

#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"

void CSignalDisplayObject::Process_r(const SGameTime& time)
{
    CCompoundSprite::Process_r(time);
    m_iStrength = CLobbyModule_Setup::GetSignalStrength(GetPlayerPing());
    if (CAnimationSystem* animation = GetAnimationSystem())
        animation->SetTime(static_cast<float>(m_iStrength), true);
}
