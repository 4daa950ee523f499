// The tower shop's rules: tier prices and requirements, unlocking tiers with medallions, one-use
// towers, the order of the row from the server settings, the focus, the new-item marks, what the
// card faces and the premium button offer, and the way out; and the popup that sells one-use tower
// copies at the shop's price.
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/PremiumButton.h"
#include "Game/Objects/UserInterface/ShopCardParts.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Events/NewItemsNotificationUpdated.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/TowerShopItem.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/Store/BuyOneUseTowerPopup.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/SceneSearch.h"
#include "tests/Game/Screens/WindowMargins.h"

using nlohmann::json;

namespace
{
constexpr unsigned long long kShopRodoDiridi = 0x2, kShopTackTower = 0x4, kShopSniperRazevi = 0x8;
constexpr unsigned long long kShopRazeviFarmer = 1ull << 33;

// Counts the medallion notices and what the live profile held when each arrived.
class MedallionWatcher : public CObserver<CMedallionsUpdated>, public CObserver<CNewItemsNotificationUpdated>
{
public:
    void HandleEvent(CMedallionsUpdated* event, bool&) override
    {
        carried.push_back(event->m_uTotal);
        liveAtDelivery.push_back(profile ? profile->Medallions : 0);
    }
    void HandleEvent(CNewItemsNotificationUpdated*, bool&) override { ++newItemNotices; }

    const CPlayerProfileV1* profile = nullptr;
    std::vector<uint64_t> carried, liveAtDelivery;
    int newItemNotices = 0;
};

class TowersShopTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        watcher.profile = &profile;
        watcher.CObserver<CMedallionsUpdated>::Subscribe(events);
        watcher.CObserver<CNewItemsNotificationUpdated>::Subscribe(events);
        bag->m_pPremiumItemsManager = &catalogue;
        // A new player starts with some towers; these tests start with none.
        profile.UnlockedTowers.clear();
        profile.UnlockedTowerUpgrades.clear();
    }
    void TearDown() override
    {
        BRSKUSettings::ResetForTests();
        items.clear();
        watcher.CObserver<CMedallionsUpdated>::Unsubscribe(events);
        watcher.CObserver<CNewItemsNotificationUpdated>::Unsubscribe(events);
        bag->m_pPremiumItemsManager = nullptr;
        CardScreenFixture::TearDown();
    }

    // A tower of the type with its four cost entries (battle score, medallions).
    STowerInfo* Tower(unsigned long long type, std::vector<std::pair<uint32_t, uint32_t>> entries)
    {
        auto info = std::make_shared<STowerInfo>();
        info->prototype = std::make_unique<CBaseTower>();
        info->prototype->m_TowerType = type;
        info->upgradeGateways[0] = std::move(entries);
        info->upgradeNames[0] = {"a", "b", "c", "d"};
        const std::string name = bag->m_pTowerFactory->FlagToString(CTowerFactory::eCategory_TowerType, type);
        bag->m_pTowerFactory->GetFactoryData()->m_Cache[name + ".tower"] = info;
        return info.get();
    }

    CTowerShopItem* Item(unsigned long long type, STowerInfo* info)
    {
        items.push_back(std::make_unique<CTowerShopItem>(type, info, nullptr, nullptr, &transitions, bag.get()));
        return items.back().get();
    }

    CTowersShopScreen* OpenShop(STowersShopScreenData* data = nullptr)
    {
        auto* shop = new CTowersShopScreen(bag.get());
        menu->Load(shop, data, -1, 0);
        return shop;
    }

    // The shop opened on a row of the towers given, in that order, as the server settings list them.
    CTowersShopScreen* OpenShopWithRow(const std::vector<unsigned long long>& types)
    {
        json order = json::array();
        for (const unsigned long long type : types)
            order.push_back(bag->m_pTowerFactory->FlagToString(CTowerFactory::eCategory_TowerType, type));
        BRSKUSettings::SetDataForTests({{"settings", {{"shop_settings", {{"towerShopOrder", order}}}}}});
        CTowersShopScreen* shop = OpenShop();
        EXPECT_EQ(shop->GetTowers(), types);
        return shop;
    }

    // Steps the shop until the test holds, at most the frames given.
    template <class Done> bool StepUntil(CTowersShopScreen* shop, Done done, int frames = 40)
    {
        for (int frame = 0; frame < frames && !done(); ++frame)
            Frame(shop, 0.1f);
        return done();
    }

    // How often the effect has been played since the fixture started.
    size_t TimesPlayed(eSFX_Items effect) const
    {
        const auto& effects = C_GameSFXManager::Instance()->GetEffects();
        if (static_cast<size_t>(effect) >= effects.size())
            return 0;
        const auto& variants = effects[static_cast<size_t>(effect)].variants;
        return static_cast<size_t>(std::count_if(sounds.played.begin(), sounds.played.end(),
                                                 [&variants](unsigned source)
                                                 {
                                                     return std::any_of(variants.begin(), variants.end(),
                                                                        [source](const CSoundManager::s_Sound* sound)
                                                                        { return sound && sound->sourceId == source; });
                                                 }));
    }

    // Shown, and stepped until the slide in has ended.
    void Settle(CTowersShopScreen* shop)
    {
        shop->Show();
        for (int frame = 0; frame < 4 && shop->GetShopState() != CTowersShopScreen::STATE_IDLE; ++frame)
            Frame(shop, 0.2f);
        ASSERT_EQ(shop->GetShopState(), CTowersShopScreen::STATE_IDLE);
    }

    void UnlockTo(unsigned long long type, uint32_t tier)
    {
        profile.UnlockTower(type, true);
        profile.UnlockTowerUpgrade(type, tier);
    }

    std::vector<std::unique_ptr<CTowerShopItem>> items;
    CPremiumItemsManager catalogue;
    MedallionWatcher watcher;
};
} // namespace

// --- Tiers ---

TEST_F(TowersShopTest, TiersOneAndTwoShareTheFirstEntryAndLaterTiersReadTheirOwn)
{
    STowerInfo* tower = Tower(kShopRodoDiridi, {{100, 10}, {200, 20}, {300, 30}, {400, 40}});
    struct Row
    {
        unsigned tier;
        uint32_t medallions, battleScore;
    };
    for (const Row& row : {Row{0, 10, 100}, Row{1, 10, 100}, Row{2, 10, 100}, Row{3, 30, 300}, Row{4, 40, 400}})
    {
        EXPECT_EQ(CTowersShopScreen::GetUpgradeMedallionCost(tower, row.tier), row.medallions) << row.tier;
        EXPECT_EQ(CTowersShopScreen::GetUpgradeBattleScoreCost(tower, row.tier), row.battleScore) << row.tier;
    }
    EXPECT_EQ(CTowersShopScreen::GetUpgradeMedallionCost(nullptr, 3), 0u);
}

TEST_F(TowersShopTest, HighestTiersFollowTheProfileAndTheBattleScoreAndNeverAnswerOne)
{
    STowerInfo* tower = Tower(kShopRodoDiridi, {{100, 10}, {0, 0}, {300, 30}, {400, 40}});
    CTowersShopScreen* shop = OpenShop();
    struct Row
    {
        uint32_t unlocked; // 0: locked
        uint64_t battleScore;
        int highestUnlocked, highestAvailable;
    };
    for (const Row& row : {Row{0, 1000, 0, 0}, Row{1, 0, 2, 2}, Row{2, 299, 2, 2}, Row{2, 300, 2, 3}, Row{3, 400, 3, 4},
                           Row{4, 0, 4, 2}})
    {
        profile.UnlockedTowerUpgrades.clear();
        profile.UnlockTower(kShopRodoDiridi, false);
        if (row.unlocked != 0)
            UnlockTo(kShopRodoDiridi, row.unlocked);
        profile.BattleScore = row.battleScore;
        EXPECT_EQ(shop->GetHighestUnlockedTier(tower), row.highestUnlocked) << row.unlocked << "/" << row.battleScore;
        EXPECT_EQ(shop->GetHighestAvailableTier(tower), row.highestAvailable) << row.unlocked << "/" << row.battleScore;
    }
}

// --- Buying tiers ---

TEST_F(TowersShopTest, ALockedTowerWithOnlyItsFirstEntryUnlocksEveryTierInOnePurchase)
{
    STowerInfo* tower = Tower(kShopRodoDiridi, {{100, 50}, {0, 0}, {0, 0}, {0, 0}});
    CTowersShopScreen* shop = OpenShop();
    profile.BattleScore = 100;
    profile.Medallions = 80;

    ASSERT_TRUE(shop->BuyUpgradeTier(Item(kShopRodoDiridi, tower)));

    EXPECT_FALSE(profile.IsTowerLocked(kShopRodoDiridi));
    EXPECT_FALSE(profile.IsTowerUpgradeLocked(kShopRodoDiridi, 4));
    EXPECT_EQ(profile.Medallions, 30u);
    EXPECT_EQ(shop->GetHighestUnlockedTier(tower), 4);
}

