// The powers loadout screen: which category it shows, its arrows and slot buttons, the experience
// it shows, its one-time notices, the unlock popup a tree click opens, and how it closes.
#include "Game/Screens/Generic/Menu/Powers/PowersManagementScreen.h"

#include <memory>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Objects/Powers/PowerSettings.h"
#include "Game/Objects/UserInterface/PowerTreeDisplay.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Powers/PowerUnlockPopup.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "tests/Game/Objects/Powers/PowerTreeWorld.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/ScopedClock.h"

namespace
{
class COverlayWatch : public CObserver<CShowPlayerStatsOverlay>, public CObserver<CHideTitleEvent>
{
public:
    void HandleEvent(CShowPlayerStatsOverlay* event) override { overlay.push_back(event->m_bShow); }
    void HandleEvent(CHideTitleEvent* /*event*/) override { ++titleHidden; }
    std::vector<bool> overlay;
    int titleHidden = 0;
};

constexpr const char* kTutorial = "POWERS_TUTORIAL_FEATURE";
constexpr const char* kEconomy = "POWERS_ECONOMY_FEATURE";
constexpr const char* kSabotage = "POWERS_SABOTAGE_FEATURE";

class PowersManagementScreenTest : public PopupFixture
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
        watch.CObserver<CShowPlayerStatsOverlay>::Subscribe(events);
        watch.CObserver<CHideTitleEvent>::Subscribe(events);
        world.DefineTree(10, "Track", 100);
        world.DefineTree(38, "Tower", 100);
        world.DefineTree(24, "Quib", 100);
        world.DefineTree(51, "Sabotage", 100);
        world.DefineTree(64, "Economy", 100);
    }

    void TearDown() override
    {
        watch.CObserver<CShowPlayerStatsOverlay>::Unsubscribe(events);
        watch.CObserver<CHideTitleEvent>::Unsubscribe(events);
        profile.SetGameSystemPointers(nullptr);
        bag->m_pPlayerProfile = nullptr;
        bag->m_pPowerFactory = nullptr;
        CPlayerProfileV1::ResetSaveState();
        Powers::Settings::ResetToDefaults();
        PopupFixture::TearDown();
    }

    void SeeAllNotices()
    {
        profile.AddFeature(kTutorial, true);
        profile.AddFeature(kEconomy, true);
        profile.AddFeature(kSabotage, true);
    }

    CPowersManagementScreen* OpenScreen(uint64_t category = 0)
    {
        SPowersManagementScreenData data(category);
        auto* screen = dynamic_cast<CPowersManagementScreen*>(
            GetScreenForParadigm("PowersManagementScreen", UIParadigm_Tablet, bag.get()));
        EXPECT_NE(screen, nullptr);
        menu->Load(screen, &data, 0.0f, 0);
        screen->Show();
        return screen;
    }

    // Frames until the intro has ended and the screen takes the back key.
    void Settle(CPowersManagementScreen* screen)
    {
        for (int i = 0; i < 20 && screen->GetScreenState() != 1; ++i)
            Frame(screen, 0.05f);
        ASSERT_EQ(screen->GetScreenState(), 1);
    }

    void Press(CPowersManagementScreen* screen, const std::string& name)
    {
        CSpriteButton button(&input, name, CVec2(), nullptr, false);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        screen->ButtonPressed(&button, click);
    }

    SPowerTreeWorld world;
    CManualClock clock{100.0, 1700000000};
    CScopedClock scopedClock{clock};
    COverlayWatch watch;
};
} // namespace

TEST_F(PowersManagementScreenTest, WithNoNoticeDueItShowsTheFirstCategoryNoSlotHolds)
{
    SeeAllNotices();
    CPowersManagementScreen* screen = OpenScreen(2);
    // The slots hold Tower, Track and Quib.
    EXPECT_EQ(screen->GetCurrentCategory(), 5u);
    EXPECT_EQ(screen->GetTitleText()->GetText(), "SABOTAGE POWERS");
    EXPECT_EQ(screen->GetTreeDisplay()->GetData().root, 51u);
    EXPECT_EQ(screen->GetScreen("AlertScreen"), nullptr);
    EXPECT_EQ(watch.titleHidden, 1);
    EXPECT_EQ(watch.overlay, std::vector<bool>{false});
}

