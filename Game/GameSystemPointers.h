#pragma once

#include <array>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"

class BREventsPanelManager;
class BRMassUserLookup;
class C_AdHandler;
class C_AdManager;
class CAircraftManager;
class CBankData;
class CBattleCardDataList;
class CCannedChatDataList;
class CChatSystemManager;
class CConnectionInfoTracker;
class CDisconnectHelper;
class CGameProfile;
class CGameRules;
class CGiftingManager;
class IMatchSides;
class CLabFactory;
class CManualWeaponManager;
class CMap;
class CMatchmakingManager;
class CPathManager;
class CPlayerProfileV1;
class CPowerFactory;
class CPremiumItemsManager;
class CProfanityFilterConfig;
class CProfileSkinDataList;
class CProjectileSkinDataList;
class CQuibFactory;
class CQuibManager;
class CQuibSetFactory;
class CRoomDataList;
class CRoundFactory;
class CRoundManager;
class CRuleSetDataList;
class CTournamentSearch;
class CTowerFactory;
class CTowerManager;
class CTrackList;
class CUpgradeFactory;
class CWeaponFactory;
class CWeaponTaskManager;
class CWeeklyAwardsDataList;
class REZodedudad_Redshift;
struct SGameTime;
namespace Replays
{
class CReplayManager;
}
namespace Tournament
{
class CService;
}
namespace TournamentSeason
{
class CTournamentSeasonData;
}

// The bag through which game screens, objects and services reach the engine services and the
// game's managers, factories, data lists and services. The application's bag owns what its
// destructor deletes, the engine's event manager among them; a match builds a second bag for the
// remote side and Nullifies it before deleting it, so the two never free what they share.
class CGameSystemPointers : public IBasePointers
{
public:
    // The objects the application creates before the bag, in the bag's order.
    struct SGameObjects
    {
        CPlayerProfileV1* pPlayerProfile = nullptr;
        C_AdManager* pAdManager = nullptr;
        CQuibManager* pQuibManager = nullptr;
        CWeaponTaskManager* pWeaponTaskManager = nullptr;
        CTowerManager* pTowerManager = nullptr;
        CRoundManager* pRoundManager = nullptr;
        CPathManager* pPathManager = nullptr;
        CAircraftManager* pAircraftManager = nullptr;
        CManualWeaponManager* pManualWeaponManager = nullptr;
        CMatchmakingManager* pMatchmakingManager = nullptr;
        CTowerFactory* pTowerFactory = nullptr;
        CWeaponFactory* pWeaponFactory = nullptr;
        CQuibFactory* pQuibFactory = nullptr;
        CQuibSetFactory* pQuibSetFactory = nullptr;
        CPowerFactory* pPowerFactory = nullptr;
        CRoundFactory* pRoundFactory = nullptr;
        CUpgradeFactory* pUpgradeFactory = nullptr;
        CLabFactory* pLabFactory = nullptr;
        CRoomDataList* pRoomDataList = nullptr;
        CRuleSetDataList* pRuleSetDataList = nullptr;
        BRMassUserLookup* pMassUserLookup = nullptr;
        CGiftingManager* pGiftingManager = nullptr;
        CPremiumItemsManager* pPremiumItemsManager = nullptr;
        CConnectionInfoTracker* pConnectionInfoTracker = nullptr;
        CDisconnectHelper* pDisconnectHelper = nullptr;
        CChatSystemManager* pChatSystemManager = nullptr;
        Replays::CReplayManager* pReplayManager = nullptr;
        CTournamentSearch* pTournamentSearch = nullptr;
    };

    static constexpr int kWeeklyAwardListCount = 10; // one per leaderboard type

    // Copies every engine pointer of the given record (taking a share of the connection
    // manager), stores the objects, creates the season data and hands the bag to its members.
    CGameSystemPointers(const IBasePointers& basePointers, const SGameObjects& objects);
    // Only the engine pointers; every game field is null. For records that need the engine part.
    explicit CGameSystemPointers(const IBasePointers& basePointers);
    virtual ~CGameSystemPointers();
    CGameSystemPointers(const CGameSystemPointers&) = delete;
    CGameSystemPointers& operator=(const CGameSystemPointers&) = delete;