TEST_F(TowersShopTest, ATierThreeEntryStopsTheFirstPurchaseAtTierTwoAndTheCardOffersTierThree)
{
    STowerInfo* tower = Tower(kShopRodoDiridi, {{100, 50}, {0, 0}, {200, 70}, {300, 90}});
    CTowersShopScreen* shop = OpenShop();
    profile.BattleScore = 250;
    profile.Medallions = 500;

    ASSERT_TRUE(shop->BuyUpgradeTier(Item(kShopRodoDiridi, tower)));

    EXPECT_EQ(shop->GetHighestUnlockedTier(tower), 2);
    EXPECT_TRUE(profile.IsTowerUpgradeLocked(kShopRodoDiridi, 3));
    const CTowersShopScreen::SFaceTexts face = shop->DescribeTowerFace(tower, -1);
    EXPECT_EQ(face.m_sTitle, "TIER 2");
    EXPECT_EQ(face.m_sOffer, "Get Tier 3 upgrades?");
    EXPECT_EQ(face.m_uPrice, 70u);

    // The next purchase is tier 3 at its own price.
    ASSERT_TRUE(shop->BuyUpgradeTier(Item(kShopRodoDiridi, tower)));
    EXPECT_EQ(shop->GetHighestUnlockedTier(tower), 3);
    EXPECT_EQ(profile.Medallions, 500u - 50u - 70u);
}

TEST_F(TowersShopTest, APurchaseSpendsWithItsReasonReportsItAndCommitsBeforeTheMedallionNotice)
{
    STowerInfo* tower = Tower(kShopRodoDiridi, {{100, 50}, {0, 0}, {200, 70}, {300, 90}});
    CTowersShopScreen* shop = OpenShop();
    profile.BattleScore = 100;
    profile.Medallions = 60;
    profile.m_uEnergy = 12;

    ASSERT_TRUE(shop->BuyUpgradeTier(Item(kShopRodoDiridi, tower)));

    const auto spends = analytics.Named("CurrencySpend");
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0].pairs.at("Description"), "Unlock RodoDiridi Tier 1");
    const auto purchases = analytics.Named("medallionPurchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].pairs.at("item_name"), "RodoDiridiTier1");
    EXPECT_EQ(purchases[0].pairs.at("medallions"), "50");
    EXPECT_EQ(purchases[0].pairs.at("current_energy"), "12");
    EXPECT_EQ(purchases[0].pairs.at("max_energy"), "0");
    // One notice, carrying the balance the live profile already holds.
    ASSERT_EQ(watcher.carried.size(), 1u);
    EXPECT_EQ(watcher.carried[0], 10u);
    EXPECT_EQ(watcher.liveAtDelivery[0], 10u);
}

TEST_F(TowersShopTest, TooFewMedallionsOrTooLittleBattleScoreLeaveTheProfileUnchanged)
{
    STowerInfo* tower = Tower(kShopRodoDiridi, {{100, 50}, {0, 0}, {200, 70}, {300, 90}});
    CTowersShopScreen* shop = OpenShop();

    profile.BattleScore = 100;
    profile.Medallions = 49;
    EXPECT_FALSE(shop->BuyUpgradeTier(Item(kShopRodoDiridi, tower)));
    EXPECT_TRUE(profile.IsTowerLocked(kShopRodoDiridi));
    EXPECT_EQ(profile.Medallions, 49u);
    EXPECT_TRUE(analytics.Named("medallionPurchase").empty());
    EXPECT_TRUE(watcher.carried.empty());
    EXPECT_EQ(menu->GetScreenRecursive("ConfirmationScreen"), nullptr)
        << "the popup opens on the screen tree's root, above the menu";
    CBaseScreen* confirmation = manager->GetScreenRecursive("ConfirmationScreen");
    ASSERT_NE(confirmation, nullptr);

    profile.BattleScore = 99;
    profile.Medallions = 500;
    EXPECT_FALSE(shop->BuyUpgradeTier(Item(kShopRodoDiridi, tower)));
    EXPECT_TRUE(profile.IsTowerLocked(kShopRodoDiridi));
    EXPECT_EQ(profile.Medallions, 500u);
}

TEST_F(TowersShopTest, ATowerAtTierFourLogsTheErrorRefreshesItsCardAndBuysNothing)
{
    STowerInfo* tower = Tower(kShopRodoDiridi, {{100, 50}, {0, 0}, {200, 70}, {300, 90}});
    CTowersShopScreen* shop = OpenShop();
    UnlockTo(kShopRodoDiridi, 4);
    profile.BattleScore = 1000;
    profile.Medallions = 1000;
    CTowerShopItem* item = Item(kShopRodoDiridi, tower);

    CCaptureLog log;
    EXPECT_FALSE(shop->BuyUpgradeTier(item));

    EXPECT_TRUE(log.HasLineContaining("Trying to upgrade a tower above max level!"));
    EXPECT_EQ(item->m_eRefreshState, CTowerShopItem::REFRESH_OUT);
    EXPECT_EQ(profile.Medallions, 1000u);
    const CTowersShopScreen::SFaceTexts face = shop->DescribeTowerFace(tower, -1);
    EXPECT_EQ(face.m_sWait, "FULLY UPGRADED!");
    EXPECT_TRUE(face.m_sOffer.empty());
}

TEST_F(TowersShopTest, NotEnoughMedallionsConfirmedOpensTheStoreOnTheMedallionOffers)
{
    Tower(kShopRodoDiridi, {{0, 50}, {0, 0}, {0, 0}, {0, 0}});
    catalogue.m_LandingItems["BuyMoreMedallions"] = {"BagMedallions", "ChestMedallions"};
    CTowersShopScreen* shop = OpenShop();
    Settle(shop);

    shop->OpenStoreForMedallions();
    EXPECT_EQ(menu->GetScreenRecursive("StoreScreen"), nullptr) << "the shop slides out first";
    for (int frame = 0; frame < 10 && shop->GetShopState() != CTowersShopScreen::STATE_COVERED; ++frame)
        Frame(shop, 0.2f);

    auto* store = dynamic_cast<CStoreScreen*>(menu->GetScreenRecursive("StoreScreen"));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(shop->GetExitTarget(), "Store");
    EXPECT_EQ(menu->GetScreenRecursive("TowersShopScreen"), shop) << "the shop waits under the store";
    const SStoreScreenData& data = store->GetData();
    EXPECT_EQ(data.m_sReturnScreen, "TowersShopScreen");
    EXPECT_EQ(data.m_TagFilter[0], 8u);
    EXPECT_EQ(data.m_TagFilter[1], 2048u);
    EXPECT_EQ(data.m_TagFilter[2], 0u);
    EXPECT_EQ(data.m_Items, (std::vector<std::string>{"BagMedallions", "ChestMedallions"}));
}

// --- One-use towers ---

TEST_F(TowersShopTest, AOneUseTowerCopyCostsTheFirstEntryAndAddsToTheInventory)
{
    STowerInfo* farmer = Tower(kShopRazeviFarmer, {{0, 40}, {0, 0}, {0, 0}, {0, 0}});
    CTowersShopScreen* shop = OpenShop();
    profile.Medallions = 40;

    ASSERT_TRUE(shop->BuyOneUseTower(Item(kShopRazeviFarmer, farmer)));
    EXPECT_EQ(profile.Medallions, 0u);
    EXPECT_EQ(profile.GetInventoryTowerCount(kShopRazeviFarmer), 1u);
    EXPECT_EQ(analytics.Named("CurrencySpend").at(0).pairs.at("Description"), "Unlock One Use Tower RazeviFarmer");

    EXPECT_FALSE(shop->BuyOneUseTower(Item(kShopRazeviFarmer, farmer)));
    EXPECT_EQ(profile.GetInventoryTowerCount(kShopRazeviFarmer), 1u);
}

// --- The row ---

TEST_F(TowersShopTest, TheOrderKeepsShopTowersAndSkipsTheRest)
{
    CCaptureLog log;
    const json settings = {
        {"settings",
         {{"shop_settings",
           {{"towerShopOrder",
             {"TackTower", "TestTower", "NoSuchTower", "RazeviFarmer", "ZizaVurori", "RodoDiridi"}}}}}}};
    EXPECT_EQ(CTowersShopScreen::ReadTowerShopOrder(settings, *bag->m_pTowerFactory),
              (std::vector<unsigned long long>{kShopTackTower, kShopRazeviFarmer, kShopRodoDiridi}));

    EXPECT_TRUE(CTowersShopScreen::ReadTowerShopOrder(json::object(), *bag->m_pTowerFactory).empty());
    EXPECT_TRUE(CTowersShopScreen::ReadTowerShopOrder({{"settings", {{"shop_settings", json::object()}}}},
                                                      *bag->m_pTowerFactory)
                    .empty());

    // A wrong kind ends the reading; what was read stays.
    const json broken = {{"settings", {{"shop_settings", {{"towerShopOrder", {"TackTower", 7, "RodoDiridi"}}}}}}};
    EXPECT_EQ(CTowersShopScreen::ReadTowerShopOrder(broken, *bag->m_pTowerFactory),
              (std::vector<unsigned long long>{kShopTackTower}));
    EXPECT_TRUE(log.HasLineContaining("TowerShopScreen::ERROR parsing SKU"));
}

