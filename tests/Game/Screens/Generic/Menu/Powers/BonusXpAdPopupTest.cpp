// The bonus-experience advert popup over the shipped layouts: its lines, the adverts left, the
// decline, the watch button's no-advert road on this platform and the one grant per advert.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/AdServer/AdRewardEvent.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/BonusXpFromAdEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Objects/Powers/PowerSettings.h"
#include "Game/Objects/UserInterface/XPDisplayObject.h"
#include "Game/Screens/Generic/Menu/Powers/BonusXpAdPopupScreen.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class BonusXpAdPopupTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        bag->Own(bag->m_OwnedPowerFactory, std::make_unique<CPowerFactory>());
        bag->m_pPowerFactory->m_pGameSystemPointers = bag.get();
        adverts = std::make_unique<C_AdHandler>(bag.get());
        bag->m_pAdHandler = adverts.get();
        offer.universalXp = 40;
        offer.multiplier = 2.0f;
        offer.categories = {{ePowerCategory_Quib, {30, 1.5f}}, {ePowerCategory_Track, {12, 3.0f}}};
        SetServerTime(1'800'000'000'000);
    }
    void TearDown() override
    {
        manager.reset();
        bag->m_pAdHandler = nullptr;
        adverts.reset();
        CardScreenFixture::TearDown();
    }

    BonusXpAdPopupScreen* OpenShown()
    {
        auto* popup = Open<BonusXpAdPopupScreen>("BonusXpAdPopupScreen", &offer);
        for (int i = 0; i < 10 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
        return popup;
    }
    // Presses "WatchAd" and lets its flash run out.
    void Watch(BonusXpAdPopupScreen* popup)
    {
        CBaseButton button(nullptr, "WatchAd", false);
        SButtonCB cb;
        popup->ButtonPressed(&button, cb); // a plain button acts at once
    }
    void Reward(unsigned amount, const std::string& zone = "bonusxp")
    {
        CAdRewardEvent reward;
        reward.m_sZone = zone;
        reward.m_uAmount = amount;
        events->SendEvent(reward);
    }

    BonusXpAdPopupScreenData offer;
    std::unique_ptr<C_AdHandler> adverts;
};

TEST_F(BonusXpAdPopupTest, EachCategoryHasItsLineInAscendingOrderThenTheUniversalLine)
{
    auto* popup = OpenShown();
    const std::vector<CXPDisplayObject*>& lines = popup->GetLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->GetLabel(), "Track XP: +");
    EXPECT_EQ(lines[0]->GetTotal(), 12);
    EXPECT_EQ(lines[1]->GetLabel(), "Quib XP: +");
    EXPECT_EQ(lines[2]->GetLabel(), "Universal XP: +");
    EXPECT_EQ(lines[2]->GetTotal(), 40);
    const float ys[] = {-22.0f, -5.0f, 12.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(lines[i]->GetX(), -95.0f);
        EXPECT_FLOAT_EQ(lines[i]->GetY(), ys[i]) << i;
    }
    EXPECT_FLOAT_EQ(popup->GetBackdropAlpha(), 120.0f);
}

TEST_F(BonusXpAdPopupTest, WithoutCategoriesTheUniversalLineTakesTheFirstPlace)
{
    offer.categories.clear();
    auto* popup = OpenShown();
    ASSERT_EQ(popup->GetLines().size(), 1u);
    EXPECT_FLOAT_EQ(popup->GetLines()[0]->GetY(), -22.0f);
}

TEST_F(BonusXpAdPopupTest, TheAdsLeftShowTheInventoryOrTheConfiguredMostWhenUnset)
{
    const struct
    {
        int32_t inventory;
        const char* shown;
    } rows[] = {{-1, "5 Left"}, {0, "0 Left"}, {3, "3 Left"}};
    Powers::Settings::xp_ad_inventory_max = 5;
    for (const auto& row : rows)
    {
        profile.XpInventory = row.inventory;
        auto* popup = Open<BonusXpAdPopupScreen>("BonusXpAdPopupScreen", &offer);
        EXPECT_EQ(popup->GetAdsLeftText(), row.shown) << row.inventory;
        menu->Unload(popup);
    }
}

TEST_F(BonusXpAdPopupTest, WithoutItsOfferItLogsAndLeavesOnceItHasSlidIn)
{
    CCaptureLog log;
    auto* popup = Open<BonusXpAdPopupScreen>("BonusXpAdPopupScreen", nullptr);
    EXPECT_TRUE(log.HasLineContaining("Bad screen data"));
    for (int i = 0; i < 20 && popup->GetSubState() != SUBSTATE_HIDING && popup->GetSubState() != SUBSTATE_IDLE; ++i)
        Frame(popup, 0.1f);
    EXPECT_NE(popup->GetSubState(), SUBSTATE_SHOWN) << "an empty popup the player cannot leave";
    for (int i = 0; i < 10 && popup->GetState() != SCREEN_UNLOAD_REQUESTED; ++i)
        Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_TRUE(popup->GetLines().empty());
}

