#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleStorage.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"

// True when the storage, utility and leaderboard services have no reply still to deliver. A test that ends
// with one in flight drops it with its HTTP client, and the request's callback is never freed;
// worlds step frames until this holds before they shut the client down.
inline bool ServiceRequestsSettled()
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager != nullptr ? manager->GetModules() : nullptr;
    if (modules == nullptr)
        return true;
    return (modules->Storage() == nullptr || modules->Storage()->GetActiveRequestCount() == 0) &&
           (modules->Utilities() == nullptr || modules->Utilities()->GetActiveRequestCount() == 0) &&
           (modules->Leaderboard() == nullptr || modules->Leaderboard()->GetActiveRequestCount() == 0);
}
