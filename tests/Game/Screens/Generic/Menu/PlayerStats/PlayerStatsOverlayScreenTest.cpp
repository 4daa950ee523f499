// The currency overlay: it slides in and away on the show event, its counters follow the update
// and show events without wrapping, its buttons follow their events, and its buy buttons ask the
// menu for the store on their currency's offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/AdWillNotShow.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/OpenScreens.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// Each test opens an overlay of its own over the suite's game.
class PlayerStatsOverlayScreenTest : public SharedStartedGameTest
{
protected:
    void SetUp() override
    {
        SharedStartedGameTest::SetUp();
        if (HasFatalFailure())
            return;
        overlay = new CPlayerStatsOverlayScreen(game->GetGamePointers());
        game->m_pScreenManager->Load(overlay, nullptr, -5.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    }

    void Send(std::unique_ptr<IEvent> event)
    {
        CEventManager::SendEvent(game->GetGamePointers()->m_pEventManager, std::move(event));
    }
    void Step(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        overlay->Process(time);
    }
    // A frame's input, in which the buy buttons take their place and look.
    void Input()
    {
        SGameTime time;
        overlay->Input(time);
    }

    size_t CountOpen(const std::string& name) { return CountOpenScreens(*game->m_pScreenManager, name); }

    CPlayerStatsOverlayScreen* overlay = nullptr;
};
} // namespace

