#include "Game/Application/GameSystemPointers.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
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
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/Tournaments/TournamentService.h"

namespace
{
// Hands a factory the bag and the bag's file access and texture manager.
template <typename Factory> void BagSetFactoryPointers(Factory* factory, CGameSystemPointers* bag)
{
    if (factory)
        factory->SetGameSystemPointers(bag);
}
} // namespace

CGameSystemPointers::CGameSystemPointers(const IBasePointers& basePointers)
{
    LinkWeeklyAwards();
    CopyFrom(basePointers);
}

CGameSystemPointers::CGameSystemPointers(const IBasePointers& basePointers, SGameObjects objects)
    : m_pMatchmakingManager(objects.pMatchmakingManager), m_pAdManager(objects.pAdManager),
      m_pMassUserLookup(objects.pMassUserLookup), m_pGiftingManager(objects.pGiftingManager)
{
    LinkWeeklyAwards();
    Own(m_OwnedQuibManager, std::move(objects.pQuibManager));
    Own(m_OwnedWeaponTaskManager, std::move(objects.pWeaponTaskManager));
    Own(m_OwnedTowerManager, std::move(objects.pTowerManager));
    Own(m_OwnedRoundManager, std::move(objects.pRoundManager));
    Own(m_OwnedPathManager, std::move(objects.pPathManager));
    Own(m_OwnedAircraftManager, std::move(objects.pAircraftManager));
    Own(m_OwnedManualWeaponManager, std::move(objects.pManualWeaponManager));
    Own(m_OwnedTowerFactory, std::move(objects.pTowerFactory));
    Own(m_OwnedWeaponFactory, std::move(objects.pWeaponFactory));
    Own(m_OwnedQuibFactory, std::move(objects.pQuibFactory));
    Own(m_OwnedQuibSetFactory, std::move(objects.pQuibSetFactory));
    Own(m_OwnedPowerFactory, std::move(objects.pPowerFactory));
    Own(m_OwnedRoundFactory, std::move(objects.pRoundFactory));
    Own(m_OwnedUpgradeFactory, std::move(objects.pUpgradeFactory));
    Own(m_OwnedLabFactory, std::move(objects.pLabFactory));
    Own(m_OwnedRoomDataList, std::move(objects.pRoomDataList));
    Own(m_OwnedRuleSetDataList, std::move(objects.pRuleSetDataList));
    Own(m_OwnedPlayerProfile, std::move(objects.pPlayerProfile));
    Own(m_OwnedPremiumItemsManager, std::move(objects.pPremiumItemsManager));
    Own(m_OwnedConnectionInfoTracker, std::move(objects.pConnectionInfoTracker));
    Own(m_OwnedDisconnectHelper, std::move(objects.pDisconnectHelper));
    Own(m_OwnedChatSystemManager, std::move(objects.pChatSystemManager));
    Own(m_OwnedReplayManager, std::move(objects.pReplayManager));
    Own(m_OwnedTournamentSearch, std::move(objects.pTournamentSearch));
    CopyFrom(basePointers);
    Own(m_OwnedTournamentSeasonData, std::make_unique<TournamentSeason::CTournamentSeasonData>(this));
    UpdatePointers();
}

CGameSystemPointers::~CGameSystemPointers()
{
    // The cache thread builds towers through this bag, so it stops before anything goes.
    if (m_pTowerFactory)
        m_pTowerFactory->StopCacheThread();
    // The filter must not keep reading the list the bag frees.
    if (CProfanityFilter::s_pFallbackConfig == m_pProfanityFilterConfig)
        CProfanityFilter::s_pFallbackConfig = nullptr;
    // What the bag owns goes now, in the reverse of its declaration; lent links are only
    // forgotten, and the connection manager's share goes with the engine pointers after them.
}

void CGameSystemPointers::LinkWeeklyAwards()
{
    for (size_t type = 0; type < m_OwnedWeeklyAwards.size(); ++type)
        m_OwnedWeeklyAwards[type].get_deleter().link = &m_pWeeklyAwards[type];
}

template <typename Action> void CGameSystemPointers::ForEachOwner(Action action)
{
    action(m_OwnedTrackList);
    action(m_OwnedTournamentSeasonData);
    action(m_OwnedTournamentService);
    action(m_OwnedTournamentSearch);
    action(m_OwnedReplayManager);
    action(m_OwnedChatSystemManager);
    action(m_OwnedProfanityFilterConfig);
    action(m_OwnedProfileSkins);
    action(m_OwnedTowerSkins);
    action(m_OwnedProjectileSkins);
    action(m_OwnedCannedChatDataList);
    action(m_OwnedBattleCardDataList);
    action(m_OwnedDisconnectHelper);
    action(m_OwnedConnectionInfoTracker);
    action(m_OwnedEventsPanelManager);
    action(m_OwnedPremiumItemsManager);
    action(m_OwnedBankDataAlt);
    action(m_OwnedBankData);
    action(m_OwnedAnalytics);
    action(m_OwnedEventManager);
    action(m_OwnedMap);
    action(m_OwnedPlayerProfile);
    action(m_OwnedRuleSetDataList);
    action(m_OwnedRoomDataList);
    action(m_OwnedLabFactory);
    action(m_OwnedUpgradeFactory);
    action(m_OwnedPowerFactory);
    action(m_OwnedRoundFactory);
    action(m_OwnedQuibSetFactory);
    action(m_OwnedQuibFactory);
    action(m_OwnedWeaponFactory);
    action(m_OwnedTowerFactory);
    action(m_OwnedManualWeaponManager);
    action(m_OwnedPathManager);
    action(m_OwnedRoundManager);
    action(m_OwnedTowerManager);
    action(m_OwnedAircraftManager);
    action(m_OwnedWeaponTaskManager);
    action(m_OwnedQuibManager);
    for (auto& owner : m_OwnedWeeklyAwards)
        action(owner);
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
    // What the bag owned is its caller's from now on.
    ForEachOwner([](auto& owner) { (void)owner.release(); });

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
