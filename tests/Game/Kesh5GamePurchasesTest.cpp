// Paid purchases are queued in a file that survives a restart and granted exactly once, to the
// player who bought them; nothing paid for is dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Data/BankData.h"
#include "Game/Events/DeckPurchased.h"
#include "Game/Events/TowerFullUnlockedEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/QueuedPurchasesCompleted.h"
#include "Game/Events/QueuedPurchasesUpdated.h"
#include "Game/Events/WinsLossesUpdatedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Objects/Powers/PowerTreesModule.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/Purchases/QueuedProductInfo.h"
#include "tests/Game/FakeStore.h"
#include "tests/Game/StartedGame.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
class Kesh5GamePurchasesTest : public StartedGameTest
{
protected:
    // Starts (or restarts) the game with the fake store as its store, and loads the player's
    // profile as the start-up does, so that grants can be saved.
    CStartedGame* StartWithStore()
    {
        CStartedGame* started = Start();
        started->m_pStoreInterface = &store;
        store.AddDelegate(started);
        started->GetGamePointers()->m_pPlayerProfile->Load(started->m_pFileIO, false);
        return started;
    }
    // The energy in the profile file; 0 when there is none.
    uint64_t SavedEnergy() const
    {
        CPlayerProfileV1 saved(Profile());
        return saved.Load(game->m_pFileIO, false) ? saved.m_uEnergy : 0;
    }
    void TearDown() override
    {
        if (game)
            store.RemoveDelegate(game.get());
        signIn.reset();
        StartedGameTest::TearDown();
    }

    CPlayerProfileV1& Profile() const { return *game->GetGamePointers()->m_pPlayerProfile; }

    // The queue as its file holds it; empty when there is no file.
    std::vector<QueuedProductInfo> QueueFile() const
    {
        std::vector<QueuedProductInfo> queue;
        if (game->m_pFileIO->FileExists(c_QueuedPurchasesFile, game->m_pFileIO->m_documentPolicy))
        {
            EXPECT_TRUE(decrypt_and_deserialize(queue, game->m_pFileIO, c_QueuedPurchasesFile,
                                                game->m_pFileIO->m_documentPolicy, true));
        }
        return queue;
    }

    // Puts the queue file back as it was at an earlier moment.
    void WriteQueueFile(const std::vector<QueuedProductInfo>& queue) const
    {
        std::unique_ptr<IFile> file =
            game->m_pFileIO->OpenFile(c_QueuedPurchasesFile, game->m_pFileIO->m_documentPolicy, eFileOpenMode_Write);
        ASSERT_TRUE(file);
        ASSERT_TRUE(encrypt_and_serialize(queue, file.get()));
        file->Close(IFile::eWriteSync_Force);
    }

    void SignIn(const std::string& id) { signIn.emplace(BRResponseUser{id}); }

    CFakeStore store;
    // The player on this device: cleared in TearDown, before the game's services go.
    std::optional<CScopedSignIn> signIn;
};

// A chat that takes every message and numbers it.
class CRecordingChat : public CChatSystemManager
{
public:
    CRecordingChat() : CChatSystemManager(nullptr) {}
    bool SendChatMessage(std::string& id, CChatMessage message) override
    {
        sent.push_back(message);
        id = "sent-" + std::to_string(sent.size());
        return true;
    }
    std::vector<CChatMessage> sent;
};

// For one test: the game's clan chat records what it is given, and the war chest's threshold is
// 300 cents.
class CScopedRecordingClanChat
{
public:
    explicit CScopedRecordingClanChat(CGameSystemPointers& bag)
        : m_bag(bag), m_own(bag.m_pChatSystemManager), m_threshold(NGuild::SSettings::uiUSCentToMultiplier)
    {
        NGuild::SSettings::uiUSCentToMultiplier = 300;
        bag.m_pChatSystemManager = &chat;
    }
    ~CScopedRecordingClanChat()
    {
        m_bag.m_pChatSystemManager = m_own;
        NGuild::SSettings::uiUSCentToMultiplier = m_threshold;
    }
    CScopedRecordingClanChat(const CScopedRecordingClanChat&) = delete;
    CScopedRecordingClanChat& operator=(const CScopedRecordingClanChat&) = delete;

    CRecordingChat chat;

private:
    CGameSystemPointers& m_bag;
    CChatSystemManager* m_own;
    uint64_t m_threshold;
};
} // namespace

TEST_F(Kesh5GamePurchasesTest, AQueuedPurchaseSurvivesARestartAndIsGrantedExactlyOnce)
{
    store.AddProduct("keshvornix_largeenergy", true);
    StartWithStore();
    const uint64_t energy = Profile().m_uEnergy;

    store.Buy("keshvornix_largeenergy");
    EXPECT_EQ(Profile().m_uEnergy, energy);
    ASSERT_EQ(QueueFile().size(), 1u);

    // The game stops before the queue is processed, and starts again.
    StartWithStore();
    ASSERT_EQ(game->m_vQueuedPurchases.size(), 1u);
    EXPECT_EQ(game->m_vQueuedPurchases[0].m_sProductId, "keshvornix_largeenergy");
    const uint64_t energyAfterRestart = Profile().m_uEnergy;

    CEventRecorder<CQueuedPurchasesUpdated> granted(*game->m_pEventManager);
    CEventRecorder<CQueuedPurchasesCompleted> completed(*game->m_pEventManager);
    CEventRecorder<CEnergyUpdated> energyEvents(*game->m_pEventManager);
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().m_uEnergy, energyAfterRestart + 50);
    EXPECT_EQ(granted.seen.size(), 1u);
    EXPECT_EQ(completed.seen.size(), 1u);
    ASSERT_EQ(energyEvents.seen.size(), 1u);
    EXPECT_EQ(energyEvents.seen[0].m_uTotal, energyAfterRestart + 50);
    EXPECT_TRUE(game->m_vQueuedPurchases.empty());
    EXPECT_FALSE(game->m_pFileIO->FileExists(c_QueuedPurchasesFile, game->m_pFileIO->m_documentPolicy));

    // Neither a second pass nor another restart grants it again.
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().m_uEnergy, energyAfterRestart + 50);
    EXPECT_EQ(completed.seen.size(), 1u);
    StartWithStore();
    EXPECT_TRUE(game->m_vQueuedPurchases.empty());
}

