// The store's popups over the shipped pack and a scripted platform store: the experience
// converter, the club membership offer and the medallion purchase popup.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/UserInterface/SliderControl.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/Store/ClubJoinPopup.h"
#include "Game/Screens/Generic/Menu/Store/ConvertXpPopupScreen.h"
#include "Game/Screens/Generic/Menu/Store/CatalogueOffer.h"
#include "Game/Screens/Generic/Menu/Store/MedallionBuyPopup.h"
#include "Game/Screens/Generic/Menu/Store/StarterPackPopup.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Support/AnalyticsRecorder.h"

using nlohmann::json;

namespace
{
class StorePopupsTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        bag->m_pPremiumItemsManager = &catalogue;
        keys = std::make_unique<CAnalyticsRecorder>();
        REZodedudad::Instance()->Add(keys.get(), "keys-test", CVersion(1, 0, 0), true);
        store.availability = CStoreInterface::kAvailabilityReadyOnline;
        CStoreInterface::SetMessageHandler([this](const std::string& title, const std::string&)
                                           { messages.push_back(title); });
    }
    void TearDown() override
    {
        CStoreInterface::SetMessageHandler(nullptr);
        manager.reset();
        keys.reset();
        bag->m_pPremiumItemsManager = nullptr;
        CardScreenFixture::TearDown();
    }

    void Conversions(std::vector<std::pair<const char*, const char*>> products)
    {
        for (const auto& [id, cost] : products)
        {
            SItemCostData& item = catalogue.m_Items.emplace_back();
            item.m_ProductID = id;
            item.m_StoreProductID = id;
            item.m_Cost = cost;
        }
    }
    template <class T> void ShowFully(T* popup)
    {
        for (int i = 0; i < 10 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    }
    // A platform record of the product's price.
    void Price(const std::string& platformId, const std::string& price, const std::string& currency = "USD")
    {
        store.AddProduct(platformId, false);
        store.products[platformId].m_sPrice = price;
        store.products[platformId].m_sCurrencyCode = currency;
    }

    CPremiumItemsManager catalogue;
    CVornixSpecialEvents specialEvents;
    std::unique_ptr<CAnalyticsRecorder> keys;
    std::vector<std::string> messages; // the titles of the store's messages
};

const std::vector<std::string> kStoreUnavailable = {CStoreScreen::kStoreUnavailableTitle};

const std::vector<std::pair<const char*, const char*>> kAllBands = {
    {"Powers_Xp_Convert_500", "0.99"},  {"Powers_Xp_Convert_1000", "1.99"}, {"Powers_Xp_Convert_2000", "3.49"},
    {"Powers_Xp_Convert_3000", "4.99"}, {"Powers_Xp_Convert_4000", "5.99"}, {"Powers_Xp_Convert_6000", "7.99"},
};
} // namespace

// --- The experience converter ---

TEST_F(StorePopupsTest, TheConvertersSliderRunsFromOneToTheExperienceAtMostSixThousand)
{
    Conversions(kAllBands);
    const struct
    {
        int64_t xp;
        unsigned positions;
        float last;
    } rows[] = {{350, 349, 350.0f}, {9000, 5999, 6000.0f}, {3, 2, 3.0f}};
    for (const auto& row : rows)
    {
        profile.PowerTrees.AddPowerXPForCategory(
            ePowerCategory_Tower, row.xp - profile.PowerTrees.GetPowerXPForCategory(ePowerCategory_Tower));
        ConvertXpPopupScreenData data(ePowerCategory_Tower);
        auto* popup = Open<ConvertXpPopupScreen>("ConvertXpPopupScreen", &data);
        ASSERT_NE(popup->GetSlider(), nullptr);
        EXPECT_EQ(popup->GetSlider()->GetStepCount(), row.positions) << row.xp;
        EXPECT_EQ(popup->GetAmount(), 1) << row.xp;
        popup->GetSlider()->SetCurrentStep(row.positions - 1);
        EXPECT_FLOAT_EQ(popup->GetSlider()->GetCurrentValue(), row.last) << row.xp;
        // The arrows stop at the ends.
        popup->HandleButton("increment");
        EXPECT_EQ(popup->GetSlider()->GetCurrentStep(), row.positions - 1) << row.xp;
        popup->GetSlider()->SetCurrentStep(0);
        popup->HandleButton("decrement");
        EXPECT_EQ(popup->GetSlider()->GetCurrentStep(), 0u) << row.xp;
    }
}

