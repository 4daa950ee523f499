#pragma once

#include <cstdint>
#include <memory>

class BRSession;

// The online-services client's single entry point: the session and the server clock. Main
// thread only.
class BRManager
{
public:
    // The one manager, created on first use; never null.
    static BRManager* GetManager();
    // Deletes the manager and its session; tests call it between cases.
    static void ResetForTests();

    ~BRManager();

    // The session, created on first use.
    BRSession* GetSessionModule();

    // Milliseconds since 1970 by the local clock (GetClock()).
    static int64_t GetLocalTimeMS();
    // The best estimate of the server's clock: the local clock plus the offset seen at the last
    // server time, or the local clock alone while no server time is known.
    static int64_t GetTimeMS();
    static bool IsServerTimeAvailable();
    // Records a server time that has just arrived (milliseconds since 1970).
    void StoreServerTime(int64_t serverTimeMs);

private:
    BRManager() = default;

    static BRManager* s_pManager;

    int64_t m_iServerTime = 0;       // as the server last reported it
    int64_t m_iLocalTimeAtFetch = 0; // GetLocalTimeMS() when it arrived
    bool m_bServerTimeAvailable = false;
    std::unique_ptr<BRSession> m_pSession;
};