TEST_F(PowersManagementScreenTest, TheTutorialNoticeShowsOnEveryVisitUntilItsOkIsPressed)
{
    for (int visit = 0; visit < 2; ++visit)
    {
        CPowersManagementScreen* screen = OpenScreen(6);
        // The category asked for stays while the tutorial is shown.
        EXPECT_EQ(screen->GetCurrentCategory(), 6u);
        auto* alert = dynamic_cast<CAlertScreen*>(screen->GetScreen("AlertScreen"));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->GetButton()->GetName(), std::string("AlertOk") + kTutorial);
        EXPECT_TRUE(profile.KnowsAboutFeature(kTutorial));
        EXPECT_FALSE(profile.KnowsAboutAndHasSeenFeature(kTutorial));
        menu->Unload(screen);
    }
    CPowersManagementScreen* screen = OpenScreen(6);
    Press(screen, std::string("AlertOk") + kTutorial);
    EXPECT_TRUE(profile.KnowsAboutAndHasSeenFeature(kTutorial));
}

TEST_F(PowersManagementScreenTest, EconomyAndSabotageNoticesOpenTheirCategories)
{
    struct SCase
    {
        const char* key;
        uint64_t category;
    };
    for (const SCase& c : {SCase{kEconomy, 6}, SCase{kSabotage, 5}})
    {
        SCOPED_TRACE(c.key);
        SeeAllNotices();
        profile.AddFeature(c.key, false);
        CPowersManagementScreen* screen = OpenScreen(2);
        EXPECT_EQ(screen->GetCurrentCategory(), c.category);
        auto* alert = dynamic_cast<CAlertScreen*>(screen->GetScreen("AlertScreen"));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->GetButton()->GetName(), std::string("AlertOk") + c.key);
        Press(screen, std::string("AlertOk") + c.key);
        EXPECT_TRUE(profile.HasSeenFeature(c.key));
        menu->Unload(screen);
    }
}

TEST_F(PowersManagementScreenTest, ArrowsStepThroughTheCategoriesAndWrap)
{
    SeeAllNotices();
    CPowersManagementScreen* screen = OpenScreen();
    struct SCase
    {
        uint64_t from;
        const char* button;
        uint64_t to;
        const char* title;
        uint32_t root;
    };
    const SCase cases[] = {
        {2, "previous_category", 6, "ECO POWERS", 64}, {6, "next_category", 2, "TRACK POWERS", 10},
        {2, "next_category", 3, "TOWER POWERS", 38},   {4, "previous_category", 3, "TOWER POWERS", 38},
        {5, "next_category", 6, "ECO POWERS", 64},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.button);
        screen->SelectPowerCategory(c.from, true);
        Press(screen, c.button);
        EXPECT_EQ(screen->GetCurrentCategory(), c.to);
        // The header changes at once; the tree follows once the old one has slid out.
        EXPECT_EQ(screen->GetTitleText()->GetText(), c.title);
        EXPECT_NE(screen->GetTreeDisplay()->GetData().root, c.root);
        for (int i = 0; i < 20 && screen->GetTreeDisplay()->GetData().root != c.root; ++i)
            Frame(screen, 0.05f);
        EXPECT_EQ(screen->GetTreeDisplay()->GetData().root, c.root);
    }
}

TEST_F(PowersManagementScreenTest, TheExperienceShownIsTheCategorysAndTheUniversal)
{
    SeeAllNotices();
    profile.PowerTrees.AddPowerXPForCategory(2, 120);
    profile.PowerTrees.AddUniversalPowerXP(30);
    CPowersManagementScreen* screen = OpenScreen();
    screen->SelectPowerCategory(2, true);
    EXPECT_EQ(screen->GetCategoryXPDisplay()->GetValue(), 120);
    EXPECT_EQ(screen->GetUniversalXPDisplay()->GetValue(), 30);
    EXPECT_EQ(CPowersManagementScreen::GetPowerXPDisplayPrefix(&world.powers, 2), "TRACK POWER XP: ");
    EXPECT_EQ(CPowersManagementScreen::GetPowerXPDisplayPrefix(&world.powers, 6), "ECO POWER XP: ");
}

TEST_F(PowersManagementScreenTest, TheConverterIsGreyedForACategoryWithoutExperience)
{
    SeeAllNotices();
    profile.PowerTrees.AddPowerXPForCategory(3, 50);
    CPowersManagementScreen* screen = OpenScreen();
    screen->SelectPowerCategory(2, true);
    Frame(screen, 0.05f);
    EXPECT_TRUE(screen->GetConvertButton()->IsDisabled());
    screen->SelectPowerCategory(3, true);
    Frame(screen, 0.05f);
    EXPECT_FALSE(screen->GetConvertButton()->IsDisabled());

    // Nothing can be bought here: the converter says so.
    Press(screen, "convert_xp");
    EXPECT_NE(screen->GetScreen("ConvertXpPopupScreen"), nullptr);
    EXPECT_TRUE(screen->PopupsOpen());
}

