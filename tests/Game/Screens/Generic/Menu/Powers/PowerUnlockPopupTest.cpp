// The power unlock popup: what it offers for a power's state, how it pays for an unlock from
// category and universal experience, and how it equips the power into a loadout slot.
#include "Game/Screens/Generic/Menu/Powers/PowerUnlockPopup.h"

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Events/LocalSaveEvent.h"
#include "Game/Events/PowerDeselectedEvent.h"
#include "Game/Events/PowerSelectedEvent.h"
#include "Game/Events/PowerUnlockedEvent.h"
#include "Game/Objects/Powers/PowerSettings.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/Objects/Powers/PowerTreeWorld.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/EventCounter.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// What the popup announces, in order: "unlocked", "selected" and "deselected" with the power.
class CPowerAnnouncements : public CObserver<PowerUnlockedEvent>,
                            public CObserver<PowerSelectedEvent>,
                            public CObserver<PowerDeselectedEvent>
{
public:
    void Subscribe(CEventManager* events)
    {
        CObserver<PowerUnlockedEvent>::Subscribe(events);
        CObserver<PowerSelectedEvent>::Subscribe(events);
        CObserver<PowerDeselectedEvent>::Subscribe(events);
    }
    void Unsubscribe(CEventManager* events)
    {
        CObserver<PowerUnlockedEvent>::Unsubscribe(events);
        CObserver<PowerSelectedEvent>::Unsubscribe(events);
        CObserver<PowerDeselectedEvent>::Unsubscribe(events);
    }
    void HandleEvent(PowerUnlockedEvent* event) override
    {
        heard.push_back("unlocked " + std::to_string(event->m_PowerType) + " of " + std::to_string(event->m_Category));
    }
    void HandleEvent(PowerSelectedEvent* event) override
    {
        heard.push_back("selected " + std::to_string(event->m_PowerType));
    }
    void HandleEvent(PowerDeselectedEvent* event) override
    {
        heard.push_back("deselected " + std::to_string(event->m_PowerType));
    }
    std::vector<std::string> heard;
};

class PowerUnlockPopupTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        Powers::Settings::ResetToDefaults();
        CPlayerProfileV1::ResetSaveState();
        bag->m_pPlayerProfile = &profile;
        bag->m_pPowerFactory = &world.powers;
        profile.SetGameSystemPointers(bag.get());
        profile.PowerTrees.Reset();
        saveWatch.Subscribe(events);
        announcements.Subscribe(events);
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Global);

        world.Define(10, "Track", 0);
        world.Define(11, "Track", 100);
        world.Define(12, "Track", 100, {"TrackPower_BetterBundles"});
        world.Define(51, "Sabotage", 0);
        world.Define(52, "Sabotage", 0);
    }

    void TearDown() override
    {
        saveWatch.Unsubscribe(events);
        announcements.Unsubscribe(events);
        profile.SetGameSystemPointers(nullptr);
        bag->m_pPlayerProfile = nullptr;
        bag->m_pPowerFactory = nullptr;
        CPlayerProfileV1::ResetSaveState();
        Powers::Settings::ResetToDefaults();
        PopupFixture::TearDown();
    }

    PowerUnlockPopupScreen* OpenPower(uint64_t power)
    {
        PowerUnlockPopupScreenData data(power);
        PowerUnlockPopupScreen* popup = Open<PowerUnlockPopupScreen>("PowerUnlockPopupScreen", &data);
        for (int i = 0; i < 6 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
        return popup;
    }

    static void Click(CBaseButton* button)
    {
        ASSERT_NE(button, nullptr);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        button->NotifiyListeners(click);
    }

    // A button of the name, as a click would hand it to the popup.
    void Press(PowerUnlockPopupScreen* popup, const std::string& name)
    {
        CSpriteButton button(&input, name, CVec2(), nullptr, false);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        popup->ButtonPressed(&button, click);
    }

    std::vector<std::string> EquipButtonNames(const PowerUnlockPopupScreen* popup) const
    {
        std::vector<std::string> names;
        for (const CSpriteButton* button : popup->GetEquipButtons())
            names.push_back(button->GetName());
        return names;
    }

    bool IsUnlocked(uint64_t power) const
    {
        const std::vector<uint64_t> unlocked = profile.PowerTrees.GetUnlockedPowers();
        return std::find(unlocked.begin(), unlocked.end(), power) != unlocked.end();
    }

    CProfileAnalytics analytics;
    SPowerTreeWorld world;
    CManualClock clock{100.0, 1700000000};
    CScopedClock scopedClock{clock};
    CEventCounter<CLocalSaveEvent> saveWatch;
    CPowerAnnouncements announcements;
};
} // namespace