TEST_F(StorePopupsTest, AnAmountChoosesTheSmallestBandThatCoversIt)
{
    Conversions(kAllBands);
    profile.PowerTrees.AddPowerXPForCategory(ePowerCategory_Quib, 9000);
    ConvertXpPopupScreenData data(ePowerCategory_Quib);
    auto* popup = Open<ConvertXpPopupScreen>("ConvertXpPopupScreen", &data);
    const struct
    {
        int64_t amount;
        const char* product;
    } rows[] = {{1, "Powers_Xp_Convert_500"},     {500, "Powers_Xp_Convert_500"},   {501, "Powers_Xp_Convert_1000"},
                {4001, "Powers_Xp_Convert_6000"}, {6000, "Powers_Xp_Convert_6000"}, {6001, nullptr}};
    for (const auto& row : rows)
    {
        const SItemCostData* band = popup->GetBandedItemData(row.amount);
        if (row.product == nullptr)
        {
            EXPECT_EQ(band, nullptr) << row.amount;
            continue;
        }
        ASSERT_NE(band, nullptr) << row.amount;
        EXPECT_EQ(band->m_ProductID, row.product) << row.amount;
    }
    // The price on "Convert" follows the slider.
    Frame(popup, 0.0f);
    EXPECT_EQ(popup->GetPriceText(), "0.99");
}

TEST_F(StorePopupsTest, WithoutTheThousandBandSevenHundredChoosesTheTwoThousandBand)
{
    Conversions({{"Powers_Xp_Convert_500", "0.99"}, {"Powers_Xp_Convert_2000", "3.49"}});
    profile.PowerTrees.AddPowerXPForCategory(ePowerCategory_Quib, 900);
    ConvertXpPopupScreenData data(ePowerCategory_Quib);
    auto* popup = Open<ConvertXpPopupScreen>("ConvertXpPopupScreen", &data);
    ASSERT_NE(popup->GetBandedItemData(700), nullptr);
    EXPECT_EQ(popup->GetBandedItemData(700)->m_ProductID, "Powers_Xp_Convert_2000");
}

