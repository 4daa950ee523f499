#include "Game/GameSystemPointers.h"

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

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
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

    // A bag over counted members; `events` becomes its event manager.
    std::unique_ptr<CGameSystemPointers> MakeBag(CEventManager* events)
    {
        IBasePointers base;
        base.m_pEventManager = events;
        base.m_pFileIO = reinterpret_cast<CBaseFileIO*>(0x40);
        base.m_pTextureManager = reinterpret_cast<CTextureManager*>(0x50);
        CGameSystemPointers::SGameObjects objects;
        objects.pQuibManager = quibManager = new CCounted<CQuibManager>();
        objects.pRoundManager = roundManager = new CCounted<CRoundManager>();
        objects.pPathManager = pathManager = new CCounted<CPathManager>();
        objects.pTowerFactory = towerFactory = new CCounted<CTowerFactory>(nullptr);
        objects.pRuleSetDataList = ruleSets = new CCounted<CRuleSetDataList>();
        objects.pPlayerProfile = profile = new CCounted<CPlayerProfileV1>();
        return std::make_unique<CGameSystemPointers>(base, objects);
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
    auto bag = MakeBag(events);
    EXPECT_EQ(bag->m_pMatchmakingManager, nullptr);
    bag->m_pMatchmakingManager = &matchmaking;
    bag->m_pMap = new CCounted<CMap>();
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