TEST_F(BonusXpAdPopupTest, DecliningCountsTheDeclineOnlyWhileShown)
{
    auto* popup = Open<BonusXpAdPopupScreen>("BonusXpAdPopupScreen", &offer);
    ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWING);
    EXPECT_FALSE(popup->HandleBackButton()) << "still sliding in";
    EXPECT_EQ(profile.XpDeclinedGames, 0);
    for (int i = 0; i < 10 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
        Frame(popup, 0.1f);
    EXPECT_TRUE(popup->HandleBackButton());
    EXPECT_EQ(profile.XpDeclinedGames, 1);
    EXPECT_EQ(profile.XpLastDecline, 1'800'000'000'000u);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(BonusXpAdPopupTest, WatchingResetsTheOfferCountersAtOnceAndTheMissingAdvertClosesThePopup)
{
    profile.XpGames = 4;
    profile.XpDeclinedGames = 2;
    auto* popup = OpenShown();
    Watch(popup);
    EXPECT_EQ(profile.XpGames, 0);
    EXPECT_EQ(profile.XpDeclinedGames, 0);
    EXPECT_EQ(profile.XpLastWatch, 1'800'000'000'000u);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN) << "waits for the advert's outcome";
    // No advert on this platform: the handler answers "will not show".
    events->ProcessQueue();
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_TRUE(analytics.Named("earnedPowerXP").empty());
}

TEST_F(BonusXpAdPopupTest, ARewardGrantsReportsAndAnnouncesTheBonusOnce)
{
    profile.XpInventory = 3;
    CEventRecorder<CBonusXpFromAdEvent> bonuses;
    bonuses.Subscribe(events);
    auto* popup = OpenShown();
    Watch(popup);
    Reward(0);
    EXPECT_EQ(profile.PowerTrees.GetUniversalPowerXP(), 0) << "an amount of 0 grants nothing";
    EXPECT_EQ(profile.XpInventory, 3);

    Reward(1);
    EXPECT_EQ(profile.XpInventory, 2);
    EXPECT_EQ(profile.PowerTrees.GetUniversalPowerXP(), 40);
    EXPECT_EQ(profile.PowerTrees.GetPowerXPForCategory(ePowerCategory_Quib), 30);
    EXPECT_EQ(profile.PowerTrees.GetPowerXPForCategory(ePowerCategory_Track), 12);
    ASSERT_EQ(bonuses.seen.size(), 1u);
    EXPECT_EQ(bonuses.seen[0].m_iUniversalXp, 40);
    EXPECT_FLOAT_EQ(bonuses.seen[0].m_fMultiplier, 2.0f);
    EXPECT_EQ(bonuses.seen[0].m_Categories, offer.categories);

    const auto reports = analytics.Named("earnedPowerXP");
    ASSERT_EQ(reports.size(), 3u);
    const struct
    {
        const char* category;
        const char* xp;
        const char* multiplier;
    } expected[] = {{"Universal", "40", "2"}, {"Track", "12", "3"}, {"Quib", "30", "1"}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].category);
        EXPECT_EQ(reports[i].pairs.at("category"), expected[i].category);
        EXPECT_EQ(reports[i].pairs.at("xp"), expected[i].xp);
        EXPECT_EQ(reports[i].pairs.at("multiplier"), expected[i].multiplier) << "1.5 is reported as 1";
        EXPECT_EQ(reports[i].pairs.at("win"), "1");
        EXPECT_EQ(reports[i].pairs.at("reason"), "ad_for_bonus_xp");
    }

    // A second reward (another advert's, or the same reported twice) grants nothing more.
    Reward(1, "medallions");
    EXPECT_EQ(profile.PowerTrees.GetUniversalPowerXP(), 40);
    EXPECT_EQ(profile.XpInventory, 2);
    EXPECT_EQ(bonuses.seen.size(), 1u);
    EXPECT_EQ(analytics.Named("earnedPowerXP").size(), 3u);
    bonuses.Subscribe(nullptr);
}

TEST_F(BonusXpAdPopupTest, AnUnsetOrEmptyInventoryIsLeftAsItIsByAReward)
{
    for (int32_t inventory : {0, -1})
    {
        profile.XpInventory = inventory;
        auto* popup = OpenShown();
        Watch(popup);
        Reward(1);
        EXPECT_EQ(profile.XpInventory, inventory);
        EXPECT_TRUE(popup->HasRewarded());
        menu->Unload(popup);
    }
}

TEST_F(BonusXpAdPopupTest, ARewardBeforeWatchingIsNotThePopups)
{
    auto* popup = OpenShown();
    Reward(1);
    EXPECT_FALSE(popup->HasRewarded());
    EXPECT_EQ(profile.PowerTrees.GetUniversalPowerXP(), 0);
}

TEST_F(BonusXpAdPopupTest, ATapOnThePanelsBorderClosesAndOneInsideDoesNot)
{
    auto* popup = OpenShown();
    ASSERT_NE(popup->GetHitArea(), nullptr);
    popup->GetRoot()->UpdateTransform_r();
    const CVec3 centre = popup->GetHitArea()->GetAbsoluteXYZ();
    int handle = 0;
    auto tap = [&](float x, float y)
    {
        input.SetFirstTouch(0, x, y, &handle, POINTER_MOUSE, 1.0f);
        Frame(popup, 0.01f);
        input.SetReleasedTouch(0, x, y, &handle, POINTER_MOUSE);
        Frame(popup, 0.01f);
    };
    // Just inside the 342 x 202 rectangle: nothing.
    tap(centre.x + 170.5f, centre.y - 100.5f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    EXPECT_EQ(profile.XpDeclinedGames, 0);
    // On its right edge: outside, the decline.
    tap(centre.x + 171.0f, centre.y);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_EQ(profile.XpDeclinedGames, 1);
}
} // namespace
