#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "tests/Support/AnalyticsRecorder.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/ScopedClock.h"

// Counts the events of one type that reach the event manager, keeping the last one's copy.
template <typename T> class CProfileEventCounter : public CObserver<T>
{
public:
    explicit CProfileEventCounter(CEventManager* manager) { this->Subscribe(manager); }
    void HandleEvent(T* event) override
    {
        ++count;
        last = std::make_unique<T>(*event);
    }

    int count = 0;
    std::unique_ptr<T> last;
};

// A profile in a pointer bag with an event manager and a battle-card list, a clock that moves only
// when told, the server time under the test's control, and every analytics event recorded.
class CProfileOperationsWorld
{
public:
    CProfileOperationsWorld() : m_clock(100.0, 1700000000)
    {
        BRManager::ResetForTests();
        REZodedudad::DestroyInstance();
        DailySpinPopup::Settings::Reset();
        REZodedudad::Instance()->Add(&analytics, "recorder", CVersion(1, 0, 0), true);
        bag.Own(bag.m_OwnedEventManager, std::make_unique<CEventManager>());
        bag.Own(bag.m_OwnedBattleCardDataList, std::make_unique<CBattleCardDataList>(&bag));
        bag.Own(bag.m_OwnedPlayerProfile, std::make_unique<CPlayerProfileV1>());
        bag.m_pPlayerProfile->SetGameSystemPointers(&bag);
    }
    ~CProfileOperationsWorld()
    {
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        DailySpinPopup::Settings::Reset();
        CLogging::DestroySingleton();
    }
    CProfileOperationsWorld(const CProfileOperationsWorld&) = delete;
    CProfileOperationsWorld& operator=(const CProfileOperationsWorld&) = delete;

    CPlayerProfileV1& Profile() { return *bag.m_pPlayerProfile; }
    CBattleCardDataList& Cards() { return *bag.m_pBattleCardDataList; }

    // The server's clock reads the time from now on (while the local clock stands still).
    void SetServerTime(int64_t ms) { BRManager::GetManager()->StoreServerTime(ms); }

    // Builds the card list from card objects.
    void LoadCards(const nlohmann::json& cards)
    {
        JSONArray array(cards.begin(), cards.end());
        Cards().RebuildCache(array, true);
    }

    CManualClock m_clock;
    CScopedClock scopedClock{m_clock};
    CAnalyticsRecorder analytics;
    CGameSystemPointers bag{IBasePointers()};
};

// Pins the local time zone for one test; the C library reads it again at both ends.
class CScopedTimeZone
{
public:
    explicit CScopedTimeZone(const char* zone) : m_env("TZ", zone) { tzset(); }
    CScopedTimeZone(const CScopedTimeZone&) = delete;
    CScopedTimeZone& operator=(const CScopedTimeZone&) = delete;

private:
    struct SReread
    {
        ~SReread() { tzset(); }
    };
    SReread m_reread; // destroyed after m_env, so the library reads the zone put back
    CScopedEnv m_env;
};
