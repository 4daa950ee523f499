#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Game/GameSystemPointers.h"

#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "Game/Data/BankData.h"
#include "Game/Data/TrackList.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Factories/LabFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Spectate/ReplayManager.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/Tournaments/TournamentService.h"

namespace
{
// Deletes what the field holds and empties it; a null field is skipped.
template <typename T> void BagDeleteField(T*& field)
{
    delete field;
    field = nullptr;
}

// Hands a factory the bag and the bag's file access and texture manager.
template <typename Factory> void BagSetFactoryPointers(Factory* factory, CGameSystemPointers* bag)
{
    if (factory)
        factory->SetGameSystemPointers(bag);
}
} // namespace

CGameSystemPointers::CGameSystemPointers(const IBasePointers& basePointers)
{
    CopyFrom(basePointers);
}

CGameSystemPointers::CGameSystemPointers(const IBasePointers& basePointers, const SGameObjects& objects)
    : m_pQuibManager(objects.pQuibManager), m_pWeaponTaskManager(objects.pWeaponTaskManager),
      m_pTowerManager(objects.pTowerManager), m_pRoundManager(objects.pRoundManager),
      m_pPathManager(objects.pPathManager), m_pAircraftManager(objects.pAircraftManager),
      m_pManualWeaponManager(objects.pManualWeaponManager), m_pMatchmakingManager(objects.pMatchmakingManager),
      m_pTowerFactory(objects.pTowerFactory), m_pWeaponFactory(objects.pWeaponFactory),
      m_pQuibFactory(objects.pQuibFactory), m_pQuibSetFactory(objects.pQuibSetFactory),
      m_pPowerFactory(objects.pPowerFactory), m_pRoundFactory(objects.pRoundFactory),
      m_pUpgradeFactory(objects.pUpgradeFactory), m_pLabFactory(objects.pLabFactory),
      m_pRoomDataList(objects.pRoomDataList), m_pRuleSetDataList(objects.pRuleSetDataList),
      m_pPlayerProfile(objects.pPlayerProfile), m_pAdManager(objects.pAdManager),
      m_pMassUserLookup(objects.pMassUserLookup), m_pGiftingManager(objects.pGiftingManager),
      m_pPremiumItemsManager(objects.pPremiumItemsManager), m_pConnectionInfoTracker(objects.pConnectionInfoTracker),
      m_pDisconnectHelper(objects.pDisconnectHelper), m_pChatSystemManager(objects.pChatSystemManager),
      m_pReplayManager(objects.pReplayManager), m_pTournamentSearch(objects.pTournamentSearch)
{
    CopyFrom(basePointers);
    m_pTournamentSeasonData = new TournamentSeason::CTournamentSeasonData(this);
    UpdatePointers();
}

CGameSystemPointers::~CGameSystemPointers()
{
    // The cache thread builds towers through this bag, so it stops before anything goes.
    if (m_pTowerFactory)
        m_pTowerFactory->StopCacheThread();

    BagDeleteField(m_pQuibManager);
    BagDeleteField(m_pWeaponTaskManager);
    // Aircraft hold their launching towers: they go first.
    BagDeleteField(m_pAircraftManager);
    BagDeleteField(m_pTowerManager);
    BagDeleteField(m_pRoundManager);
    BagDeleteField(m_pPathManager);
    BagDeleteField(m_pManualWeaponManager);

    BagDeleteField(m_pTowerFactory);
    BagDeleteField(m_pWeaponFactory);
    BagDeleteField(m_pQuibFactory);
    BagDeleteField(m_pQuibSetFactory);
    BagDeleteField(m_pRoundFactory);
    BagDeleteField(m_pPowerFactory);
    BagDeleteField(m_pUpgradeFactory);
    BagDeleteField(m_pLabFactory);
    BagDeleteField(m_pRoomDataList);
    BagDeleteField(m_pRuleSetDataList);

    // Not the game profile: its side's game owns it, the bag only shows it.
    BagDeleteField(m_pPlayerProfile);
    BagDeleteField(m_pMap);

    // The application's engine part does not delete its event manager: its one bag does.
    BagDeleteField(m_pEventManager);

    BagDeleteField(m_pAnalytics);
    BagDeleteField(m_pBankData);
    BagDeleteField(m_pBankDataAlt);
    BagDeleteField(m_pPremiumItemsManager);
    BagDeleteField(m_pEventsPanelManager);
    BagDeleteField(m_pConnectionInfoTracker);
    BagDeleteField(m_pDisconnectHelper);
    BagDeleteField(m_pBattleCardDataList);
    BagDeleteField(m_pCannedChatDataList);
    BagDeleteField(m_pProjectileSkins);
    BagDeleteField(m_pTowerSkins);
    BagDeleteField(m_pProfileSkins);
    for (CWeeklyAwardsDataList*& list : m_pWeeklyAwards)
        BagDeleteField(list);
    // The filter must not keep reading the list the bag frees.
    if (CProfanityFilter::s_pFallbackConfig == m_pProfanityFilterConfig)
        CProfanityFilter::s_pFallbackConfig = nullptr;
    BagDeleteField(m_pProfanityFilterConfig);
    BagDeleteField(m_pChatSystemManager);
    BagDeleteField(m_pReplayManager);
    BagDeleteField(m_pTournamentSearch);
    BagDeleteField(m_pTournamentService);
    BagDeleteField(m_pTournamentSeasonData);
    BagDeleteField(m_pTrackList);

    m_pConnectionManager.reset();
}

