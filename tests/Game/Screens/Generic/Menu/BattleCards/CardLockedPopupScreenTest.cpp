// The locked-card popup: the medallion price of a card's missing tower tiers and their purchase,
// the wins of a card won by wins with the club head start, and the other cards a tier unlocks.
#include "Game/Screens/Generic/Menu/BattleCards/CardLockedPopupScreen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/CardUnlocked.h"
#include "Game/Events/ClubPurchased.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Events/TowerCardUnlockedEvent.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Store/ClubJoinPopup.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Support/EventRecorder.h"

namespace
{
constexpr uint64_t kIceTower = 128; // locked for a new player

// The tower cards of the ice tower at the levels, named ice<a><b>.
nlohmann::json IceCard(int a, int b)
{
    return {{"Name", "ice" + std::to_string(a) + std::to_string(b)},
            {"Visible", true},
            {"UnlockMethod", "Tower"},
            {"Description", "Freezes."},
            {"Tower", {{"Type", "IceTower"}, {"Cost", 300}, {"Upgrades", {a, b}}, {"Text", "ICE"}}}};
}

class CardLockedPopupScreenTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        // Tier 1 (and 2) costs 40 medallions, tier 3 costs 70, tier 4 costs 90.
        DefineTower("IceTower", {10, 40}, {20, 70}, {30, 90});
        LoadCards(Definitions(10));
        profile.BattleScore = 1000;
    }

    // The ice cards and "win10", a card won by the wins given.
    static nlohmann::json Definitions(int wins)
    {
        return WithStarterDeck({IceCard(3, 0),
                                IceCard(1, 0),
                                IceCard(2, 1),
                                IceCard(0, 0),
                                IceCard(4, 0),
                                {{"Name", "win10"},
                                 {"Visible", true},
                                 {"UnlockMethod", "Win"},
                                 {"UnlockWin", {{"Count", wins}, {"Type", "CardBattle"}}},
                                 {"Quib", {{"Type", "Red"}, {"Cost", 10}}}}});
    }

    // The card list built anew, as the server settings do: every record of the old list is freed.
    void RebuildTheCardList(int wins)
    {
        const nlohmann::json cards = Definitions(wins);
        JSONArray array(cards.begin(), cards.end());
        Cards().RebuildCache(array, true);
        CSKUFieldUpdatedEvent rebuilt("BattleCards");
        events->SendEvent(rebuilt);
    }

    CardLockedPopupScreen* OpenFor(const std::string& card)
    {
        data.card = Cards().GetInfo(card, false);
        EXPECT_NE(data.card, nullptr) << card;
        auto* popup = Open<CardLockedPopupScreen>("CardLockedPopupScreen", &data);
        for (int i = 0; i < 8 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        return popup;
    }

    int Price(int tier)
    {
        const STowerInfo* tower = bag->m_pTowerFactory->GetTowerInfo(kIceTower);
        EXPECT_NE(tower, nullptr);
        return tower ? CardLockedPopupScreen::GetTotalMedallionCostToUnlockTowerTier(*tower, kIceTower, tier, profile)
                     : -1;
    }

    CardLockedPopupScreenData data;
};
} // namespace

TEST_F(CardLockedPopupScreenTest, TheTierPriceCountsOnlyTheLockedTiers)
{
    struct SCase
    {
        const char* what;
        uint32_t ownedTier; // 0: the tower is not owned
        int tier;
        int price;
    } const cases[] = {
        {"[3, 0] without the tower: tiers 1 and 3", 0, 3, 40 + 70},
        {"[3, 0] with tier 2 owned: tier 3 alone", 2, 3, 70},
        {"[1, 0] while tier 1 is locked", 0, 1, 40},
        {"[1, 0] once tier 1 is owned", 1, 1, 0},
        {"[2, 0]: tier 2 costs nothing of its own", 1, 2, 0},
        {"[4, 0] with tier 3 owned", 3, 4, 90},
        {"tier 0 buys nothing", 0, 0, 0},
        {"a tier beyond 4 adds nothing beyond tier 4", 0, 7, 40 + 70 + 90},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        profile.UnlockedTowers.clear();
        profile.UnlockedTowerUpgrades.clear();
        if (row.ownedTier > 0)
        {
            profile.UnlockTower(kIceTower, true);
            profile.UnlockTowerUpgrade(kIceTower, row.ownedTier);
        }
        EXPECT_EQ(Price(row.tier), row.price);
    }
}