TEST_F(Kesh5GamePurchasesTest, AStopBetweenTheGrantsSaveAndTheQueueRewriteGrantsNothingTwice)
{
    store.AddProduct("keshvornix_largeenergy", true);
    StartWithStore();
    store.Buy("keshvornix_largeenergy");
    store.Buy("keshvornix_largeenergy");
    const std::vector<QueuedProductInfo> queued = QueueFile();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_FALSE(queued[0].m_sGrantId.empty());
    EXPECT_NE(queued[0].m_sGrantId, queued[1].m_sGrantId);

    const uint64_t energy = Profile().m_uEnergy;
    game->ProcessQueuedPurchases();
    ASSERT_EQ(SavedEnergy(), energy + 100);
    ASSERT_TRUE(QueueFile().empty());
    // The queue file no longer lists them: the profile need not remember their grants.
    EXPECT_TRUE(Profile().GrantedPurchaseIds.empty());

    // The game stopped after the profile's save and before the queue's rewrite: the file still
    // lists both purchases, the saved profile holds both grants.
    WriteQueueFile(queued);
    StartWithStore();
    ASSERT_EQ(game->m_vQueuedPurchases.size(), 2u);
    EXPECT_EQ(Profile().m_uEnergy, energy + 100);
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().m_uEnergy, energy + 100);
    EXPECT_TRUE(game->m_vQueuedPurchases.empty());
    EXPECT_TRUE(QueueFile().empty());
    EXPECT_TRUE(Profile().GrantedPurchaseIds.empty());

    // A purchase whose grant was never saved is still granted, once.
    store.Buy("keshvornix_largeenergy");
    StartWithStore();
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().m_uEnergy, energy + 150);
    EXPECT_EQ(SavedEnergy(), energy + 150);
    EXPECT_TRUE(QueueFile().empty());
}

TEST_F(Kesh5GamePurchasesTest, AConfirmedOrderIsGrantedOnceHoweverOftenAndWhenEverItIsConfirmed)
{
    store.AddProduct("keshvornix_largeenergy", true);
    StartWithStore();
    const uint64_t energy = Profile().m_uEnergy;

    // The same order confirmed twice waits in the queue once, under its order.
    store.BuyUnderOrder("keshvornix_largeenergy", "9001");
    store.BuyUnderOrder("keshvornix_largeenergy", "9001");
    const std::vector<QueuedProductInfo> queued = QueueFile();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].m_sGrantId, "order:9001");
    EXPECT_EQ(store.GetReportedOrderId(), "") << "the order is only read during its notice";

    game->ProcessQueuedPurchases();
    EXPECT_EQ(SavedEnergy(), energy + 50);
    EXPECT_TRUE(QueueFile().empty());
    // The profile keeps the order's grant after the queue lets go of it.
    EXPECT_EQ(Profile().GrantedPurchaseIds, std::vector<std::string>{"order:9001"});

    // After a restart the same order is still not granted again; another order is.
    StartWithStore();
    store.BuyUnderOrder("keshvornix_largeenergy", "9001");
    EXPECT_TRUE(game->m_vQueuedPurchases.empty());
    store.BuyUnderOrder("keshvornix_largeenergy", "9002");
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().m_uEnergy, energy + 100);
    EXPECT_EQ(SavedEnergy(), energy + 100);
    EXPECT_EQ(Profile().GrantedPurchaseIds, (std::vector<std::string>{"order:9001", "order:9002"}));
}

TEST_F(Kesh5GamePurchasesTest, AConfirmedOrderOfMedallionsIsGrantedOnceInTheProfileAlone)
{
    // Medallions are the profile's currency: an order's are granted there, and the account bank,
    // which keeps other currencies, is neither asked for them nor given a copy.
    store.AddProduct("keshvornix_bagmedallions", true);
    StartWithStore();
    SignIn("acct-7");
    CBankData& bank = *game->GetGamePointers()->m_pBankData;
    std::vector<BRMessageBankBalances> fetches;
    std::vector<BRMessageBankUpdate> updates;
    CBankData::SLink link;
    link.getBalances = [&](BRMessageBankBalances& message, BRModuleCallback<BRResponseBankBalances>)
    { fetches.push_back(message); };
    link.update = [&](BRMessageBankUpdate& message, BRModuleCallback<BRResponseBankUpdate>)
    { updates.push_back(message); };
    link.userID = [] { return std::string("acct-7"); };
    link.nonAccountID = [] { return std::string(); };
    link.nowMS = [] { return int64_t{0}; };
    link.online = [] { return true; };
    bank.SetLink(std::move(link));
    bank.AddWallet(Bank::Wallets::Open);
    const uint64_t medallions = Profile().Medallions;

    store.BuyUnderOrder("keshvornix_bagmedallions", "9100");
    store.BuyUnderOrder("keshvornix_bagmedallions", "9100");
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().Medallions, medallions + 600) << "granted once";
    EXPECT_TRUE(fetches.empty()) << "the bank was asked for the order's medallions";
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(bank.GetValue(Bank::Wallets::Open, Bank::Currencies::Medallions), 0);

    // The same order again changes nothing.
    store.BuyUnderOrder("keshvornix_bagmedallions", "9100");
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().Medallions, medallions + 600);
    EXPECT_TRUE(fetches.empty());
}

