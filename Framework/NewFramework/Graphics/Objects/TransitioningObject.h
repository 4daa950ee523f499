#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHandler.h"

// A scene node that carries a transition handler and runs its animations in its own processing,
// so the animations of its item advance with the tree.
class CTransitioningObject : public CBasePositionableObject, public CTransitionHandler
{
public:
    explicit CTransitioningObject(CTransitions* table);

    // Runs the handler's animations.
    void Process(const SGameTime& time) override;
};
