#include "Game/Application/GameSystemPointers.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"

TEST(GameSystemPointersTest, CopiesTheEnginePointersAndSharesTheConnectionManager)
{
    IBasePointers base;
    base.m_pTextureManager = reinterpret_cast<CTextureManager*>(0x10);
    base.m_pTransitions = reinterpret_cast<CTransitions*>(0x20);
    base.m_pLoc = reinterpret_cast<CLoc*>(0x30);
    base.m_pConnectionManager = std::make_shared<CConnectionManager>(nullptr, nullptr);

    {
        CGameSystemPointers bag(base);
        EXPECT_EQ(bag.m_pTextureManager, base.m_pTextureManager);
        EXPECT_EQ(bag.m_pTransitions, base.m_pTransitions);
        EXPECT_EQ(bag.m_pLoc, base.m_pLoc);
        EXPECT_EQ(bag.m_pConnectionManager, base.m_pConnectionManager);
        EXPECT_EQ(base.m_pConnectionManager.use_count(), 2);
    }
    EXPECT_EQ(base.m_pConnectionManager.use_count(), 1);
}

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Data/TrackList.h"
// The records the bag is built from hold every kind of object it takes.
#include "Game/Factories/LabFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"

namespace
{
int g_deletions = 0;

// Hears when the event manager it watches is destroyed.
class CManagerWatch : public CObserver<CEvent_ReachabilityChanged_iOSOnly>
{
public:
    void ManagerDestroyed() override
    {
        destroyed = true;
        CObserver<CEvent_ReachabilityChanged_iOSOnly>::ManagerDestroyed();
    }
    bool destroyed = false;
};

// A member that counts its deletion.
template <typename T> class CCounted : public T
{
public:
    using T::T;
    ~CCounted() override { ++g_deletions; }
};

class GameSystemPointersOwnershipTest : public ::testing::Test
{
protected:
    void SetUp() override { g_deletions = 0; }

    // A bag over counted members; `events` becomes its event manager (the bag's own with takeEvents).
    std::unique_ptr<CGameSystemPointers> MakeBag(CEventManager* events, bool takeEvents = false)
    {
        IBasePointers base;
        base.m_pEventManager = events;
        base.m_pFileIO = reinterpret_cast<CBaseFileIO*>(0x40);
        base.m_pTextureManager = reinterpret_cast<CTextureManager*>(0x50);
        CGameSystemPointers::SGameObjects objects;
        objects.pQuibManager.reset(quibManager = new CCounted<CQuibManager>());
        objects.pRoundManager.reset(roundManager = new CCounted<CRoundManager>());
        objects.pPathManager.reset(pathManager = new CCounted<CPathManager>());
        objects.pTowerFactory.reset(towerFactory = new CCounted<CTowerFactory>(nullptr));
        objects.pRuleSetDataList.reset(ruleSets = new CCounted<CRuleSetDataList>());
        objects.pPlayerProfile.reset(profile = new CCounted<CPlayerProfileV1>());
        auto bag = std::make_unique<CGameSystemPointers>(base, std::move(objects));
        // The application's bag takes the engine's event manager for good.
        if (events != nullptr && takeEvents)
            bag->Own(bag->m_OwnedEventManager, std::unique_ptr<CEventManager>(events));
        return bag;
    }

    CQuibManager* quibManager = nullptr;
    CRoundManager* roundManager = nullptr;
    CPathManager* pathManager = nullptr;
    CTowerFactory* towerFactory = nullptr;
    CRuleSetDataList* ruleSets = nullptr;
    CPlayerProfileV1* profile = nullptr;
};
} // namespace

