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
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/DecalShopItem.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/SceneSearch.h"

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

// An advert provider that can always show one.
class DecalShopAdsReady : public C_AdHandler
{
public:
    using C_AdHandler::C_AdHandler;
    bool CanShowAds(const std::string&) const override { return true; }
};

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

    // Shown, and stepped until the slides in have ended.
    void SettleShop(CDecalShopScreen* shop)
    {
        shop->Show();
        for (int frame = 0; frame < 6 && shop->GetShopState() != CDecalShopScreen::STATE_IDLE; ++frame)
            Frame(shop, 0.2f);
        ASSERT_EQ(shop->GetShopState(), CDecalShopScreen::STATE_IDLE);
    }

    // Steps the shop until no card is refreshing.
    void FinishRefreshes(CDecalShopScreen* shop)
    {
        for (int frame = 0; frame < 40; ++frame)
            Frame(shop, 0.1f);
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
    auto* confirmation = dynamic_cast<CConfirmationScreen*>(manager->GetScreenRecursive("ConfirmationScreen"));
    ASSERT_NE(confirmation, nullptr);
    ASSERT_NE(confirmation->GetTitleText(), nullptr);
    ASSERT_NE(confirmation->GetMessageText(), nullptr);
    EXPECT_EQ(confirmation->GetTitleText()->GetText(), "NOT ENOUGH MEDALLIONS!");
    // The decal cards write the currency with a capital.
    EXPECT_EQ(confirmation->GetMessageText()->GetText(),
              "You do not have enough Medallions to unlock this item...\n\nGet more Medallions?");

    SettleShop(shop);
    shop->OpenStoreForMedallions();
    EXPECT_EQ(menu->GetScreenRecursive("StoreScreen"), nullptr) << "the shop slides out first";
    for (int frame = 0; frame < 10 && shop->GetShopState() != CDecalShopScreen::STATE_COVERED; ++frame)
        Frame(shop, 0.2f);
    EXPECT_EQ(shop->GetShopState(), CDecalShopScreen::STATE_COVERED);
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
    for (const char* id : {"Snow_Owl", "Fox"})
        ASSERT_NE(shop->AttachProfileSkinCard(shop->GetScroller(), skins.GetInfo(id, true)), nullptr) << id;
    profile.Medallions = 119;
    EXPECT_FALSE(shop->BuyProfileSkin("Snow_Owl"));
    EXPECT_FALSE(profile.IsProfileSkinUnlocked("Snow_Owl"));
    EXPECT_EQ(profile.Medallions, 119u);
    auto* confirmation = dynamic_cast<CConfirmationScreen*>(manager->GetScreenRecursive("ConfirmationScreen"));
    ASSERT_NE(confirmation, nullptr);
    ASSERT_NE(confirmation->GetMessageText(), nullptr);
    EXPECT_EQ(confirmation->GetTitleText()->GetText(), "NOT ENOUGH MEDALLIONS!");
    EXPECT_EQ(confirmation->GetMessageText()->GetText(),
              "You do not have enough medallions to unlock this item...\n\nGet more Medallions?");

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

// --- On screen ---

TEST_F(DecalShopTest, ABattleScoreCardShowsTheScoreItWaitsForAndOnceReachedItsBuyButton)
{
    profile.BattleScore = 2499;
    CDecalShopScreen* shop = OpenShop();
    const CDecalShopItem* stitch = shop->FindItem("stitch");
    ASSERT_NE(stitch, nullptr) << "the shipped list has a battle-score decal";
    EXPECT_TRUE(HasTextUnder(stitch, "Decal unlocks at:"));
    EXPECT_TRUE(HasTextUnder(stitch, "2500"));
    EXPECT_EQ(FindButtonUnder(stitch, "Buy"), nullptr);

    profile.BattleScore = 2500;
    shop = OpenShop();
    stitch = shop->FindItem("stitch");
    ASSERT_NE(stitch, nullptr);
    EXPECT_FALSE(HasTextUnder(stitch, "Decal unlocks at:"));
    ASSERT_NE(FindButtonUnder(stitch, "Buy"), nullptr);
    EXPECT_TRUE(HasTextUnder(stitch, "300")) << "its medallion price";
    EXPECT_TRUE(HasTextUnder(stitch, "Get this decal?"));
}

TEST_F(DecalShopTest, TheListOpensCentredOnTheThirdDecalSelectedOrOnTheSecond)
{
    SDecalShopScreenData third;
    third.m_sSelectedDecal = "ember";
    CDecalShopScreen* shop = OpenShop(&third);
    ASSERT_NE(shop->GetScroller(), nullptr);
    ASSERT_EQ(shop->GetScroller()->GetItemCount(), 3);
    EXPECT_FLOAT_EQ(shop->GetScroller()->GetScrollPosition(), -2.0f);
    EXPECT_EQ(shop->GetScroller()->GetCurrentItem(), 2);

    CDecalShopScreen* plain = OpenShop();
    EXPECT_FLOAT_EQ(plain->GetScroller()->GetScrollPosition(), -1.0f);
    EXPECT_EQ(plain->GetScroller()->GetCurrentItem(), 1);
}

TEST_F(DecalShopTest, BuyingOnACardSpendsItsCostMakesItActiveAndTurnsThePreviousCardOff)
{
    profile.UnlockDecal("brannock");
    profile.QuibDecal = "brannock";
    profile.Medallions = 1000;
    profile.BattleScore = 2500;
    CDecalShopScreen* shop = OpenShop();
    SettleShop(shop);
    CDecalShopItem* brannock = shop->FindItem("brannock");
    CDecalShopItem* stitch = shop->FindItem("stitch");
    ASSERT_NE(brannock, nullptr);
    ASSERT_NE(stitch, nullptr);
    EXPECT_TRUE(HasTextUnder(brannock, "ON")) << "the owned active decal's button is its switch";
    EXPECT_TRUE(brannock->m_pAppliedTick->m_bVisible);

    shop->HandleButton(FindButtonUnder(stitch, "Buy"));
    EXPECT_EQ(profile.Medallions, 700u) << "exactly the card's cost";
    EXPECT_FALSE(profile.IsDecalLocked("stitch"));
    EXPECT_EQ(profile.QuibDecal, "stitch");
    EXPECT_EQ(analytics.Named("medallionPurchase").size(), 1u);
    EXPECT_EQ(stitch->m_eRefreshState, CDecalShopItem::REFRESH_OUT);
    EXPECT_EQ(brannock->m_eRefreshState, CDecalShopItem::REFRESH_OUT);

    FinishRefreshes(shop);
    EXPECT_EQ(stitch->m_eRefreshState, CDecalShopItem::REFRESH_IDLE);
    EXPECT_TRUE(HasTextUnder(stitch, "ON"));
    EXPECT_TRUE(HasTextUnder(stitch, "Tap to deactivate"));
    EXPECT_TRUE(stitch->m_pAppliedTick->m_bVisible);
    EXPECT_FLOAT_EQ(stitch->m_pQuibDecals->GetScale().x, 1.0f);
    EXPECT_FALSE(stitch->m_JustBought) << "the flare has played";
    EXPECT_TRUE(HasTextUnder(brannock, "OFF"));
    EXPECT_FALSE(HasTextUnder(brannock, "ON"));
    EXPECT_FALSE(brannock->m_pAppliedTick->m_bVisible);
    EXPECT_FLOAT_EQ(brannock->m_pQuibDecals->GetScale().x, 0.75f);
}

TEST_F(DecalShopTest, TappingTheActiveCardLeavesNoDecalActiveAndItsCardOff)
{
    profile.UnlockDecal("brannock");
    profile.QuibDecal = "brannock";
    CDecalShopScreen* shop = OpenShop();
    SettleShop(shop);
    CDecalShopItem* brannock = shop->FindItem("brannock");
    ASSERT_NE(brannock, nullptr);

    shop->HandleButton(FindButtonUnder(brannock, "Buy"));
    EXPECT_EQ(profile.QuibDecal, "");
    FinishRefreshes(shop);
    EXPECT_TRUE(HasTextUnder(brannock, "OFF"));
    EXPECT_TRUE(HasTextUnder(brannock, "Tap to activate"));
    EXPECT_FALSE(brannock->m_pAppliedTick->m_bVisible);

    // Tapped again, it is the active decal once more.
    shop->HandleButton(FindButtonUnder(brannock, "Buy"));
    EXPECT_EQ(profile.QuibDecal, "brannock");
    FinishRefreshes(shop);
    EXPECT_TRUE(HasTextUnder(brannock, "ON"));
}

TEST_F(DecalShopTest, TheShopSlidesInTakesTheBackKeyOnlyWhenIdleAndLeavesOnceItHasSlidOut)
{
    CDecalShopScreen* shop = OpenShop();
    auto* home = dynamic_cast<CBasePositionableObject*>(shop->GetHomeButton());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(HasTextUnder(home, "HOME"));
    EXPECT_TRUE(HasTextUnder(dynamic_cast<CBasePositionableObject*>(shop->GetTowersButton()), "TOWERS"));
    CBasePositionableObject* list = shop->GetScroller()->GetParent();
    EXPECT_FLOAT_EQ(list->GetX(), 3.5f * 512.0f) << "the list waits three and a half screens away";
    EXPECT_FLOAT_EQ(home->GetParent()->GetX(), -512.0f);
    EXPECT_FALSE(shop->HandleBackButton());

    shop->Show();
    Frame(shop, 0.1f);
    EXPECT_FLOAT_EQ(list->GetX(), 3.5f * 512.0f) << "the list starts after a pause";
    SettleShop(shop);
    EXPECT_FLOAT_EQ(list->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(home->GetParent()->GetX(), 0.0f);

    EXPECT_TRUE(shop->HandleBackButton());
    EXPECT_EQ(shop->GetShopState(), CDecalShopScreen::STATE_LEAVING);
    EXPECT_FALSE(shop->HandleBackButton()) << "already leaving";
    Frame(shop, 0.1f);
    EXPECT_NE(static_cast<CBaseScreen*>(shop)->GetState(), SCREEN_UNLOAD_REQUESTED);
    for (int frame = 0; frame < 4; ++frame)
        Frame(shop, 0.2f);
    EXPECT_FLOAT_EQ(list->GetX(), 3.5f * 512.0f);
    EXPECT_EQ(static_cast<CBaseScreen*>(shop)->GetState(), SCREEN_UNLOAD_REQUESTED);
}

// --- The card item ---

TEST_F(DecalShopTest, ACardAskedAgainWhileArrivingRefreshesOnceMoreButNotWhileLeaving)
{
    CDecalShopItem item("plain", nullptr, 0, "", false, &transitions);
    CBasePositionableObject panel;
    item.m_Panels = {&panel};
    int refreshes = 0;
    item.m_OnRefresh = [&refreshes](CDecalShopItem*) { ++refreshes; };
    SGameTime time;
    const auto step = [&]
    {
        transitions.ProcessTransitions(0.05f);
        item.Process(time);
    };

    item.RefreshOut();
    item.RefreshOut(); // while leaving: nothing more
    for (int frame = 0; frame < 100 && item.m_eRefreshState == CDecalShopItem::REFRESH_OUT; ++frame)
        step();
    ASSERT_EQ(item.m_eRefreshState, CDecalShopItem::REFRESH_IN);
    EXPECT_EQ(refreshes, 1);
    item.RefreshOut(); // while arriving: once more after it
    for (int frame = 0; frame < 200 && (refreshes < 2 || item.m_eRefreshState != CDecalShopItem::REFRESH_IDLE); ++frame)
        step();
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(item.m_eRefreshState, CDecalShopItem::REFRESH_IDLE);
    EXPECT_TRUE(panel.m_bVisible);
    EXPECT_FLOAT_EQ(panel.GetScale().x, 1.0f);

    // Without nodes a refresh takes two frames and calls back once.
    CDecalShopItem bare("bare", nullptr, 0, "", false, &transitions);
    int bareRefreshes = 0;
    bare.m_OnRefresh = [&bareRefreshes](CDecalShopItem*) { ++bareRefreshes; };
    bare.RefreshOut();
    bare.Process(time);
    EXPECT_EQ(bareRefreshes, 1);
    bare.Process(time);
    EXPECT_EQ(bare.m_eRefreshState, CDecalShopItem::REFRESH_IDLE);
}

// --- Automatic scroll ---

TEST_F(DecalShopTest, TheAutomaticScrollEasesToTheTargetCardAndEndsThere)
{
    SDecalShopScreenData first;
    first.m_sSelectedDecal.clear();
    CDecalShopScreen* shop = OpenShop(&first);
    ASSERT_EQ(shop->GetScroller()->GetItemCount(), 3);
    EXPECT_EQ(shop->GetTargetIndex(), 1) << "the target starts at the centre card";
    EXPECT_EQ(shop->GetCentreIndex(), 1);

    SGameTime frame;
    frame.fDeltaTime = 0.1f;
    const struct
    {
        int target;
        float position;    // before the step
        float afterStep;   // -5 x distance x frame time, at most the distance
        bool stillRunning; // the target is not yet at the centre
    } rows[] = {{2, -1.2f, -1.6f, false}, {0, -2.0f, -1.0f, true}, {2, -1.9f, -1.95f, false}};
    for (const auto& row : rows)
    {
        shop->GetScroller()->SetIncrementalScroll(row.position);
        shop->StartAutoScroll(row.target);
        shop->AutoScroll(frame);
        EXPECT_NEAR(shop->GetScroller()->GetScrollPosition(), row.afterStep, 1e-4f) << row.target << row.position;
        EXPECT_EQ(shop->IsAutoScrolling(), row.stillRunning) << row.target << row.position;
    }
    // A long frame never carries the list past its target.
    SGameTime slow;
    slow.fDeltaTime = 2.0f;
    shop->GetScroller()->SetIncrementalScroll(-2.0f);
    shop->StartAutoScroll(0);
    shop->AutoScroll(slow);
    EXPECT_NEAR(shop->GetScroller()->GetScrollPosition(), 0.0f, 1e-4f);
    EXPECT_EQ(shop->GetScroller()->GetCurrentItem(), 0);
    EXPECT_FALSE(shop->IsAutoScrolling());
    // Frames of the screen alone do not scroll it.
    shop->StartAutoScroll(2);
    Frame(shop, 0.1f);
    EXPECT_NEAR(shop->GetScroller()->GetScrollPosition(), 0.0f, 1e-4f);
}

// --- Free medallions ---

TEST_F(DecalShopTest, TheFreeMedallionsCardSettlesOnItsGreyedSideWithoutAdverts)
{
    CDecalShopScreen* shop = OpenShop();
    C_AdHandler noAds(bag.get());
    DecalShopAdsReady ads(bag.get());
    const struct
    {
        C_AdHandler* handler;
        unsigned side;
    } rows[] = {{nullptr, 1u}, {&noAds, 1u}, {&ads, 0u}};
    for (const auto& row : rows)
    {
        bag->m_pAdHandler = row.handler;
        const int before = shop->GetScroller()->GetItemCount();
        CDecalShopItem* item = shop->AttachFreeMedallionsCard(shop->GetScroller());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(shop->GetScroller()->GetItemCount(), before + 1);
        EXPECT_TRUE(item->m_Name.empty());
        EXPECT_EQ(item->m_Cost, 0u);
        auto* card = const_cast<CFlipCard*>(dynamic_cast<const CFlipCard*>(&item->GetChildren().front()));
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->m_Sides.size(), 2u);
        EXPECT_EQ(card->m_iCurrentSide, row.side);
        EXPECT_FLOAT_EQ(card->GetScale().x, 1.1f);
        for (CBasePositionableObject* side : card->m_Sides)
        {
            EXPECT_TRUE(HasTextUnder(side, "Free Medallions"));
            EXPECT_TRUE(HasTextUnder(side, "Watch an AD"));
            EXPECT_TRUE(HasTextUnder(side, "for free medallions!"));
        }
        EXPECT_NE(FindButtonUnder(card->m_Sides[0], "Buy"), nullptr);
        EXPECT_EQ(FindButtonUnder(card->m_Sides[1], "Buy"), nullptr) << "the greyed side has nothing to press";
        // Relabelling the decal cards leaves its offer alone.
        shop->RefreshDecalLock(item);
        EXPECT_TRUE(HasTextUnder(card->m_Sides[0], "Watch an AD"));
        // Its "Buy" neither spends nor switches a decal.
        profile.Medallions = 500;
        const std::string active = profile.QuibDecal;
        shop->PressCard(item);
        EXPECT_EQ(profile.Medallions, 500u);
        EXPECT_EQ(profile.QuibDecal, active);
    }
    bag->m_pAdHandler = nullptr;
    EXPECT_EQ(shop->AttachFreeMedallionsCard(nullptr), nullptr);
}

// --- Profile skins on screen ---

namespace
{
// The texts under the node, joined, for messages.
std::string SkinCardTexts(const CBasePositionableObject* node)
{
    std::string joined;
    for (const std::string& text : TextsUnder(node))
        joined += "[" + text + "]";
    return joined;
}
} // namespace

TEST_F(DecalShopTest, AHiddenSkinGetsACardOnlyOnceOwnedAndAnOwnedOneOpensOnItsSwitch)
{
    CProfileSkinDataList skins;
    skins.RebuildCache({{{"ID", "Mole"}, {"DisplayName", "Mole"}, {"Hide", true}, {"MedallionCost", 50}},
                        {{"ID", "Owl"}, {"DisplayName", "Night owl"}, {"MedallionCost", 80}}},
                       true);
    bag->m_pProfileSkins = &skins;
    CDecalShopScreen* shop = OpenShop();
    CDynamicScroller* row = shop->GetScroller();
    const int before = row->GetItemCount();
    EXPECT_EQ(shop->AttachProfileSkinCard(row, skins.GetInfo("Mole", true)), nullptr);
    EXPECT_EQ(shop->FindProfileCard("Mole"), nullptr);
    EXPECT_EQ(row->GetItemCount(), before) << "a hidden skin not owned is not offered";
    EXPECT_EQ(shop->AttachProfileSkinCard(nullptr, skins.GetInfo("Owl", true)), nullptr);
    EXPECT_EQ(shop->AttachProfileSkinCard(row, nullptr), nullptr);

    profile.UnlockProfileSkin("Mole");
    profile.ProfileSkin = "Mole";
    ASSERT_NE(shop->AttachProfileSkinCard(row, skins.GetInfo("Mole", true)), nullptr);
    ASSERT_NE(shop->AttachProfileSkinCard(row, skins.GetInfo("Owl", true)), nullptr);
    EXPECT_EQ(row->GetItemCount(), before + 2);
    const struct
    {
        const char* id;
        unsigned side;
        bool buyDisabled, activateDisabled, tick;
        const char* state;
        const char* tap;
        const char* name;
    } rows[] = {{"Mole", 1u, true, false, true, "ON", "Tap to deactivate", "MOLE"},
                {"Owl", 0u, false, true, false, "OFF", "Tap to activate", "NIGHT OWL"}};
    for (const auto& expected : rows)
    {
        const CDecalShopScreen::SProfileCard* card = shop->FindProfileCard(expected.id);
        ASSERT_NE(card, nullptr) << expected.id;
        EXPECT_EQ(card->m_pCard->m_iCurrentSide, expected.side) << expected.id;
        EXPECT_FLOAT_EQ(card->m_pCard->GetScale().x, 1.1f);
        EXPECT_EQ(card->m_pBuyButton->GetName(), std::string("BuyProfileSkin_") + expected.id);
        EXPECT_EQ(card->m_pActivateButton->GetName(), std::string("ActivateProfileSkin_") + expected.id);
        EXPECT_EQ(card->m_pBuyButton->IsDisabled(), expected.buyDisabled) << expected.id;
        EXPECT_EQ(card->m_pActivateButton->IsDisabled(), expected.activateDisabled) << expected.id;
        EXPECT_EQ(card->m_pTick->m_bVisible, expected.tick) << expected.id;
        EXPECT_EQ(card->m_pStateText->GetText(), expected.state) << expected.id;
        EXPECT_EQ(card->m_pTapText->GetText(), expected.tap) << expected.id;
        EXPECT_EQ(card->m_pOfferText->GetText(), "Get this skin?");
        for (CBasePositionableObject* side : card->m_pCard->m_Sides)
            EXPECT_TRUE(HasTextUnder(side, expected.name)) << expected.id << SkinCardTexts(side);
    }
    bag->m_pProfileSkins = nullptr;
}

TEST_F(DecalShopTest, BuyingASkinOnItsCardTurnsItOnAndEveryOtherSkinCardOffAndTappingItTurnsAllOff)
{
    CProfileSkinDataList skins;
    skins.RebuildCache({{{"ID", "Snow_Owl_2"}, {"MedallionCost", 120}},
                        {{"ID", "Fox"}, {"MedallionCost", 5}},
                        {{"ID", "Bat"}, {"MedallionCost", 5}}},
                       true);
    bag->m_pProfileSkins = &skins;
    profile.UnlockProfileSkin("Fox");
    profile.UnlockProfileSkin("Bat");
    profile.ProfileSkin = "Fox";
    CDecalShopScreen* shop = OpenShop();
    for (const char* id : {"Snow_Owl_2", "Fox", "Bat"})
        ASSERT_NE(shop->AttachProfileSkinCard(shop->GetScroller(), skins.GetInfo(id, true)), nullptr) << id;
    const CDecalShopScreen::SProfileCard* owl = shop->FindProfileCard("Snow_Owl_2");
    ASSERT_NE(owl, nullptr);
    profile.Medallions = 200;

    shop->HandleButton(owl->m_pBuyButton);
    EXPECT_EQ(profile.Medallions, 80u) << "exactly its cost";
    EXPECT_EQ(profile.ProfileSkin, "Snow_Owl_2") << "the id keeps its own underscores";
    EXPECT_EQ(analytics.Named("CurrencySpend").at(0).pairs.at("Description"), "Unlock Projectil Skin Snow_Owl_2");
    EXPECT_TRUE(owl->m_pBuyButton->IsDisabled());
    EXPECT_FALSE(owl->m_pActivateButton->IsDisabled());
    EXPECT_EQ(owl->m_pCard->m_iTargetSide, 1u) << "the card turns to its switch";
    auto expectLabels = [&](const char* on)
    {
        for (const char* id : {"Snow_Owl_2", "Fox", "Bat"})
        {
            const bool active = on != nullptr && std::string(on) == id;
            const CDecalShopScreen::SProfileCard* card = shop->FindProfileCard(id);
            EXPECT_EQ(card->m_pStateText->GetText(), active ? "ON" : "OFF") << id;
            EXPECT_EQ(card->m_pTapText->GetText(), active ? "Tap to deactivate" : "Tap to activate") << id;
            EXPECT_EQ(card->m_pTick->m_bVisible, active) << id;
        }
    };
    expectLabels("Snow_Owl_2");

    // Tapping the worn skin leaves none worn; tapping another wears it.
    shop->HandleButton(owl->m_pActivateButton);
    EXPECT_EQ(profile.ProfileSkin, "");
    expectLabels(nullptr);
    shop->HandleButton(shop->FindProfileCard("Bat")->m_pActivateButton);
    EXPECT_EQ(profile.ProfileSkin, "Bat");
    expectLabels("Bat");
    EXPECT_EQ(profile.Medallions, 80u) << "switching costs nothing";
    bag->m_pProfileSkins = nullptr;
}

TEST_F(DecalShopTest, ASkinWithoutItsListingOrItsCardChangesNothing)
{
    CProfileSkinDataList skins;
    skins.RebuildCache({{{"ID", "Fox"}, {"MedallionCost", 5}}, {{"ID", "Bat"}, {"MedallionCost", 5}}}, true);
    bag->m_pProfileSkins = &skins;
    CDecalShopScreen* shop = OpenShop();
    ASSERT_NE(shop->AttachProfileSkinCard(shop->GetScroller(), skins.GetInfo("Fox", true)), nullptr);
    profile.Medallions = 100;
    profile.ProfileSkin = "Fox";
    CCaptureLog log;
    // "Ghost" is not listed; "Bat" is listed but has no card.
    for (const char* id : {"Ghost", "Bat"})
    {
        EXPECT_FALSE(shop->BuyProfileSkin(id)) << id;
        shop->ToggleProfileSkin(id);
        EXPECT_EQ(profile.Medallions, 100u) << id;
        EXPECT_FALSE(profile.IsProfileSkinUnlocked(id)) << id;
        EXPECT_EQ(profile.ProfileSkin, "Fox") << id;
    }
    EXPECT_TRUE(log.HasLineContaining("NO Profile INFO FOUND FOR SKIN ID Ghost"));
    EXPECT_TRUE(log.HasLineContaining("NO Profile CARD FOUND FOR SKIN ID Bat"));
    bag->m_pProfileSkins = nullptr;
}
