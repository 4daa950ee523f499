// The store screen's buying side and navigation over the shipped pack: medallion purchases against
// the profile, money purchases handed to a scripted platform store, equipping, restores, purchase
// links, the busy overlay's deadline, the opening data and the paging dots.
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/HeadlessPlatformSystem.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/UserInterface/Shop/ShopDisplayItem.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Game/Screens/Generic/Menu/Store/StoreSlides.h"
#include "tests/Game/Screens/WindowMargins.h"

using nlohmann::json;

namespace
{
// What the profile held when the balance notice arrived.
class BalanceWatcher : public CObserver<CMedallionsUpdated>
{
public:
    void HandleEvent(CMedallionsUpdated* event, bool&) override
    {
        carried.push_back(event->m_uTotal);
        liveMedallions.push_back(profile->Medallions);
        liveTacks.push_back(profile->GetInventoryTowerCount(tower));
    }
    const CPlayerProfileV1* profile = nullptr;
    uint64_t tower = 0;
    std::vector<uint64_t> carried, liveMedallions;
    std::vector<uint32_t> liveTacks;
};

// Links the store opens in the browser.
class CLinkRecorder : public CHeadlessPlatformSystem
{
public:
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

json Skin(const std::string& id, const std::string& group)
{
    return {{"ID", id}, {"DisplayName", id}, {"Type", "TowerSkin"}, {"Group", group}, {"MedallionCost", 100}};
}

class StorePurchasesTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        CCore::SetPlatformSystem(&links);
        bag->m_pPremiumItemsManager = &catalogue;
        bag->m_pProjectileSkins = &projectileSkins;
        bag->m_pTowerSkins = &towerSkins;
        bag->m_pProfileSkins = &profileSkins;
        tack = bag->m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, "TackTower");
        doda = bag->m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, "DodaRerozo");
        watcher.profile = &profile;
        watcher.tower = tack;
        watcher.Subscribe(events);
        profile.Medallions = 1000;

        SItemCostData& tacks = Item("OneUseTackTower", StoreTags::INVENTORY | StoreTags::TOWER);
        tacks.m_Cost = "200";
        tacks.m_CostType = "Medallions";
        tacks.m_UnlockType = "OneUseTower";
        tacks.m_TowerType = "TackTower";
        SItemCostData& dodas =
            Item("InventoryTower_DodaRerozo", StoreTags::IAP | StoreTags::INVENTORY | StoreTags::TOWER);
        dodas.m_StoreProductID = "keshvornix_dodarerozox5";
        dodas.m_Cost = "2.99";
        dodas.m_UnlockType = "OneUseTower";
        dodas.m_TowerType = "DodaRerozo";
        Item("HandfulMedallions", StoreTags::IAP | StoreTags::MEDALLIONS).m_StoreProductID =
            "keshvornix_handfulmedallions";
        SItemCostData& energy = Item("ConvertEnergy", StoreTags::ENERGY);
        energy.m_Cost = "40";
        energy.m_Receive = "20";
        energy.m_CostType = "Medallions";
        projectileSkins.RebuildCache({{{"ID", "FireDart"}, {"Type", "ProjectileSkin"}, {"Group", "Darts"}}}, true);
        towerSkins.RebuildCache({Skin("GoldTack", "Tacks"), Skin("SilverTack", "Tacks"), Skin("GoldDart", "Darts")},
                                true);
        profileSkins.RebuildCache({{{"ID", "Owl"}, {"DisplayName", "Owl"}}}, true);
        store.availability = CStoreInterface::kAvailabilityReadyOnline;
    }
    void TearDown() override
    {
        screen = nullptr;
        manager.reset();
        watcher.Unsubscribe(events);
        bag->m_pPremiumItemsManager = nullptr;
        bag->m_pProjectileSkins = nullptr;
        bag->m_pTowerSkins = nullptr;
        bag->m_pProfileSkins = nullptr;
        CCore::SetPlatformSystem(nullptr);
        CardScreenFixture::TearDown();
    }

    SItemCostData& Item(const std::string& id, uint64_t tags)
    {
        SItemCostData& item = catalogue.m_Items.emplace_back();
        item.m_ProductID = id;
        item.m_StoreProductID = id;
        item.m_Name = id;
        item.m_Tags = tags;
        return item;
    }

    // Opens the store over the menu, with the data when given, and lets it drop in.
    CStoreScreen* OpenStore(SStoreScreenData* data = nullptr)
    {
        screen = new CStoreScreen(bag.get());
        menu->Load(screen, data, -1, 0);
        EXPECT_TRUE(Settle());
        return screen;
    }
    // Runs the store until it rests on a page.
    bool Settle()
    {
        return SettleStore(screen, [this](float seconds) { Step(seconds); });
    }
    void OpenOnInventory()
    {
        SStoreScreenData data;
        data.m_TagFilter[0] = StoreTags::INVENTORY;
        data.m_TagFilter[1] = 0;
        data.m_TagFilter[2] = 0;
        OpenStore(&data);
        ASSERT_EQ(screen->GetState(), CStoreScreen::STATE_ITEMS);
    }
    void Step(float seconds = 1.0f / 60.0f)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        transitions.ProcessTransitions(seconds);
        screen->Process(time);
    }

    CShopDisplayItem* Card(const std::string& id) const { return screen->GetShopDisplayList()->GetShopItem(id); }
    // A buy button on the card and a count text it can write, as the card's face has them.
    CSpriteChangeButton* Face(CShopDisplayItem* card)
    {
        auto* button = new CSpriteChangeButton(&input, "Buy_Medallions_" + card->GetItemData()->m_ProductID, CVec2(),
                                               nullptr, "TAP", true);
        card->AddChild(button);
        card->m_pCountText = new CTextObject(CVec2(), nullptr, "");
        card->AddChild(card->m_pCountText);
        return button;
    }
    void Press(CBaseButton* button)
    {
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        screen->ButtonPressed(button, click);
    }
    void Press(const std::string& name)
    {
        CSpriteChangeButton button(&input, name, CVec2(), nullptr, "TAP", true);
        Press(&button);
    }

    CLinkRecorder links;
    CPremiumItemsManager catalogue;
    CProjectileSkinDataList projectileSkins;
    CProjectileSkinDataList towerSkins;
    CProfileSkinDataList profileSkins;
    BalanceWatcher watcher;
    uint64_t tack = 0, doda = 0;
    CStoreScreen* screen = nullptr; // owned by the menu
};
} // namespace