TEST_F(GameSystemPointersOwnershipTest, BuildingHandsTheBagToItsMembers)
{
    auto bag = MakeBag(nullptr);
    EXPECT_EQ(quibManager->m_pGamePointers, bag.get());
    EXPECT_EQ(roundManager->m_pGamePointers, bag.get());
    EXPECT_EQ(pathManager->m_pGamePointers, bag.get());
    EXPECT_EQ(profile->m_pGamePointers, bag.get());
    EXPECT_EQ(towerFactory->m_pGameSystemPointers, bag.get());
    EXPECT_EQ(towerFactory->m_JSON.m_pFileIO, bag->m_pFileIO);
    EXPECT_EQ(towerFactory->m_pTextureManager, bag->m_pTextureManager);
    ASSERT_NE(bag->m_pTournamentSeasonData, nullptr);
    EXPECT_EQ(bag->m_pTournamentSeasonData->m_pGamePointers, bag.get());
    for (const CWeeklyAwardsDataList* list : bag->m_pWeeklyAwards)
        EXPECT_EQ(list, nullptr);
}

TEST_F(GameSystemPointersOwnershipTest, TheBagDeletesWhatItOwnsButNeverTheMatchmakingManager)
{
    CCounted<CMatchmakingManager> matchmaking;
    auto* events = new CEventManager();
    CManagerWatch watch;
    watch.Subscribe(events);
    auto bag = MakeBag(events, true);
    EXPECT_EQ(bag->m_pMatchmakingManager, nullptr);
    bag->m_pMatchmakingManager = &matchmaking;
    bag->Own(bag->m_OwnedMap, std::make_unique<CCounted<CMap>>());
    // The side's game owns its profile; the bag only shows it.
    CCounted<CGameProfile> gameProfile;
    bag->m_pGameProfile = &gameProfile;
    CCounted<CGameRules> rules;
    bag->m_pGameRules = &rules;

    bag.reset();
    // Six members and the map; not the game profile, not the rules, not matchmaking.
    EXPECT_EQ(g_deletions, 7);
    EXPECT_TRUE(watch.destroyed);
}

TEST_F(GameSystemPointersOwnershipTest, ANullifiedBagDeletesNothingItShared)
{
    CEventManager events;
    auto bag = MakeBag(&events);
    CCounted<CMap> map;
    bag->m_pMap = &map;
    // The season data the bag made for itself is the caller's once the bag forgets it.
    std::unique_ptr<TournamentSeason::CTournamentSeasonData> seasons(bag->m_pTournamentSeasonData);

    bag->Nullify();
    EXPECT_EQ(bag->m_pQuibManager, nullptr);
    EXPECT_EQ(bag->m_pEventManager, nullptr);
    EXPECT_EQ(bag->m_pPlayerProfile, nullptr);
    bag.reset();
    EXPECT_EQ(g_deletions, 0);

    // Still the caller's to delete (a second deletion would be caught by the address sanitizer).
    delete quibManager;
    delete roundManager;
    delete pathManager;
    delete towerFactory;
    delete ruleSets;
    delete profile;
    EXPECT_EQ(g_deletions, 6);
}

TEST_F(GameSystemPointersOwnershipTest, UnloadGameForgetsTheMatchAndIsSafeTwice)
{
    auto bag = MakeBag(nullptr);
    CCounted<CMap> map;
    CCounted<CGameProfile> gameProfile;
    CCounted<CGameRules> rules;
    bag->m_pMap = &map;
    bag->m_pGameProfile = &gameProfile;
    bag->m_pGameRules = &rules;
    // The send path belongs to the path manager, which the unload clears.
    CPath sendPath(bag->m_pPathManager->GetGraph());
    bag->m_pQuibManager->m_pSendPath = &sendPath;

    bag->UnloadGame();
    bag->UnloadGame();
    EXPECT_EQ(bag->m_pQuibManager->m_pSendPath, nullptr);
    EXPECT_EQ(bag->m_pMap, nullptr);
    EXPECT_EQ(bag->m_pGameProfile, nullptr);
    EXPECT_EQ(bag->m_pGameRules, nullptr);
    EXPECT_EQ(bag->m_pQuibManager, quibManager);
    EXPECT_EQ(g_deletions, 0);
}