TEST_F(StorePopupsTest, AConversionIsRecordedOnConvertForgottenOnCancelAndClosesOnlyOnItsOwnPurchase)
{
    Conversions(kAllBands);
    profile.PowerTrees.AddPowerXPForCategory(ePowerCategory_Economy, 800);
    ConvertXpPopupScreenData data(ePowerCategory_Economy);
    auto* popup = Open<ConvertXpPopupScreen>("ConvertXpPopupScreen", &data);
    ShowFully(popup);
    // Nothing is recorded before the press.
    popup->GetSlider()->SetCurrentStep(popup->GetSlider()->GetStepCount() - 1);
    EXPECT_EQ(profile.PowerTrees.XPBeingConverted, 0);
    popup->HandleButton("Convert");
    EXPECT_EQ(profile.PowerTrees.XPBeingConverted, 800);
    EXPECT_EQ(profile.PowerTrees.XPBeingConvertedCategory, uint64_t{ePowerCategory_Economy});
    ASSERT_EQ(store.purchases.size(), 1u);
    EXPECT_EQ(store.purchases[0], (CFakeStore::SPurchase{"keshvornix_powers_xp_convert_1000", "ConvertXpPopupScreen",
                                                         "keshvornix_powers_xp_convert_1000"}));
    // A cancelled purchase leaves nothing to convert.
    popup->TransactionCanceled("keshvornix_powers_xp_convert_1000");
    EXPECT_EQ(profile.PowerTrees.XPBeingConverted, 0);
    EXPECT_EQ(profile.PowerTrees.XPBeingConvertedCategory, 0u);
    EXPECT_EQ(profile.PowerTrees.GetPowerXPForCategory(ePowerCategory_Economy), 800) << "the popup moves no experience";
    // Pressed again and bought: another product's purchase does not close it, its own does.
    popup->HandleButton("Convert");
    EXPECT_EQ(popup->GetPendingProduct(), "keshvornix_powers_xp_convert_1000");
    store.Buy("keshvornix_powers_xp_convert_500");
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    store.Buy("keshvornix_powers_xp_convert_1000");
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(StorePopupsTest, ACategoryWithoutExperienceClosesTheConverterAndTheBackKeyWaitsForTheShow)
{
    Conversions(kAllBands);
    ConvertXpPopupScreenData empty(ePowerCategory_Track);
    auto* closing = Open<ConvertXpPopupScreen>("ConvertXpPopupScreen", &empty);
    EXPECT_EQ(closing->GetSubState(), SUBSTATE_HIDING);

    profile.PowerTrees.AddPowerXPForCategory(ePowerCategory_Sabotage, 10);
    ConvertXpPopupScreenData data(ePowerCategory_Sabotage);
    auto* popup = Open<ConvertXpPopupScreen>("ConvertXpPopupScreen", &data);
    ASSERT_NE(popup->GetSubState(), SUBSTATE_SHOWN);
    EXPECT_FALSE(popup->HandleBackButton());
    ShowFully(popup);
    EXPECT_TRUE(popup->HandleBackButton());
}

// --- The club membership offer ---

TEST_F(StorePopupsTest, WithoutASaleTheClubOfferShowsOnePriceAndBuysTheClubRoom)
{
    SClubJoinPopupData data;
    auto* popup = Open<CClubJoinPopup>("ClubJoinPopup", &data);
    EXPECT_FALSE(popup->IsOnSale());
    EXPECT_EQ(popup->GetPriceTexts(), std::vector<std::string>{"9.99"});
    EXPECT_FALSE(popup->HasSaleBanner());
    EXPECT_EQ(popup->GetHeadline(), "JOIN NOW TO PLAY CLUB ROOMS");
    ShowFully(popup);
    popup->HandleButton("BuyNow");
    ASSERT_EQ(store.purchases.size(), 1u);
    EXPECT_EQ(store.purchases[0].product, "keshvornix_clubroom");
    EXPECT_EQ(store.purchases[0].screen, "ClubJoinPopup");
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN) << "BuyNow never closes the popup";
}

TEST_F(StorePopupsTest, OnSaleTheClubOfferStrikesTheOldPriceAndBuysTheSaleProduct)
{
    specialEvents.LoadSpecialEventList(json::array({{{"type", CVornixSpecialEvents::STOREITEM_IAP_SALE},
                                                     {"id", "clubsale"},
                                                     {"start", 1},
                                                     {"end", std::numeric_limits<int64_t>::max()},
                                                     {"rewards", json::array()},
                                                     {"metadata", {{"storeID", "ClubRoomEntrySale"}}}}}));
    Price("keshvornix_clubroom_sale", "$5.49");
    SClubJoinPopupData data;
    data.headline = "CLUB ACCESS REQUIRED";
    auto* popup = Open<CClubJoinPopup>("ClubJoinPopup", &data);
    ASSERT_TRUE(popup->IsOnSale());
    EXPECT_EQ(popup->GetPriceTexts(), (std::vector<std::string>{"Was : 9.99", "Now : $5.49"}));
    EXPECT_TRUE(popup->HasSaleBanner());
    EXPECT_EQ(popup->GetHeadline(), "CLUB ACCESS REQUIRED");
    ShowFully(popup);
    popup->HandleButton("BuyNow");
    ASSERT_EQ(store.purchases.size(), 1u);
    EXPECT_EQ(store.purchases[0].product, "keshvornix_clubroom_sale");
}