TEST_F(Kesh5GamePurchasesTest, APurchaseGrantedWhileTheProfileCannotBeSavedStaysQueuedUntilItIs)
{
    // The profile writes nothing while it is not valid, and refuses to while it was never loaded
    // over an existing save; each is undone the way the game undoes it.
    struct
    {
        const char* name;
        void (*block)(CPlayerProfileV1&);
        void (*unblock)(CPlayerProfileV1&, CBaseFileIO*);
    } const cases[] = {
        {"invalid", [](CPlayerProfileV1& p) { p.InvalidateProfile(); },
         [](CPlayerProfileV1& p, CBaseFileIO* files)
         {
             p.Validate();
             p.FlushPendingSave(files);
         }},
        {"never loaded",
         [](CPlayerProfileV1& p)
         {
             CPlayerProfileV1 unloaded;
             unloaded.SetSaveFileName(p.GetSaveFileName());
             unloaded.SetTowerNames(p.GetTowerNames());
             unloaded.SetGameSystemPointers(p.m_pGamePointers);
             unloaded.Validate();
             p = unloaded;
         },
         [](CPlayerProfileV1& p, CBaseFileIO* files) { p.Load(files, false); }},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        store.AddProduct("keshvornix_largeenergy", true);
        StartWithStore();
        Profile().SetUploadMethod(eUpload_Buffered);
        ASSERT_TRUE(Profile().Save(game->m_pFileIO, {}));
        const uint64_t energy = SavedEnergy();
        ASSERT_NE(energy, 0u);

        row.block(Profile());
        const uint64_t before = Profile().m_uEnergy;
        store.Buy("keshvornix_largeenergy");
        game->ProcessQueuedPurchases();
        EXPECT_EQ(Profile().m_uEnergy, before + 50);
        EXPECT_EQ(SavedEnergy(), energy);
        ASSERT_EQ(QueueFile().size(), 1u);

        // Later passes while it still cannot be saved grant nothing twice.
        game->ProcessQueuedPurchases();
        game->ProcessQueuedPurchases();
        EXPECT_EQ(Profile().m_uEnergy, before + 50);
        EXPECT_EQ(QueueFile().size(), 1u);

        // A restart before the grant is saved: the queue grants it once, and it is saved.
        StartWithStore();
        EXPECT_EQ(Profile().m_uEnergy, energy);
        ASSERT_EQ(game->m_vQueuedPurchases.size(), 1u);
        game->ProcessQueuedPurchases();
        EXPECT_EQ(Profile().m_uEnergy, energy + 50);
        EXPECT_EQ(SavedEnergy(), energy + 50);
        EXPECT_TRUE(game->m_vQueuedPurchases.empty());
        EXPECT_TRUE(QueueFile().empty());
        StartWithStore();
        game->ProcessQueuedPurchases();
        EXPECT_EQ(Profile().m_uEnergy, energy + 50);

        // Without a restart: once the profile can be saved again, the grant is written, once, and
        // leaves the queue.
        row.block(Profile());
        store.Buy("keshvornix_largeenergy");
        game->ProcessQueuedPurchases();
        ASSERT_EQ(QueueFile().size(), 1u);
        row.unblock(Profile(), game->m_pFileIO);
        game->ProcessQueuedPurchases();
        game->ProcessQueuedPurchases();
        EXPECT_EQ(Profile().m_uEnergy, energy + 100);
        EXPECT_EQ(SavedEnergy(), energy + 100);
        EXPECT_TRUE(QueueFile().empty());
        StartWithStore();
        game->ProcessQueuedPurchases();
        EXPECT_EQ(Profile().m_uEnergy, energy + 100);
    }
}

TEST_F(Kesh5GamePurchasesTest, APurchaseIsGrantedOnlyToThePlayerWhoBoughtIt)
{
    store.AddProduct("keshvornix_handfulmedallions", true);
    StartWithStore();
    SignIn("buyer-1");
    store.Buy("keshvornix_handfulmedallions");
    ASSERT_EQ(QueueFile().size(), 1u);
    EXPECT_EQ(QueueFile()[0].m_sBuyer, "buyer-1");
    const uint64_t medallions = Profile().Medallions;

    // Another player on this device, or nobody, does not get it; it stays queued.
    for (const char* player : {"someone-else", ""})
    {
        SignIn(player);
        game->ProcessQueuedPurchases();
        EXPECT_EQ(Profile().Medallions, medallions) << player;
        EXPECT_EQ(game->m_vQueuedPurchases.size(), 1u) << player;
    }
    SignIn("buyer-1");
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().Medallions, medallions + 200);
    EXPECT_TRUE(game->m_vQueuedPurchases.empty());
}

TEST_F(Kesh5GamePurchasesTest, APurchaseWithoutAStoreRecordIsStillQueuedAndGranted)
{
    StartWithStore();
    const uint64_t energy = Profile().m_uEnergy;
    CCaptureLog log;
    store.Buy("keshvornix_smallenergy");
    EXPECT_TRUE(log.HasLineContaining("no product info found for id keshvornix_smallenergy"));
    ASSERT_EQ(game->m_vQueuedPurchases.size(), 1u);
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().m_uEnergy, energy + 20);
}

TEST_F(Kesh5GamePurchasesTest, ConsumablesQueueEveryTimeAndNonConsumablesOnce)
{
    store.AddProduct("keshvornix_bagmedallions", true);
    store.AddProduct("keshvornix_decal_boo", false);
    StartWithStore();
    const uint64_t medallions = Profile().Medallions;

    CCaptureLog log;
    store.Buy("keshvornix_bagmedallions");
    store.Buy("keshvornix_bagmedallions");
    store.Buy("keshvornix_decal_boo");
    store.Buy("keshvornix_decal_boo");
    EXPECT_TRUE(log.HasLineContaining("product 'keshvornix_decal_boo' has already been purchased and waiting"));
    EXPECT_EQ(QueueFile().size(), 3u);

    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().Medallions, medallions + 1200);
    EXPECT_EQ(Profile().Decals.count("boo"), 1u);
    EXPECT_TRUE(game->m_vQueuedPurchases.empty());
}

