#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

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

// Deletes what a bag owns and empties the link that showed it, so what goes later never
// reaches a freed neighbour through the bag.
template <typename T> struct SBagUnlink
{
    T** link = nullptr;
    void operator()(T* object) const
    {
        static_assert(sizeof(T) > 0, "the bag deletes only complete types");
        delete object;
        if (link)
            *link = nullptr;
    }
};

// The bag through which game screens, objects and services reach the engine services and the
// game's managers, factories, data lists and services. Its fields are links that every user reads;
// what the bag owns it holds in its owners (the application's bag: the objects it is built with,
// the engine's event manager and the lists made after it), each showing its object through its
// link, and they go when it goes. Everything else is lent: a match's remote side and the tower
// factory's cache build fill a bag of their own with links to what others own, so deleting such a
// bag frees nothing of theirs.
class CGameSystemPointers : public IBasePointers
{
public:
    // The objects the application creates before the bag, in the bag's order: the bag owns the
    // unique ones and only links the others.
    struct SGameObjects
    {
        std::unique_ptr<CPlayerProfileV1> pPlayerProfile;
        C_AdManager* pAdManager = nullptr;
        std::unique_ptr<CQuibManager> pQuibManager;
        std::unique_ptr<CWeaponTaskManager> pWeaponTaskManager;
        std::unique_ptr<CTowerManager> pTowerManager;
        std::unique_ptr<CRoundManager> pRoundManager;
        std::unique_ptr<CPathManager> pPathManager;
        std::unique_ptr<CAircraftManager> pAircraftManager;
        std::unique_ptr<CManualWeaponManager> pManualWeaponManager;
        CMatchmakingManager* pMatchmakingManager = nullptr;
        std::unique_ptr<CTowerFactory> pTowerFactory;
        std::unique_ptr<CWeaponFactory> pWeaponFactory;
        std::unique_ptr<CQuibFactory> pQuibFactory;
        std::unique_ptr<CQuibSetFactory> pQuibSetFactory;
        std::unique_ptr<CPowerFactory> pPowerFactory;
        std::unique_ptr<CRoundFactory> pRoundFactory;
        std::unique_ptr<CUpgradeFactory> pUpgradeFactory;
        std::unique_ptr<CLabFactory> pLabFactory;
        std::unique_ptr<CRoomDataList> pRoomDataList;
        std::unique_ptr<CRuleSetDataList> pRuleSetDataList;
        BRMassUserLookup* pMassUserLookup = nullptr;
        CGiftingManager* pGiftingManager = nullptr;
        std::unique_ptr<CPremiumItemsManager> pPremiumItemsManager;
        std::unique_ptr<CConnectionInfoTracker> pConnectionInfoTracker;
        std::unique_ptr<CDisconnectHelper> pDisconnectHelper;
        std::unique_ptr<CChatSystemManager> pChatSystemManager;
        std::unique_ptr<Replays::CReplayManager> pReplayManager;
        std::unique_ptr<CTournamentSearch> pTournamentSearch;
    };

    static constexpr int kWeeklyAwardListCount = 10; // one per leaderboard type

    // Copies every engine pointer of the given record (taking a share of the connection
    // manager), takes the objects, creates the season data and hands the bag to its members.
    CGameSystemPointers(const IBasePointers& basePointers, SGameObjects objects);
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
    // Forgets every link without deleting anything: what the bag owned is its caller's from now on.
    void Nullify();
    // Loads what the managers need for a match, once the tower factory's cache build is over.
    void Load();
    static void BuildFactoryCaches() {}

    // --- What the bag owns ---
    // One object the bag owns, shown through the link its deleter names.
    template <typename T> using TOwned = std::unique_ptr<T, SBagUnlink<T>>;

    // Takes the object for good and shows it through the owner's link; what the owner held before
    // is deleted first. Answers the object.
    template <typename T> T* Own(TOwned<T>& owner, std::type_identity_t<std::unique_ptr<T>> object)
    {
        owner.reset(object.release());
        *owner.get_deleter().link = owner.get();
        return owner.get();
    }
    // Deletes what the owner holds and empties its link (a lent object is only forgotten).
    template <typename T> void Release(TOwned<T>& owner)
    {
        owner.reset();
        *owner.get_deleter().link = nullptr;
    }
    // Whether the bag owns what the owner's link shows.
    template <typename T> bool Owns(const TOwned<T>& owner) const
    {
        return owner && *owner.get_deleter().link == owner.get();
    }

    CQuibManager* m_pQuibManager = nullptr;
    CWeaponTaskManager* m_pWeaponTaskManager = nullptr;
    CTowerManager* m_pTowerManager = nullptr;
    CRoundManager* m_pRoundManager = nullptr;
    CPathManager* m_pPathManager = nullptr;
    CAircraftManager* m_pAircraftManager = nullptr;
    CManualWeaponManager* m_pManualWeaponManager = nullptr;
    CMatchmakingManager* m_pMatchmakingManager = nullptr;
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
    CGameRules* m_pGameRules = nullptr;
    CMap* m_pMap = nullptr;
    IMatchSides* m_pMatchSides = nullptr; // both sides of the match in play
    C_AdManager* m_pAdManager = nullptr;
    C_AdHandler* m_pAdHandler = nullptr;
    BRMassUserLookup* m_pMassUserLookup = nullptr;
    CGiftingManager* m_pGiftingManager = nullptr;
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

