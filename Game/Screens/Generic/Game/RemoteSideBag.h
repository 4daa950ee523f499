#pragma once

#include <memory>

class CAircraftManager;
class CEventManager;
class CGameProfile;
class CGameSystemPointers;
class CManualWeaponManager;
class CPathManager;
class CPlayerProfileV1;
class CPowerFactory;
class CQuibFactory;
class CQuibManager;
class CRoundFactory;
class CRoundManager;
class CTowerFactory;
class CTowerManager;
class CWeaponFactory;
class CWeaponTaskManager;

// The pointer bag of a side that is not the local player's. It shares the engine pointers and
// the definitions of the screen's own bag, and owns what the side needs for itself: a player
// profile kept in memory only ("ProfileFake.save", never written), an event manager, the
// simulation managers (its tower manager marked remote) and clones of the factories that carry
// per-side state. The bag never deletes what it shares: its fields are forgotten before the
// owned parts go, and what it shares answers to the screen's bag again once it has gone.
class CRemoteSideBag
{
public:
    static constexpr const char* kProfileName = "ProfileFake.save";

    explicit CRemoteSideBag(CGameSystemPointers& screenBag);
    ~CRemoteSideBag();
    CRemoteSideBag(const CRemoteSideBag&) = delete;
    CRemoteSideBag& operator=(const CRemoteSideBag&) = delete;

    CGameSystemPointers* Get() const { return m_pBag.get(); }
    CEventManager* GetEventManager() const { return m_pEvents.get(); }
    CPlayerProfileV1* GetPlayerProfile() const { return m_pPlayerProfile.get(); }
    // Puts a game profile in the bag, kept by this bag, in place of the one it holds; the caller
    // gets back the profile this bag kept before (null if the bag held its game's own).
    std::unique_ptr<CGameProfile> SwapGameProfile(std::unique_ptr<CGameProfile> profile);

private:
    CGameSystemPointers* m_pScreenBag; // outlives this bag
    std::unique_ptr<CGameSystemPointers> m_pBag;
    std::unique_ptr<CEventManager> m_pEvents;
    std::unique_ptr<CPlayerProfileV1> m_pPlayerProfile;
    std::unique_ptr<CGameProfile> m_pGameProfile; // only one swapped in; the side's game owns its own
    std::unique_ptr<CQuibManager> m_pQuibs;
    std::unique_ptr<CPathManager> m_pPaths;
    std::unique_ptr<CWeaponTaskManager> m_pTasks;
    std::unique_ptr<CRoundManager> m_pRounds;
    std::unique_ptr<CRoundFactory> m_pRoundFactory;
    std::unique_ptr<CTowerManager> m_pTowers;
    std::unique_ptr<CAircraftManager> m_pAircraft;
    std::unique_ptr<CManualWeaponManager> m_pManualWeapons;
    std::unique_ptr<CWeaponFactory> m_pWeaponFactory;
    std::unique_ptr<CTowerFactory> m_pTowerFactory;
    std::unique_ptr<CQuibFactory> m_pQuibFactory;
    std::unique_ptr<CPowerFactory> m_pPowerFactory;
};
