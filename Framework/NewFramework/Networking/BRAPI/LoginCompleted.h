#pragma once

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

// Queued whenever the online session reports a state: the state (1 and 2 are completed logins)
// and a copy of the error. Kept in the queue until someone hears it.
class LoginCompleted : public IEvent
{
public:
    LoginCompleted(BRSessionState state, const BRError& error) : m_eState(state), m_error(error) {}

    bool PersistsIfQueuedAndNotSeen() const override { return true; }

    BRSessionState m_eState = BRSessionStateClosed;
    BRError m_error;
};