TEST_F(CardLockedPopupScreenTest, ExactlyEnoughMedallionsBuysTheTierAndReportsIt)
{
    profile.Medallions = 110;
    CEventRecorder<CTowerCardUnlockedEvent, uint64_t> heard{[](const CTowerCardUnlockedEvent& event)
                                                            { return event.m_uTowerType; }};
    heard.Subscribe(events);
    CardLockedPopupScreen* popup = OpenFor("ice30");
    ASSERT_NE(popup->GetUnlockButton(), nullptr) << "the battle score covers the tier";

    popup->UnlockUpgradeTier();

    EXPECT_EQ(profile.Medallions, 0u);
    EXPECT_FALSE(profile.IsTowerUpgradeLocked(kIceTower, 3));
    const auto reports = analytics.Named("medallionPurchase");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].pairs.at("item_name"), "CardUnlockIceTowerTier3");
    EXPECT_EQ(reports[0].pairs.at("medallions"), "110");
    EXPECT_EQ(reports[0].pairs.at("max_energy"), "0");
    // Every other card the tier covers is new too, and needs no popup of its own.
    for (const char* card : {"ice30", "ice10", "ice21", "ice00"})
    {
        EXPECT_TRUE(profile.IsCardNew(card)) << card;
        EXPECT_TRUE(profile.IsCardUnlockedPopupSeen(card)) << card;
    }
    EXPECT_FALSE(profile.IsCardNew("ice40")) << "tier 4 was not bought";
    EXPECT_TRUE(popup->IsUnlockAnimationRunning());
    events->ProcessQueue();
    EXPECT_EQ(heard.seen, std::vector<uint64_t>{kIceTower});
    heard.Unsubscribe(events);
}

TEST_F(CardLockedPopupScreenTest, ARepeatedPressWhileTheUnlockAnimatesSpendsOnce)
{
    profile.Medallions = 500;
    CardLockedPopupScreen* popup = OpenFor("ice30");
    popup->UnlockUpgradeTier();
    const uint64_t after = profile.Medallions;
    EXPECT_EQ(after, 500u - 110u);
    popup->UnlockUpgradeTier();
    popup->UnlockUpgradeTier();
    EXPECT_EQ(profile.Medallions, after);
    EXPECT_EQ(analytics.Named("medallionPurchase").size(), 1u);
}

TEST_F(CardLockedPopupScreenTest, TooFewMedallionsAsksForMoreAndChangesNothing)
{
    profile.Medallions = 109;
    CardLockedPopupScreen* popup = OpenFor("ice30");
    popup->UnlockUpgradeTier();
    EXPECT_EQ(profile.Medallions, 109u);
    EXPECT_TRUE(profile.IsTowerUpgradeLocked(kIceTower, 3));
    EXPECT_TRUE(analytics.Named("medallionPurchase").empty());
    EXPECT_FALSE(popup->IsUnlockAnimationRunning());
    auto* question = dynamic_cast<CConfirmationScreen*>(menu->GetScreenRecursive("ConfirmationScreen"));
    ASSERT_NE(question, nullptr) << "the question opens beside the popup";
}

TEST_F(CardLockedPopupScreenTest, ALowLevelCardBuysTiersOneAndTwo)
{
    profile.Medallions = 40;
    OpenFor("ice00")->UnlockUpgradeTier();
    EXPECT_EQ(profile.Medallions, 0u);
    EXPECT_FALSE(profile.IsTowerUpgradeLocked(kIceTower, 2));
    EXPECT_EQ(analytics.Named("medallionPurchase").at(0).pairs.at("item_name"), "CardUnlockIceTowerTier2");
}

TEST_F(CardLockedPopupScreenTest, TheExtraCardsTextCountsTheOthersTheTierUnlocks)
{
    // Tier 2 covers ice00, ice10 and ice21 besides nothing else: two others for ice10.
    CardLockedPopupScreen* popup = OpenFor("ice10");
    ASSERT_NE(popup->GetExtraCardsText(), nullptr);
    EXPECT_EQ(popup->GetExtraCardsText()->GetText(), "+ Unlocks 2 extra cards");
    ASSERT_NE(popup->GetExtraCardList(), nullptr);
    EXPECT_EQ(popup->GetExtraCardList()->GetItems().size(), 2u);

    // With tiers up to 3 owned the lower cards are the player's: tier 4 unlocks ice40 alone.
    profile.UnlockTower(kIceTower, true);
    profile.UnlockTowerUpgrade(kIceTower, 3);
    CardLockedPopupScreen* alone = OpenFor("ice40");
    EXPECT_EQ(alone->GetExtraCardsText(), nullptr);
    EXPECT_EQ(alone->GetExtraCardList(), nullptr);
}

