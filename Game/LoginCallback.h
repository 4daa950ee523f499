#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

class CGameSystemPointers;
struct BRError;

// The session's state callback: every state the online session reports is told to analytics and
// announced on the bag's event manager as a queued `LoginCompleted`. Main thread only.
class LoginCallback
{
public:
    explicit LoginCallback(CGameSystemPointers* pointers) : m_pGamePointers(pointers) {}

    void operator()(BRSession* session, BRSessionState state, const BRError& error) const;

private:
    CGameSystemPointers* m_pGamePointers = nullptr; // not owned
};