TEST_F(StorePopupsTest, TheClubOfferBuysNothingOfflineAndAnEmptyStorePriceKeepsTheCatalogues)
{
    Price("keshvornix_clubroom", "");
    store.availability = CStoreInterface::kAvailabilityReadyOffline;
    SClubJoinPopupData data;
    auto* popup = Open<CClubJoinPopup>("ClubJoinPopup", &data);
    EXPECT_EQ(popup->GetPriceTexts(), std::vector<std::string>{"9.99"});
    ShowFully(popup);
    popup->HandleButton("BuyNow");
    EXPECT_TRUE(store.purchases.empty());
    EXPECT_EQ(messages, kStoreUnavailable) << "an offline press is refused with a message";
    EXPECT_TRUE(profile.AttemptedPurchases.empty()) << "an offline press records no attempt";
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
}

TEST_F(StorePopupsTest, TheClubsFeatureLinesFollowTheClanSetting)
{
    const bool setting = NGuild::SSettings::bClubAccessRequiredToCreateGuild;
    for (const bool required : {false, true})
    {
        NGuild::SSettings::bClubAccessRequiredToCreateGuild = required;
        SClubJoinPopupData data;
        auto* popup = Open<CClubJoinPopup>("ClubJoinPopup", &data);
        EXPECT_EQ(popup->GetFeatureLines().size(), required ? 7u : 6u);
        EXPECT_EQ(popup->GetFeatureLines().front(), "New Maps!");
    }
    NGuild::SSettings::bClubAccessRequiredToCreateGuild = setting;
}

