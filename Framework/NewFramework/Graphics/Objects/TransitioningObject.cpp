#include "Framework/NewFramework/Graphics/Objects/TransitioningObject.h"

CTransitioningObject::CTransitioningObject(CTransitions* table) : CTransitionHandler(table) {}

void CTransitioningObject::Process(const SGameTime& /*time*/)
{
    ProcessAnimations();
}
