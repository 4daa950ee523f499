#pragma once

#include <string>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"

// Signs a player in on the services session for as long as this lives: the session's token and
// the signed-in user's id, as a login would leave them. Both are cleared after, so the next test
// starts signed out. Without an id only the token is held and cleared: the user's details are
// left as they are. Given the user's details, those are held and cleared, and a token only when
// a session is named too: the session stays as it is without one.
class CScopedSignIn
{
public:
    // A token that expires in 2100, long after any test's clock.
    static constexpr uint64_t kFarExpiryMs = 4102444800000ull;

    explicit CScopedSignIn(const std::string& session, const std::string& userID = std::string(),
                           uint64_t expiresMs = kFarExpiryMs)
        : m_bWithToken(true), m_bWithUser(!userID.empty())
    {
        Session()->StoreAccessToken(BRAccessToken(BRMessageSession{session, expiresMs}));
        if (m_bWithUser)
            Session()->SetUserDetails(BRResponseUser{userID});
    }
    explicit CScopedSignIn(const BRResponseUser& user, const std::string& session = std::string(),
                           uint64_t expiresMs = kFarExpiryMs)
        : m_bWithToken(!session.empty()), m_bWithUser(true)
    {
        if (m_bWithToken)
            Session()->StoreAccessToken(BRAccessToken(BRMessageSession{session, expiresMs}));
        Session()->SetUserDetails(user);
    }
    ~CScopedSignIn()
    {
        if (m_bWithToken)
            Session()->StoreAccessToken(BRAccessToken());
        if (m_bWithUser)
            Session()->SetUserDetails(BRResponseUser{});
    }
    CScopedSignIn(const CScopedSignIn&) = delete;
    CScopedSignIn& operator=(const CScopedSignIn&) = delete;

private:
    static BRSession* Session() { return BRManager::GetManager()->GetSessionModule(); }

    bool m_bWithToken;
    bool m_bWithUser;
};