TEST_F(StorePopupsTest, AMemberHeardWhileTheOfferSlidesInClosesItOnceOpen)
{
    SClubJoinPopupData data;
    auto* popup = Open<CClubJoinPopup>("ClubJoinPopup", &data);
    profile.SetFeaturePurchased("ClubRoomEntry", true);
    Frame(popup, 0.0f);
    EXPECT_NE(popup->GetSubState(), SUBSTATE_HIDING) << "not while sliding in";
    for (int i = 0; i < 10 && popup->GetSubState() != SUBSTATE_HIDING; ++i)
        Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

// --- The medallion purchase popup ---

TEST_F(StorePopupsTest, TheMedallionPopupOffersTheProductAndBuyOfflineOnlySetsTheKey)
{
    SMedallionBuyPopupData data("HandfulMedallions");
    store.availability = CStoreInterface::kAvailabilityReadyOffline;
    auto* popup = Open<CMedallionBuyPopup>("MedallionBuyPopup", &data);
    EXPECT_EQ(popup->GetName(), "MedallionBuyPopup");
    EXPECT_EQ(popup->GetProductID(), "HandfulMedallions");
    EXPECT_EQ(popup->GetNameText(), "Handful of Medallions");
    EXPECT_EQ(popup->GetPriceText(), "1.99");
    ShowFully(popup);
    popup->HandleButton("Buy");
    EXPECT_EQ(keys->keys["Buy.productId"], "HandfulMedallions");
    EXPECT_TRUE(store.purchases.empty());
    EXPECT_EQ(messages, kStoreUnavailable) << "an offline press is refused with a message";
    EXPECT_FALSE(popup->IsTransactionInProgress());
    // Online, one press starts one purchase.
    store.availability = CStoreInterface::kAvailabilityReadyOnline;
    popup->HandleButton("Buy");
    ASSERT_EQ(store.purchases.size(), 1u);
    EXPECT_EQ(store.purchases[0], (CFakeStore::SPurchase{"keshvornix_handfulmedallions", "MedallionBuyPopup",
                                                         "keshvornix_handfulmedallions"}));
    EXPECT_TRUE(popup->IsTransactionInProgress());
}

TEST_F(StorePopupsTest, TheMedallionPopupClosesOneShownSecondAfterItsPurchase)
{
    SMedallionBuyPopupData data("HandfulMedallions");
    auto* popup = Open<CMedallionBuyPopup>("MedallionBuyPopup", &data);
    ShowFully(popup);
    popup->HandleButton("Buy");
    store.Buy("keshvornix_clubroom"); // not the one it sells
    EXPECT_FALSE(popup->IsPurchased());
    store.Buy("keshvornix_handfulmedallions");
    ASSERT_TRUE(popup->IsPurchased());
    Frame(popup, 0.6f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    Frame(popup, 0.5f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(StorePopupsTest, TheMedallionPopupsDescriptionNamesThePriceItsLabelShows)
{
    const struct
    {
        const char* price;
        const char* shown;
    } rows[] = {
        {"", "200 medallions for 1.99."},       // no store price: the catalogue's cost
        {"$1.49", "200 medallions for $1.49."}, // the store's text
    };
    for (const auto& row : rows)
    {
        Price("keshvornix_handfulmedallions", row.price, "USD");
        SMedallionBuyPopupData data("HandfulMedallions");
        auto* popup = Open<CMedallionBuyPopup>("MedallionBuyPopup", &data);
        EXPECT_EQ(popup->GetDescriptionText(), row.shown) << row.price;
    }
}

TEST(CatalogueOfferTest, ADescriptionsPlaceholdersTakeThePriceAndNothingElse)
{
    const struct
    {
        const char* description;
        const char* filled;
    } rows[] = {
        {"Only %s.", "Only $2.99."},
        {"No price here", "No price here"},
        {"%s, then %s", "$2.99, then $2.99"},
        {"100%% more for %s", "100% more for $2.99"},
        {"%d and %n stay as written, %", "%d and %n stay as written, %"},
    };
    for (const auto& row : rows)
    {
        SCatalogueOffer offer;
        offer.m_Description = row.description;
        EXPECT_EQ(offer.DescriptionWithPrice("$2.99"), row.filled) << row.description;
    }
}

TEST_F(StorePopupsTest, TheMedallionPopupWritesTheStoresCurrencySignOnce)
{
    const struct
    {
        const char* price;
        const char* currency;
        const char* shown;
    } rows[] = {
        {"$1.49", "USD", "$1.49"},
        {"1.49", "USD", "$1.49"},
        {"", "USD", "1.99"},
        {"1,49 €", "EUR", "1,49 €"},
    };
    for (const auto& row : rows)
    {
        Price("keshvornix_handfulmedallions", row.price, row.currency);
        SMedallionBuyPopupData data("HandfulMedallions");
        auto* popup = Open<CMedallionBuyPopup>("MedallionBuyPopup", &data);
        EXPECT_EQ(popup->GetPriceText(), row.shown) << row.price;
    }
}

// --- The starter pack offer ---

namespace
{
constexpr int64_t kStarterPackNow = 1800000000; // seconds of server time

// Presses the popup's button of the name; false when it has none.
bool PressStarterPackButton(CStarterPackPopup* popup, const std::string& name)
{
    for (CBaseButton* button : popup->GetButtons())
    {
        if (button->GetName() == name)
        {
            SButtonCB cb;
            popup->ButtonPressed(button, cb);
            return true;
        }
    }
    return false;
}

// Hears the presses the popup passes on.
class CPressRecorder : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton* button, SButtonCB&) override { presses.push_back(button->GetName()); }
    std::vector<std::string> presses;
};
} // namespace

TEST_F(StorePopupsTest, TheStarterPackCountdownTruncatesToWholeMinutesAndEndsInLastChance)
{
    const struct
    {
        int64_t secondsLeft;
        const char* text;
    } rows[] = {
        {7 * 86400 - 90, "Offer Ends: 6d 23h 58m"},
        {7 * 86400, "Offer Ends: 7d 0h 0m"},
        {59, "Offer Ends: 0d 0h 0m"},
        {0, "Offer Ends: 0d 0h 0m"},
        {-1, "LAST CHANCE!"},
        {86400 + 3600 + 61, "Offer Ends: 1d 1h 1m"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CStarterPackPopup::CountdownText(row.secondsLeft), row.text) << row.secondsLeft;
}

TEST_F(StorePopupsTest, TheStarterPackCountsDownFromWhenThePlayerFirstSawIt)
{
    const struct
    {
        int64_t seenAgo;
        const char* text;
    } rows[] = {{90, "Offer Ends: 6d 23h 58m"}, {7 * 86400, "Offer Ends: 0d 0h 0m"}, {7 * 86400 + 1, "LAST CHANCE!"}};
    for (const auto& row : rows)
    {
        SetServerTime(kStarterPackNow * 1000);
        profile.SetTimeLimitItemFirstSeen("StarterPack", kStarterPackNow - row.seenAgo);
        SStarterPackPopupData data;
        data.m_ProductID = "StarterPack";
        auto* popup = Open<CStarterPackPopup>("StarterPackPopup", &data);
        EXPECT_EQ(popup->GetOffer().m_TimeLimit, 7);
        Frame(popup, 0.0f);
        EXPECT_EQ(popup->GetCountdownText(), row.text) << row.seenAgo;
        EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("StarterPack"), kStarterPackNow - row.seenAgo)
            << "a stamp once written is kept";
    }
}

TEST_F(StorePopupsTest, TheStarterPackStampsTheFirstSightOnlyOnceServerTimeIsKnown)
{
    SStarterPackPopupData data;
    data.m_ProductID = "StarterPack";
    auto* popup = Open<CStarterPackPopup>("StarterPackPopup", &data);
    Frame(popup, 0.0f);
    EXPECT_EQ(popup->GetCountdownText(), "Offer Ends: 7d 0h 0m");
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("StarterPack"), 0) << "no stamp without server time";
    SetServerTime(kStarterPackNow * 1000);
    Frame(popup, 0.0f);
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("StarterPack"), kStarterPackNow);
    EXPECT_EQ(popup->GetCountdownText(), "Offer Ends: 7d 0h 0m");
}

