// The decal shop's rules: which decals the list shows and where it opens, what each card offers,
// buying for medallions or through the store, switching the active decal, the prices with their
// currency signs, the new-decals flag and the way to the store.
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Support/CaptureLog.h"

using nlohmann::json;

namespace
{
json DecalJson(const std::string& name, uint32_t cost, json extra = json::object())
{
    json decal = {{"Name", name}, {"DisplayName", name + " title"}, {"Cost", cost}};
    decal.update(extra);
    return decal;
}

std::vector<std::string> DecalNames(const std::vector<SDecalShopEntry>& entries)
{
    std::vector<std::string> names;
    for (const SDecalShopEntry& entry : entries)
        names.push_back(entry.m_Name);
    return names;
}

class MedallionNotices : public CObserver<CMedallionsUpdated>
{
public:
    void HandleEvent(CMedallionsUpdated* event, bool&) override
    {
        carried.push_back(event->m_uTotal);
        decalAtDelivery.push_back(profile->QuibDecal);
    }
    const CPlayerProfileV1* profile = nullptr;
    std::vector<uint64_t> carried;
    std::vector<std::string> decalAtDelivery;
};

class DecalShopTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        bag->m_pPremiumItemsManager = &catalogue;
        notices.profile = &profile;
        notices.Subscribe(events);
        profile.Decals.clear();
        profile.QuibDecal.clear();
    }
    void TearDown() override
    {
        notices.Unsubscribe(events);
        bag->m_pPremiumItemsManager = nullptr;
        CardScreenFixture::TearDown();
    }

    CDecalShopScreen* OpenShop(SDecalShopScreenData* data = nullptr)
    {
        auto* shop = new CDecalShopScreen(bag.get());
        menu->Load(shop, data, -1, 0);
        return shop;
    }

    CPremiumItemsManager catalogue;
    MedallionNotices notices;
};
} // namespace

// --- The list ---

TEST_F(DecalShopTest, OnlyOfferedOrOwnedDecalsAreListedInFileOrder)
{
    catalogue.m_LimitedTimeItems = {"DecalPackOffered"};
    const json file = {{"Decals",
                        {DecalJson("plain", 10), DecalJson("retired", 10, {{"CanBePurchased", false}}),
                         DecalJson("packed", 10, {{"PackID", "Pack1"}}),
                         DecalJson("hidden", 10, {{"PurchaseID", "DecalPackHidden"}, {"CheckSKUForEnable", true}}),
                         DecalJson("offered", 10, {{"PurchaseID", "DecalPackOffered"}, {"CheckSKUForEnable", true}}),
                         DecalJson("store", 10, {{"PurchaseID", "DecalPackStore"}}), DecalJson("last", 10)}}};

    EXPECT_EQ(DecalNames(CDecalShopScreen::ReadDecalList(file, &profile, &catalogue)),
              (std::vector<std::string>{"plain", "offered", "store", "last"}));

    // Owned decals are always listed, at their place in the file.
    for (const char* owned : {"retired", "packed", "hidden"})
        profile.UnlockDecal(owned);
    EXPECT_EQ(DecalNames(CDecalShopScreen::ReadDecalList(file, &profile, &catalogue)),
              (std::vector<std::string>{"plain", "retired", "packed", "hidden", "offered", "store", "last"}));
}