// A side's game unloads its bag each time it starts; the match the bag plays in is the in-game
// screen's, which outlives that reset and clears the link itself when it goes. A bag that forgot
// it left the HUD's boosts with no screen to fire through.
TEST_F(GameSystemPointersOwnershipTest, UnloadGameKeepsTheLinkToTheMatchSides)
{
    struct SSides : IMatchSides
    {
        CGame* GetSideGame(int) const override { return nullptr; }
        CGameSystemPointers* GetSidePointers(int) const override { return nullptr; }
        int GetLocalSideIndex() const override { return 0; }
    } sides;
    auto bag = MakeBag(nullptr);
    bag->m_pMatchSides = &sides;

    bag->UnloadGame();
    bag->UnloadGame();
    EXPECT_EQ(bag->m_pMatchSides, &sides);
    EXPECT_EQ(g_deletions, 0);
}

namespace
{
// Members that note, by name, the order they are deleted in.
std::vector<std::string> g_deletionOrder;
template <typename T> class CNoted : public T
{
public:
    explicit CNoted(std::string name) : m_sName(std::move(name)) {}
    ~CNoted() override { g_deletionOrder.push_back(m_sName); }
    std::string m_sName;
};
} // namespace

// The bag frees what it owns in its own order, whatever order it took them in: the simulation's
// managers first, the track list last.
TEST(GameSystemPointersOwnTest, WhatTheBagOwnsGoesInTheBagsOrderWhateverOrderItCameIn)
{
    g_deletionOrder.clear();
    {
        CGameSystemPointers bag{IBasePointers()};
        bag.Own(bag.m_OwnedTrackList, std::unique_ptr<CTrackList>(new CNoted<CTrackList>("tracks")));
        bag.Own(bag.m_OwnedRoundManager, std::unique_ptr<CRoundManager>(new CNoted<CRoundManager>("rounds")));
        bag.Own(bag.m_OwnedQuibManager, std::unique_ptr<CQuibManager>(new CNoted<CQuibManager>("quibs")));
        bag.Own(bag.m_OwnedPathManager, std::unique_ptr<CPathManager>(new CNoted<CPathManager>("paths")));
    }
    EXPECT_EQ(g_deletionOrder, (std::vector<std::string>{"quibs", "rounds", "paths", "tracks"}));
}

// A link the bag did not take is only lent: the bag forgets it and never frees it (the address
// sanitizer would catch the delete of an object on the stack).
TEST(GameSystemPointersOwnTest, ALentLinkIsNeverFreedAndReleaseOnlyForgetsIt)
{
    g_deletionOrder.clear();
    CNoted<CRoundManager> lent("lent");
    {
        CGameSystemPointers bag{IBasePointers()};
        bag.m_pRoundManager = &lent;
        EXPECT_FALSE(bag.Owns(bag.m_OwnedRoundManager));
        bag.Release(bag.m_OwnedRoundManager);
        EXPECT_EQ(bag.m_pRoundManager, nullptr);
        bag.m_pRoundManager = &lent;
    }
    EXPECT_TRUE(g_deletionOrder.empty());
}

// Taking an object for a link the bag owns already frees the one it showed before; Release
// frees what the bag owns at once.
TEST(GameSystemPointersOwnTest, OwningALinkAgainFreesTheOldObjectAndReleaseFreesAtOnce)
{
    g_deletionOrder.clear();
    CGameSystemPointers bag{IBasePointers()};
    bag.Own(bag.m_OwnedQuibManager, std::unique_ptr<CQuibManager>(new CNoted<CQuibManager>("first")));
    CQuibManager* second =
        bag.Own(bag.m_OwnedQuibManager, std::unique_ptr<CQuibManager>(new CNoted<CQuibManager>("second")));
    EXPECT_EQ(g_deletionOrder, std::vector<std::string>{"first"});
    EXPECT_EQ(bag.m_pQuibManager, second);
    EXPECT_TRUE(bag.Owns(bag.m_OwnedQuibManager));

    bag.Release(bag.m_OwnedQuibManager);
    EXPECT_EQ(g_deletionOrder, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(bag.m_pQuibManager, nullptr);
    EXPECT_FALSE(bag.Owns(bag.m_OwnedQuibManager));
}