TEST_F(PlayerStatsOverlayScreenTest, TheShowEventSlidesTheOverlayAwayAndBack)
{
    EXPECT_EQ(overlay->GetState(), CPlayerStatsOverlayScreen::OVERLAY_SHOWN);
    EXPECT_FLOAT_EQ(overlay->GetSlide(), 1.0f);

    Send(std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
    EXPECT_EQ(overlay->GetState(), CPlayerStatsOverlayScreen::OVERLAY_HIDDEN);
    Step(CPlayerStatsOverlayScreen::kSlideTime / 2.0f);
    EXPECT_NEAR(overlay->GetSlide(), 0.5f, 1e-4f) << "it slides by frame time";
    Step(CPlayerStatsOverlayScreen::kSlideTime);
    EXPECT_FLOAT_EQ(overlay->GetSlide(), 0.0f);

    Send(std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
    Step(CPlayerStatsOverlayScreen::kSlideTime * 2.0f);
    EXPECT_EQ(overlay->GetState(), CPlayerStatsOverlayScreen::OVERLAY_SHOWN);
    EXPECT_FLOAT_EQ(overlay->GetSlide(), 1.0f);

    // The matchmaking screen's way back, and a state there is not.
    overlay->ChangeState(CPlayerStatsOverlayScreen::OVERLAY_HIDDEN);
    overlay->ChangeState(0);
    EXPECT_EQ(overlay->GetState(), CPlayerStatsOverlayScreen::OVERLAY_SHOWN);
    CCaptureLog log;
    overlay->ChangeState(7);
    EXPECT_EQ(overlay->GetState(), CPlayerStatsOverlayScreen::OVERLAY_SHOWN);
    EXPECT_TRUE(log.HasLineContaining("no state 7"));
}

TEST_F(PlayerStatsOverlayScreenTest, TheCountersFollowTheirEventsAndNeverWrap)
{
    constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    const uint64_t held = profile->Medallions;
    profile->Medallions = uint64_t{1} << 40;
    Send(std::make_unique<CMedallionsUpdated>(0));
    Send(std::make_unique<CEnergyUpdated>(12));
    Send(std::make_unique<CBattleScoreUpdated>(345));
    EXPECT_EQ(overlay->GetShownMedallions(), uint64_t{1} << 40) << "read from the profile, 64-bit";
    EXPECT_EQ(overlay->GetCounterText(CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS), "Medallions 1099511627776");
    EXPECT_EQ(overlay->GetCounterText(CPlayerStatsOverlayScreen::COUNTER_ENERGY), "Energy 12");
    EXPECT_EQ(overlay->GetCounterText(CPlayerStatsOverlayScreen::COUNTER_BATTLE_SCORE), "Battle score 345");

    // The show event's counters are amounts held back, added to what the overlay shows.
    Send(std::make_unique<CShowPlayerStatsOverlay>(true, 5, 3));
    EXPECT_EQ(overlay->GetShownMedallions(), (uint64_t{1} << 40) + 5);
    EXPECT_EQ(overlay->GetShownEnergy(), 15u);
    Send(std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
    EXPECT_EQ(overlay->GetShownEnergy(), 12u);

    // At the top of the range the sum stays there.
    profile->Medallions = kMost - 2;
    Send(std::make_unique<CMedallionsUpdated>(kMost - 2));
    Send(std::make_unique<CShowPlayerStatsOverlay>(true, 10, 0));
    EXPECT_EQ(overlay->GetShownMedallions(), kMost);
    EXPECT_EQ(overlay->GetCounterText(CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS),
              "Medallions 18446744073709551615");
    // The suite's profile is the next test's too.
    profile->Medallions = held;
}

TEST_F(PlayerStatsOverlayScreenTest, CountersAndButtonsShowAndHideOnTheirEvents)
{
    const struct
    {
        const char* what;
        std::function<std::unique_ptr<IEvent>()> event;
        std::function<bool(const CPlayerStatsOverlayScreen&)> state;
        bool expected;
    } rows[] = {
        {"battle score away", [] { return std::make_unique<CShowOverlayBattlescore>(false); },
         [](const CPlayerStatsOverlayScreen& o) { return o.IsBattleScoreShown(); }, false},
        {"battle score back by its other name", [] { return std::make_unique<CShowOverlayVornixcore>(true); },
         [](const CPlayerStatsOverlayScreen& o) { return o.IsBattleScoreShown(); }, true},
        {"open tokens in", [] { return std::make_unique<CShowOverlayOpenTokens>(true); },
         [](const CPlayerStatsOverlayScreen& o) { return o.IsOpenTokensShown(); }, true},
        {"open tokens away", [] { return std::make_unique<CShowOverlayOpenTokens>(false); },
         [](const CPlayerStatsOverlayScreen& o) { return o.IsOpenTokensShown(); }, false},
        {"earn energy shown", [] { return std::make_unique<CShowEarnEnergyEvent>(); },
         [](const CPlayerStatsOverlayScreen& o) { return o.IsEarnEnergyShown(); }, true},
        {"earn energy hidden", [] { return std::make_unique<CHideEarnEnergyEvent>(); },
         [](const CPlayerStatsOverlayScreen& o) { return o.IsEarnEnergyShown(); }, false},
        {"earn medallions shown", [] { return std::make_unique<CShowEarnMedallionsEvent>(); },
         [](const CPlayerStatsOverlayScreen& o) { return o.IsEarnMedallionsShown(); }, true},
        {"earn medallions hidden", [] { return std::make_unique<CHideEarnMedallionsEvent>(); },
         [](const CPlayerStatsOverlayScreen& o) { return o.IsEarnMedallionsShown(); }, false},
        {"buy buttons hidden", [] { return std::make_unique<CHideBuyInGameCurrencyButtonsEvent>(); },
         [](const CPlayerStatsOverlayScreen& o) { return o.AreBuyButtonsShown(); }, false},
        {"buy buttons shown", [] { return std::make_unique<CShowBuyInGameCurrencyButtonsEvent>(); },
         [](const CPlayerStatsOverlayScreen& o) { return o.AreBuyButtonsShown(); }, true},
    };
    for (const auto& row : rows)
    {
        Send(row.event());
        EXPECT_EQ(row.state(*overlay), row.expected) << row.what;
    }
    overlay->HideBattleScore();
    EXPECT_FALSE(overlay->IsBattleScoreShown());
    overlay->ShowBattleScore();
    EXPECT_TRUE(overlay->IsBattleScoreShown());
}

TEST_F(PlayerStatsOverlayScreenTest, EachBuyButtonAsksTheMenuForTheStoreOnItsCurrencysOffer)
{
    CEventRecorder<CSimulateMenuButtonPressEvent> presses(game->GetGamePointers()->m_pEventManager);
    const struct
    {
        int counter;
        const char* name;
        const char* product;
    } rows[] = {
        {CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS, "BuyMedallions", "HandfulMedallions"},
        {CPlayerStatsOverlayScreen::COUNTER_ENERGY, "BuyEnergy", "SmallEnergyPotion"},
    };
    Input();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CSpriteChangeButton* button = overlay->GetBuyButton(row.counter);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetName(), row.name);
        EXPECT_TRUE(button->m_bVisible);
        // It stands right of its counter, inside the bar.
        EXPECT_GT(button->GetX(), 0.0f);
        EXPECT_LT(button->GetX(), (static_cast<float>(row.counter) + 1.0f) * 0.25f *
                                      static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()));
        presses.seen.clear();
        SButtonCB cb;
        overlay->ButtonPressed(button, cb);
        ASSERT_EQ(presses.seen.size(), 1u);
        EXPECT_EQ(presses.seen[0].sName, "Store");
        EXPECT_EQ(presses.seen[0].sArgument, row.product);
    }
    EXPECT_EQ(overlay->GetBuyButton(CPlayerStatsOverlayScreen::COUNTER_BATTLE_SCORE), nullptr);

    // Hidden, they are not drawn and a press that still reaches one asks for nothing.
    Send(std::make_unique<CHideBuyInGameCurrencyButtonsEvent>());
    Input();
    presses.seen.clear();
    for (const auto& row : rows)
    {
        EXPECT_FALSE(overlay->GetBuyButton(row.counter)->m_bVisible) << row.name;
        SButtonCB cb;
        overlay->ButtonPressed(overlay->GetBuyButton(row.counter), cb);
    }
    EXPECT_TRUE(presses.seen.empty());
    Send(std::make_unique<CShowBuyInGameCurrencyButtonsEvent>());
    Input();
    EXPECT_TRUE(overlay->GetBuyButton(CPlayerStatsOverlayScreen::COUNTER_ENERGY)->m_bVisible);
}

