#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Clock.h"

BRManager* BRManager::s_pManager = nullptr;

BRManager* BRManager::GetManager()
{
    if (!s_pManager)
        s_pManager = new BRManager();
    return s_pManager;
}

void BRManager::ResetForTests()
{
    delete s_pManager;
    s_pManager = nullptr;
}

BRManager::~BRManager() = default;

BRSession* BRManager::GetSessionModule()
{
    if (!m_pSession)
        m_pSession = std::make_unique<BRSession>();
    return m_pSession.get();
}

int64_t BRManager::GetLocalTimeMS()
{
    return static_cast<int64_t>(GetClock().GetCalendarTime()) * 1000;
}

int64_t BRManager::GetTimeMS()
{
    const BRManager* manager = GetManager();
    if (!manager->m_bServerTimeAvailable)
        return GetLocalTimeMS();
    return GetLocalTimeMS() + (manager->m_iServerTime - manager->m_iLocalTimeAtFetch);
}

bool BRManager::IsServerTimeAvailable()
{
    return GetManager()->m_bServerTimeAvailable;
}

void BRManager::StoreServerTime(int64_t serverTimeMs)
{
    m_iServerTime = serverTimeMs;
    m_iLocalTimeAtFetch = GetLocalTimeMS();
    m_bServerTimeAvailable = true;
}
