#pragma once

#include <array>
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

// The bag through which game screens, objects and services reach the engine services and the
// game's managers, factories, data lists and services. Its fields are links that every user reads;
// what the bag owns it took through Own (the application's bag: the objects it is built with, the
// engine's event manager and the lists made after it) and releases when it goes. Everything else
// is lent: a match's remote side and the tower factory's cache build fill a bag of their own with
// links to what others own, so deleting such a bag frees nothing of theirs.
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
    // Takes the object for good and shows it through the link, one of the bag's own fields; what
    // the link showed before is released first. Answers the object.
    template <typename T> T* Own(T*& link, std::type_identity_t<std::unique_ptr<T>> object);
    // Deletes what the bag owns through the link (a lent object is only forgotten) and empties it.
    template <typename T> void Release(T*& link)
    {
        ReleaseOwned(&link);
        link = nullptr;
    }
    // Whether the bag owns what the link shows.
    bool Owns(const void* link) const;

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

private:
    // One object the bag owns, and the field that shows it.
    struct SOwned
    {
        const void* link = nullptr;
        std::unique_ptr<void, void (*)(void*)> object{nullptr, nullptr};
    };
    // Deletes what the bag owns through the link, if anything; the link itself is left as it is.
    void ReleaseOwned(const void* link);

    // What the bag owns, in the order it took them.
    std::vector<SOwned> m_Owned;
};

template <typename T> T* CGameSystemPointers::Own(T*& link, std::type_identity_t<std::unique_ptr<T>> object)
{
    ReleaseOwned(&link);
    link = object.get();
    if (object)
        m_Owned.push_back({&link, {object.release(), [](void* owned) { delete static_cast<T*>(owned); }}});
    return link;
}