TEST_F(CardLockedPopupScreenTest, OneExtraCardHasNoPluralSuffix)
{
    // The tower itself is owned, so ice00 is the player's; tier 2 brings ice10 besides ice21.
    profile.UnlockTower(kIceTower, true);
    profile.UnlockTowerUpgrade(kIceTower, 0);
    CardLockedPopupScreen* popup = OpenFor("ice21");
    ASSERT_NE(popup->GetExtraCardsText(), nullptr);
    EXPECT_EQ(popup->GetExtraCardsText()->GetText(), "+ Unlocks 1 extra card");
    EXPECT_EQ(popup->GetExtraCardList()->GetItems().size(), 1u);
}

TEST_F(CardLockedPopupScreenTest, TheWinsShowTheClubHeadStartAndFollowAClubPurchase)
{
    // Bought while the popup shows: the club figures at once.
    profile.CardUnlockProgressNew["win10"] = 3;
    CardLockedPopupScreen* popup = OpenFor("win10");
    EXPECT_EQ(popup->GetWinsText()->GetText(), "Card Battle Wins\n3/10");
    EXPECT_EQ(popup->GetClubMarker(), nullptr);
    profile.SetClubRoomMembership(true); // announces CClubPurchased
    EXPECT_EQ(popup->GetWinsText()->GetText(), "Card Battle Wins\n8/10");
    EXPECT_NE(popup->GetClubMarker(), nullptr);

    // Seven wins with the head start reach the count: capped, and the card is the player's.
    profile.CardUnlockProgressNew["win10"] = 7;
    CardLockedPopupScreen* full = OpenFor("win10");
    EXPECT_EQ(full->GetWinsText()->GetText(), "Card Battle Wins\n10/10");
}

TEST_F(CardLockedPopupScreenTest, OnlyItsOwnCardsUnlockStartsTheAnimation)
{
    profile.CardUnlockProgressNew["win10"] = 3;
    CardLockedPopupScreen* popup = OpenFor("win10");
    // Another card: nothing, though both cards' titles are empty.
    CCardUnlocked other("ice30");
    events->SendEvent(other);
    EXPECT_FALSE(popup->IsUnlockAnimationRunning());
    CCardUnlocked own("win10");
    events->SendEvent(own);
    EXPECT_TRUE(popup->IsUnlockAnimationRunning());
}

TEST_F(CardLockedPopupScreenTest, ABattleScoreGateShowsThePriceInBattleScore)
{
    profile.BattleScore = 19; // tier 3 needs 20
    CardLockedPopupScreen* popup = OpenFor("ice30");
    EXPECT_EQ(popup->GetUnlockButton(), nullptr);
    ASSERT_NE(popup->GetPriceText(), nullptr);
    EXPECT_EQ(popup->GetPriceText()->GetText(), "20");
    profile.BattleScore = 20;
    CardLockedPopupScreen* open = OpenFor("ice30");
    ASSERT_NE(open->GetUnlockButton(), nullptr);
    EXPECT_EQ(open->GetPriceText()->GetText(), "110");
}

TEST_F(CardLockedPopupScreenTest, MoreMedallionsFromTheEditorOpenTheStoreOnItsMedallionOffers)
{
    CPremiumItemsManager catalogue;
    catalogue.m_LandingItems["BuyMoreMedallions"] = {"MedallionsSmall", "MedallionsLarge"};
    bag->m_pPremiumItemsManager = &catalogue;

    // The editor at rest, the locked popup over it.
    SBattleCardDeckScreenData editorData;
    auto* editor = Open<CBattleCardDeckScreen>("BattleCardDeckScreen", &editorData);
    for (int i = 0; i < 40; ++i)
        Frame(editor, 0.05f);
    ASSERT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_Editing);
    data.card = Cards().GetInfo("ice30", false);
    auto* popup = Open<CardLockedPopupScreen>("CardLockedPopupScreen", &data, editor);
    for (int i = 0; i < 8 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
        Frame(popup, 0.1f);

    CSpriteButton yes(&input, "ConfirmYes", CVec2(), nullptr, false);
    popup->HandleButton(yes);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    ASSERT_EQ(editor->GetPendingScreenName(), "StoreScreen");
    const auto* store = dynamic_cast<const SStoreScreenData*>(editor->m_pPendingScreenData.get());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->m_sReturnScreen, "BattleCardDeckScreen");
    EXPECT_EQ(store->m_TagFilter[0], 8u);
    EXPECT_EQ(store->m_TagFilter[1], 0u);
    EXPECT_EQ(store->m_TagFilter[2], 2048u);
    EXPECT_EQ(store->m_Items, (std::vector<std::string>{"MedallionsSmall", "MedallionsLarge"}));
    bag->m_pPremiumItemsManager = nullptr;
}