TEST_F(StorePurchasesTest, AOneUseTowerBoughtWithMedallionsAddsFiftyCopiesAndTellsTheBalanceAfterwards)
{
    OpenOnInventory();
    CShopDisplayItem* card = Card("OneUseTackTower");
    ASSERT_NE(card, nullptr);
    Press(Face(card));
    EXPECT_EQ(profile.GetInventoryTowerCount(tack), 50u);
    EXPECT_EQ(profile.Medallions, 800u);
    EXPECT_EQ(card->m_pCountText->GetText(), "owned: 50");
    // One notice, sent once the whole purchase was in the profile.
    EXPECT_EQ(watcher.carried, std::vector<uint64_t>{800});
    EXPECT_EQ(watcher.liveMedallions, std::vector<uint64_t>{800});
    EXPECT_EQ(watcher.liveTacks, std::vector<uint32_t>{50});
    // "max_energy" is always 0.
    const std::vector<CProfileAnalytics::SEvent> bought = analytics.Named("medallionPurchase");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].pairs.at("item_name"), "OneUseTackTower");
    EXPECT_EQ(bought[0].pairs.at("medallions"), "200");
    EXPECT_EQ(bought[0].pairs.at("max_energy"), "0");
}

TEST_F(StorePurchasesTest, TooFewMedallionsShowTheAlertAndSpendNothing)
{
    profile.Medallions = 150;
    OpenOnInventory();
    Press(Face(Card("OneUseTackTower")));
    ASSERT_NE(screen->GetAlert(), nullptr);
    EXPECT_EQ(screen->GetAlert()->title, "NOT ENOUGH MEDALLIONS!");
    EXPECT_EQ(screen->GetAlert()->message, "You do not have enough Medallions to buy this item...");
    EXPECT_NE(menu->GetScreenRecursive("AlertScreen"), nullptr) << "over the store's parent";
    EXPECT_EQ(profile.Medallions, 150u);
    EXPECT_EQ(profile.GetInventoryTowerCount(tack), 0u);
    EXPECT_TRUE(watcher.carried.empty());
    EXPECT_TRUE(analytics.Named("medallionPurchase").empty());
}

