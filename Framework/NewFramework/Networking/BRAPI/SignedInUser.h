#pragma once

#include <string>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

// The online id of the account the manager's session holds; empty without a manager or session.
// The session's state is not asked: a session that is still opening already knows its account.
inline std::string SignedInUserID()
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    return session ? session->GetUserDetails().brapiID : std::string();
}
