#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"

BRSession* BRSession::GetActiveSession()
{
    return BRManager::GetManager()->GetSessionModule();
}
