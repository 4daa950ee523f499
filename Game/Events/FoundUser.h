#pragma once

#include <utility>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"

// The answer of the account search behind a Facebook sign-in: the first account found, and whether
// the search found any.
class CFoundUser : public IEvent
{
public:
    CFoundUser(BRResponseUser user, bool found) : m_User(std::move(user)), m_bFound(found) {}

    BRResponseUser m_User;
    bool m_bFound = false;
};