void CGameSystemPointers::UpdatePointers()
{
    if (m_pQuibManager)
        m_pQuibManager->SetGameSystemPointers(this);
    if (m_pWeaponTaskManager)
        m_pWeaponTaskManager->SetGameSystemPointers(this);
    if (m_pTowerManager)
        m_pTowerManager->SetGameSystemPointers(this);
    if (m_pPathManager)
        m_pPathManager->m_pGamePointers = this;
    if (m_pAircraftManager)
        m_pAircraftManager->SetGameSystemPointers(this);
    if (m_pManualWeaponManager)
        m_pManualWeaponManager->m_pGamePointers = this;
    if (m_pRoundManager)
        m_pRoundManager->m_pGamePointers = this;

    BagSetFactoryPointers(m_pTowerFactory, this);
    BagSetFactoryPointers(m_pWeaponFactory, this);
    BagSetFactoryPointers(m_pQuibFactory, this);
    BagSetFactoryPointers(m_pQuibSetFactory, this);
    BagSetFactoryPointers(m_pPowerFactory, this);
    BagSetFactoryPointers(m_pRoundFactory, this);
    BagSetFactoryPointers(m_pUpgradeFactory, this);
    BagSetFactoryPointers(m_pLabFactory, this);

    if (m_pPlayerProfile)
        m_pPlayerProfile->SetGameSystemPointers(this);
    if (m_pGiftingManager)
        m_pGiftingManager->m_pGamePointers = this;
    if (m_pPremiumItemsManager)
        m_pPremiumItemsManager->m_pPointers = this;
    if (m_pDisconnectHelper)
        m_pDisconnectHelper->SetGameSystemPointers(this);
}

void CGameSystemPointers::Process(const SGameTime& time)
{
    if (m_pQuibManager)
        m_pQuibManager->Process(time);
    if (m_pWeaponTaskManager)
        m_pWeaponTaskManager->Process(time);
    if (m_pTowerManager)
        m_pTowerManager->Process(time);
    if (m_pRoundManager)
        m_pRoundManager->Process(time);
    if (m_pAircraftManager)
        m_pAircraftManager->Process(time);
    if (m_pWeaponTaskManager)
        m_pWeaponTaskManager->CleanTargets();
}

void CGameSystemPointers::UnloadGame()
{
    if (m_pWeaponTaskManager)
        m_pWeaponTaskManager->Clear();
    if (m_pQuibManager)
        m_pQuibManager->Clear();
    if (m_pAircraftManager)
        m_pAircraftManager->Clear();
    if (m_pTowerManager)
        m_pTowerManager->Clear();
    if (m_pRoundManager)
        m_pRoundManager->Clear();
    if (m_pPathManager)
        m_pPathManager->Clear();
    // The send path was the path manager's, now gone; the next map gives a new one.
    if (m_pQuibManager)
        m_pQuibManager->m_pSendPath = nullptr;
    if (m_pManualWeaponManager)
        m_pManualWeaponManager->Clear();
    if (m_pWeaponTaskManager)
        m_pWeaponTaskManager->CleanTargets();

    // The side's game owns these; the bag only forgets them. The link to the match sides stays:
    // a side unloads at each start, and the in-game screen that holds the sides clears it itself.
    m_pMap = nullptr;
    m_pGameRules = nullptr;
    m_pGameProfile = nullptr;
}

void CGameSystemPointers::Nullify()
{
    m_pMap = nullptr;
    m_pMatchSides = nullptr;
    m_pEventManager = nullptr;

    m_pQuibManager = nullptr;
    m_pWeaponTaskManager = nullptr;
    m_pTowerManager = nullptr;
    m_pRoundManager = nullptr;
    m_pPathManager = nullptr;
    m_pAircraftManager = nullptr;
    m_pManualWeaponManager = nullptr;

    m_pTowerFactory = nullptr;
    m_pWeaponFactory = nullptr;
    m_pQuibFactory = nullptr;
    m_pQuibSetFactory = nullptr;
    m_pPowerFactory = nullptr;
    m_pRoundFactory = nullptr;
    m_pUpgradeFactory = nullptr;
    m_pLabFactory = nullptr;
    m_pRoomDataList = nullptr;
    m_pRuleSetDataList = nullptr;
    m_pWeeklyAwards.fill(nullptr);
    m_pAnalytics = nullptr;
    m_pPlayerProfile = nullptr;
    m_pGameProfile = nullptr;

    m_pBankData = nullptr;
    m_pBankDataAlt = nullptr;
    m_pPremiumItemsManager = nullptr;
    m_pConnectionInfoTracker = nullptr;
    m_pDisconnectHelper = nullptr;
    m_pEventsPanelManager = nullptr;
    m_pBattleCardDataList = nullptr;
    m_pProjectileSkins = nullptr;
    m_pTowerSkins = nullptr;
    m_pProfileSkins = nullptr;
    m_pCannedChatDataList = nullptr;
    m_pChatSystemManager = nullptr;
    m_pProfanityFilterConfig = nullptr;
    m_pReplayManager = nullptr;
    m_pTournamentSearch = nullptr;
    m_pTournamentService = nullptr;
    m_pTournamentSeasonData = nullptr;
    m_pTrackList = nullptr;
}

void CGameSystemPointers::Load()
{
    // The tower factory's cache build fills the weapon definitions' task trees that a match's
    // firings read: no match runs beside it.
    if (m_pTowerFactory)
        m_pTowerFactory->WaitForCacheBuild();
    if (m_pQuibManager)
        m_pQuibManager->Load();
}