TEST_F(PlayerStatsOverlayScreenTest, EachEarnButtonShowsOnItsEventsAndItsPressIsToldNoAdvertIsAvailable)
{
    CEventRecorder<CAdWillNotShow> answers(game->GetGamePointers()->m_pEventManager);
    const struct
    {
        int counter;
        const char* name;
        std::function<std::unique_ptr<IEvent>()> show;
        std::function<std::unique_ptr<IEvent>()> hide;
    } rows[] = {
        {CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS, "EarnMedallions",
         [] { return std::make_unique<CShowEarnMedallionsEvent>(); },
         [] { return std::make_unique<CHideEarnMedallionsEvent>(); }},
        {CPlayerStatsOverlayScreen::COUNTER_ENERGY, "EarnEnergy",
         [] { return std::make_unique<CShowEarnEnergyEvent>(); },
         [] { return std::make_unique<CHideEarnEnergyEvent>(); }},
    };
    CScreenManager* screens = game->m_pScreenManager;
    const float quarter = 0.25f * static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CSpriteChangeButton* button = overlay->GetEarnButton(row.counter);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetName(), row.name);
        EXPECT_NE(button->GetSpriteInfoStruct(), nullptr) << "the button has no picture";

        // Away until its event shows it; a press that reaches it then asks for nothing.
        Send(row.hide());
        Input();
        EXPECT_FALSE(button->m_bVisible);
        SButtonCB cb;
        overlay->ButtonPressed(button, cb);
        game->GetGamePointers()->m_pEventManager->ProcessQueue();
        EXPECT_TRUE(answers.seen.empty());
        EXPECT_EQ(CountOpen("AlertScreen"), 0u);

        // Shown: right of the buy button, inside its counter's quarter of the bar.
        Send(row.show());
        Input();
        EXPECT_TRUE(button->m_bVisible);
        EXPECT_GT(button->GetX(), overlay->GetBuyButton(row.counter)->GetX());
        EXPECT_LT(button->GetX() + button->GetW() * 0.5f, (static_cast<float>(row.counter) + 1.0f) * quarter);

        // No provider serves an advert: the waiting screens hear so, and the player is told.
        overlay->ButtonPressed(button, cb);
        game->GetGamePointers()->m_pEventManager->ProcessQueue();
        EXPECT_EQ(answers.seen.size(), 1u);
        ASSERT_EQ(CountOpen("AlertScreen"), 1u) << "the press was not answered";
        std::list<CBaseScreen*> all;
        screens->GetScreenListRecursive(all);
        for (CBaseScreen* screen : all)
        {
            if (screen->GetName() == "AlertScreen" && screen->GetState() != SCREEN_UNLOAD_REQUESTED)
                screen->GetParent()->Unload(screen);
        }
        answers.seen.clear();
        Send(row.hide());
    }
    EXPECT_EQ(overlay->GetEarnButton(CPlayerStatsOverlayScreen::COUNTER_OPEN_TOKENS), nullptr);
}

TEST(PlayerStatsOverlayEventTest, WideAmountsClampIntoTheCounterFields)
{
    const struct
    {
        int64_t amount;
        uint32_t counter;
    } rows[] = {
        {0, 0},
        {-5, 0},
        {7, 7},
        {int64_t{0xFFFFFFFF}, 0xFFFFFFFFu},
        {int64_t{0x100000000}, 0xFFFFFFFFu},
        {std::numeric_limits<int64_t>::max(), 0xFFFFFFFFu},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CShowPlayerStatsOverlay::ClampCounter(row.amount), row.counter) << row.amount;
}
