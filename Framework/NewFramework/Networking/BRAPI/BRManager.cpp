#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"

#include <chrono>
#include <stdexcept>

#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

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

BRManager::BRManager() : m_iCreationTime(static_cast<int64_t>(GetClock().GetCalendarTime())) {}

BRManager::~BRManager()
{
    m_pCrossPromo.reset();
    m_pSession.reset();
    m_pModules.reset();
    m_pBlackboard.reset();
}

void BRManager::Initialise(const int& appID, const int& skuID, const std::string& privateKey,
                           eBRZelkServerCluster cluster, CBaseFileIO* fileIO, CTextureManager* textureManager,
                           CEventManager* eventManager, const std::string& platformId, LoginCallback loginCallback)
{
    // The identity.
    m_iAppID = appID;
    m_iSkuID = skuID;
    m_sPrivateKey = privateKey;
    m_bSandbox = cluster != BRCLUSTER_LIVE;
    m_pFileIO = fileIO;

    // The blackboard and the modules.
    m_pBlackboard = std::make_unique<SBRManagerBlackboard>();
    m_pModules = std::make_unique<BRModules>();
    m_pCrossPromo = std::make_unique<BRCrossPromo>(this, &BRFileClient::s_Instance, fileIO, textureManager, platformId);

    // The session.
    GetSessionModule()->Initialise(appID, skuID, privateKey, eventManager, cluster, std::move(loginCallback));
}

void BRManager::Update(const float& frameTime)
{
    GetSessionModule()->Update(frameTime);
}

BRSession* BRManager::GetSessionModule()
{
    if (!m_pSession)
        m_pSession = std::make_unique<BRSession>();
    return m_pSession.get();
}

void BRManager::FetchNewServerTime(bool forget)
{
    if (m_bServerTimeFetchInFlight)
        return;
    if (forget)
        m_bServerTimeAvailable = false;
    m_iFetchRetryCount = 0;
    UpdateServerTime();
}

void BRManager::UpdateServerTime()
{
    m_bServerTimeFetchInFlight = true;
    // Modules exist only once the manager is initialised; the request then fails at once.
    if (!m_pModules)
        m_pModules = std::make_unique<BRModules>();
    m_pModules->Utilities()->GetTime(BRMessageUtilityTime(),
                                     [this](const BRError* error, BRResponseUtilityTime response)
                                     { UpdateServerTimeResponse(error, std::move(response)); });
}

void BRManager::UpdateServerTimeResponse(const BRError* error, BRResponseUtilityTime response)
{
    m_bServerTimeFetchInFlight = false;
    if (error)
    {
        // At most three attempts a fetch, one straight after another.
        const int32_t before = m_iFetchRetryCount++;
        if (before <= 1)
            UpdateServerTime();
        return;
    }
    StoreServerTime(static_cast<int64_t>(response.date.time));
}

int64_t BRManager::GetLocalTimeMS()
{
    return GetClock().GetCalendarTimeMS();
}

int64_t BRManager::GetTimeMS()
{
    const BRManager* manager = GetManager();
    if (!manager->m_bServerTimeAvailable)
        return GetLocalTimeMS();
    return GetLocalTimeMS() + (manager->m_iServerTime - manager->m_iLocalTimeAtFetch);
}

uint64_t BRManager::GetUnsignedTimeMS()
{
    const int64_t now = GetTimeMS();
    return now > 0 ? static_cast<uint64_t>(now) : 0u;
}

bool BRManager::IsServerTimeAvailable()
{
    return GetManager()->m_bServerTimeAvailable;
}

int64_t BRManager::GetLocalTimeSinceLastServerTimeFetch() const
{
    return GetLocalTimeMS() - m_iLocalTimeAtFetch;
}

int64_t BRManager::GetTimeTo(int year, int month, int day)
{
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    if (year < 1400 || year > 10000 || !date.ok())
        throw std::out_of_range(StringHelper::Format("Invalid date %d-%d-%d", year, month, day));
    return duration_cast<milliseconds>(sys_days(date).time_since_epoch()).count();
}

void BRManager::StoreServerTime(int64_t serverTimeMs)
{
    m_iServerTime = serverTimeMs;
    m_iLocalTimeAtFetch = GetLocalTimeMS();
    m_bServerTimeAvailable = true;
}