TEST_F(TowersShopTest, ATowerWithoutADefinitionIsLeftOutWithALog)
{
    Tower(kShopRodoDiridi, {{0, 10}});
    CCaptureLog log;
    EXPECT_EQ(CTowersShopScreen::ListedTowers({kShopTackTower, kShopRodoDiridi}, *bag->m_pTowerFactory),
              (std::vector<unsigned long long>{kShopRodoDiridi}));
    EXPECT_TRUE(log.HasLineContaining("TackTower"));
}

TEST_F(TowersShopTest, TheShippedFallbackSettingsOrderEveryShopTower)
{
    CJSONWrapper wrapper(files.get());
    const JSONObject settings = wrapper.ReadObject("Assets/JSON/ServerSettings/DefaultSettings.json", false);
    const std::vector<unsigned long long> order =
        CTowersShopScreen::ReadTowerShopOrder(json(settings), *bag->m_pTowerFactory);
    const json names = json(settings).at("settings").at("shop_settings").at("towerShopOrder");
    EXPECT_FALSE(order.empty());
    EXPECT_EQ(order.size(), names.size()) << "every name in the order is a shop tower";
}

TEST_F(TowersShopTest, TheFocusCentresTheNamedTowerAnAutoProductItsTowerOrTheFirstNewOne)
{
    CTowersShopScreen* shop = OpenShop();
    SItemCostData& unlock = catalogue.m_Items.emplace_back();
    unlock.m_ProductID = "keshvornix_SniperRazevi_3_4";
    unlock.m_TowerType = "SniperRazevi";
    SItemCostData& medallions = catalogue.m_Items.emplace_back();
    medallions.m_ProductID = "BagMedallions";
    const std::vector<unsigned long long> row = {kShopRodoDiridi, kShopTackTower, kShopSniperRazevi};

    EXPECT_EQ(
        shop->FindFocusIndex(row, CTowersShopScreen::ResolveFocus("AUTO:keshvornix_SniperRazevi_3_4", &catalogue)), 2);
    EXPECT_EQ(shop->FindFocusIndex(row, CTowersShopScreen::ResolveFocus("AUTO:BagMedallions", &catalogue)), -1);
    EXPECT_EQ(shop->FindFocusIndex(row, "TackTower"), 1);
    EXPECT_EQ(shop->FindFocusIndex(row, ""), -1);
    profile.AddNewItemToSee("SniperRazevi", 3);
    profile.AddNewItemToSee("TackTower", 0);
    EXPECT_EQ(shop->FindFocusIndex(row, ""), 1);
}

TEST_F(TowersShopTest, CentringClearsTheMarksAndSavesOnlyWhenOneWasCleared)
{
    CTowersShopScreen* shop = OpenShop();
    profile.AddNewItemToSee("TackTower", 2);
    profile.AddNewItemToSee("TackTower", 4);
    EXPECT_TRUE(shop->ClearNewItemMarks(kShopTackTower));
    EXPECT_FALSE(profile.HasNewItemToView("TackTower", 2));
    EXPECT_FALSE(profile.HasNewItemToView("TackTower", 4));
    EXPECT_EQ(watcher.newItemNotices, 1);
    EXPECT_FALSE(shop->ClearNewItemMarks(kShopTackTower));
    EXPECT_EQ(watcher.newItemNotices, 1);
}

// --- Faces and the premium button ---

TEST_F(TowersShopTest, TheFaceTellsLockedAvailableWaitingAndBuyable)
{
    STowerInfo* single = Tower(kShopRodoDiridi, {{100, 50}, {0, 0}, {0, 0}, {0, 0}});
    STowerInfo* tiered = Tower(kShopTackTower, {{100, 50}, {0, 0}, {300, 70}, {400, 90}});
    CTowersShopScreen* shop = OpenShop();

    profile.BattleScore = 99;
    CTowersShopScreen::SFaceTexts face = shop->DescribeTowerFace(tiered, -1);
    EXPECT_EQ(face.m_sTitle, "Tower\nLocked!");
    EXPECT_EQ(face.m_sWait, "Tower unlocks at:");
    EXPECT_EQ(face.m_uRequirement, 100u);

    profile.BattleScore = 100;
    EXPECT_EQ(shop->DescribeTowerFace(tiered, -1).m_sTitle, "Tower\nAvailable!");
    EXPECT_EQ(shop->DescribeTowerFace(tiered, -1).m_sOffer, "Get Tier 1 & 2 upgrades?");
    EXPECT_EQ(shop->DescribeTowerFace(single, -1).m_sOffer, "Get all Tiers?");

    UnlockTo(kShopTackTower, 2);
    face = shop->DescribeTowerFace(tiered, -1);
    EXPECT_EQ(face.m_sWait, "Next tier unlocks at:");
    EXPECT_EQ(face.m_uRequirement, 300u);
    EXPECT_TRUE(face.m_sOffer.empty());
    // A tier given to show wins over the profile's.
    UnlockTo(kShopTackTower, 4);
    EXPECT_EQ(shop->DescribeTowerFace(tiered, 2).m_sTitle, "TIER 2");
}

TEST_F(TowersShopTest, ThePremiumButtonOffersTheRemainingTiersWhileTheStoreIsOnline)
{
    CTowersShopScreen* shop = OpenShop();
    struct Row
    {
        uint32_t unlocked;
        int availability;
        const char* label;
        const char* product;
        bool slideIn;
    };
    for (const Row& row : {Row{0, 4, "Unlock All Tiers Now", "keshvornix_Quibchipper_full", true},
                           Row{2, 4, "Unlock Tiers 3 & 4 Now", "keshvornix_Quibchipper_3_4", true},
                           Row{3, 4, "Unlock Tier 4 Now", "keshvornix_Quibchipper_3_4", true},
                           Row{4, 4, "Unlock Tier 4 Now", "keshvornix_Quibchipper_3_4", false},
                           Row{0, 3, "Unlock Tier 4 Now", "keshvornix_Quibchipper_3_4", false}})
    {
        profile.UnlockedTowerUpgrades.clear();
        profile.UnlockTower(0x100000, false);
        if (row.unlocked != 0)
            UnlockTo(0x100000, row.unlocked);
        const SPremiumButtonOffer offer = shop->DescribePremiumOffer(0x100000, row.availability);
        EXPECT_EQ(offer.m_sLabel, row.label) << row.unlocked << "/" << row.availability;
        EXPECT_EQ(offer.m_sProductId, row.product) << row.unlocked << "/" << row.availability;
        EXPECT_EQ(offer.m_bSlideIn, row.slideIn) << row.unlocked << "/" << row.availability;
    }
    // A tower the store does not sell.
    EXPECT_FALSE(shop->DescribePremiumOffer(kShopRazeviFarmer, 4).m_bSlideIn);
}

// --- Leaving ---

TEST_F(TowersShopTest, TheHomeButtonReadsHomeOnlyWithoutAPlaceToReturnTo)
{
    EXPECT_EQ(OpenShop()->GetHomeLabel(), "HOME");
    auto* data = new STowersShopScreenData();
    data->m_sReturnSubMenu = "PowersTowersQuibsMenu";
    EXPECT_EQ(OpenShop(data)->GetHomeLabel(), "BACK");
    delete data;
    auto* opened = new STowersShopScreenData();
    opened->m_sReturnScreen = "BattleCardDeckScreen";
    EXPECT_EQ(OpenShop(opened)->GetHomeLabel(), "BACK");
    delete opened;
}

TEST_F(TowersShopTest, TheStoreIsTheOnlyScreenItClosesTowards)
{
    CTowersShopScreen* shop = OpenShop();
    auto* data = new STowersShopScreenData();
    EXPECT_FALSE(shop->CloseToScreen("DecalShopScreen", data));
    delete data;
    EXPECT_EQ(menu->GetScreenRecursive("TowersShopScreen"), shop);
}

// --- On screen ---

TEST_F(TowersShopTest, ACardFaceShowsTheTierTitleAndOffersTheNextTierUnderItsBuyButton)
{
    STowerInfo* tower = Tower(kShopTackTower, {{100, 50}, {0, 0}, {300, 70}, {400, 90}});
    CTowersShopScreen* shop = OpenShop();
    CTowerShopItem* item = Item(kShopTackTower, tower);
    const struct
    {
        uint32_t unlocked;
        uint64_t battleScore;
        const char* title;
        const char* lower;
        const char* number; // the price, or the battle score waited for
        bool buy;
        size_t holders;  // the lower area's holders the refresh plays out and in
        size_t litCells; // the cells the refresh lights up
        bool recess;     // the recess pops in on a refresh up to tier 2
    } rows[] = {{0, 99, "Tower\nLocked!", "Tower unlocks at:", "100", false, 0, 0, false},
                {0, 100, "Tower\nAvailable!", "Get Tier 1 & 2 upgrades?", "50", true, 1, 0, false},
                {2, 299, "TIER 2", "Next tier unlocks at:", "300", false, 2, 2, true},
                {2, 300, "TIER 2", "Get Tier 3 upgrades?", "70", true, 1, 2, true},
                {3, 400, "TIER 3", "Get Tier 4 upgrades?", "90", true, 1, 1, false},
                {4, 1000, "TIER 4", "FULLY UPGRADED!", nullptr, false, 1, 1, false}};
    for (const auto& row : rows)
    {
        profile.UnlockedTowerUpgrades.clear();
        profile.UnlockTower(kShopTackTower, false);
        if (row.unlocked != 0)
            UnlockTo(kShopTackTower, row.unlocked);
        profile.BattleScore = row.battleScore;
        item->DeleteChildren();
        shop->BuildTowerFace(item);
        EXPECT_TRUE(HasTextUnder(item, "Tack Shooter")) << row.title;
        EXPECT_TRUE(HasTextUnder(item, row.title)) << row.title;
        EXPECT_TRUE(HasTextUnder(item, row.lower)) << row.title;
        if (row.number != nullptr)
        {
            EXPECT_TRUE(HasTextUnder(item, row.number)) << row.title;
        }
        EXPECT_EQ(FindButtonUnder(item, "BuyLarge") != nullptr, row.buy) << row.title;
        EXPECT_EQ(item->m_Panels.size(), row.holders) << row.title;
        EXPECT_EQ(item->m_LitCells.size(), row.litCells) << row.title;
        EXPECT_EQ(item->m_pCellRecess != nullptr, row.recess) << row.title;
        EXPECT_NE(item->m_pFlare, nullptr) << "every tower face carries its flare";
    }
    item->DeleteChildren();
}