TEST_F(Kesh5GamePurchasesTest, ProductsTheGameDoesNotKnowStayQueuedBesideTheOnesItGrants)
{
    // Sold by a later version of the game: kept for it rather than consumed for nothing.
    store.AddProduct("keshvornix_from_a_later_version", false);
    store.AddProduct("keshvornix_decal_king", false);
    StartWithStore();

    store.Buy("keshvornix_from_a_later_version");
    store.Buy("keshvornix_decal_king");
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().Decals.count("king"), 1u);
    ASSERT_EQ(game->m_vQueuedPurchases.size(), 1u);
    const std::vector<QueuedProductInfo> kept = game->m_vQueuedPurchases;
    EXPECT_EQ(kept[0].m_sProductId, "keshvornix_from_a_later_version");
    EXPECT_EQ(QueueFile(), kept);

    // Nothing left that can be granted: a pass sends nothing.
    CEventRecorder<CQueuedPurchasesCompleted> completed(*game->m_pEventManager);
    game->ProcessQueuedPurchases();
    EXPECT_TRUE(completed.seen.empty());
    EXPECT_EQ(QueueFile(), kept);
}

TEST_F(Kesh5GamePurchasesTest, ACardProductUnlocksItsCardAndMarksItNewOnce)
{
    store.AddProduct("keshvornix_vet_power_tax", false);
    StartWithStore();
    CBattleCardDataList& cards = *game->GetGamePointers()->m_pBattleCardDataList;
    cards.RebuildCache(nlohmann::json::parse(R"([
        {"Name": "TaxCollector", "UnlockMethod": "Win", "UnlockWin": {"Count": 5}},
        {"Name": "TaxCollectorToo", "ProductID": "Vet_Power_Tax", "UnlockMethod": "Win", "UnlockWin": {"Count": 5}},
        {"Name": "TaxCollectorThree", "ProductID": "Vet_Power_Tax", "UnlockMethod": "Win", "UnlockWin": {"Count": 5}}
    ])"),
                       true);

    store.Buy("keshvornix_vet_power_tax");
    game->ProcessQueuedPurchases();
    // The first card sold under the product, and only it.
    EXPECT_TRUE(Profile().IsCardUnlocked("TaxCollectorToo"));
    EXPECT_FALSE(Profile().IsCardUnlocked("TaxCollectorThree"));
    EXPECT_EQ(std::count(Profile().NewCards.begin(), Profile().NewCards.end(), "TaxCollectorToo"), 1);
    EXPECT_TRUE(game->m_vQueuedPurchases.empty());
}

TEST_F(Kesh5GamePurchasesTest, AChatPackProductAddsThePackNamedAfterItsUnderscoreOnce)
{
    store.AddProduct("keshvornix_chatpack_pack2", false);
    StartWithStore();
    const SChatPackInfo* pack = game->GetGamePointers()->m_pCannedChatDataList->GetInfo("Pack2", false);
    ASSERT_NE(pack, nullptr);
    const auto packNumber = static_cast<uint32_t>(pack->m_iIndex);
    ASSERT_NE(packNumber, 0u);

    store.Buy("keshvornix_chatpack_pack2");
    game->ProcessQueuedPurchases();
    EXPECT_EQ(std::count(Profile().ChatPacks.begin(), Profile().ChatPacks.end(), packNumber), 1);
    EXPECT_TRUE(Profile().IsFeaturePurchased("ChatPack_Pack2"));
    EXPECT_TRUE(game->m_vQueuedPurchases.empty());
}

TEST_F(Kesh5GamePurchasesTest, ATowerUnlockProductUnlocksTheTowerWithEveryUpgrade)
{
    // Every column of the tower's row unlocks it fully.
    for (const char* productId : {"keshvornix_ZiriroRive_full", "keshvornix_ZiriroRive_3_4"})
    {
        store.AddProduct(productId, false);
        StartWithStore();
        constexpr uint64_t kZiriroRive = 0x4000;
        Profile().UnlockTower(kZiriroRive, false);
        CEventRecorder<CTowerFullUnlockedEvent> unlocked(*game->m_pEventManager);

        store.Buy(productId);
        game->ProcessQueuedPurchases();
        EXPECT_FALSE(Profile().IsTowerLocked(kZiriroRive)) << productId;
        EXPECT_FALSE(Profile().IsTowerUpgradeLocked(kZiriroRive, 4)) << productId;
        ASSERT_EQ(unlocked.seen.size(), 1u) << productId;
        EXPECT_EQ(unlocked.seen[0].m_uTowerType, kZiriroRive);
        EXPECT_TRUE(game->m_vQueuedPurchases.empty()) << productId;
    }
}

TEST_F(Kesh5GamePurchasesTest, ATowerUnlockMarksNewTheVisibleCardsItPlacesThatThePlayerLacked)
{
    store.AddProduct("keshvornix_BombTower_3_4", false);
    StartWithStore();
    // The new profile has the bomb tower at tier 2, so its cards up to tier 2 are owned already.
    game->GetGamePointers()->m_pBattleCardDataList->RebuildCache(nlohmann::json::parse(R"([
        {"Name": "Bomb11", "Visible": true, "Tower": {"Type": "BombTower", "Upgrades": [1, 1]}},
        {"Name": "Bomb31", "Visible": true, "Tower": {"Type": "BombTower", "Upgrades": [3, 1]}},
        {"Name": "Bomb04", "Visible": true, "Tower": {"Type": "BombTower", "Upgrades": [0, 4]}},
        {"Name": "Bomb50", "Visible": true, "Tower": {"Type": "BombTower", "Upgrades": [5, 0]}},
        {"Name": "BombHidden", "Tower": {"Type": "BombTower", "Upgrades": [3, 0]}},
        {"Name": "Tack30", "Visible": true, "Tower": {"Type": "TackTower", "Upgrades": [3, 0]}}
    ])"),
                                                                 true);
    ASSERT_TRUE(Profile().IsCardUnlocked("Bomb11"));
    Profile().NewCards.clear();

    store.Buy("keshvornix_BombTower_3_4");
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().NewCards, (std::vector<std::string>{"Bomb31", "Bomb04"}));
    EXPECT_TRUE(Profile().IsCardUnlocked("Bomb31"));
}