TEST_F(CardLockedPopupScreenTest, MoreMedallionsOutsideTheEditorOpenNothing)
{
    CardLockedPopupScreen* popup = OpenFor("ice30");
    CSpriteButton yes(&input, "ConfirmYes", CVec2(), nullptr, false);
    popup->HandleButton(yes);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN) << "a popup over another screen stays";
}

TEST_F(CardLockedPopupScreenTest, ACardListBuiltAnewWhileItShowsIsReadByTheCardsName)
{
    profile.CardUnlockProgressNew["win10"] = 3;
    CardLockedPopupScreen* popup = OpenFor("win10");
    // The same card now takes twenty wins; the popup's figures come from the new record.
    RebuildTheCardList(20);
    ASSERT_NE(Cards().GetInfo("win10", false), nullptr);
    EXPECT_EQ(popup->GetCard(), Cards().GetInfo("win10", false));
    profile.SetClubRoomMembership(true);
    EXPECT_EQ(popup->GetWinsText()->GetText(), "Card Battle Wins\n13/20") << "3 wins and half of 20 ahead";
    CCardUnlocked own("win10");
    events->SendEvent(own);
    EXPECT_TRUE(popup->IsUnlockAnimationRunning());
}

TEST_F(CardLockedPopupScreenTest, AHeldExtraCardShowsLargeFromTheListBuiltAnew)
{
    // Tier 2 also brings ice00 and ice21: ice10's popup lists them.
    CardLockedPopupScreen* popup = OpenFor("ice10");
    CUIList* list = popup->GetExtraCardList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItems().size(), 2u);
    RebuildTheCardList(10);

    // A finger rests on the first extra card; the list's own controller reports it every frame.
    CUIListItem* item = list->GetItem(0);
    item->UpdateTransform_r();
    const CVec2 at = item->GetXYConcat();
    int touchHandle = 0;
    CApp::m_gameTime.fDeltaTime = 0.1f;
    input.SetFirstTouch(0, at.x, at.y, &touchHandle, POINTER_NONE, 1.0f);
    for (int i = 0; i < 4; ++i)
        Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetViewState(), CardLockedPopupScreen::eSS_Idle) << "0.4 s is not enough";
    for (int i = 0; i < 4; ++i)
        Frame(popup, 0.1f);
    CApp::m_gameTime.fDeltaTime = 0.0f;
    EXPECT_EQ(popup->GetViewState(), CardLockedPopupScreen::eSS_Showing);
    ASSERT_NE(popup->GetFocusCard(), nullptr);
    const SBattleCardInfo* shown = popup->GetFocusCard()->GetCard();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown == Cards().GetInfo("ice00", false) || shown == Cards().GetInfo("ice21", false))
        << "a record of the list as it is now";

    // Lifting the finger puts the large card away.
    input.SetReleasedTouch(0, at.x, at.y, &touchHandle, POINTER_NONE);
    for (int i = 0; i < 6; ++i)
        Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetViewState(), CardLockedPopupScreen::eSS_Idle);
    EXPECT_EQ(popup->GetFocusCard(), nullptr);
}

TEST_F(CardLockedPopupScreenTest, TheClubButtonOffersTheClubAsAHeadStartOnCardUnlocks)
{
    CardLockedPopupScreen* popup = OpenFor("win10");
    ASSERT_NE(popup->GetClubButton(), nullptr);
    popup->HandleButton(*popup->GetClubButton());
    auto* offer = popup->GetScreenRecursive<CClubJoinPopup>("ClubJoinPopup");
    ASSERT_NE(offer, nullptr) << "the club offer did not open";
    EXPECT_EQ(offer->GetHeadline(), "HEAD START ON CARD UNLOCKS");
}