TEST_F(StorePurchasesTest, AMoneyPurchaseStartsOnlyWhileTheStoreIsOnlineAndTheProductionStoreNeverIs)
{
    // The platform's own store on this machine reports nothing online.
    std::unique_ptr<CStoreInterface> production(CreateStoreInterface(nullptr));
    ASSERT_NE(production, nullptr);
    EXPECT_EQ(production->IAPAvailability(), 0);

    store.availability = CStoreInterface::kAvailabilityReadyOffline;
    OpenOnInventory();
    screen->Buy("InventoryTower_DodaRerozo", nullptr);
    EXPECT_TRUE(store.purchases.empty());
    EXPECT_EQ(screen->GetPendingProduct(), "");

    store.availability = CStoreInterface::kAvailabilityReadyOnline;
    screen->Buy("InventoryTower_DodaRerozo", nullptr);
    ASSERT_EQ(store.purchases.size(), 1u);
    EXPECT_EQ(store.purchases[0],
              (CFakeStore::SPurchase{"keshvornix_dodarerozox5", "StoreScreen", "keshvornix_dodarerozox5"}));
    EXPECT_EQ(screen->GetPendingProduct(), "keshvornix_dodarerozox5");
    EXPECT_EQ(profile.Medallions, 1000u) << "money products never cost medallions";
}

TEST_F(StorePurchasesTest, TheBoughtMoneyOneUseTowerShowsTheCountPlusFiveAndOtherProductsAreIgnored)
{
    profile.AddInventoryTower(doda);
    profile.AddInventoryTower(doda);
    OpenOnInventory();
    CShopDisplayItem* card = Card("InventoryTower_DodaRerozo");
    ASSERT_NE(card, nullptr);
    Face(card);
    card->SetCount(2);
    screen->Buy("InventoryTower_DodaRerozo", card);
    for (CStoreInterfaceDelegate* delegate : store.GetDelegates())
        delegate->TransactionStarted("keshvornix_dodarerozox5");
    ASSERT_TRUE(screen->IsBusy());
    // Another screen's product, or one nobody asked for, changes nothing here.
    store.Buy("keshvornix_handfulmedallions");
    EXPECT_EQ(card->m_pCountText->GetText(), "owned: 2");
    EXPECT_TRUE(screen->IsBusy());
    store.Buy("keshvornix_dodarerozox5");
    EXPECT_EQ(card->m_pCountText->GetText(), "owned: 7");
    EXPECT_FALSE(screen->IsBusy());
    EXPECT_EQ(screen->GetPendingProduct(), "");
    // Reported again, it is no longer pending: nothing moves.
    store.Buy("keshvornix_dodarerozox5");
    EXPECT_EQ(card->m_pCountText->GetText(), "owned: 7");
}