TEST_F(PowerUnlockPopupTest, ALockedPowerShowsItsNameDescriptionAndPrice)
{
    PowerUnlockPopupScreen* popup = OpenPower(11);
    EXPECT_EQ(popup->GetTitleText()->GetText(), "BETTER BUNDLES");
    EXPECT_EQ(popup->GetDescriptionText()->GetText(), "About TrackPower_BetterBundles");
    EXPECT_EQ(popup->GetUnlockText()->GetText(), "100 XP");
    ASSERT_NE(popup->GetUnlockButton(), nullptr);
    EXPECT_EQ(popup->GetUnlockButton()->GetName(), "UnlockPower");
    EXPECT_EQ(popup->GetUnlockPanel()->GetPoppingState(), POPPED_IN);
    EXPECT_EQ(popup->GetEquipPanel()->GetPoppingState(), POPPED_OUT);
    EXPECT_EQ(popup->GetEquippedPanel()->GetPoppingState(), POPPED_OUT);
}

TEST_F(PowerUnlockPopupTest, APriceTheCategoryCoversIsPaidFromItAloneAndThePowerEquipped)
{
    profile.PowerTrees.AddPowerXPForCategory(2, 100);
    profile.PowerTrees.AddUniversalPowerXP(70);
    PowerUnlockPopupScreen* popup = OpenPower(11);
    Click(popup->GetUnlockButton());

    EXPECT_EQ(popup->GetScreen("ConfirmationScreen"), nullptr);
    EXPECT_EQ(profile.PowerTrees.GetPowerXPForCategory(2), 0);
    EXPECT_EQ(profile.PowerTrees.UniversalXP, 70);
    EXPECT_TRUE(IsUnlocked(11));
    // Track already has a slot, so the power goes straight into it.
    EXPECT_EQ(profile.PowerTrees.GetPowerSelectedForCategory(2), 11u);
    EXPECT_EQ(popup->GetUnlockPanel()->GetPoppingState(), POPPING_OUT);
    EXPECT_EQ(popup->GetEquippedPanel()->GetPoppingState(), POPPING_IN);
    EXPECT_GE(saveWatch.count, 1);
    EXPECT_EQ(announcements.heard, (std::vector<std::string>{"unlocked 11 of 2", "deselected 10", "selected 11"}));

    const auto reports = analytics.Named("unlockedPower");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].pairs.at("power"), "TrackPower_BetterBundles");
    EXPECT_EQ(reports[0].pairs.at("category"), "Track");
    EXPECT_EQ(reports[0].pairs.at("unlock_cost"), "100");
    EXPECT_EQ(reports[0].pairs.at("category_xp_spent"), "100");
    EXPECT_EQ(reports[0].pairs.at("universal_xp_spent"), "0");
}