    // Hands the bag to every member that keeps a pointer back to it.
    void UpdatePointers();
    // One fixed step of a side's simulation managers.
    void Process(const SGameTime& time);
    // Empties the side's managers and forgets the match's map, rules and profile (not deleted).
    void UnloadGame();
    // Forgets, without deleting, everything a remote side's bag shares with the application's.
    void Nullify();
    // Loads what the managers need for a match, once the tower factory's cache build is over.
    void Load();
    static void BuildFactoryCaches() {}

    CQuibManager* m_pQuibManager = nullptr;
    CWeaponTaskManager* m_pWeaponTaskManager = nullptr;
    CTowerManager* m_pTowerManager = nullptr;
    CRoundManager* m_pRoundManager = nullptr;
    CPathManager* m_pPathManager = nullptr;
    CAircraftManager* m_pAircraftManager = nullptr;
    CManualWeaponManager* m_pManualWeaponManager = nullptr;
    CMatchmakingManager* m_pMatchmakingManager = nullptr; // not owned
    CTowerFactory* m_pTowerFactory = nullptr;
    CWeaponFactory* m_pWeaponFactory = nullptr;
    CQuibFactory* m_pQuibFactory = nullptr;
    CQuibSetFactory* m_pQuibSetFactory = nullptr;
    CPowerFactory* m_pPowerFactory = nullptr;
    CRoundFactory* m_pRoundFactory = nullptr;
    CUpgradeFactory* m_pUpgradeFactory = nullptr;
    CLabFactory* m_pLabFactory = nullptr;
    CRoomDataList* m_pRoomDataList = nullptr;
    CRuleSetDataList* m_pRuleSetDataList = nullptr;
    std::array<CWeeklyAwardsDataList*, kWeeklyAwardListCount> m_pWeeklyAwards{};
    REZodedudad_Redshift* m_pAnalytics = nullptr;
    CPlayerProfileV1* m_pPlayerProfile = nullptr;
    CGameProfile* m_pGameProfile = nullptr;
    CGameRules* m_pGameRules = nullptr; // not owned
    CMap* m_pMap = nullptr;
    IMatchSides* m_pMatchSides = nullptr;          // both sides of the match in play; not owned
    C_AdManager* m_pAdManager = nullptr;           // not owned
    C_AdHandler* m_pAdHandler = nullptr;           // not owned
    BRMassUserLookup* m_pMassUserLookup = nullptr; // not owned
    CGiftingManager* m_pGiftingManager = nullptr;  // not owned
    CBankData* m_pBankData = nullptr;
    CBankData* m_pBankDataAlt = nullptr;
    CPremiumItemsManager* m_pPremiumItemsManager = nullptr;
    CConnectionInfoTracker* m_pConnectionInfoTracker = nullptr;
    CDisconnectHelper* m_pDisconnectHelper = nullptr;
    BREventsPanelManager* m_pEventsPanelManager = nullptr;
    CBattleCardDataList* m_pBattleCardDataList = nullptr;
    CProjectileSkinDataList* m_pProjectileSkins = nullptr;
    CProjectileSkinDataList* m_pTowerSkins = nullptr;
    CProfileSkinDataList* m_pProfileSkins = nullptr;
    CCannedChatDataList* m_pCannedChatDataList = nullptr;
    CChatSystemManager* m_pChatSystemManager = nullptr;
    CProfanityFilterConfig* m_pProfanityFilterConfig = nullptr;
    Replays::CReplayManager* m_pReplayManager = nullptr;
    CTournamentSearch* m_pTournamentSearch = nullptr;
    Tournament::CService* m_pTournamentService = nullptr;
    TournamentSeason::CTournamentSeasonData* m_pTournamentSeasonData = nullptr;
    CTrackList* m_pTrackList = nullptr;
};