TEST_F(StorePurchasesTest, AProductPurchasedDuringARestoreChangesNothingOnTheScreen)
{
    OpenOnInventory();
    CShopDisplayItem* card = Card("InventoryTower_DodaRerozo");
    Face(card);
    card->SetCount(0);
    screen->Buy("InventoryTower_DodaRerozo", card);
    store.restorable = {"keshvornix_dodarerozox5"};
    Press("Restore");
    EXPECT_EQ(store.restoreRequests, 1);
    EXPECT_TRUE(screen->IsRestoreRunning());
    EXPECT_TRUE(screen->IsBusy());
    EXPECT_EQ(card->m_pCountText->GetText(), "owned: 0");
    screen->RestoreCompleted();
    EXPECT_FALSE(screen->IsRestoreRunning());
    EXPECT_FALSE(screen->IsBusy());
    ASSERT_NE(screen->GetAlert(), nullptr);
}

TEST_F(StorePurchasesTest, EquippingATowerSkinDeactivatesTheRestOfItsGroup)
{
    OpenStore();
    profile.UnlockTowerSkin("GoldTack");
    profile.UnlockTowerSkin("SilverTack");
    profile.UnlockTowerSkin("GoldDart");
    profile.SetTowerSkin("GoldTack", true);
    profile.SetTowerSkin("GoldDart", true);
    SItemCostData silver;
    silver.m_ProfilePurchaseID = "SilverTack";
    silver.m_Group = "Tacks";
    silver.m_UnlockType = "TowerSkin";
    screen->ToggleItem(&silver, false);
    EXPECT_TRUE(profile.IsTowerSkinActive("SilverTack"));
    EXPECT_FALSE(profile.IsTowerSkinActive("GoldTack"));
    EXPECT_TRUE(profile.IsTowerSkinActive("GoldDart")) << "another group keeps its skin";
    // Pressed again it goes off, and none of the group is on.
    screen->ToggleItem(&silver, false);
    EXPECT_FALSE(profile.IsTowerSkinActive("SilverTack"));
    EXPECT_FALSE(profile.IsTowerSkinActive("GoldTack"));
    // Forced on stays on.
    screen->ToggleItem(&silver, true);
    screen->ToggleItem(&silver, true);
    EXPECT_TRUE(profile.IsTowerSkinActive("SilverTack"));
}

TEST_F(StorePurchasesTest, APurchaseLinkShowsItsItemButNeverSpendsWithoutAPress)
{
    OpenStore();
    ASSERT_EQ(screen->GetState(), CStoreScreen::STATE_CATEGORIES);
    const uint64_t energy = profile.m_uEnergy;
    SProductInfo link;
    link.m_sProductId = "ConvertEnergy";
    store.AddProductLink(link);
    Step();
    EXPECT_EQ(profile.Medallions, 1000u);
    EXPECT_EQ(profile.m_uEnergy, energy);
    EXPECT_TRUE(analytics.Named("medallionPurchase").empty());
    EXPECT_TRUE(store.GetProductLinks().empty());
    EXPECT_TRUE(screen->IsItemsPageShown()) << "the link opens a category with the item";
    EXPECT_NE(Card("ConvertEnergy"), nullptr);
    ASSERT_TRUE(Settle());
    // A money product's link starts no purchase either.
    link.m_sProductId = "keshvornix_dodarerozox5";
    store.AddProductLink(link);
    Step();
    Step();
    EXPECT_TRUE(store.purchases.empty());
    // An unknown product's link leaves the page and filter as they are.
    const NTags::SFilter before = screen->GetShopDisplayList()->GetCurrentFilter();
    link.m_sProductId = "NoSuchProduct";
    store.AddProductLink(link);
    Step();
    EXPECT_TRUE(store.GetProductLinks().empty());
    EXPECT_EQ(screen->GetShopDisplayList()->GetCurrentFilter().someOf, before.someOf);
}