TEST_F(TowersShopTest, TheCardsBuyButtonBuysATierAndTheRefreshedFaceOffersTheNext)
{
    STowerInfo* tower = Tower(kShopTackTower, {{100, 50}, {0, 0}, {300, 70}, {400, 90}});
    CTowersShopScreen* shop = OpenShop();
    profile.BattleScore = 300;
    profile.Medallions = 60;
    CTowerShopItem* item = Item(kShopTackTower, tower);
    item->m_OnRefresh = [shop](CTowerShopItem* refreshed) { shop->OnCardRefresh(refreshed); };
    shop->BuildTowerFace(item);

    shop->HandleButton(FindButtonUnder(item, "BuyLarge"));
    EXPECT_EQ(profile.Medallions, 10u);
    EXPECT_EQ(shop->GetHighestUnlockedTier(tower), 2);
    ASSERT_EQ(item->m_eRefreshState, CTowerShopItem::REFRESH_OUT);
    // A second press while the card plays its refresh buys nothing.
    profile.Medallions = 500;
    shop->HandleButton(FindButtonUnder(item, "BuyLarge"));
    EXPECT_EQ(profile.Medallions, 500u);

    SGameTime time;
    time.fDeltaTime = 0.1f;
    for (int i = 0; i < 100 && item->m_eRefreshState != CTowerShopItem::REFRESH_IDLE; ++i)
    {
        transitions.ProcessTransitions(0.1f);
        item->Process(time);
    }
    ASSERT_EQ(item->m_eRefreshState, CTowerShopItem::REFRESH_IDLE);
    EXPECT_TRUE(HasTextUnder(item, "TIER 2"));
    EXPECT_TRUE(HasTextUnder(item, "Get Tier 3 upgrades?"));
    EXPECT_FALSE(HasTextUnder(item, "Tower\nAvailable!")) << "the old face is gone";
    shop->HandleButton(FindButtonUnder(item, "BuyLarge"));
    EXPECT_EQ(shop->GetHighestUnlockedTier(tower), 3);
    EXPECT_EQ(profile.Medallions, 430u);
    item->DeleteChildren();
}

TEST_F(TowersShopTest, AOneUseCardCountsTheCopiesAndSellsOneForItsPrice)
{
    STowerInfo* farmer = Tower(kShopRazeviFarmer, {{0, 40}, {0, 0}, {0, 0}, {0, 0}});
    farmer->upgradeNames[0].clear();
    CTowersShopScreen* shop = OpenShop();
    profile.Medallions = 100;
    profile.AddInventoryTower(kShopRazeviFarmer);
    CTowerShopItem* item = Item(kShopRazeviFarmer, farmer);
    shop->BuildTowerFace(item);
    EXPECT_TRUE(HasTextUnder(item, "owned: 1"));
    EXPECT_TRUE(HasTextUnder(item, "40"));
    ASSERT_NE(FindButtonUnder(item, "BuyOneUse"), nullptr);
    EXPECT_EQ(FindButtonUnder(item, "BuyLarge"), nullptr) << "a one-use card sells copies, not tiers";
    shop->HandleButton(FindButtonUnder(item, "BuyOneUse"));
    EXPECT_EQ(profile.Medallions, 60u);
    EXPECT_EQ(profile.GetInventoryTowerCount(kShopRazeviFarmer), 2u);
    shop->OnCardRefresh(item);
    EXPECT_TRUE(HasTextUnder(item, "owned: 2"));
    item->DeleteChildren();
}

TEST_F(TowersShopTest, TheHomeButtonIsLabelledAndLeavesForTheMenu)
{
    CTowersShopScreen* shop = OpenShop();
    ASSERT_NE(shop->GetHomeButton(), nullptr);
    EXPECT_TRUE(HasTextUnder(dynamic_cast<CBasePositionableObject*>(shop->GetHomeButton()), "HOME"));
    ASSERT_NE(shop->GetTowerScroller(), nullptr);
    EXPECT_EQ(shop->GetTowerScroller()->GetItemCount(), static_cast<int>(shop->GetTowers().size()));
    shop->HandleButton(shop->GetHomeButton());
    EXPECT_EQ(shop->GetExitTarget(), "Home");
}

TEST_F(TowersShopTest, TooFewMedallionsTitleTheConfirmationNotEnoughMedallions)
{
    STowerInfo* tower = Tower(kShopRodoDiridi, {{100, 50}, {0, 0}, {200, 70}, {300, 90}});
    CTowersShopScreen* shop = OpenShop();
    profile.BattleScore = 100;
    profile.Medallions = 49;
    EXPECT_FALSE(shop->BuyUpgradeTier(Item(kShopRodoDiridi, tower)));
    auto* confirmation = dynamic_cast<CConfirmationScreen*>(manager->GetScreenRecursive("ConfirmationScreen"));
    ASSERT_NE(confirmation, nullptr);
    ASSERT_NE(confirmation->GetTitleText(), nullptr);
    EXPECT_EQ(confirmation->GetTitleText()->GetText(), "NOT ENOUGH MEDALLIONS!");
    ASSERT_NE(confirmation->GetMessageText(), nullptr);
    EXPECT_EQ(confirmation->GetMessageText()->GetText(),
              "You do not have enough medallions to unlock this item...\n\nGet more Medallions?");
}

TEST_F(TowersShopTest, ClearingMarksSavesOnceAndNotAgainWhenNoneIsLeft)
{
    CTowersShopScreen* shop = OpenShop();
    profile.AddNewItemToSee("TackTower", 0);
    profile.AddNewItemToSee("TackTower", 3);
    CCaptureLog log;
    const auto saves = [&log]
    {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [](const std::string& line)
                             { return line.find("Tried to save with fake profile") != std::string::npos; });
    };
    EXPECT_TRUE(shop->ClearNewItemMarks(kShopTackTower));
    EXPECT_EQ(saves(), 1) << "two marks cleared, one save";
    EXPECT_FALSE(shop->ClearNewItemMarks(kShopTackTower));
    EXPECT_EQ(saves(), 1);
}

TEST_F(TowersShopTest, LeavingReturnsTheMainMenuToItsTopTheHubOrTheMenuAskedFor)
{
    auto* mainMenu = new CMainMenuScreen(bag.get());
    manager->Load(mainMenu, nullptr, 0, 0);
    // Opening a pending menu (state 11) acts on it at once and settles in the screen state.
    const struct
    {
        const char* returnMenu;
        CMainMenuScreen::eState state;
    } rows[] = {{"", CMainMenuScreen::eMM_ReturnToMenu},
                {"PowersTowersQuibsMenu", CMainMenuScreen::eMM_ReturnToPendingSubMenu},
                {"Guilds", CMainMenuScreen::eMM_InScreen}};
    for (const auto& row : rows)
    {
        mainMenu->ForceState(CMainMenuScreen::eMM_Idle);
        CTowersShopScreen::ReturnMainMenu(*mainMenu, row.returnMenu);
        EXPECT_EQ(mainMenu->GetState(), row.state) << row.returnMenu;
    }
}

// --- The one-use tower popup ---

namespace
{
constexpr unsigned long long kPopupFarmer = 1ull << 33;

class BuyOneUseTowerPopupTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        auto info = std::make_shared<STowerInfo>();
        info->upgradeGateways[0] = {{0, 75}, {0, 0}, {0, 0}, {0, 0}};
        bag->m_pTowerFactory->GetFactoryData()->m_Cache["RazeviFarmer.tower"] = info;
    }

    CBuyOneUseTowerPopup* OpenPopup()
    {
        data.towerType = kPopupFarmer;
        return Open<CBuyOneUseTowerPopup>("BuyOneUseTowerPopup", &data);
    }

    SBuyOneUseTowerPopupData data;
};
} // namespace

