#include "Game/Screens/Generic/Game/RemoteSideBag.h"

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

CRemoteSideBag::CRemoteSideBag(CGameSystemPointers& screenBag)
    : m_pScreenBag(&screenBag),
      m_pBag(std::make_unique<CGameSystemPointers>(static_cast<const IBasePointers&>(screenBag))),
      m_pEvents(std::make_unique<CEventManager>()), m_pPlayerProfile(std::make_unique<CPlayerProfileV1>()),
      m_pQuibs(std::make_unique<CQuibManager>()), m_pPaths(std::make_unique<CPathManager>()),
      m_pTasks(std::make_unique<CWeaponTaskManager>()), m_pRounds(std::make_unique<CRoundManager>()),
      m_pRoundFactory(std::make_unique<CRoundFactory>()), m_pTowers(std::make_unique<CTowerManager>()),
      m_pAircraft(std::make_unique<CAircraftManager>()), m_pManualWeapons(std::make_unique<CManualWeaponManager>())
{
    // The engine pointers and every game pointer of the screen's bag.
    CGameSystemPointers& bag = *m_pBag;
    bag.m_pMatchmakingManager = screenBag.m_pMatchmakingManager;
    bag.m_pQuibSetFactory = screenBag.m_pQuibSetFactory;
    bag.m_pUpgradeFactory = screenBag.m_pUpgradeFactory;
    bag.m_pLabFactory = screenBag.m_pLabFactory;
    bag.m_pRoomDataList = screenBag.m_pRoomDataList;
    bag.m_pRuleSetDataList = screenBag.m_pRuleSetDataList;
    bag.m_pWeeklyAwards = screenBag.m_pWeeklyAwards;
    bag.m_pAnalytics = screenBag.m_pAnalytics;
    bag.m_pAdManager = screenBag.m_pAdManager;
    bag.m_pAdHandler = screenBag.m_pAdHandler;
    bag.m_pMassUserLookup = screenBag.m_pMassUserLookup;
    bag.m_pGiftingManager = screenBag.m_pGiftingManager;
    bag.m_pBankData = screenBag.m_pBankData;
    bag.m_pBankDataAlt = screenBag.m_pBankDataAlt;
    bag.m_pPremiumItemsManager = screenBag.m_pPremiumItemsManager;
    bag.m_pConnectionInfoTracker = screenBag.m_pConnectionInfoTracker;
    bag.m_pDisconnectHelper = screenBag.m_pDisconnectHelper;
    bag.m_pEventsPanelManager = screenBag.m_pEventsPanelManager;
    bag.m_pBattleCardDataList = screenBag.m_pBattleCardDataList;
    bag.m_pProjectileSkins = screenBag.m_pProjectileSkins;
    bag.m_pTowerSkins = screenBag.m_pTowerSkins;
    bag.m_pProfileSkins = screenBag.m_pProfileSkins;
    bag.m_pCannedChatDataList = screenBag.m_pCannedChatDataList;
    bag.m_pChatSystemManager = screenBag.m_pChatSystemManager;
    bag.m_pProfanityFilterConfig = screenBag.m_pProfanityFilterConfig;
    bag.m_pReplayManager = screenBag.m_pReplayManager;
    bag.m_pTournamentSearch = screenBag.m_pTournamentSearch;
    bag.m_pTournamentService = screenBag.m_pTournamentService;
    bag.m_pTournamentSeasonData = screenBag.m_pTournamentSeasonData;
    bag.m_pTrackList = screenBag.m_pTrackList;

    // Its own profile (in memory only), event manager and simulation managers.
    m_pPlayerProfile->SetSaveFileName(kProfileName);
    m_pPlayerProfile->CanSave = false;
    bag.m_pPlayerProfile = m_pPlayerProfile.get();
    bag.m_pEventManager = m_pEvents.get();
    bag.m_pQuibManager = m_pQuibs.get();
    bag.m_pPathManager = m_pPaths.get();
    bag.m_pWeaponTaskManager = m_pTasks.get();
    bag.m_pRoundManager = m_pRounds.get();
    bag.m_pRoundFactory = m_pRoundFactory.get();
    bag.m_pTowerManager = m_pTowers.get();
    m_pTowers->SetIsRemote(true);
    bag.m_pAircraftManager = m_pAircraft.get();
    bag.m_pManualWeaponManager = m_pManualWeapons.get();

    // Clones of the factories that hold per-side state.
    if (screenBag.m_pWeaponFactory != nullptr)
        m_pWeaponFactory.reset(screenBag.m_pWeaponFactory->Clone(&bag, true));
    if (screenBag.m_pTowerFactory != nullptr)
        m_pTowerFactory.reset(screenBag.m_pTowerFactory->Clone(&bag));
    if (screenBag.m_pQuibFactory != nullptr)
        m_pQuibFactory.reset(screenBag.m_pQuibFactory->Clone(&bag));
    if (screenBag.m_pPowerFactory != nullptr)
        m_pPowerFactory.reset(screenBag.m_pPowerFactory->Clone(&bag));
    bag.m_pWeaponFactory = m_pWeaponFactory.get();
    bag.m_pTowerFactory = m_pTowerFactory.get();
    bag.m_pQuibFactory = m_pQuibFactory.get();
    bag.m_pPowerFactory = m_pPowerFactory.get();
    bag.UpdatePointers();

    // Ready for a match.
    bag.Load();
}

CRemoteSideBag::~CRemoteSideBag()
{
    // The side's game profile belongs to its game (or to this bag, when swapped in).
    m_pBag->m_pGameProfile = nullptr;
    m_pGameProfile.reset();
    if (m_pTowerFactory)
        m_pTowerFactory->StopCacheThread();
    m_pBag->Nullify();
    // Fired powers and weapons run tasks in the task manager: they go before the managers.
    m_pPowerFactory.reset();
    m_pAircraft.reset();
    m_pTowers.reset();
    m_pTasks.reset();
    m_pQuibs.reset();
    m_pBag.reset();

    // Setting this bag up pointed what it shares with the screen's bag (the gifting and premium
    // item managers, the disconnect helper, the shared factories) at it; they outlive the match
    // and must not keep a pointer to the bag that has gone.
    m_pScreenBag->UpdatePointers();
}

std::unique_ptr<CGameProfile> CRemoteSideBag::SwapGameProfile(std::unique_ptr<CGameProfile> profile)
{
    std::unique_ptr<CGameProfile> previous = std::move(m_pGameProfile);
    m_pGameProfile = std::move(profile);
    m_pBag->m_pGameProfile = m_pGameProfile.get();
    if (m_pGameProfile)
        m_pGameProfile->m_pGamePointers = m_pBag.get();
    return previous;
}