TEST_F(Kesh5GamePurchasesTest, AProductWithoutContentOfItsOwnIsConsumedAndLogged)
{
    // A card product whose card the list does not hold grants nothing but is not kept either.
    store.AddProduct("keshvornix_vet_power_bounty", false);
    StartWithStore();
    CCaptureLog log;
    store.Buy("keshvornix_vet_power_bounty");
    game->ProcessQueuedPurchases();
    EXPECT_TRUE(game->m_vQueuedPurchases.empty());
    EXPECT_TRUE(
        log.HasLineContaining("Product keshvornix_vet_power_bounty purchased without corrosponding ID in app."));
}

TEST_F(Kesh5GamePurchasesTest, ProductDataOnAnOnlineStoreRestoresEarlierPurchases)
{
    store.AddProduct("keshvornix_decal_queen", false);
    store.restorable = {"keshvornix_decal_queen"};
    StartWithStore();

    for (const int availability : {0, 3})
    {
        store.availability = availability;
        game->RequestProductDataComplete();
        EXPECT_EQ(store.restoreRequests, 0) << availability;
        EXPECT_FALSE(game->m_bProductDataReady) << availability;
    }
    store.availability = CStoreInterface::kAvailabilityReadyOnline;
    game->RequestProductDataComplete();
    EXPECT_EQ(store.restoreRequests, 1);
    EXPECT_TRUE(game->m_bProductDataReady);
    ASSERT_EQ(game->m_vQueuedPurchases.size(), 1u);

    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().Decals.count("queen"), 1u);
    EXPECT_FALSE(game->m_bProductDataReady);
}

TEST_F(Kesh5GamePurchasesTest, StarterPacksGiveTheirCurrenciesOnceAndTheirContentEveryTime)
{
    struct SCase
    {
        const char* productId;
        uint64_t energy;
        uint64_t medallions;
        std::vector<std::string> decals;
        const char* feature;
        bool club;
    };
    const SCase cases[] = {
        {"keshvornix_starterpack", 30, 200, {"swords"}, "StarterPack", false},
        {"keshvornix_clubstarterpack",
         50,
         5000,
         {"bullrush", "stormed", "golden", "pickedoff", "laterz"},
         "ClubStarterPackMobile",
         true},
    };
    StartWithStore();
    for (const SCase& c : cases)
    {
        for (int purchase = 0; purchase < 2; ++purchase)
        {
            const uint64_t energy = Profile().m_uEnergy;
            const uint64_t medallions = Profile().Medallions;
            Profile().ShowAds = true;
            game->ProvidePurchaseContent(c.productId);
            // The second purchase grants no currencies.
            EXPECT_EQ(Profile().m_uEnergy - energy, purchase == 0 ? c.energy : 0) << c.productId << purchase;
            EXPECT_EQ(Profile().Medallions - medallions, purchase == 0 ? c.medallions : 0) << c.productId << purchase;
            for (const std::string& decal : c.decals)
                EXPECT_FALSE(Profile().IsDecalLocked(decal)) << c.productId << " " << decal;
            EXPECT_TRUE(Profile().IsFeaturePurchased(c.feature)) << c.productId;
            EXPECT_TRUE(Profile().IsFeaturePurchased("RemoveAdverts")) << c.productId;
            EXPECT_FALSE(Profile().ShowAds) << c.productId;
            EXPECT_EQ(Profile().HasCurrentClubRoomMembership(), c.club) << c.productId;
        }
    }
}

TEST_F(Kesh5GamePurchasesTest, FeatureProductsMarkTheirFeature)
{
    const std::pair<const char*, const char*> cases[] = {
        {"keshvornix_powercell", "PowerCell"},
        {"keshvornix_master_pack", "VornixMaster"},
        {"keshvornix_champion_pack", "VornixChampion"},
        {"keshvornix_clancreation", "ClanCreation"},
    };
    StartWithStore();
    for (const auto& [productId, feature] : cases)
    {
        ASSERT_FALSE(Profile().IsFeaturePurchased(feature)) << productId;
        game->ProvidePurchaseContent(productId);
        EXPECT_TRUE(Profile().IsFeaturePurchased(feature)) << productId;
    }
}

TEST_F(Kesh5GamePurchasesTest, ClubMembersGetDoubleMedallionsExceptForTheClubRoomItself)
{
    StartWithStore();
    uint64_t medallions = Profile().Medallions;
    game->ProvidePurchaseContent("keshvornix_clubroom");
    EXPECT_TRUE(Profile().HasCurrentClubRoomMembership());
    EXPECT_FALSE(Profile().ShowAds);
    EXPECT_EQ(Profile().Medallions - medallions, 500u);

    medallions = Profile().Medallions;
    game->ProvidePurchaseContent("keshvornix_bagmedallions");
    EXPECT_EQ(Profile().Medallions - medallions, 1200u);
}

TEST_F(Kesh5GamePurchasesTest, ACleanSlateClearsTheRecordAndTellsItsObservers)
{
    StartWithStore();
    Profile().AddWins(3, "test", 0, false, false);
    Profile().AddLosses(2, "test", 0, false);
    CEventRecorder<CWinsLossesUpdatedEvent> updated(*game->m_pEventManager);
    game->ProvidePurchaseContent("keshvornix_cleanslate");
    EXPECT_EQ(Profile().GetWins(0), 0u);
    EXPECT_EQ(Profile().GetLosses(0), 0u);
    EXPECT_EQ(updated.seen.size(), 1u);
}