TEST_F(BuyOneUseTowerPopupTest, ExactlyThePriceBuysACopyAndLeavesNothing)
{
    profile.Medallions = 75;
    CBuyOneUseTowerPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPrice(), 75u);

    popup->HandleButton("BuyOneUse");

    EXPECT_EQ(profile.Medallions, 0u);
    EXPECT_EQ(profile.GetInventoryTowerCount(kPopupFarmer), 1u);
    EXPECT_EQ(analytics.Named("CurrencySpend").at(0).pairs.at("Description"), "Unlock One Use Tower RazeviFarmer");
    EXPECT_EQ(analytics.Named("medallionPurchase").at(0).pairs.at("item_name"), "RazeviFarmer");
}

TEST_F(BuyOneUseTowerPopupTest, OneMedallionShortOpensTheAlertAndBuysNothing)
{
    profile.Medallions = 74;
    CBuyOneUseTowerPopup* popup = OpenPopup();

    EXPECT_FALSE(popup->BuyOneUseTower(kPopupFarmer));

    EXPECT_EQ(profile.Medallions, 74u);
    EXPECT_EQ(profile.GetInventoryTowerCount(kPopupFarmer), 0u);
    EXPECT_NE(menu->GetScreenRecursive("AlertScreen"), nullptr);
    EXPECT_EQ(popup->GetOwnedText(), "owned 0");
}

TEST_F(BuyOneUseTowerPopupTest, TheOwnedCountGainsAColonAndCountsEachPurchase)
{
    profile.AddInventoryTower(kPopupFarmer);
    profile.AddInventoryTower(kPopupFarmer);
    profile.Medallions = 1000;
    CBuyOneUseTowerPopup* popup = OpenPopup();
    EXPECT_EQ(popup->GetOwnedText(), "owned 2");

    popup->HandleButton("BuyOneUse");
    popup->HandleButton("BuyOneUse");

    EXPECT_EQ(popup->GetOwnedText(), "owned: 4");
    EXPECT_EQ(profile.Medallions, 1000u - 150u);
}

TEST_F(BuyOneUseTowerPopupTest, WithoutItsRecordThePopupAssertsAndUnloads)
{
    CCaptureLog log;
    auto* popup = new CBuyOneUseTowerPopup(bag.get());
    menu->Load(popup, nullptr, -10, 0);
    EXPECT_TRUE(log.HasLineContaining("no SBuyOneUseTowerPopupData provided"));
}

// --- The premium button and the slides ---

TEST_F(TowersShopTest, ThePremiumButtonShowsTheOfferWithTheStorePriceAndSlidesOutWhenNothingIsLeft)
{
    CTowersShopScreen* shop = OpenShop();
    Settle(shop);
    CPremiumButton* button = shop->GetPremiumButton();
    ASSERT_NE(button, nullptr);
    store.availability = 4;
    store.AddProduct("keshvornix_Quibchipper_full", false);
    store.products["keshvornix_Quibchipper_full"].m_sPrice = "£0.99";
    profile.UnlockTower(0x100000, false);
    const auto settle = [&]
    {
        for (int frame = 0; frame < 5; ++frame)
            Frame(shop, 0.1f);
    };

    shop->RefreshPremiumButtonState(button, 0x100000, &profile, &store);
    EXPECT_EQ(button->m_pLabel->GetText(), "Unlock All Tiers Now");
    EXPECT_EQ(button->m_pPrice->GetText(), "£0.99");
    EXPECT_FLOAT_EQ(button->m_pLabel->GetY(), -10.0f) << "raised above its price";
    EXPECT_EQ(button->m_sProductId, "keshvornix_Quibchipper_full");
    EXPECT_EQ(button->m_iTowerType, 0x100000u);
    settle();
    EXPECT_TRUE(button->IsInView());
    EXPECT_FLOAT_EQ(button->m_pButton->GetY(), 0.0f);

    // Tiers 3 and 4 are sold together, with no price while the store does not know the product.
    UnlockTo(0x100000, 2);
    shop->RefreshPremiumButtonState(button, 0x100000, &profile, &store);
    EXPECT_EQ(button->m_pLabel->GetText(), "Unlock Tiers 3 & 4 Now");
    EXPECT_EQ(button->m_pPrice->GetText(), "");
    EXPECT_FLOAT_EQ(button->m_pLabel->GetY(), 0.0f) << "centred without a price";

    // Fully unlocked: the button leaves, one screen height down.
    UnlockTo(0x100000, 4);
    shop->RefreshPremiumButtonState(button, 0x100000, &profile, &store);
    settle();
    EXPECT_FALSE(button->IsInView());
    EXPECT_FLOAT_EQ(button->m_pButton->GetY(), 384.0f);

    // Offline, even a locked tower's button stays away.
    profile.UnlockedTowerUpgrades.clear();
    store.availability = 3;
    shop->RefreshPremiumButtonState(button, 0x100000, &profile, &store);
    settle();
    EXPECT_FALSE(button->IsInView());
}

TEST_F(TowersShopTest, ThePremiumButtonBuysThroughTheStoreAndTheDeliveredUnlockEndsTheWait)
{
    CTowersShopScreen* shop = OpenShop();
    Settle(shop);
    CPremiumButton* button = shop->GetPremiumButton();
    ASSERT_NE(button, nullptr);
    store.availability = 4;
    profile.UnlockTower(0x100000, false);
    shop->RefreshPremiumButtonState(button, 0x100000, &profile, &store);

    shop->HandleButton(button->m_pButton);
    ASSERT_EQ(store.purchases.size(), 1u);
    EXPECT_EQ(store.purchases[0],
              (CFakeStore::SPurchase{"keshvornix_Quibchipper_full", "TowerShopScreen", "keshvornix_Quibchipper_full"}));
    EXPECT_TRUE(shop->IsLoadingShown());
    EXPECT_FALSE(shop->HandleBackButton()) << "no leaving while the store works";
    shop->HandleButton(button->m_pButton);
    EXPECT_EQ(store.purchases.size(), 1u) << "one purchase at a time";

    // A cancelled purchase only ends the wait; a delivered one does too.
    shop->TransactionCanceled("keshvornix_Quibchipper_full");
    EXPECT_FALSE(shop->IsLoadingShown());
    shop->HandleButton(button->m_pButton);
    EXPECT_TRUE(shop->IsLoadingShown());
    CEventManager::SendEvent(events, std::make_unique<CTowerFullUnlockedEvent>(0x100000));
    EXPECT_FALSE(shop->IsLoadingShown());

    // Offline, the button sells nothing and the player is told so.
    store.availability = 3;
    std::vector<std::string> messages;
    CStoreInterface::SetMessageHandler([&messages](const std::string& title, const std::string&)
                                       { messages.push_back(title); });
    shop->HandleButton(button->m_pButton);
    CStoreInterface::SetMessageHandler(nullptr);
    EXPECT_EQ(store.purchases.size(), 2u);
    EXPECT_EQ(messages, std::vector<std::string>{CStoreScreen::kStoreUnavailableTitle});
    EXPECT_FALSE(shop->IsLoadingShown()) << "an offline press keeps no wait";
}