TEST_F(StorePopupsTest, AnOfferWithoutATimeLimitHasNoCountdownButIsStillStamped)
{
    SetServerTime(kStarterPackNow * 1000);
    SStarterPackPopupData data;
    data.m_ProductID = "ClubStarterPack";
    auto* popup = Open<CStarterPackPopup>("StarterPackPopup", &data);
    Frame(popup, 0.0f);
    EXPECT_EQ(popup->GetOffer().m_TimeLimit, 0);
    EXPECT_EQ(popup->GetCountdownText(), "");
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("ClubStarterPack"), kStarterPackNow);
}

TEST_F(StorePopupsTest, TheStarterPackBuysOnlyOnlineAndClosesOnceThePackIsOwned)
{
    CPressRecorder opener;
    SStarterPackPopupData data;
    data.m_ProductID = "StarterPack";
    data.m_pButtonDelegate = &opener;
    store.availability = CStoreInterface::kAvailabilityReadyOffline;
    auto* popup = Open<CStarterPackPopup>("StarterPackPopup", &data);
    ShowFully(popup);
    ASSERT_TRUE(PressStarterPackButton(popup, "BuyNow"));
    EXPECT_TRUE(store.purchases.empty());
    EXPECT_EQ(messages, kStoreUnavailable) << "an offline press is refused with a message";
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    store.availability = CStoreInterface::kAvailabilityReadyOnline;
    ASSERT_TRUE(PressStarterPackButton(popup, "BuyNow"));
    ASSERT_EQ(store.purchases.size(), 1u);
    EXPECT_EQ(store.purchases[0],
              (CFakeStore::SPurchase{"keshvornix_starterpack", "StarterPackPopup", "keshvornix_starterpack"}));
    EXPECT_EQ(opener.presses, (std::vector<std::string>{"BuyNow", "BuyNow"}));
    Frame(popup, 0.0f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN) << "open until the purchase is recorded";
    profile.SetFeaturePurchased("StarterPack", true);
    Frame(popup, 0.0f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(StorePopupsTest, LaterAndTheBackKeyCloseTheStarterPack)
{
    SStarterPackPopupData data;
    data.m_ProductID = "StarterPack";
    auto* later = Open<CStarterPackPopup>("StarterPackPopup", &data);
    ShowFully(later);
    ASSERT_TRUE(PressStarterPackButton(later, "Later"));
    EXPECT_EQ(later->GetSubState(), SUBSTATE_HIDING);
    EXPECT_TRUE(store.purchases.empty());
    auto* back = Open<CStarterPackPopup>("StarterPackPopup", &data);
    ShowFully(back);
    EXPECT_TRUE(back->HandleBackButton());
    EXPECT_EQ(back->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(StorePopupsTest, AStarterPackOpenedWithoutItsDataOrWithAnUnknownProductStaysClosable)
{
    SMedallionBuyPopupData wrong("StarterPack");
    auto* closing = Open<CStarterPackPopup>("StarterPackPopup", &wrong);
    EXPECT_EQ(closing->GetSubState(), SUBSTATE_HIDING);
    SStarterPackPopupData data;
    data.m_ProductID = "NoSuchPack";
    auto* unknown = Open<CStarterPackPopup>("StarterPackPopup", &data);
    EXPECT_EQ(unknown->GetMedallions().m_uCalculated, 0u);
    ShowFully(unknown);
    ASSERT_TRUE(PressStarterPackButton(unknown, "BuyNow"));
    EXPECT_TRUE(store.purchases.empty());
    EXPECT_TRUE(unknown->HandleBackButton());
    EXPECT_EQ(unknown->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(StorePopupsTest, AStarterPackBoostIsTheWholeRatioOfTheRaisedAmountToTheBase)
{
    const struct
    {
        uint64_t base, raised;
        bool boosted;
        uint64_t multiplier;
    } rows[] = {{200, 200, false, 1}, {200, 400, true, 2}, {200, 500, true, 2}, {0, 100, true, 0}, {0, 0, false, 0}};
    for (const auto& row : rows)
    {
        const CStarterPackPopup::SBoost boost{row.base, row.raised};
        EXPECT_EQ(boost.IsBoosted(), row.boosted) << row.base << " " << row.raised;
        EXPECT_EQ(boost.Multiplier(), row.multiplier) << row.base << " " << row.raised;
    }
}

TEST_F(StorePopupsTest, EachStarterPackShowsItsPackInItsPanel)
{
    const struct
    {
        const char* product;
        const char* panel;
        const char* picture;
    } rows[] = {
        {"StarterPack", "starter_pack_panel", "starter_pack_chest"},
        {"ClubStarterPack", "club_starter_pack_panel", "club_starter_pack_chest"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.product);
        std::unique_ptr<SStarterPackPopupData> data(C_AdHandler::MakeStarterPackPopupData(row.product));
        auto* popup = Open<CStarterPackPopup>("StarterPackPopup", data.get());
        const CBasePositionableObject::ChildList& children = popup->GetRoot()->GetChildren();
        const CCompoundSprite* background = nullptr;
        for (const CBasePositionableObject& child : children)
        {
            if (background == nullptr && dynamic_cast<const CBaseButton*>(&child) == nullptr)
                background = dynamic_cast<const CCompoundSprite*>(&child);
        }
        ASSERT_NE(background, nullptr);
        std::vector<std::string> cells;
        float pictureBottom = 0.0f;
        for (CSprite* part : background->GetParts())
        {
            const SSpriteInfo* info = part != nullptr ? part->GetSpriteInfoStruct() : nullptr;
            cells.push_back(info != nullptr ? info->name : "");
            if (info != nullptr && info->name == row.picture)
                pictureBottom = part->GetY() + part->GetH() * 0.5f;
        }
        EXPECT_EQ(cells, (std::vector<std::string>{row.panel, row.picture}));
        // The picture fills the middle above the amounts, which stand at 20 points below it.
        EXPECT_LT(pictureBottom, 10.0f);
        EXPECT_GT(pictureBottom, -40.0f);
    }
}