TEST_F(StorePurchasesTest, TheBusyOverlayGivesUpOnAStoreThatNeverAnswers)
{
    OpenOnInventory();
    screen->TransactionStarted("keshvornix_dodarerozox5");
    ASSERT_TRUE(screen->IsBusy());
    screen->Buy("OneUseTackTower", nullptr);
    EXPECT_EQ(profile.Medallions, 1000u) << "refused while busy";
    for (int i = 0; i < 59; ++i)
        Step(1.0f);
    EXPECT_TRUE(screen->IsBusy());
    Step(1.5f);
    EXPECT_FALSE(screen->IsBusy());
    ASSERT_NE(screen->GetAlert(), nullptr);
    EXPECT_EQ(screen->GetAlert()->title, "STORE NOT RESPONDING");
    screen->Buy("OneUseTackTower", nullptr);
    EXPECT_EQ(profile.Medallions, 800u) << "the store takes presses again";
}

TEST_F(StorePurchasesTest, MerchandiseOpensOnlyASecureLink)
{
    OpenStore();
    const struct
    {
        const char* url;
        bool opened;
    } rows[] = {
        {"http://shop.example/", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"https://shop.example/", true},
    };
    for (const auto& row : rows)
    {
        links.opened.clear();
        screen->m_sMerchandiseUrl = row.url;
        screen->Buy("Merchandise", nullptr);
        EXPECT_EQ(links.opened.size(), row.opened ? 1u : 0u) << row.url;
    }
}

TEST_F(StorePurchasesTest, WithoutOpeningDataTheCategoryPageShowsWithHomeAndAnEmptyRow)
{
    OpenStore();
    EXPECT_EQ(screen->GetState(), CStoreScreen::STATE_CATEGORIES);
    EXPECT_EQ(screen->GetHomeLabel(), "HOME");
    EXPECT_EQ(screen->GetShopDisplayList()->GetCurrentFilter().exact, uint64_t{StoreTags::ALL});
    EXPECT_EQ(screen->GetShopDisplayList()->GetItemCount(), 0);
    EXPECT_TRUE(screen->GetDots().empty());
}

TEST_F(StorePurchasesTest, ALinkOpensItsCategoryAndScrollsOnlyWhenItNamesAnItem)
{
    const struct
    {
        const char* link;
        CStoreScreen::eState state;
        bool scrolls;
    } rows[] = {
        {"Category_packs:", CStoreScreen::STATE_ITEMS, false},
        {"Category_medallions:HandfulMedallions", CStoreScreen::STATE_ITEMS, true},
        {"Category_nowhere:HandfulMedallions", CStoreScreen::STATE_CATEGORIES, false},
        {"Category_packs", CStoreScreen::STATE_CATEGORIES, false},
    };
    for (const auto& row : rows)
    {
        SStoreScreenData data;
        data.m_sItem = row.link;
        screen = new CStoreScreen(bag.get());
        menu->Load(screen, &data, -1, 0);
        EXPECT_EQ(screen->IsAutoScrolling(), row.scrolls) << row.link;
        EXPECT_EQ(screen->GetScrollToList().empty(), !row.scrolls) << row.link;
        ASSERT_TRUE(Settle()) << row.link;
        EXPECT_EQ(screen->GetState(), row.state) << row.link;
        EXPECT_EQ(screen->GetHomeLabel(), row.state == CStoreScreen::STATE_ITEMS ? "BACK" : "HOME") << row.link;
    }
}