TEST_F(Kesh5GamePurchasesTest, ADeckSlotAddsADeckUpToFiveAndOneUseTowersComeInFives)
{
    StartWithStore();
    CEventRecorder<CDeckPurchased> decks(*game->m_pEventManager);
    while (Profile().BattleCardDecksNew.size() < 4)
        Profile().AddDeck();
    game->ProvidePurchaseContent("keshvornix_deckslot5");
    EXPECT_EQ(Profile().BattleCardDecksNew.size(), 5u);
    EXPECT_EQ(decks.seen.size(), 1u);
    // With five decks the slot changes nothing.
    game->ProvidePurchaseContent("keshvornix_deckslot4");
    EXPECT_EQ(Profile().BattleCardDecksNew.size(), 5u);
    EXPECT_EQ(decks.seen.size(), 1u);

    const uint32_t towers = Profile().GetInventoryTowerCount(1ull << 34);
    game->ProvidePurchaseContent("keshvornix_dodarerozox5");
    EXPECT_EQ(Profile().GetInventoryTowerCount(1ull << 34), towers + 5);
}

TEST(Kesh5GamePurchaseAmountsTest, CurrencyPacksGiveTheirFixedAmounts)
{
    struct SCase
    {
        const char* productId;
        uint64_t energy;
        uint64_t medallions;
    };
    const SCase cases[] = {
        {"keshvornix_smallenergy", 20, 0},
        {"keshvornix_powerfulenergy", 500, 0},
        {"keshvornix_chestmedallions_sale", 0, 3500},
        {"keshvornix_mountainmedallions", 0, 50000},
        {"keshvornix_decal_boo", 0, 0},
        {"", 0, 0},
    };
    CTestGame game;
    for (const SCase& c : cases)
    {
        EXPECT_EQ(game.GetDefaultEnergyIncreaseForPurchase(c.productId), c.energy) << c.productId;
        EXPECT_EQ(game.GetDefaultMedallionsIncreaseForPurchase(c.productId), c.medallions) << c.productId;
    }
}

TEST_F(Kesh5GamePurchasesTest, TheWarChestAmplifierFillsTheChestAndTellsTheClanOnceWhenTheSpendCrossesIt)
{
    StartWithStore();
    CScopedRecordingClanChat clanChat(*game->GetGamePointers());
    const std::vector<CChatMessage>& sent = clanChat.chat.sent;

    // A pending join is no clan yet: the spend counts, the chat hears nothing.
    Profile().JoinGuild("clan-1", "Clan One", true);
    game->ProvidePurchaseContent("keshvornix_clanwarchestamplifier");
    EXPECT_EQ(Profile().WarChestHeroSpend, 3000);
    EXPECT_TRUE(sent.empty());

    // In a clan, a spend that crosses the threshold is posted once, as a hero-spend line.
    Profile().WarChestHeroSpend = 0;
    Profile().JoinGuild("clan-1", "Clan One", false);
    game->ProvidePurchaseContent("keshvornix_clanwarchestamplifier");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetChatMessageType(), CChatMessage::eCHAT_BasicUnlock);
    EXPECT_EQ(sent[0].GetSenderDisplayName(), Profile().GetName());
    EXPECT_EQ(sent[0].GetRank(), -1);
    EXPECT_EQ(game->GetSentChatMessageIds(), std::vector<std::string>{"sent-1"});

    // Already past it: the chest grows, nobody is told again.
    game->ProvidePurchaseContent("keshvornix_clanwarchestamplifier");
    EXPECT_EQ(Profile().WarChestHeroSpend, 6000);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Kesh5GamePurchasesTest, TheCataloguePriceCountsAsConsumableOrNonConsumableSpend)
{
    // Prices from the shipped catalogue: a large energy potion 199 cents, the fifth deck slot 399.
    store.AddProduct("keshvornix_largeenergy", true);
    store.AddProduct("keshvornix_deckslot5", false);
    StartWithStore();
    Profile().SpendConsumableInCents = 0;
    Profile().SpendNonConsumableInCents = 0;

    game->ProvidePurchaseContent("keshvornix_largeenergy");
    game->ProvidePurchaseContent("keshvornix_deckslot5");
    EXPECT_EQ(Profile().SpendConsumableInCents, 199u);
    EXPECT_EQ(Profile().SpendNonConsumableInCents, 399u);

    // Without the store's record nothing is counted.
    game->ProvidePurchaseContent("keshvornix_tastyenergy");
    EXPECT_EQ(Profile().SpendConsumableInCents, 199u);
}

TEST_F(Kesh5GamePurchasesTest, AConsumableBoughtInAClanFillsTheWarChestWithItsPrice)
{
    store.AddProduct("keshvornix_largeenergy", true);
    StartWithStore();
    CScopedRecordingClanChat clanChat(*game->GetGamePointers());
    const std::vector<CChatMessage>& sent = clanChat.chat.sent;
    Profile().JoinGuild("clan-1", "Clan One", false);
    Profile().WarChestHeroSpend = 0;

    // 199 stays below the 300 threshold; the second purchase crosses it and the clan hears once.
    game->ProvidePurchaseContent("keshvornix_largeenergy");
    EXPECT_EQ(Profile().WarChestHeroSpend, 199);
    EXPECT_TRUE(sent.empty());
    game->ProvidePurchaseContent("keshvornix_largeenergy");
    EXPECT_EQ(Profile().WarChestHeroSpend, 398);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetChatMessageType(), CChatMessage::eCHAT_BasicUnlock);
}