TEST_F(DecalShopTest, AMalformedElementEndsTheListKeepingTheCardsBeforeIt)
{
    CCaptureLog log;
    const json file = {
        {"Decals", {DecalJson("first", 10), DecalJson("second", 20), {{"Name", "broken"}}, DecalJson("after", 5)}}};
    EXPECT_EQ(DecalNames(CDecalShopScreen::ReadDecalList(file, &profile, &catalogue)),
              (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(log.HasLineContaining("decals.json"));
    EXPECT_TRUE(CDecalShopScreen::ReadDecalList(json::object(), &profile, &catalogue).empty());
}

TEST_F(DecalShopTest, TheListOpensOnTheSelectedCardOrTheSecond)
{
    struct Row
    {
        int position; // of the selected decal; -1 for none
        int scroll;
    };
    for (const Row& row : {Row{-1, -1}, Row{0, -1}, Row{1, -1}, Row{2, -2}, Row{5, -5}})
        EXPECT_EQ(CDecalShopScreen::OpeningScroll(row.position), row.scroll) << row.position;
}

TEST_F(DecalShopTest, OpeningListsTheShippedDecalsAndClearsTheNewDecalsFlag)
{
    profile.NewDecals = true;
    auto* data = new SDecalShopScreenData();
    data->m_sSelectedDecal = "brannock";
    CDecalShopScreen* shop = OpenShop(data);
    delete data;
    EXPECT_FALSE(profile.NewDecals);
    ASSERT_FALSE(shop->GetEntries().empty());
    EXPECT_EQ(shop->GetEntries()[0].m_Name, "brannock");
    EXPECT_EQ(shop->GetOpeningScroll(), -1);
}

TEST_F(DecalShopTest, OpeningSavesOnceToClearTheNewDecalsFlagAndNotAtAllWhenItIsClear)
{
    const auto saves = [](const CCaptureLog& log)
    {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [](const std::string& line)
                             { return line.find("Tried to save with fake profile") != std::string::npos; });
    };
    profile.NewDecals = true;
    {
        CCaptureLog log;
        OpenShop();
        EXPECT_FALSE(profile.NewDecals);
        EXPECT_EQ(saves(log), 1);
    }
    CCaptureLog log;
    OpenShop();
    EXPECT_EQ(saves(log), 0) << "nothing to clear, nothing to save";
}

// --- Cards ---

TEST_F(DecalShopTest, ABattleScoreDecalWaitsUntilTheScoreIsReached)
{
    CDecalShopScreen* shop = OpenShop();
    SDecalShopEntry decal;
    decal.m_Name = "scored";
    decal.m_Cost = 300;
    decal.m_BattleScore = 2500;
    profile.BattleScore = 2499;
    EXPECT_EQ(shop->GetCardControl(decal), CDecalShopScreen::eCardControl::WaitBattleScore);
    profile.BattleScore = 2500;
    EXPECT_EQ(shop->GetCardControl(decal), CDecalShopScreen::eCardControl::MedallionBuy);

    SDecalShopEntry store;
    store.m_Name = "sold";
    store.m_PurchaseID = eKesh5InAppProductsStrings[0];
    EXPECT_EQ(shop->GetCardControl(store), CDecalShopScreen::eCardControl::StoreBuy);
    store.m_PurchaseID = "NoSuchProduct";
    EXPECT_EQ(shop->GetCardControl(store), CDecalShopScreen::eCardControl::None);
    // Owned, a card without a button offers no switch.
    profile.UnlockDecal("sold");
    EXPECT_EQ(shop->GetCardControl(store), CDecalShopScreen::eCardControl::None);
    profile.UnlockDecal("scored");
    EXPECT_EQ(shop->GetCardControl(decal), CDecalShopScreen::eCardControl::Toggle);
}

// --- Buying and switching ---

TEST_F(DecalShopTest, BuyingSpendsTheCostWearsTheDecalAndTurnsThePreviousOneOff)
{
    CDecalShopScreen* shop = OpenShop();
    profile.UnlockDecal("old");
    profile.QuibDecal = "old";
    profile.Medallions = 500;
    profile.m_uEnergy = 7;
    SDecalShopEntry old, fresh;
    old.m_Name = "old";
    fresh.m_Name = "fresh";
    fresh.m_Cost = 150;

    ASSERT_TRUE(shop->Buy(fresh));

    EXPECT_EQ(profile.Medallions, 350u);
    EXPECT_FALSE(profile.IsDecalLocked("fresh"));
    EXPECT_EQ(profile.QuibDecal, "fresh");
    EXPECT_EQ(shop->GetToggleLabel(fresh), "ON");
    EXPECT_EQ(shop->GetToggleLabel(old), "OFF");
    EXPECT_EQ(analytics.Named("CurrencySpend").at(0).pairs.at("Description"), "Decal fresh");
    const auto purchases = analytics.Named("medallionPurchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].pairs.at("item_name"), "fresh");
    EXPECT_EQ(purchases[0].pairs.at("medallions"), "150");
    EXPECT_EQ(purchases[0].pairs.at("current_energy"), "7");
    EXPECT_EQ(purchases[0].pairs.at("max_energy"), "0");
    ASSERT_EQ(notices.carried, (std::vector<uint64_t>{350}));
    EXPECT_EQ(notices.decalAtDelivery[0], "fresh") << "the notice follows the whole purchase";
}

TEST_F(DecalShopTest, TooFewMedallionsAskToGetMoreAndConfirmingOpensTheStoreOverTheShop)
{
    catalogue.m_LandingItems["BuyMoreMedallions"] = {"BagMedallions"};
    CDecalShopScreen* shop = OpenShop();
    profile.Medallions = 149;
    SDecalShopEntry decal;
    decal.m_Name = "fresh";
    decal.m_Cost = 150;

    EXPECT_FALSE(shop->Buy(decal));
    EXPECT_EQ(profile.Medallions, 149u);
    EXPECT_TRUE(profile.IsDecalLocked("fresh"));
    EXPECT_NE(manager->GetScreenRecursive("ConfirmationScreen"), nullptr);

    shop->OpenStoreForMedallions();
    auto* store = dynamic_cast<CStoreScreen*>(menu->GetScreenRecursive("StoreScreen"));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(menu->GetScreenRecursive("DecalShopScreen"), shop);
    EXPECT_EQ(store->GetData().m_sReturnScreen, "DecalShopScreen");
    EXPECT_EQ(store->GetData().m_TagFilter[0], 8u);
    EXPECT_EQ(store->GetData().m_TagFilter[1], 2048u);
    EXPECT_EQ(store->GetData().m_TagFilter[2], 0u);
    EXPECT_EQ(store->GetData().m_Items, (std::vector<std::string>{"BagMedallions"}));
}

TEST_F(DecalShopTest, TappingTheActiveDecalLeavesNoneActiveAndAnotherSwitchesOver)
{
    CDecalShopScreen* shop = OpenShop();
    profile.UnlockDecal("a");
    profile.UnlockDecal("b");
    shop->Apply("a");
    EXPECT_EQ(profile.QuibDecal, "a");
    shop->Apply("b");
    EXPECT_EQ(profile.QuibDecal, "b");
    shop->Apply("b");
    EXPECT_EQ(profile.QuibDecal, "");
}

TEST_F(DecalShopTest, AStorePurchaseCompletesOnlyForTheProductItWaitsFor)
{
    const json file = {{"Decals", {DecalJson("sold", 0, {{"PurchaseID", eKesh5InAppProductsStrings[3]}})}}};
    CDecalShopScreen* shop = OpenShop();
    const std::vector<SDecalShopEntry> entries = CDecalShopScreen::ReadDecalList(file, &profile, &catalogue);
    ASSERT_EQ(entries.size(), 1u);
    shop->PressBuy(entries[0]);
    const std::string product = Kesh5ProductList[3].platformId;
    ASSERT_EQ(store.purchases.size(), 1u);
    EXPECT_EQ(store.purchases[0].product, product);
    EXPECT_EQ(shop->GetPendingProduct(), product);

    shop->ProductPurchased("keshvornix_something_else");
    EXPECT_EQ(shop->GetPendingProduct(), product);
    EXPECT_EQ(profile.QuibDecal, "");
    shop->ProductPurchased(product);
    EXPECT_EQ(profile.QuibDecal, "sold");
    EXPECT_TRUE(shop->GetPendingProduct().empty());
}

// --- Prices ---

TEST_F(DecalShopTest, StorePricesCarryTheirCurrencySignOnce)
{
    struct Row
    {
        const char* price;
        const char* code;
        const char* shown;
    };
    for (const Row& row : {Row{"0.99", "GBP", "£0.99"}, Row{"0.99", "EUR", "€0.99"}, Row{"0.99", "USD", "$0.99"},
                           Row{"0.99", "AUD", "$0.99"}, Row{"0.99", "NZD", "$0.99"}, Row{"0.99", "CAD", "$0.99"},
                           Row{"£0.99", "GBP", "£0.99"}, Row{"0.99", "JPY", "0.99"}, Row{"0.99", "", "0.99"}})
        EXPECT_EQ(CDecalShopScreen::PriceWithSymbol(row.price, row.code), row.shown) << row.price << row.code;
}

// --- Profile skins ---

TEST_F(DecalShopTest, TheSkinIdIsEverythingAfterTheFirstUnderscore)
{
    struct Row
    {
        const char* button;
        const char* id;
    };
    for (const Row& row : {Row{"BuyProfileSkin_Owl", "Owl"}, Row{"ActivateProfileSkin_Snow_Owl_2", "Snow_Owl_2"},
                           Row{"BuyProfileSkin_", ""}, Row{"NoUnderscore", ""}})
        EXPECT_EQ(CDecalShopScreen::SkinIdFromButton(row.button), row.id) << row.button;
}

TEST_F(DecalShopTest, BuyingASkinSpendsItsCostWearsItAndTappingItAgainTakesItOff)
{
    CProfileSkinDataList skins;
    skins.RebuildCache({{{"ID", "Snow_Owl"}, {"MedallionCost", 120}}, {{"ID", "Fox"}, {"MedallionCost", 5}}}, true);
    bag->m_pProfileSkins = &skins;
    CDecalShopScreen* shop = OpenShop();
    profile.Medallions = 119;
    EXPECT_FALSE(shop->BuyProfileSkin("Snow_Owl"));
    EXPECT_FALSE(profile.IsProfileSkinUnlocked("Snow_Owl"));
    EXPECT_EQ(profile.Medallions, 119u);

    profile.Medallions = 200;
    ASSERT_TRUE(shop->BuyProfileSkin(CDecalShopScreen::SkinIdFromButton("BuyProfileSkin_Snow_Owl")));
    EXPECT_EQ(profile.Medallions, 80u);
    EXPECT_TRUE(profile.IsProfileSkinUnlocked("Snow_Owl"));
    EXPECT_EQ(profile.ProfileSkin, "Snow_Owl");
    EXPECT_EQ(analytics.Named("CurrencySpend").at(0).pairs.at("Description"), "Unlock Projectil Skin Snow_Owl");

    shop->ToggleProfileSkin("Snow_Owl");
    EXPECT_EQ(profile.ProfileSkin, "");
    bag->m_pProfileSkins = nullptr;
}