TEST_F(PowerUnlockPopupTest, AShortfallUniversalXPCoversIsAskedForThenBothArePaid)
{
    profile.PowerTrees.AddPowerXPForCategory(2, 60);
    profile.PowerTrees.AddUniversalPowerXP(50);
    PowerUnlockPopupScreen* popup = OpenPower(11);
    Click(popup->GetUnlockButton());

    // Nothing is spent before the player agrees.
    auto* question = dynamic_cast<CConfirmationScreen*>(popup->GetScreen("ConfirmationScreen"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMessageText()->GetText(),
              "You don't have enough Track Power XP to unlock Better Bundles. Use 40 Universal XP to cover the rest?");
    EXPECT_EQ(question->GetYesButton()->GetName(), "ConfirmYes_UniversalUnlock");
    EXPECT_EQ(profile.PowerTrees.GetPowerXPForCategory(2), 60);
    EXPECT_EQ(profile.PowerTrees.UniversalXP, 50);
    EXPECT_FALSE(IsUnlocked(11));
    EXPECT_EQ(saveWatch.count, 0);

    for (int i = 0; i < 6 && question->GetSubState() != SUBSTATE_SHOWN; ++i)
        Frame(question, 0.1f);
    Click(question->GetYesButton());
    for (int i = 0; i < 6 && !IsUnlocked(11); ++i)
        Frame(question, 0.1f);

    EXPECT_TRUE(IsUnlocked(11));
    EXPECT_EQ(profile.PowerTrees.GetPowerXPForCategory(2), 0);
    EXPECT_EQ(profile.PowerTrees.UniversalXP, 10);
    const auto reports = analytics.Named("unlockedPower");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].pairs.at("unlock_cost"), "100");
    EXPECT_EQ(reports[0].pairs.at("category_xp_spent"), "60");
    EXPECT_EQ(reports[0].pairs.at("universal_xp_spent"), "40");
}

TEST_F(PowerUnlockPopupTest, NotEnoughEvenWithUniversalXPAlertsAndSpendsNothing)
{
    profile.PowerTrees.AddPowerXPForCategory(2, 60);
    profile.PowerTrees.AddUniversalPowerXP(30);
    PowerUnlockPopupScreen* popup = OpenPower(11);
    Click(popup->GetUnlockButton());

    auto* alert = dynamic_cast<CAlertScreen*>(popup->GetScreen("AlertScreen"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), "NOT ENOUGH Track Power XP");
    EXPECT_EQ(popup->GetScreen("ConfirmationScreen"), nullptr);
    EXPECT_EQ(profile.PowerTrees.GetPowerXPForCategory(2), 60);
    EXPECT_EQ(profile.PowerTrees.UniversalXP, 30);
    EXPECT_FALSE(IsUnlocked(11));
    EXPECT_TRUE(analytics.Named("unlockedPower").empty());
    EXPECT_TRUE(announcements.heard.empty());
    EXPECT_EQ(saveWatch.count, 0);
}

TEST_F(PowerUnlockPopupTest, AFreePowerUnlocksWithoutSpending)
{
    profile.PowerTrees.AddPowerXPForCategory(5, 20);
    PowerUnlockPopupScreen* popup = OpenPower(52);
    EXPECT_EQ(popup->GetUnlockText()->GetText(), "0 XP");
    Click(popup->GetUnlockButton());
    EXPECT_TRUE(IsUnlocked(52));
    EXPECT_EQ(profile.PowerTrees.GetPowerXPForCategory(5), 20);
}

TEST_F(PowerUnlockPopupTest, AMissingRequirementTakesThePlaceOfTheUnlockButton)
{
    PowerUnlockPopupScreen* popup = OpenPower(12);
    EXPECT_EQ(popup->GetUnlockButton(), nullptr);
    EXPECT_EQ(popup->GetUnlockText()->GetText(), "Unlock Better Bundles before unlocking this power!");
}