TEST_F(TowersShopTest, TheShopSlidesInTakesTheBackKeyOnlyWhenIdleAndLeavesOnceItHasSlidOut)
{
    CTowersShopScreen* shop = OpenShop();
    auto* home = dynamic_cast<CBasePositionableObject*>(shop->GetHomeButton());
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(home->GetParent()->GetX(), -512.0f) << "off screen until shown";
    EXPECT_FALSE(shop->HandleBackButton());
    shop->Show();
    Frame(shop, 0.15f);
    EXPECT_EQ(shop->GetShopState(), CTowersShopScreen::STATE_ENTERING);
    EXPECT_GT(home->GetParent()->GetX(), -512.0f);
    EXPECT_LT(home->GetParent()->GetX(), 0.0f);
    Frame(shop, 0.2f);
    Frame(shop, 0.0f);
    EXPECT_EQ(shop->GetShopState(), CTowersShopScreen::STATE_IDLE);
    EXPECT_FLOAT_EQ(home->GetParent()->GetX(), 0.0f);

    // Leaving plays the slide backwards after a short pause, and acts once it has ended.
    EXPECT_TRUE(shop->HandleBackButton());
    EXPECT_EQ(shop->GetShopState(), CTowersShopScreen::STATE_LEAVING);
    Frame(shop, 0.1f);
    EXPECT_FLOAT_EQ(home->GetParent()->GetX(), 0.0f) << "still waiting";
    EXPECT_TRUE(menu->GetScreenRecursive("TowersShopScreen") == shop);
    Frame(shop, 0.2f);
    EXPECT_LT(home->GetParent()->GetX(), 0.0f);
    EXPECT_NE(static_cast<CBaseScreen*>(shop)->GetState(), SCREEN_UNLOAD_REQUESTED);
    Frame(shop, 0.3f);
    Frame(shop, 0.0f);
    EXPECT_EQ(static_cast<CBaseScreen*>(shop)->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(TowersShopTest, TheQuibsButtonWorksOnlyWhenAllowedAndOpensTheDecalShopWithTheWayBack)
{
    EXPECT_TRUE(OpenShop()->GetQuibsButton()->IsDisabled());
    STowersShopScreenData data;
    data.m_bFlag = true;
    data.m_sReturnSubMenu = "PowersTowersQuibsMenu";
    CTowersShopScreen* shop = OpenShop(&data);
    ASSERT_FALSE(shop->GetQuibsButton()->IsDisabled());
    Settle(shop);

    shop->HandleButton(shop->GetQuibsButton());
    EXPECT_EQ(menu->GetScreenRecursive("DecalShopScreen"), nullptr) << "after the slide out";
    for (int frame = 0; frame < 10 && shop->GetShopState() != CTowersShopScreen::STATE_COVERED; ++frame)
        Frame(shop, 0.2f);
    auto* decals = dynamic_cast<CDecalShopScreen*>(menu->GetScreenRecursive("DecalShopScreen"));
    ASSERT_NE(decals, nullptr);
    EXPECT_EQ(decals->GetData().m_sReturnSubMenu, "PowersTowersQuibsMenu");
    EXPECT_EQ(static_cast<CBaseScreen*>(shop)->GetState(), SCREEN_UNLOAD_REQUESTED);
}

// --- The upgrade view's cards ---

TEST_F(TowersShopTest, AnUpgradeFaceTellsUnlockedOfferedOrWhatTheTierWaitsFor)
{
    STowerInfo* tower = Tower(kShopTackTower, {{100, 50}, {0, 0}, {300, 70}, {400, 90}});
    tower->upgradeNames[1] = {"e", "f", "g", "h"};
    tower->upgradeDescriptions[0] = {"a1", "b1", "c1", "d1"};
    tower->upgradeDescriptions[1] = {"e1", "f1", "g1", "h1"};
    CTowersShopScreen* shop = OpenShop();
    const struct
    {
        uint32_t unlocked;
        uint64_t battleScore;
        int tier;
        const char* state; // the text of the tier's state, or null for none
        bool buy;
    } rows[] = {{2, 0, 2, "UNLOCKED!", false},     {0, 100, 2, "ACTIVATE?", true}, // tiers 1 and 2 are bought together
                {0, 99, 1, "Unlocks at:", false},  {2, 300, 3, "ACTIVATE?", true},
                {2, 299, 3, "Unlocks at:", false}, {2, 1000, 4, "Unlocks at: Tier 3", false}};
    for (const auto& row : rows)
    {
        profile.UnlockedTowerUpgrades.clear();
        profile.UnlockTower(kShopTackTower, false);
        if (row.unlocked != 0)
            UnlockTo(kShopTackTower, row.unlocked);
        profile.BattleScore = row.battleScore;
        std::unique_ptr<CBasePositionableObject> face(shop->CreateUpgradeSide(tower, row.tier));
        const std::string what = std::to_string(row.tier) + "/" + row.state;
        EXPECT_TRUE(HasTextUnder(face.get(), "TIER " + std::to_string(row.tier))) << what;
        EXPECT_TRUE(HasTextUnder(face.get(), std::string(1, static_cast<char>('a' + row.tier - 1)))) << what;
        EXPECT_TRUE(HasTextUnder(face.get(), std::string(1, static_cast<char>('e' + row.tier - 1)) + "1")) << what;
        EXPECT_TRUE(HasTextUnder(face.get(), row.state)) << what;
        EXPECT_EQ(FindButtonUnder(face.get(), "BuySmall") != nullptr, row.buy) << what;
        face->DeleteChildren();
    }
}

TEST_F(TowersShopTest, TheSaleTowersLockedTiersAreSoldOnlyByThePremiumButton)
{
    STowerInfo* cobra = Tower(0x400000, {{0, 50}, {0, 0}, {0, 70}, {0, 90}});
    CTowersShopScreen* shop = OpenShop();
    UnlockTo(0x400000, 2);
    std::unique_ptr<CBasePositionableObject> face(shop->CreateUpgradeSide(cobra, 3));
    EXPECT_EQ(FindButtonUnder(face.get(), "BuySmall"), nullptr);
    EXPECT_FALSE(HasTextUnder(face.get(), "Unlocks at:"));
    face->DeleteChildren();
}

TEST_F(TowersShopTest, ACardThatCannotTurnNamesItsButtonsSoTheShopIgnoresThem)
{
    CTowersShopScreen* shop = OpenShop();
    for (const bool canFlip : {true, false})
    {
        std::unique_ptr<CFlipCard> card(
            shop->CreateCard(new CBasePositionableObject(), new CBasePositionableObject(), canFlip));
        EXPECT_NE(FindButtonUnder(card.get(), canFlip ? "TowerCard" : "TowerCard_CANTFLIP"), nullptr);
        EXPECT_NE(FindButtonUnder(card.get(), canFlip ? "UpgradeCard" : "UpgradeCard_CANTFLIP"), nullptr);
        card->DeleteChildren();
    }
}

TEST_F(TowersShopTest, OwnedSkinIconsTakeThreeSecondTurnsFadingOverHalfASecond)
{
    const struct
    {
        size_t index, count;
        float seconds, alpha;
    } rows[] = {{0, 2, 0.0f, 0.0f}, {0, 2, 0.25f, 0.5f}, {0, 2, 1.0f, 1.0f}, {0, 2, 2.75f, 0.5f}, {0, 2, 3.2f, 0.0f},
                {1, 2, 2.9f, 0.0f}, {1, 2, 3.25f, 0.5f}, {1, 2, 5.0f, 1.0f}, {1, 2, 6.1f, 0.0f},  {0, 2, 6.25f, 0.5f},
                {2, 3, 8.0f, 1.0f}, {0, 3, 8.0f, 0.0f},  {3, 3, 1.0f, 0.0f}};
    for (const auto& row : rows)
        EXPECT_NEAR(CTowersShopScreen::SkinIconAlpha(row.index, row.count, row.seconds), row.alpha, 1e-4f)
            << row.index << " of " << row.count << " at " << row.seconds;
}

TEST_F(TowersShopTest, ATowerWithANewItemInAnyCategoryIsMarkedNew)
{
    Tower(kShopTackTower, {{100, 50}, {0, 0}, {300, 70}, {400, 90}});
    CTowersShopScreen* shop = OpenShop();
    const std::string name = bag->m_pTowerFactory->FlagToString(CTowerFactory::eCategory_TowerType, kShopTackTower);
    EXPECT_FALSE(shop->HasNewItemMark(kShopTackTower));
    for (int category : {0, 4})
    {
        profile.AddNewItemToSee(name, category);
        EXPECT_TRUE(shop->HasNewItemMark(kShopTackTower)) << category;
        profile.SeenNewItem(name, category);
        EXPECT_FALSE(shop->HasNewItemMark(kShopTackTower)) << category;
    }
    profile.AddNewItemToSee(name, 5);
    EXPECT_FALSE(shop->HasNewItemMark(kShopTackTower)) << "only categories 0 to 4 mark a tower";
}

TEST_F(TowersShopTest, TheQuibsButtonCarriesTheNewDecalsMarkOnlyWhileNewDecalsWait)
{
    for (bool waiting : {false, true})
    {
        profile.NewDecals = waiting;
        CTowersShopScreen* shop = OpenShop();
        ASSERT_NE(shop->GetQuibsButton(), nullptr);
        EXPECT_EQ(shop->GetNewDecalsMark() != nullptr, waiting);
        if (waiting)
        {
            EXPECT_EQ(shop->GetNewDecalsMark()->GetParent(),
                      dynamic_cast<CBasePositionableObject*>(shop->GetQuibsButton()));
            EXPECT_FLOAT_EQ(shop->GetNewDecalsMark()->GetY(), -2.0f);
        }
    }
    EXPECT_TRUE(profile.NewDecals) << "the tower shop shows the mark; only the decal shop clears it";
}

// --- The price on the buy button ---

TEST_F(TowersShopTest, TheMedalOnACardsBuyButtonStandsClearLeftOfItsPriceHoweverLongThePrice)
{
    CTowersShopScreen* shop = OpenShop();
    for (const uint32_t price : {5u, 90u, 4500u, 1234567u})
    {
        STowerInfo* tower = Tower(kShopTackTower, {{0, price}, {0, 0}, {0, 0}, {0, 0}});
        CTowerShopItem* item = Item(kShopTackTower, tower);
        shop->BuildTowerFace(item);
        auto* buy = dynamic_cast<CBasePositionableObject*>(FindButtonUnder(item, "BuyLarge"));
        ASSERT_NE(buy, nullptr) << price;
        const CTextObject* amount = nullptr;
        const CSprite* medal = nullptr;
        for (const CBasePositionableObject& child : buy->GetChildren())
        {
            if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                amount = text->GetText() == std::to_string(price) ? text : amount;
            else if (const auto* sprite = dynamic_cast<const CSprite*>(&child))
                medal = sprite;
        }
        ASSERT_NE(amount, nullptr) << price;
        ASSERT_NE(medal, nullptr) << price;
        const float amountHalf = amount->GetW() * amount->GetScale().x * 0.5f;
        ASSERT_GT(amountHalf, 0.0f) << "the price is measured before its first draw";
        const float medalRight = medal->GetX() + medal->GetW() * medal->GetScale().x * 0.5f;
        EXPECT_LE(medalRight, amount->GetX() - amountHalf) << price;
        EXPECT_FLOAT_EQ(medal->GetY(), amount->GetY()) << "on the price's line: " << price;
        item->DeleteChildren();
    }
}

// --- Window resizes ---

TEST_F(TowersShopTest, AResizedWindowPutsBothShopsCornerButtonsBackInItsCorners)
{
    CTestWindowMargins designSize(0, 0);
    CTowersShopScreen* towers = OpenShop();
    auto* decals = new CDecalShopScreen(bag.get());
    menu->Load(decals, nullptr, -1, 0);
    const struct
    {
        const char* shop;
        CBasePositionableObject* left;
        CBasePositionableObject* right;
    } rows[] = {{"towers", dynamic_cast<CBasePositionableObject*>(towers->GetHomeButton()),
                 dynamic_cast<CBasePositionableObject*>(towers->GetQuibsButton())},
                {"decals", dynamic_cast<CBasePositionableObject*>(decals->GetHomeButton()),
                 dynamic_cast<CBasePositionableObject*>(decals->GetTowersButton())}};
    std::vector<std::pair<CVec2, CVec2>> opened;
    for (const auto& row : rows)
    {
        ASSERT_NE(row.left, nullptr) << row.shop;
        ASSERT_NE(row.right, nullptr) << row.shop;
        EXPECT_LT(row.left->GetX(), 0.0f) << row.shop << ": left of the centre";
        EXPECT_GT(row.right->GetX(), 0.0f) << row.shop << ": right of the centre";
        opened.emplace_back(CVec2(row.left->GetX(), row.left->GetY()), CVec2(row.right->GetX(), row.right->GetY()));
    }
    {
        // 100 points more on each side and 50 above and below: the corners move out by as much.
        CTestWindowMargins wider(200, 100);
        events->SendEvent(std::make_unique<ScreenResizedEvent>());
        for (size_t i = 0; i < std::size(rows); ++i)
        {
            EXPECT_FLOAT_EQ(rows[i].left->GetX(), opened[i].first.x - 100.0f) << rows[i].shop;
            EXPECT_FLOAT_EQ(rows[i].left->GetY(), opened[i].first.y + 50.0f) << rows[i].shop;
            EXPECT_FLOAT_EQ(rows[i].right->GetX(), opened[i].second.x + 100.0f) << rows[i].shop;
            EXPECT_FLOAT_EQ(rows[i].right->GetY(), opened[i].second.y + 50.0f) << rows[i].shop;
        }
    }
    // Back to the design size: back to where they opened.
    events->SendEvent(std::make_unique<ScreenResizedEvent>());
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_FLOAT_EQ(rows[i].left->GetX(), opened[i].first.x) << rows[i].shop;
        EXPECT_FLOAT_EQ(rows[i].right->GetY(), opened[i].second.y) << rows[i].shop;
    }
}

// --- Free medallions ---

namespace
{
class TowerShopAdsReady : public C_AdHandler
{
public:
    using C_AdHandler::C_AdHandler;
    bool CanShowAds(const std::string&) const override { return true; }
};
} // namespace

TEST_F(TowersShopTest, TheFreeMedallionsCardSettlesOnItsGreyedSideWithoutAdvertsAndItsButtonBuysNoTier)
{
    CTowersShopScreen* shop = OpenShop();
    CDynamicScroller row(nullptr, CVec2(), CVec2(400.0f, 200.0f));
    C_AdHandler noAds(bag.get());
    TowerShopAdsReady ads(bag.get());
    const struct
    {
        C_AdHandler* handler;
        unsigned side;
    } rows[] = {{nullptr, 1u}, {&noAds, 1u}, {&ads, 0u}};
    for (const auto& expected : rows)
    {
        bag->m_pAdHandler = expected.handler;
        const int before = row.GetItemCount();
        CTowerShopItem* item = shop->AttachFreeMedallionsCard(&row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(row.GetItemCount(), before + 1);
        EXPECT_EQ(item->m_TowerType, 0u);
        EXPECT_EQ(item->m_pTowerInfo, nullptr);
        auto* card = const_cast<CFlipCard*>(dynamic_cast<const CFlipCard*>(&item->GetChildren().front()));
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->m_Sides.size(), 2u);
        EXPECT_EQ(card->m_iCurrentSide, expected.side);
        EXPECT_FLOAT_EQ(card->GetScale().x, 1.1f);
        for (CBasePositionableObject* side : card->m_Sides)
        {
            EXPECT_TRUE(HasTextUnder(side, "Free Medallions"));
            EXPECT_TRUE(HasTextUnder(side, "Watch an AD"));
            EXPECT_TRUE(HasTextUnder(side, "for free medallions!"));
        }
        CBaseButton* buy = FindButtonUnder(card->m_Sides[0], "BuyLarge");
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(dynamic_cast<CBaseButton*>(item->m_pFreeMedallionsButton), buy);
        EXPECT_EQ(FindButtonUnder(card->m_Sides[1], "BuyLarge"), nullptr) << "the greyed side has nothing to press";
        // Its button asks for an advert, never for a tier.
        profile.Medallions = 500;
        shop->HandleButton(buy);
        EXPECT_EQ(profile.Medallions, 500u);
        EXPECT_TRUE(profile.UnlockedTowerUpgrades.empty());
    }
    bag->m_pAdHandler = nullptr;
    EXPECT_EQ(shop->AttachFreeMedallionsCard(nullptr), nullptr);
    row.DeleteChildren();
}

// --- One-use faces ---

TEST_F(TowersShopTest, AOneUseFaceSellsThroughTheStoreForAMoneyItemAndForMedallionsOtherwise)
{
    STowerInfo* farmer = Tower(kShopRazeviFarmer, {{0, 40}, {0, 0}, {0, 0}, {0, 0}});
    farmer->upgradeNames[0].clear();
    farmer->description = "Grows medallions";
    CTowersShopScreen* shop = OpenShop();
    profile.AddInventoryTower(kShopRazeviFarmer);
    profile.AddInventoryTower(kShopRazeviFarmer);
    const std::string typeName =
        bag->m_pTowerFactory->FlagToString(CTowerFactory::eCategory_TowerType, kShopRazeviFarmer);
    auto sale = [&](const std::string& product, const std::string& costType)
    {
        SItemCostData entry;
        entry.m_ProductID = product;
        entry.m_TowerType = typeName;
        entry.m_CostType = costType;
        return entry;
    };
    const struct
    {
        std::vector<SItemCostData> catalogueItems;
        const char* button;
        const char* label; // on the button
        const char* product;
    } rows[] = {
        {{}, "BuyOneUse", "40", ""},
        {{sale("farmer_medals", "Medallions")}, "BuyOneUse", "40", "farmer_medals"},
        // The last catalogue item for the tower decides.
        {{sale("farmer_medals", "Medallions"), sale("farmer_pack", "")}, "GoToShopForOneUse", "Buy", "farmer_pack"}};
    for (const auto& row : rows)
    {
        catalogue.m_Items = row.catalogueItems;
        CTowerShopItem* item = Item(kShopRazeviFarmer, farmer);
        shop->BuildTowerFace(item);
        EXPECT_EQ(item->m_ProductID, row.product);
        EXPECT_TRUE(HasTextUnder(item, "owned: 2")) << row.button;
        EXPECT_TRUE(HasTextUnder(item, "Grows medallions")) << row.button;
        EXPECT_NE(item->m_pFlare, nullptr) << "the face carries its flare";
        EXPECT_EQ(item->m_Panels.size(), 1u) << "the lower holder refreshes";
        CBaseButton* buy = FindButtonUnder(item, row.button);
        ASSERT_NE(buy, nullptr) << row.button;
        EXPECT_TRUE(HasTextUnder(dynamic_cast<CBasePositionableObject*>(buy), row.label)) << row.button;
        EXPECT_EQ(FindButtonUnder(item, std::string(row.button) == "BuyOneUse" ? "GoToShopForOneUse" : "BuyOneUse"),
                  nullptr);
        item->DeleteChildren();
    }
    catalogue.m_Items.clear();
}

TEST_F(TowersShopTest, ActivateItsMedalAndItsPriceFitTheSmallButtonInOrderHoweverLongThePrice)
{
    CTowersShopScreen* shop = OpenShop();
    for (const uint32_t price : {5u, 300u, 1234567u})
    {
        STowerInfo* tower = Tower(kShopTackTower, {{0, price}, {0, 0}, {0, 0}, {0, 0}});
        profile.UnlockedTowerUpgrades.clear();
        profile.UnlockTower(kShopTackTower, false);
        std::unique_ptr<CBasePositionableObject> face(shop->CreateUpgradeSide(tower, 2));
        auto* buy = dynamic_cast<CBasePositionableObject*>(FindButtonUnder(face.get(), "BuySmall"));
        ASSERT_NE(buy, nullptr) << price;
        const CBasePositionableObject* row = nullptr;
        for (const CBasePositionableObject& child : buy->GetChildren())
            row = HasTextUnder(&child, "ACTIVATE?") ? &child : row;
        ASSERT_NE(row, nullptr) << price;
        // Left and right edges of the label, the medal and the price in the button's frame.
        std::vector<std::pair<float, float>> spans;
        for (const CBasePositionableObject& part : row->GetChildren())
        {
            const float half = part.GetW() * part.GetScale().x * 0.5f;
            ASSERT_GT(half, 0.0f) << price << ": measured before the first draw";
            spans.emplace_back((part.GetX() - half) * row->GetScale().x, (part.GetX() + half) * row->GetScale().x);
        }
        ASSERT_EQ(spans.size(), 3u) << price;
        std::sort(spans.begin(), spans.end());
        const float edge = buy->GetW() * 0.5f - 10.0f + 0.01f;
        EXPECT_GE(spans.front().first, -edge) << price;
        EXPECT_LE(spans.back().second, edge) << price;
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_LE(spans[i - 1].second, spans[i].first + 0.01f) << price << ": part " << i << " overlaps";
        face->DeleteChildren();
    }
}

// --- The row on screen ---

TEST_F(TowersShopTest, TheUpgradeRowDrawsItsCentredCardLastAndTheFarthestFirstEachTimeItOpens)
{
    Tower(kShopTackTower, {{0, 50}, {0, 0}, {300, 70}, {400, 90}});
    UnlockTo(kShopTackTower, 2);
    CTowersShopScreen* shop = OpenShopWithRow({kShopTackTower});
    Settle(shop);
    for (int visit = 0; visit < 2; ++visit)
    {
        CTowerShopItem* centred = shop->GetTowerItem(shop->GetCentreIndex());
        ASSERT_NE(centred, nullptr) << visit;
        CBaseButton* turn = FindButtonUnder(centred, "TowerCard");
        ASSERT_NE(turn, nullptr) << visit;
        shop->HandleButton(turn);
        ASSERT_NE(shop->GetUpgradeScroller(), nullptr) << visit;
        ASSERT_TRUE(StepUntil(shop, [shop] { return shop->GetShopState() == CTowersShopScreen::STATE_IDLE; }))
            << visit << ": the upgrade row never fanned out";
        CDynamicScroller* row = shop->GetUpgradeScroller();
        ASSERT_EQ(row->GetItemCount(), 4) << visit;
        // Tier 3 is the next to buy, so its card is centred; each step away is drawn earlier, the
        // right-hand one of a pair before the left-hand one.
        const struct
        {
            float scroll;
            int centre;
            std::vector<unsigned> order;
        } rows[] = {{-2.0f, 2, {0, 3, 1, 2}}, {0.0f, 0, {3, 2, 1, 0}}, {-1.0f, 1, {3, 2, 0, 1}}};
        for (const auto& expected : rows)
        {
            row->SetIncrementalScroll(expected.scroll);
            ASSERT_EQ(row->GetCurrentItem(), expected.centre) << visit;
            EXPECT_EQ(row->GetDrawOrder(), expected.order) << visit << ": centre " << expected.centre;
        }
        // The view closes: the row goes, with its sorter.
        row->SetIncrementalScroll(-2.0f);
        SUpgradeCardPressedEvent pressed(nullptr);
        bool handled = false;
        shop->HandleEvent(&pressed, handled);
        ASSERT_TRUE(StepUntil(shop, [shop] { return shop->GetUpgradeScroller() == nullptr; })) << visit;
        ASSERT_TRUE(StepUntil(shop, [shop] { return shop->GetShopState() == CTowersShopScreen::STATE_IDLE; }));
    }
}

TEST_F(TowersShopTest, ATierBoughtOnTheCardPlaysTheLevelUpSoundOnceItsNewFaceIsOn)
{
    sfxFolder.WriteFile("Assets/JSON/Audio/global.json",
                        R"({"SFX": [["TAP", 0.0, ["tap.wav"]], ["TOWER_LEVEL_UP", 0.0, ["level_up.wav"]]]})");
    C_GameSFXManager::Instance()->PreLoadAll(SFX_FILE_GLOBAL, true);
    Tower(kShopTackTower, {{100, 50}, {0, 0}, {300, 70}, {400, 90}});
    profile.BattleScore = 100;
    profile.Medallions = 49;
    CTowersShopScreen* shop = OpenShopWithRow({kShopTackTower});
    Settle(shop);
    CTowerShopItem* item = shop->GetTowerItem(0);
    ASSERT_NE(item, nullptr);
    sounds.played.clear();

    // One medallion short: nothing bought, nothing to celebrate.
    shop->HandleButton(FindButtonUnder(item, "BuyLarge"));
    StepUntil(
        shop, [] { return false; }, 30);
    EXPECT_EQ(TimesPlayed(SFX_TOWER_LEVEL_UP), 0u);

    profile.Medallions = 50;
    shop->HandleButton(FindButtonUnder(item, "BuyLarge"));
    ASSERT_EQ(shop->GetHighestUnlockedTier(item->m_pTowerInfo), 2);
    EXPECT_EQ(TimesPlayed(SFX_TOWER_LEVEL_UP), 0u) << "not while the old face is still leaving";
    ASSERT_TRUE(StepUntil(
        shop, [item] { return item->m_eRefreshState == CTowerShopItem::REFRESH_IDLE; }, 100));
    EXPECT_EQ(TimesPlayed(SFX_TOWER_LEVEL_UP), 1u);
    EXPECT_TRUE(HasTextUnder(item, "TIER 2"));
}

TEST_F(TowersShopTest, AOneUseCardSoldForMoneyOpensTheStoreOnItsProductWhenItsBuyButtonIsTapped)
{
    STowerInfo* farmer = Tower(kShopRazeviFarmer, {{0, 40}, {0, 0}, {0, 0}, {0, 0}});
    farmer->upgradeNames[0].clear();
    SItemCostData& pack = catalogue.m_Items.emplace_back();
    pack.m_ProductID = "farmer_pack";
    pack.m_TowerType = bag->m_pTowerFactory->FlagToString(CTowerFactory::eCategory_TowerType, kShopRazeviFarmer);
    profile.Medallions = 500;
    CTowersShopScreen* shop = OpenShopWithRow({kShopRazeviFarmer});
    Settle(shop);
    CTowerShopItem* item = shop->GetTowerItem(0);
    ASSERT_NE(item, nullptr);
    CBaseButton* buy = FindButtonUnder(item, "GoToShopForOneUse");
    ASSERT_NE(buy, nullptr);

    Tap(shop, buy);
    EXPECT_EQ(shop->GetExitTarget(), "Store");
    ASSERT_TRUE(StepUntil(shop, [shop] { return shop->GetShopState() == CTowersShopScreen::STATE_COVERED; }));
    auto* store = dynamic_cast<CStoreScreen*>(menu->GetScreenRecursive("StoreScreen"));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(menu->GetScreenRecursive("TowersShopScreen"), shop) << "the shop waits under the store";
    const SStoreScreenData& data = store->GetData();
    EXPECT_EQ(data.m_sReturnScreen, "TowersShopScreen");
    EXPECT_EQ(data.m_TagFilter[0], 128u);
    EXPECT_EQ(data.m_TagFilter[1], 0u);
    EXPECT_EQ(data.m_TagFilter[2], 0u);
    EXPECT_EQ(data.m_Items, (std::vector<std::string>{"farmer_pack"}));
    EXPECT_EQ(profile.Medallions, 500u) << "the store sells it, the shop spends nothing";
    EXPECT_EQ(profile.GetInventoryTowerCount(kShopRazeviFarmer), 0u);
}

TEST_F(TowersShopTest, AShopSlideRunsAgainFromItsStartAfterItsDelayAndItsCornersComeHome)
{
    int id = -1;
    ShopCardParts::RunSlide(nullptr, id, {});
    EXPECT_EQ(id, -1) << "nothing without a table";
    ShopCardParts::RunSlide(&transitions, id, {.from = 0.0f, .to = 1.0f, .seconds = 0.3f});
    ASSERT_GE(id, 0);
    transitions.ProcessTransitions(0.4f);
    EXPECT_FLOAT_EQ(transitions.GetCurrentValue(id), 1.0f);
    const int first = id;
    // Backwards, after a pause: the same transition, held at its new start until the pause is over.
    ShopCardParts::RunSlide(&transitions, id, {.from = 1.0f, .to = 0.0f, .seconds = 0.3f, .delay = 0.15f});
    EXPECT_EQ(id, first);
    transitions.ProcessTransitions(0.1f);
    EXPECT_FLOAT_EQ(transitions.GetCurrentValue(id), 1.0f) << "still waiting";
    for (int step = 0; step < 5; ++step)
        transitions.ProcessTransitions(0.1f);
    EXPECT_FLOAT_EQ(transitions.GetCurrentValue(id), 0.0f);
    EXPECT_TRUE(transitions.IsEnded(id));
    transitions.DeleteTransition(id);

    CBasePositionableObject left, right;
    const struct
    {
        float value, leftX, rightX;
    } rows[] = {{0.0f, -800.0f, 800.0f}, {0.25f, -600.0f, 600.0f}, {1.0f, 0.0f, 0.0f}};
    for (const auto& row : rows)
    {
        ShopCardParts::PlaceSlidingCorners(&left, &right, 800.0f, row.value);
        EXPECT_FLOAT_EQ(left.GetX(), row.leftX) << row.value;
        EXPECT_FLOAT_EQ(right.GetX(), row.rightX) << row.value;
    }
    ShopCardParts::PlaceSlidingCorners(nullptr, &right, 800.0f, 0.0f);
    EXPECT_FLOAT_EQ(right.GetX(), 800.0f) << "a missing holder is skipped";
}
