#pragma once

#include "Framework/NewFramework/Events/Event.h"

class CTransitionHelper;

// Sent by a tween sequencer, at once, when one of its groups ends.
class CTransitionHelperEvent_TransitionEnded : public IEvent
{
public:
    CTransitionHelperEvent_TransitionEnded(CTransitionHelper* helper, int group)
        : m_pTransitionHelper(helper), m_iGroup(group)
    {
    }

    CTransitionHelper* m_pTransitionHelper = nullptr; // the sender; not owned
    int m_iGroup = -1;
};