    // What the bag owns, each shown through its link above. Declared so that what uses another
    // goes before it: members are destroyed in the reverse order, the simulation's managers first
    // (aircraft hold their launching towers, so they go before the towers), then the factories and
    // lists, the player profile and map, the engine's event manager (the application hands it to
    // its one bag, which frees it after what uses it) and the services, the track list last.
    TOwned<CTrackList> m_OwnedTrackList{nullptr, {&m_pTrackList}};
    TOwned<TournamentSeason::CTournamentSeasonData> m_OwnedTournamentSeasonData{nullptr, {&m_pTournamentSeasonData}};
    TOwned<Tournament::CService> m_OwnedTournamentService{nullptr, {&m_pTournamentService}};
    TOwned<CTournamentSearch> m_OwnedTournamentSearch{nullptr, {&m_pTournamentSearch}};
    TOwned<Replays::CReplayManager> m_OwnedReplayManager{nullptr, {&m_pReplayManager}};
    TOwned<CChatSystemManager> m_OwnedChatSystemManager{nullptr, {&m_pChatSystemManager}};
    TOwned<CProfanityFilterConfig> m_OwnedProfanityFilterConfig{nullptr, {&m_pProfanityFilterConfig}};
    std::array<TOwned<CWeeklyAwardsDataList>, kWeeklyAwardListCount> m_OwnedWeeklyAwards; // linked in the constructor
    TOwned<CProfileSkinDataList> m_OwnedProfileSkins{nullptr, {&m_pProfileSkins}};
    TOwned<CProjectileSkinDataList> m_OwnedTowerSkins{nullptr, {&m_pTowerSkins}};
    TOwned<CProjectileSkinDataList> m_OwnedProjectileSkins{nullptr, {&m_pProjectileSkins}};
    TOwned<CCannedChatDataList> m_OwnedCannedChatDataList{nullptr, {&m_pCannedChatDataList}};
    TOwned<CBattleCardDataList> m_OwnedBattleCardDataList{nullptr, {&m_pBattleCardDataList}};
    TOwned<CDisconnectHelper> m_OwnedDisconnectHelper{nullptr, {&m_pDisconnectHelper}};
    TOwned<CConnectionInfoTracker> m_OwnedConnectionInfoTracker{nullptr, {&m_pConnectionInfoTracker}};
    TOwned<BREventsPanelManager> m_OwnedEventsPanelManager{nullptr, {&m_pEventsPanelManager}};
    TOwned<CPremiumItemsManager> m_OwnedPremiumItemsManager{nullptr, {&m_pPremiumItemsManager}};
    TOwned<CBankData> m_OwnedBankDataAlt{nullptr, {&m_pBankDataAlt}};
    TOwned<CBankData> m_OwnedBankData{nullptr, {&m_pBankData}};
    TOwned<REZodedudad_Redshift> m_OwnedAnalytics{nullptr, {&m_pAnalytics}};
    TOwned<CEventManager> m_OwnedEventManager{nullptr, {&m_pEventManager}};
    TOwned<CMap> m_OwnedMap{nullptr, {&m_pMap}};
    TOwned<CPlayerProfileV1> m_OwnedPlayerProfile{nullptr, {&m_pPlayerProfile}};
    TOwned<CRuleSetDataList> m_OwnedRuleSetDataList{nullptr, {&m_pRuleSetDataList}};
    TOwned<CRoomDataList> m_OwnedRoomDataList{nullptr, {&m_pRoomDataList}};
    TOwned<CLabFactory> m_OwnedLabFactory{nullptr, {&m_pLabFactory}};
    TOwned<CUpgradeFactory> m_OwnedUpgradeFactory{nullptr, {&m_pUpgradeFactory}};
    TOwned<CPowerFactory> m_OwnedPowerFactory{nullptr, {&m_pPowerFactory}};
    TOwned<CRoundFactory> m_OwnedRoundFactory{nullptr, {&m_pRoundFactory}};
    TOwned<CQuibSetFactory> m_OwnedQuibSetFactory{nullptr, {&m_pQuibSetFactory}};
    TOwned<CQuibFactory> m_OwnedQuibFactory{nullptr, {&m_pQuibFactory}};
    TOwned<CWeaponFactory> m_OwnedWeaponFactory{nullptr, {&m_pWeaponFactory}};
    TOwned<CTowerFactory> m_OwnedTowerFactory{nullptr, {&m_pTowerFactory}};
    TOwned<CManualWeaponManager> m_OwnedManualWeaponManager{nullptr, {&m_pManualWeaponManager}};
    TOwned<CPathManager> m_OwnedPathManager{nullptr, {&m_pPathManager}};
    TOwned<CRoundManager> m_OwnedRoundManager{nullptr, {&m_pRoundManager}};
    TOwned<CTowerManager> m_OwnedTowerManager{nullptr, {&m_pTowerManager}};
    TOwned<CAircraftManager> m_OwnedAircraftManager{nullptr, {&m_pAircraftManager}};
    TOwned<CWeaponTaskManager> m_OwnedWeaponTaskManager{nullptr, {&m_pWeaponTaskManager}};
    TOwned<CQuibManager> m_OwnedQuibManager{nullptr, {&m_pQuibManager}};

private:
    // Points each weekly award owner at its link.
    void LinkWeeklyAwards();
    // Runs the action on every owner, the weekly award lists' too.
    template <typename Action> void ForEachOwner(Action action);
};