TEST_F(StorePurchasesTest, AProductNamedAloneOpensTheFirstCategoryShowingItScrolledToIt)
{
    Item("HandfulMedallions", StoreTags::MEDALLIONS).m_Cost = "1";
    Item("SmallEnergyPotion", StoreTags::ENERGY).m_Cost = "1";
    Item("StarterPack", StoreTags::PACK | StoreTags::MEDALLIONS).m_Cost = "1";
    const struct
    {
        const char* product;
        CStoreScreen::eState state;
        uint64_t someOf; // the opened category's filter
    } rows[] = {
        {"HandfulMedallions", CStoreScreen::STATE_ITEMS, StoreTags::MEDALLIONS},
        {"SmallEnergyPotion", CStoreScreen::STATE_ITEMS, StoreTags::ENERGY},
        // The medallions' page leaves packs out: the packs' page shows it.
        {"StarterPack", CStoreScreen::STATE_ITEMS, StoreTags::PACK},
        {"NoSuchProduct", CStoreScreen::STATE_CATEGORIES, StoreTags::ALL},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.product);
        SStoreScreenData data;
        data.m_sItem = row.product;
        screen = new CStoreScreen(bag.get());
        menu->Load(screen, &data, -1, 0);
        const bool found = row.state == CStoreScreen::STATE_ITEMS;
        EXPECT_EQ(screen->GetScrollToList(),
                  found ? std::vector<std::string>{row.product} : std::vector<std::string>{});
        ASSERT_TRUE(Settle());
        EXPECT_EQ(screen->GetState(), row.state);
        if (found)
        {
            EXPECT_NE(screen->GetShopDisplayList()->GetCurrentFilter().someOf & row.someOf, 0u);
        }
    }
}

TEST_F(StorePurchasesTest, FiveCardsGiveThreePagingDotsAndTheThirdLightsForTheLastTwo)
{
    for (int i = 0; i < 3; ++i)
        Item("Bag" + std::to_string(i), StoreTags::INVENTORY).m_Cost = "5";
    OpenOnInventory();
    ASSERT_EQ(screen->GetShopDisplayList()->GetItemCount(), 5);
    ASSERT_EQ(screen->GetDots().size(), 3u);
    EXPECT_FLOAT_EQ(screen->GetDots()[0]->GetXY().x, -10.0f);
    EXPECT_FLOAT_EQ(screen->GetDots()[2]->GetXY().x, 10.0f);
    EXPECT_NEAR(screen->GetDots()[0]->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), 1.0f, 0.01f);
    EXPECT_NEAR(screen->GetDots()[2]->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), 0.5f, 0.01f);
    Press("Next");
    for (int i = 0; i < 600 && screen->IsAutoScrolling(); ++i)
        Step();
    EXPECT_EQ(screen->GetShopDisplayList()->GetCurrentItem(), 1);
    screen->GetShopDisplayList()->SetIncrementalScroll(-4.0f);
    Step();
    ASSERT_EQ(screen->GetShopDisplayList()->GetCurrentItem(), 4);
    EXPECT_NEAR(screen->GetDots()[2]->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), 1.0f, 0.01f);
    EXPECT_NEAR(screen->GetDots()[0]->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), 0.5f, 0.01f);
}

TEST_F(StorePurchasesTest, AResizedWindowKeepsTheHomeButtonInItsCornerAndTheRowAsWideAsTheWindow)
{
    OpenOnInventory();
    const CVec2 corner = screen->GetHomeAnchor()->GetXY();
    const float half = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()) * 0.5f;
    EXPECT_FLOAT_EQ(screen->GetItemsContainer()->GetX(), half);
    {
        // 100 points more on each side and 50 above and below.
        CTestWindowMargins wider(200, 100);
        events->SendEvent(std::make_unique<ScreenResizedEvent>());
        EXPECT_FLOAT_EQ(screen->GetHomeAnchor()->GetX(), corner.x - 100.0f);
        EXPECT_FLOAT_EQ(screen->GetHomeAnchor()->GetY(), corner.y + 50.0f);
        EXPECT_FLOAT_EQ(screen->GetShopDisplayList()->GetWH().x,
                        static_cast<float>(CGlobalVariables::Instance()->fullWidth.load()));
        EXPECT_FLOAT_EQ(screen->GetItemsContainer()->GetX(), half) << "the shown page stays centred";
        EXPECT_FLOAT_EQ(screen->GetCategoriesContainer()->GetX(), -4.0f * half);
    }
    events->SendEvent(std::make_unique<ScreenResizedEvent>());
    EXPECT_EQ(screen->GetHomeAnchor()->GetXY(), corner);
}