TEST_F(Kesh5GamePurchasesTest, ASkinProductUnlocksItsSkinWithMedallionsOnlyTheFirstTime)
{
    // The shipped catalogue sells the gilded tack tower skin under the mechanical tack tower.
    const std::string productId = "keshvornix_towerskin_tacktower_mechanical";
    store.AddProduct(productId, false);
    StartWithStore();
    ASSERT_FALSE(Profile().IsTowerSkinUnlocked("GildedTackTower"));
    EXPECT_EQ(game->GetDefaultMedallionsIncreaseForPurchase(productId), 500u);

    const uint64_t medallions = Profile().Medallions;
    store.Buy(productId);
    game->ProcessQueuedPurchases();
    EXPECT_TRUE(Profile().IsTowerSkinUnlocked("GildedTackTower"));
    EXPECT_TRUE(Profile().IsFeaturePurchased("MechanicalTackTower"));
    EXPECT_EQ(Profile().Medallions, medallions + 500);

    // Owned now: a second purchase brings no medallions.
    EXPECT_EQ(game->GetDefaultMedallionsIncreaseForPurchase(productId), 0u);
    store.Buy(productId);
    game->ProcessQueuedPurchases();
    EXPECT_EQ(Profile().Medallions, medallions + 500);
}

TEST_F(Kesh5GamePurchasesTest, ExperienceMultipliersLastLongerForARepeatBuyer)
{
    StartWithStore();
    game->GetGamePointers()->m_pPremiumItemsManager->m_XpMultAdditionalPurchaseMult = 1.5f;
    CPowerTreesModule& trees = Profile().PowerTrees;

    // The first purchase lasts its listed wins; later ones the store's factor longer (15 x 1.5).
    game->ProvidePurchaseContent("keshvornix_powers_xp_multiplier_x10_5win");
    EXPECT_TRUE(Profile().HasBoughtXPMultiplier);
    game->ProvidePurchaseContent("keshvornix_powers_xp_multiplier_x3_15win");
    game->ProvidePurchaseContent("keshvornix_powers_xp_multiplier_x3_50win_sale");
    const std::vector<PowerMultiplier> expected = {{10.0f, 5}, {3.0f, 22 + 75}};
    EXPECT_EQ(trees.GetPowerXPMultipliers(), expected);
}

TEST_F(Kesh5GamePurchasesTest, ClubRoomPlusGivesAMultiplierOnlyToANewMember)
{
    StartWithStore();
    game->GetGamePointers()->m_pPremiumItemsManager->m_XpMultAdditionalPurchaseMult = 2.0f;
    CPowerTreesModule& trees = Profile().PowerTrees;
    Profile().HasBoughtXPMultiplier = true; // the club's multiplier is never scaled

    game->ProvidePurchaseContent("keshvornix_clubroom_plus");
    EXPECT_TRUE(Profile().HasCurrentClubRoomMembership());
    EXPECT_FALSE(Profile().ShowAds);
    EXPECT_EQ(trees.GetPowerXPMultipliers(), (std::vector<PowerMultiplier>{{3.0f, 50}}));

    game->ProvidePurchaseContent("keshvornix_clubroom_plus_sale");
    EXPECT_EQ(trees.GetPowerXPMultipliers(), (std::vector<PowerMultiplier>{{3.0f, 50}})) << "already a member";
}

TEST_F(Kesh5GamePurchasesTest, AnExperienceConversionMovesThePendingAmountWithinItsBand)
{
    StartWithStore();
    CPowerTreesModule& trees = Profile().PowerTrees;
    const struct
    {
        const char* product;
        int64_t pending;
        uint64_t category;
        int64_t trackLeft;
        int64_t universal;
    } cases[] = {
        {"keshvornix_powers_xp_convert_500", 700, ePowerCategory_Track, 500, 500},  // cut to the band's top, kept
        {"keshvornix_powers_xp_convert_1000", 800, ePowerCategory_Track, 200, 800}, // within the band
        {"keshvornix_powers_xp_convert_2000", 400, ePowerCategory_Track, 600, 400}, // below it: credited all the same
        {"keshvornix_powers_xp_convert_500", 1200, ePowerCategory_Track, 1000, 0},  // more than the category holds
        {"keshvornix_powers_xp_convert_500", 300, ePowerCategory_Unknown, 1000, 0}, // no category chosen
    };
    for (const auto& c : cases)
    {
        trees.AddPowerXPForCategory(ePowerCategory_Track, 1000 - trees.GetPowerXPForCategory(ePowerCategory_Track));
        trees.AddUniversalPowerXP(-trees.UniversalXP);
        trees.XPBeingConverted = c.pending;
        trees.XPBeingConvertedCategory = c.category;
        CCaptureLog log;
        game->ProvidePurchaseContent(c.product);
        EXPECT_EQ(trees.GetPowerXPForCategory(ePowerCategory_Track), c.trackLeft) << c.product << " " << c.pending;
        EXPECT_EQ(trees.UniversalXP, c.universal) << c.product << " " << c.pending;
        EXPECT_EQ(trees.XPBeingConverted, 0) << "the pending conversion is cleared in every case";
        EXPECT_EQ(trees.XPBeingConvertedCategory, 0u);
    }
}

namespace
{
// Live multiplier events on a started game's own events list.
class Kesh5GamePurchaseEventsTest : public Kesh5GamePurchasesTest
{
protected:
    void SetUp() override
    {
        Kesh5GamePurchasesTest::SetUp();
        StartWithStore();
    }

    // An event active now unless told otherwise.
    static nlohmann::json Multiplier(const char* type, unsigned multiplier, nlohmann::json ids, bool active = true)
    {
        nlohmann::json metadata = {{"multiplier", multiplier}};
        if (!ids.is_null())
            metadata["specificProductIDs"] = std::move(ids);
        return {{"type", type},
                {"start", active ? 1 : 2},
                {"end", active ? std::numeric_limits<int64_t>::max() : 3},
                {"id", std::string(type) + std::to_string(multiplier)},
                {"rewards", nlohmann::json::array()},
                {"metadata", metadata}};
    }