TEST_F(PowerUnlockPopupTest, ACategoryInNoSlotOffersThreeReplaceButtonsAndASlotTakesIt)
{
    // Sabotage is in none of the slots Tower, Track, Quib.
    PowerUnlockPopupScreen* popup = OpenPower(52);
    Click(popup->GetUnlockButton());
    EXPECT_TRUE(IsUnlocked(52));
    EXPECT_EQ(popup->GetEquipPanel()->GetPoppingState(), POPPING_IN);
    EXPECT_EQ(EquipButtonNames(popup), (std::vector<std::string>{"EquipPower_0", "EquipPower_1", "EquipPower_2"}));
    EXPECT_EQ(profile.PowerTrees.GetSlotForPowerCategory(5), std::nullopt);

    EXPECT_EQ(announcements.heard, std::vector<std::string>{"unlocked 52 of 5"});
    Click(popup->GetEquipButtons()[1]);
    EXPECT_EQ(announcements.heard, (std::vector<std::string>{"unlocked 52 of 5", "deselected 10", "selected 52"}));
    EXPECT_EQ(profile.PowerTrees.GetPowerCategoryForSlot(1), 5u);
    EXPECT_EQ(profile.PowerTrees.GetPowerSelectedForCategory(5), 52u);
    EXPECT_EQ(profile.PowerTrees.GetSelectedPowers(), (std::vector<uint64_t>{38, 52, 24}));
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(PowerUnlockPopupTest, AnUnlockedPowerOfASlottedCategoryOffersThatSlotOnly)
{
    profile.PowerTrees.AddPowerUnlockedForCategory(2, 11);
    PowerUnlockPopupScreen* popup = OpenPower(11);
    EXPECT_EQ(popup->GetEquipPanel()->GetPoppingState(), POPPED_IN);
    EXPECT_EQ(popup->GetUnlockPanel()->GetPoppingState(), POPPED_OUT);
    EXPECT_EQ(EquipButtonNames(popup), std::vector<std::string>{"EquipPower_1"});
}

TEST_F(PowerUnlockPopupTest, AnEquippedPowerSaysSo)
{
    PowerUnlockPopupScreen* popup = OpenPower(10);
    EXPECT_EQ(popup->GetEquippedPanel()->GetPoppingState(), POPPED_IN);
    EXPECT_EQ(popup->GetEquippedText()->GetText(), "Red Hot Spikes is currently equipped");
}

TEST_F(PowerUnlockPopupTest, SlotNumbersFromButtonNamesAreChecked)
{
    profile.PowerTrees.AddPowerUnlockedForCategory(5, 52);
    PowerUnlockPopupScreen* popup = OpenPower(52);
    for (const char* name :
         {"EquipPower_3", "EquipPower_x", "EquipPower_", "EquipPower_-1", "EquipPower_1x", "EquipPower_99999999999"})
    {
        SCOPED_TRACE(name);
        CCaptureLog log;
        Press(popup, name);
        EXPECT_TRUE(log.HasLineContaining("names no loadout slot 0 to 2"));
        EXPECT_EQ(profile.PowerTrees.GetSlotForPowerCategory(5), std::nullopt);
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    }
    Press(popup, "EquipPower_2");
    EXPECT_EQ(profile.PowerTrees.GetPowerCategoryForSlot(2), 5u);
}

TEST_F(PowerUnlockPopupTest, ALockedPowerIsNeverEquipped)
{
    PowerUnlockPopupScreen* popup = OpenPower(11);
    CCaptureLog log;
    EXPECT_FALSE(popup->EquipPower(1));
    EXPECT_TRUE(log.HasLineContaining("Trying to equip power we haven't unlocked."));
    EXPECT_EQ(profile.PowerTrees.GetPowerSelectedForCategory(2), 10u);
    EXPECT_EQ(saveWatch.count, 0);
}

TEST_F(PowerUnlockPopupTest, CloseAndTheBackKeyCloseThePopup)
{
    PowerUnlockPopupScreen* popup = OpenPower(11);
    Press(popup, "Close");
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);

    PowerUnlockPopupScreen* again = OpenPower(11);
    EXPECT_TRUE(again->HandleBackButton());
    EXPECT_EQ(again->GetSubState(), SUBSTATE_HIDING);
}
