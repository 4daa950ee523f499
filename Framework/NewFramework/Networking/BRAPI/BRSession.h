#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRResponseUser.h"

// The online session. Main thread only.
class BRSession
{
public:
    // The manager's session, created on first use.
    static BRSession* GetActiveSession();

    // The signed-in user's record; its id is empty when nobody is signed in.
    const BRResponseUser& GetUserDetails() const { return m_user; }
    // Recorded by the login flows when a user signs in or the session closes.
    void SetUserDetails(const BRResponseUser& user) { m_user = user; }

private:
    BRResponseUser m_user;
};