    static void Deliver(const nlohmann::json& events)
    {
        ASSERT_NE(CSpecialEvents::Get(), nullptr);
        CSpecialEvents::Get()->LoadSpecialEventList(events);
    }
};

const char kEnergy[] = "keshb_multiplierEnergy";
const char kMedallions[] = "keshb_multiplierMedallions";
const char kAdRewards[] = "keshb_multiplierAdRewards";
const nlohmann::json kAll = nlohmann::json::array();
} // namespace

TEST_F(Kesh5GamePurchaseEventsTest, AnEventNamingTheProductBeatsOneForEveryProduct)
{
    Deliver(nlohmann::json::array({Multiplier(kEnergy, 3, {"keshvornix_largeenergy"}), Multiplier(kEnergy, 2, kAll)}));
    const uint64_t energy = Profile().m_uEnergy;
    game->ProvidePurchaseContent("keshvornix_largeenergy");
    EXPECT_EQ(Profile().m_uEnergy - energy, 150u);
    // A product no event names takes the general multiplier.
    EXPECT_EQ(game->GetCalculatedEnergyIncreaseForPurchase("keshvornix_smallenergy"), 40u);
}

TEST_F(Kesh5GamePurchaseEventsTest, EventMultipliersFollowTheProductTheListAndTheTime)
{
    using nlohmann::json;
    struct SCase
    {
        const char* what;
        json events;
        uint64_t smallEnergy; // "keshvornix_smallenergy", 20 without events
        uint64_t handful;     // "keshvornix_handfulmedallions", 200 without events
    };
    const SCase cases[] = {
        {"no events", json::array(), 20, 200},
        {"for every product", json::array({Multiplier(kEnergy, 4, kAll)}), 80, 200},
        {"without a list", json::array({Multiplier(kMedallions, 3, nullptr)}), 20, 600},
        {"\"none\" in a list means every product",
         json::array({Multiplier(kEnergy, 5, {"keshvornix_largeenergy", "none"})}), 100, 200},
        {"a list naming another product", json::array({Multiplier(kEnergy, 5, {"keshvornix_largeenergy"})}), 20, 200},
        {"the later event wins", json::array({Multiplier(kEnergy, 2, kAll), Multiplier(kEnergy, 7, kAll)}), 140, 200},
        {"the later naming event wins",
         json::array({Multiplier(kEnergy, 6, {"keshvornix_smallenergy"}),
                      Multiplier(kEnergy, 2, {"keshvornix_smallenergy"}), Multiplier(kEnergy, 9, kAll)}),
         40, 200},
        {"an event that has ended", json::array({Multiplier(kEnergy, 4, kAll, false)}), 20, 200},
        {"another kind of multiplier", json::array({Multiplier(kAdRewards, 4, kAll)}), 20, 200},
        {"a multiplier of 0", json::array({Multiplier(kMedallions, 0, kAll)}), 20, 0},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        Deliver(row.events);
        EXPECT_EQ(game->GetCalculatedEnergyIncreaseForPurchase("keshvornix_smallenergy"), row.smallEnergy);
        EXPECT_EQ(game->GetCalculatedMedallionsIncreaseForPurchase("keshvornix_handfulmedallions"), row.handful);
    }
}

TEST_F(Kesh5GamePurchaseEventsTest, ClubMembersGetTheirDoublingOnTopOfTheEvent)
{
    game->ProvidePurchaseContent("keshvornix_clubroom");
    Deliver(nlohmann::json::array({Multiplier(kMedallions, 3, kAll)}));
    EXPECT_EQ(game->GetCalculatedMedallionsIncreaseForPurchase("keshvornix_bagmedallions"), 3600u);
}

TEST_F(Kesh5GamePurchaseEventsTest, AdvertRewardMultipliersApplyOnlyToTheirRewards)
{
    using nlohmann::json;
    struct SCase
    {
        const char* what;
        json events;
        const char* reward;
        int multiplier;
    };
    const SCase cases[] = {
        {"no events", json::array(), "FreeMedallions", 1},
        {"for every reward", json::array({Multiplier(kAdRewards, 3, kAll)}), "FreeMedallions", 3},
        {"the offer", json::array({Multiplier(kAdRewards, 3, kAll)}), "FreeMedallionsOffer", 3},
        {"energy", json::array({Multiplier(kAdRewards, 3, kAll)}), "FreeEnergy", 3},
        {"the doubled win", json::array({Multiplier(kAdRewards, 3, kAll)}), "DoubleGameWinRewardAdWatch", 3},
        {"a reward outside the four", json::array({Multiplier(kAdRewards, 3, kAll)}), "FreeTowers", 1},
        {"named", json::array({Multiplier(kAdRewards, 4, {"FreeEnergy"})}), "FreeEnergy", 4},
        {"another name", json::array({Multiplier(kAdRewards, 4, {"FreeEnergy"})}), "FreeMedallions", 1},
        {"\"none\"", json::array({Multiplier(kAdRewards, 5, {"none"})}), "FreeMedallions", 5},
        {"the last one wins, named or not",
         json::array({Multiplier(kAdRewards, 4, {"FreeEnergy"}), Multiplier(kAdRewards, 2, kAll)}), "FreeEnergy", 2},
        {"an ended event", json::array({Multiplier(kAdRewards, 3, kAll, false)}), "FreeEnergy", 1},
        {"a purchase multiplier", json::array({Multiplier(kEnergy, 3, kAll)}), "FreeEnergy", 1},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        Deliver(row.events);
        EXPECT_EQ(game->GetAdWatchRewardMultiplier(row.reward), row.multiplier);
    }
}
