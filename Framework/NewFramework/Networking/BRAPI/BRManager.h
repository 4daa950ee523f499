#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

class BRCrossPromo;
class BRModules;
class CBaseFileIO;
class CEventManager;
class CTextureManager;
struct BRResponseUtilityTime;

// The manager's own blackboard; the cloud file header check leaves its findings here for the
// game's conflict reports.
struct SBRManagerBlackboard : public SBRErrorBlackboard
{
    std::string m_sText1;
    std::string m_sText2;
    std::string m_sText3;
    std::string m_ServerEtag;       // the server copy's entity tag
    std::string m_CachedServerEtag; // the tag cached for the local copy; empty when none
    bool m_CachedFileExists = false;
};

// The online-services client's single entry point: the application's identity towards the
// services, the session, the service modules and the server clock. Main thread only.
class BRManager
{
public:
    using LoginCallback = BRSession::StateCallback;

    // The one manager, created on first use (constructed only); never null.
    static BRManager* GetManager();
    // Deletes the manager, its session and modules; tests call it between cases.
    static void ResetForTests();

    ~BRManager();

    // --- Set-up ---
    // Once, during content loading: the identity, the cluster, and the session's initialisation.
    void Initialise(const int& appID, const int& skuID, const std::string& privateKey, eBRZelkServerCluster cluster,
                    CBaseFileIO* fileIO, CTextureManager* textureManager, CEventManager* eventManager,
                    const std::string& platformId, LoginCallback loginCallback);
    // Runs the session's frame.
    void Update(const float& frameTime);

    // --- Members ---
    // The session, created on first use.
    BRSession* GetSessionModule();
    BRModules* GetModules() { return m_pModules.get(); }
    SBRManagerBlackboard* GetBlackboard() { return m_pBlackboard.get(); }
    // The cross promotion, created by Initialise; null before.
    BRCrossPromo* GetCrossPromo() { return m_pCrossPromo.get(); }
    CBaseFileIO* GetFileIO() { return m_pFileIO; }

    // --- Identity ---
    // The request-signing key: a secret, never logged.
    const std::string& GetPrivateKey() const { return m_sPrivateKey; }
    int GetAppID() const { return m_iAppID; }
    int GetSkuID() const { return m_iSkuID; }
    bool IsSandbox() const { return m_bSandbox; }
    // Wall-clock second at construction: the second part of every request nonce.
    int64_t GetCreationTime() const { return m_iCreationTime; }

    // --- Server time ---
    // Asks the service for its time unless a fetch is in flight; `forget` drops the known time.
    void FetchNewServerTime(bool forget);
    void UpdateServerTime();
    void UpdateServerTimeResponse(const BRError* error, BRResponseUtilityTime response);
    // Milliseconds since 1970 by the local clock (GetClock()).
    static int64_t GetLocalTimeMS();
    // The best estimate of the server's clock: the local clock plus the offset seen at the last
    // server time, or the local clock alone while no server time is known.
    static int64_t GetTimeMS();
    // The same, never below 0, for the unsigned time windows of events and offers.
    static uint64_t GetUnsignedTimeMS();
    static bool IsServerTimeAvailable();
    int64_t GetLocalTimeSinceLastServerTimeFetch() const;
    // Milliseconds from 1970-01-01 00:00 UTC to 00:00 UTC of the date; an invalid Gregorian date
    // (year 1400 to 10000) raises std::out_of_range.
    static int64_t GetTimeTo(int year, int month, int day);
    // Records a server time that has just arrived (milliseconds since 1970).
    void StoreServerTime(int64_t serverTimeMs);

private:
    BRManager();

    static BRManager* s_pManager;

    CBaseFileIO* m_pFileIO = nullptr;
    int m_iAppID = 0;
    int m_iSkuID = 0;
    std::string m_sPrivateKey;
    bool m_bSandbox = false;
    int64_t m_iServerTime = 0;       // as the server last reported it
    int64_t m_iLocalTimeAtFetch = 0; // GetLocalTimeMS() when it arrived
    int64_t m_iCreationTime = 0;
    bool m_bServerTimeAvailable = false;
    bool m_bServerTimeFetchInFlight = false;
    int32_t m_iFetchRetryCount = 0;
    std::unique_ptr<BRSession> m_pSession;
    std::unique_ptr<BRModules> m_pModules;
    std::unique_ptr<SBRManagerBlackboard> m_pBlackboard;
    std::unique_ptr<BRCrossPromo> m_pCrossPromo;
};