TEST_F(PowersManagementScreenTest, ASlotButtonJumpsToItsCategoryUnlessItsPowerLeft)
{
    SeeAllNotices();
    CPowersManagementScreen* screen = OpenScreen();
    Press(screen, "change_category_slot_0");
    EXPECT_EQ(screen->GetCurrentCategory(), 3u);
    EXPECT_TRUE(screen->GetSlotGlow(0)->m_bVisible);
    EXPECT_FALSE(screen->GetSlotGlow(1)->m_bVisible);
    EXPECT_EQ(screen->GetTreeDisplay()->GetData().selected, 38u);

    // The power of slot 1 (Track) leaves: its button does nothing any more.
    events->SendEvent(std::make_unique<PowerDeselectedEvent>(10));
    EXPECT_FALSE(screen->GetSlots()[1].hasPower);
    EXPECT_FALSE(screen->GetSlotIcon(1)->m_bVisible);
    Press(screen, "change_category_slot_1");
    EXPECT_EQ(screen->GetCurrentCategory(), 3u);
    for (const char* name : {"change_category_slot_3", "change_category_slot_x", "change_category_slot_"})
    {
        Press(screen, name);
        EXPECT_EQ(screen->GetCurrentCategory(), 3u) << name;
    }

    // A selected power takes the first slot copy without one.
    events->SendEvent(std::make_unique<PowerSelectedEvent>(55));
    EXPECT_TRUE(screen->GetSlots()[1].hasPower);
    EXPECT_EQ(screen->GetSlots()[1].category, 5u);
    // With every copy full, a selection changes none of them.
    events->SendEvent(std::make_unique<PowerSelectedEvent>(66));
    EXPECT_EQ(screen->GetSlots()[0].power, 38u);
    EXPECT_EQ(screen->GetSlots()[1].power, 55u);
    EXPECT_EQ(screen->GetSlots()[2].power, 24u);
}

TEST_F(PowersManagementScreenTest, ATreeClickOpensTheUnlockPopupOnce)
{
    SeeAllNotices();
    CPowersManagementScreen* screen = OpenScreen();
    events->SendEvent(std::make_unique<PowerClickedEvent>(52));
    auto* popup = dynamic_cast<PowerUnlockPopupScreen*>(screen->GetScreen("PowerUnlockPopupScreen"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPowerInfo()->TypeName, 52u);
    events->SendEvent(std::make_unique<PowerClickedEvent>(53));
    EXPECT_EQ(screen->GetChildCount("PowerUnlockPopupScreen"), 1);
    // While it is open the back key does nothing.
    Settle(screen);
    EXPECT_FALSE(screen->HandleBackButton());
}

TEST_F(PowersManagementScreenTest, BackSlidesOutShowsTheOverlayAndUnloads)
{
    SeeAllNotices();
    CPowersManagementScreen* screen = OpenScreen();
    EXPECT_FALSE(screen->HandleBackButton()); // not ready while it slides in
    Settle(screen);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetScreenState(), 2);
    EXPECT_EQ(screen->GetCloseTarget(), "Back");
    for (int i = 0; i < 20 && screen->GetState() != SCREEN_UNLOAD_REQUESTED; ++i)
        Frame(screen, 0.05f);
    EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_EQ(watch.overlay, (std::vector<bool>{false, true}));
}

TEST_F(PowersManagementScreenTest, OnlyTheStoreMayTakeTheScreenAndOnlyWhenReady)
{
    SeeAllNotices();
    CPowersManagementScreen* screen = OpenScreen();
    EXPECT_FALSE(screen->CloseToScreen("StoreScreen", nullptr));
    Settle(screen);
    EXPECT_FALSE(screen->CloseToScreen("DecalShopScreen", nullptr));
    EXPECT_EQ(screen->GetScreenState(), 1);
    auto* store = new SStoreScreenData();
    store->m_sReturnScreen = "Somewhere";
    EXPECT_TRUE(screen->CloseToScreen("StoreScreen", store));
    EXPECT_EQ(screen->GetCloseTarget(), "Store");
    EXPECT_EQ(store->m_sReturnSubMenu, "Powers");
    EXPECT_TRUE(store->m_sReturnScreen.empty());
}
