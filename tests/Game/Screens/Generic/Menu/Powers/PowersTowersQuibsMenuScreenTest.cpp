// The powers, towers and quibs hub: its buttons per layout, its badge, its slides, when it takes
// the back key, and where each close leads through the main menu.
#include "Game/Screens/Generic/Menu/Powers/PowersTowersQuibsMenuScreen.h"

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowEarnMedallionsEvent.h"
#include "Game/Events/ShowTitleEvent.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "tests/Game/Screens/Generic/Menu/Store/StoreSlides.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/EventCounter.h"

namespace
{
class PowersTowersQuibsMenuTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        fonts->AddFont(
            SLocalisedFontInfo("vudadure_36", "vudadure_36", 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
        player = new CPlayerProfileV1();
        bag->Own(bag->m_OwnedPlayerProfile, std::unique_ptr<CPlayerProfileV1>(player)); // the bag deletes it
        mainMenu = new CMainMenuScreen(bag.get());
        manager->Load(mainMenu, nullptr, 0, 0);
    }

    CPowersTowersQuibsMenuScreen* OpenHub()
    {
        CQuibsBaseScreen* screen =
            GetScreenForParadigm("PowersTowersQuibsMenuScreen", CGlobalVariables::Instance()->uiParadigm, bag.get());
        auto* hub = dynamic_cast<CPowersTowersQuibsMenuScreen*>(screen);
        EXPECT_NE(hub, nullptr);
        mainMenu->Load(screen, nullptr, -1.0f, 0);
        screen->Show();
        return hub;
    }

    // Frames until the slides have run (0.2 s).
    void Slide(CPowersTowersQuibsMenuScreen* hub)
    {
        for (int i = 0; i < 4; ++i)
            Frame(hub, 0.1f);
    }

    // The main menu rises back (0.5 s) before it reopens the sub-menu it returns to.
    void RiseMenu()
    {
        for (int i = 0; i < 8; ++i)
            Frame(mainMenu, 0.1f);
    }

    CPowersTowersQuibsMenuScreen* OpenReadyHub()
    {
        CPowersTowersQuibsMenuScreen* hub = OpenHub();
        Slide(hub);
        EXPECT_EQ(hub->GetHubState(), CPowersTowersQuibsMenuScreen::eHub_Ready);
        return hub;
    }

    static void Press(CBaseButton* button)
    {
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        button->NotifiyListeners(click);
    }

    CFlashingButton* CategoryButton(CPowersTowersQuibsMenuScreen* hub, const std::string& name)
    {
        for (CFlashingButton* button : hub->GetCategoryButtons())
        {
            if (button->GetName() == name)
                return button;
        }
        ADD_FAILURE() << "no button " << name;
        return nullptr;
    }

    template <class T> T* MenuChild(const std::string& name)
    {
        for (CBaseScreen* child : mainMenu->GetChildren())
        {
            if (child->GetName() == name && child->GetState() != SCREEN_UNLOAD_REQUESTED)
                return dynamic_cast<T*>(child);
        }
        return nullptr;
    }

    static void SetDisplay(eUserInterfaceParadigm paradigm, int width, int fullWidth, float layoutScale = 1.0f)
    {
        CGlobalVariables* display = CGlobalVariables::Instance();
        display->uiParadigm = paradigm;
        display->screenWidth = width;
        display->fullWidth = fullWidth;
        display->fullHeight = display->screenHeight.load();
        display->layoutScale = layoutScale;
    }

    CPlayerProfileV1* player = nullptr;  // owned by the bag
    CMainMenuScreen* mainMenu = nullptr; // owned by the manager
};

TEST_F(PowersTowersQuibsMenuTest, ButtonsAreScaledAndSpacedByTheLayoutParadigm)
{
    struct Row
    {
        const char* what;
        eUserInterfaceParadigm paradigm;
        int width;
        float layoutScale;
        float scale;
        float gap;
    };
    const Row rows[] = {
        {"tablet", UIParadigm_Tablet, 512, 1.0f, 0.9f, 3.0f},
        {"narrow phone", UIParadigm_Phone, 480, 1.0f, 0.75f, 0.0f},
        {"wide phone", UIParadigm_Phone, 568, 1.0f, 0.8f, 0.0f},
        {"phone as wide as the reference", UIParadigm_Phone, 1024, 2.0f, 0.8f, 0.0f},
    };
    for (const Row& row : rows)
    {
        SetDisplay(row.paradigm, row.width, row.width);
        CGlobalVariables::Instance()->layoutScale = row.layoutScale;
        CPowersTowersQuibsMenuScreen* hub = OpenHub();
        EXPECT_FLOAT_EQ(hub->GetButtonScale(), row.scale) << row.what;
        EXPECT_FLOAT_EQ(hub->GetButtonGap(), row.gap) << row.what;
        ASSERT_EQ(hub->GetCategoryButtons().size(), 3u) << row.what;
        for (CFlashingButton* button : hub->GetCategoryButtons())
            EXPECT_FLOAT_EQ(button->GetParent()->GetScale().x, row.scale) << row.what;

        // The buttons zig-zag down: left, right and lower, left and lower again.
        const auto& buttons = hub->GetCategoryButtons();
        const float rowTop = row.paradigm == UIParadigm_Tablet ? 384 / 2 - 5 : 384 / 2 - 13;
        EXPECT_FLOAT_EQ(buttons[0]->GetParent()->GetY(), rowTop) << row.what;
        const float step = buttons[0]->GetHalfSize().y + row.gap;
        EXPECT_FLOAT_EQ(buttons[1]->GetParent()->GetY(), rowTop + step) << row.what;
        EXPECT_FLOAT_EQ(buttons[2]->GetParent()->GetY(), rowTop + 2.0f * step) << row.what;
        hub->Close();
        Slide(hub);
    }
}

TEST_F(PowersTowersQuibsMenuTest, TheStoreButtonTakesItsSmallFrameOnANarrowScreenOnEveryParadigm)
{
    struct Row
    {
        const char* what;
        eUserInterfaceParadigm paradigm;
        int width;
        int fullWidth;
        bool small;
    };
    const Row rows[] = {
        {"tablet at 4:3", UIParadigm_Tablet, 512, 512, true},
        {"tablet at 16:9", UIParadigm_Tablet, 512, 683, false},
        {"wide phone at 16:9", UIParadigm_Phone, 568, 683, false},
        {"narrow phone at 16:9", UIParadigm_Phone, 480, 683, true},
        {"wide phone at 4:3", UIParadigm_Phone, 568, 512, true},
        {"another paradigm at 16:9", static_cast<eUserInterfaceParadigm>(2), 568, 683, true},
    };
    for (const Row& row : rows)
    {
        SetDisplay(row.paradigm, row.width, row.fullWidth);
        EXPECT_EQ(CPowersTowersQuibsMenuScreen::ShouldUseSmallButtons(nullptr), row.small) << row.what;
    }

    SetDisplay(UIParadigm_Tablet, 512, 512);
    CPowersTowersQuibsMenuScreen* hub = OpenHub();
    EXPECT_EQ(hub->GetStoreButton()->GetSpriteInfoStruct(),
              textures->GetSpriteInfoPtr("shared_sheet", "tutorial_store_button_small"));
    EXPECT_EQ(hub->GetStoreButton()->GetName(), "Store");
}

TEST_F(PowersTowersQuibsMenuTest, AResizeRebuildsTheStoreButtonOnlyWhenItsSizeClassChanges)
{
    SetDisplay(UIParadigm_Tablet, 512, 683);
    CPowersTowersQuibsMenuScreen* hub = OpenHub();
    CStoreButton* before = hub->GetStoreButton();
    EXPECT_FALSE(hub->UsesSmallButtons());

    // Wider still: the same class, so the same button, only re-anchored at the new right edge.
    SetDisplay(UIParadigm_Tablet, 512, 720);
    events->SendEvent(std::make_unique<ScreenResizedEvent>());
    EXPECT_EQ(hub->GetStoreButton(), before);
    EXPECT_EQ(hub->GetStoreButton()->GetUpdateCount(), 1);

    // Narrower than 1.43125 : 1: a new, small button in the same place in the tree.
    SetDisplay(UIParadigm_Tablet, 512, 512);
    events->SendEvent(std::make_unique<ScreenResizedEvent>());
    ASSERT_TRUE(hub->UsesSmallButtons());
    EXPECT_EQ(hub->GetStoreButton()->GetSpriteInfoStruct(),
              textures->GetSpriteInfoPtr("shared_sheet", "tutorial_store_button_small"));
    EXPECT_EQ(hub->GetStoreButton()->GetParent(), hub->GetStoreContainer());
    EXPECT_EQ(hub->GetStoreButton()->GetUpdateCount(), 1) << "the new button refreshed its badges";
}

// The store icon stands 26 points right of the centre whatever the frame: on a 4:3 window's small
// frame, 2 points from the window's right edge, it must still lie on the frame.
TEST_F(PowersTowersQuibsMenuTest, OnANarrowWindowTheStoreIconStaysOnTheSmallFrameInsideTheWindow)
{
    SetDisplay(UIParadigm_Tablet, 512, 512);
    CPowersTowersQuibsMenuScreen* hub = OpenReadyHub();
    ASSERT_TRUE(hub->UsesSmallButtons());
    CStoreButton* store = hub->GetStoreButton();
    ASSERT_NE(store, nullptr);
    const CBasePositionableObject* icon = store->GetIcon();
    ASSERT_NE(icon, nullptr);
    ASSERT_GT(icon->GetW(), 0.0f) << "an icon without width proves nothing";
    const float frameRight = store->GetXYConcat().x + store->GetW() * 0.5f * store->GetScaleConcat().x;
    const float iconRight = icon->GetXYConcat().x + icon->GetW() * 0.5f * icon->GetScaleConcat().x;
    EXPECT_LE(iconRight, frameRight) << "the icon runs past the frame's right edge";
    EXPECT_LE(iconRight, 512.0f) << "the icon runs past the window's right edge";
}

TEST_F(PowersTowersQuibsMenuTest, ThePowersBadgeCountsNewItemsAndUnseenPowerFeatures)
{
    CPowersTowersQuibsMenuScreen* plain = OpenHub();
    EXPECT_EQ(plain->GetNotificationCircle(), nullptr);
    EXPECT_EQ(plain->GetNotificationAnimation(), nullptr);
    plain->Close();
    Slide(plain);

    player->AddNewItemToSee("Towers", 1);
    player->AddNewItemToSee("Towers", 2);
    player->AddNewItemToSee("Decals", 7);
    player->AddFeature("POWERS_ECONOMY_FEATURE", false);
    player->AddFeature("POWERS_SABOTAGE_FEATURE", true);
    CPowersTowersQuibsMenuScreen* hub = OpenHub();
    ASSERT_NE(hub->GetNotificationText(), nullptr);
    EXPECT_EQ(hub->GetNotificationText()->GetText(), "4");
    CFlashingButton* powers = CategoryButton(hub, "Powers");
    EXPECT_EQ(hub->GetNotificationCircle()->GetParent(), powers);
    EXPECT_EQ(hub->GetNotificationAnimation()->GetParent(), powers);
    EXPECT_TRUE(hub->GetNotificationAnimation()->m_bVisible);
    // In the button's top-right corner.
    EXPECT_FLOAT_EQ(hub->GetNotificationCircle()->GetX(), MATHS::roundf(powers->GetHalfSize().x - 10.0f));
    EXPECT_FLOAT_EQ(hub->GetNotificationCircle()->GetY(), MATHS::roundf(5.0f - powers->GetHalfSize().y));
}

TEST_F(PowersTowersQuibsMenuTest, LabelsWiderThan160AreScaledDownTo160)
{
    CPowersTowersQuibsMenuScreen* hub = OpenHub();
    bool anyScaled = false;
    for (CTextObject* label : hub->GetCategoryLabels())
    {
        const float width = label->GetW() / label->GetScale().x; // GetW is the scaled width
        ASSERT_GT(width, 0.0f);
        if (width > 160.0f)
        {
            anyScaled = true;
            EXPECT_NEAR(width * label->GetScale().x, 160.0f, 0.01f) << label->GetText();
        }
        else
        {
            EXPECT_FLOAT_EQ(label->GetScale().x, 1.0f) << label->GetText();
        }
    }
    EXPECT_TRUE(anyScaled) << "\"QUIBS & DECALS\" is the long one";
}

TEST_F(PowersTowersQuibsMenuTest, ButtonsSlideInFromBothSidesAndTheHubIsReadyWhenTheyHaveRun)
{
    CEventCounter<CShowTitleEvent> titles(events);
    CEventCounter<CShowEarnEnergyEvent> earnEnergy(events);
    CEventCounter<CShowEarnMedallionsEvent> earnMedallions(events);
    CPowersTowersQuibsMenuScreen* hub = OpenHub();
    EXPECT_EQ(titles.count, 1);
    EXPECT_EQ(earnEnergy.count, 1);
    EXPECT_EQ(earnMedallions.count, 1);

    // Off the left, right and left edges, and the corners out of sight.
    const auto& buttons = hub->GetCategoryButtons();
    EXPECT_FLOAT_EQ(buttons[0]->GetParent()->GetX(), 256.0f - 25.0f - 512.0f);
    EXPECT_FLOAT_EQ(buttons[1]->GetParent()->GetX(), 256.0f + 25.0f + 512.0f);
    EXPECT_FLOAT_EQ(hub->GetBackContainer()->GetX(), -512.0f);
    EXPECT_FLOAT_EQ(hub->GetStoreContainer()->GetY(), 384.0f);
    EXPECT_FLOAT_EQ(mainMenu->GetClansButtonGroup()->GetY(), 50.0f);
    EXPECT_FLOAT_EQ(mainMenu->GetDailySpinButtonGroup()->GetY(), -13.0f);

    Frame(hub, 0.1f);
    EXPECT_EQ(hub->GetHubState(), CPowersTowersQuibsMenuScreen::eHub_Opening);
    Slide(hub);
    EXPECT_EQ(hub->GetHubState(), CPowersTowersQuibsMenuScreen::eHub_Ready);
    EXPECT_FLOAT_EQ(buttons[0]->GetParent()->GetX(), 256.0f - 25.0f);
    EXPECT_FLOAT_EQ(buttons[1]->GetParent()->GetX(), 256.0f + 25.0f);
    EXPECT_FLOAT_EQ(buttons[2]->GetParent()->GetX(), 256.0f - 25.0f);
    EXPECT_FLOAT_EQ(hub->GetBackContainer()->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(hub->GetStoreContainer()->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(mainMenu->GetClansButtonGroup()->GetX(), 0.0f);
}

TEST_F(PowersTowersQuibsMenuTest, TheBackKeyActsOnlyWhenReadyWithNothingPendingAndNoMenuPopupOpen)
{
    CPowersTowersQuibsMenuScreen* hub = OpenHub();
    EXPECT_FALSE(hub->HandleBackButton()) << "opening";
    Slide(hub);

    // An alert anywhere in the screen tree counts as a main-menu popup.
    auto* alert = new CQuibsBaseScreen("AlertScreen", bag.get());
    mainMenu->Load(alert, nullptr, -10.0f, SCREEN_FLAG_NOT_IN_CURRENT_PASS);
    EXPECT_FALSE(hub->HandleBackButton()) << "a main-menu popup is open";
    mainMenu->RemoveScreen(alert);
    delete alert;

    // A pressed button still flashing.
    CFlashingButton* towers = CategoryButton(hub, "Towers");
    towers->SetClicked();
    Press(towers);
    ASSERT_TRUE(towers->IsFlashing());
    EXPECT_FALSE(hub->HandleBackButton()) << "a button is pending";
    EXPECT_EQ(hub->GetHubState(), CPowersTowersQuibsMenuScreen::eHub_Ready);
}

TEST_F(PowersTowersQuibsMenuTest, BackReturnsTheMenuToItsTopLevelAndHidesTheEarnButtonsWithEnoughEnergy)
{
    struct Row
    {
        uint64_t energy;
        int hiddenEnergy;
    };
    for (const Row row : {Row{5, 1}, Row{4, 0}})
    {
        player->m_uEnergy = row.energy;
        CEventCounter<CHideEarnEnergyEvent> hideEnergy(events);
        CEventCounter<CHideEarnMedallionsEvent> hideMedallions(events);
        CPowersTowersQuibsMenuScreen* hub = OpenReadyHub();
        mainMenu->ChangeState(CMainMenuScreen::eMM_SubMenu);

        EXPECT_TRUE(hub->HandleBackButton());
        EXPECT_EQ(hub->GetHubState(), CPowersTowersQuibsMenuScreen::eHub_Closing);
        EXPECT_EQ(hub->GetCloseTarget(), "Back");
        Frame(hub, 0.1f);
        EXPECT_NE(hub->GetState(), SCREEN_UNLOAD_REQUESTED) << "still sliding out";
        EXPECT_GT(hub->GetBackContainer()->GetX(), -512.0f);
        EXPECT_LT(hub->GetBackContainer()->GetX(), 0.0f);
        Slide(hub);

        EXPECT_EQ(hub->GetState(), SCREEN_UNLOAD_REQUESTED);
        EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_ShowMenu);
        EXPECT_EQ(hideEnergy.count, row.hiddenEnergy) << row.energy;
        EXPECT_EQ(hideMedallions.count, 1) << row.energy;
    }
}

TEST_F(PowersTowersQuibsMenuTest, TheStoreButtonClosesIntoTheStoreOnlyWhenReadyAndTheStoreReturnsToTheHub)
{
    CPowersTowersQuibsMenuScreen* hub = OpenHub();
    Press(hub->GetStoreButton());
    EXPECT_EQ(hub->GetHubState(), CPowersTowersQuibsMenuScreen::eHub_Opening) << "refused while opening";
    SStoreScreenData refused;
    EXPECT_FALSE(hub->CloseToScreen("StoreScreen", &refused));
    Slide(hub);

    EXPECT_FALSE(hub->CloseToScreen("ClansScreen", &refused)) << "not a target of the hub";
    EXPECT_EQ(hub->GetHubState(), CPowersTowersQuibsMenuScreen::eHub_Ready);

    Press(hub->GetStoreButton());
    EXPECT_EQ(hub->GetCloseTarget(), "Store");
    EXPECT_EQ(hub->m_sPendingScreenName, "StoreScreen");
    Slide(hub);
    EXPECT_EQ(hub->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_LeaveSubMenu);
    auto* store = MenuChild<CStoreScreen>("StoreScreen");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetData().m_sReturnSubMenu, "PowersTowersQuibsMenu");
    EXPECT_EQ(store->GetData().m_sReturnScreen, "");
    EXPECT_EQ(hub->m_pPendingScreenData, nullptr);

    // Leaving the store opens the hub again, once the store has dropped in and risen out.
    auto storeFrame = [this, store](float seconds) { Frame(store, seconds); };
    ASSERT_TRUE(SettleStore(store, storeFrame));
    EXPECT_TRUE(store->HandleBackButton());
    ASSERT_TRUE(
        RunStoreFrames(storeFrame, [store] { return store->CBaseScreen::GetState() == SCREEN_UNLOAD_REQUESTED; }));
    EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_ReturnToPendingSubMenu);
    RiseMenu();
    EXPECT_NE(MenuChild<CPowersTowersQuibsMenuScreen>("PowersTowersQuibsMenuScreen"), nullptr);
}

TEST_F(PowersTowersQuibsMenuTest, ACategoryButtonActsAfterItsFlashAndOpensItsShopWithTheWayBack)
{
    struct Row
    {
        const char* button;
        const char* screen;
    };
    for (const Row row : {Row{"Towers", "TowersShopScreen"}, Row{"Quibs", "DecalShopScreen"}})
    {
        CPowersTowersQuibsMenuScreen* hub = OpenReadyHub();
        CFlashingButton* button = CategoryButton(hub, row.button);
        button->SetClicked();
        Press(button);
        EXPECT_EQ(hub->GetPendingButton(), button);
        EXPECT_EQ(hub->GetHubState(), CPowersTowersQuibsMenuScreen::eHub_Ready) << "waits for the flash";
        for (int i = 0; i < 20 && hub->GetHubState() == CPowersTowersQuibsMenuScreen::eHub_Ready; ++i)
            Frame(hub, 0.1f);
        EXPECT_EQ(hub->GetPendingButton(), nullptr);
        EXPECT_EQ(hub->GetCloseTarget(), row.button);
        Slide(hub);

        EXPECT_EQ(hub->GetState(), SCREEN_UNLOAD_REQUESTED) << row.button;
        EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_LeaveSubMenu) << row.button;
        if (auto* towers = MenuChild<CTowersShopScreen>(row.screen))
        {
            EXPECT_EQ(towers->GetData().m_sReturnSubMenu, "PowersTowersQuibsMenu");
            EXPECT_TRUE(towers->GetData().m_bFlag);
            // The shop slides in, takes the back key, and leaves once it has slid out.
            towers->Show();
            for (int i = 0; i < 10 && towers->GetShopState() != CTowersShopScreen::STATE_IDLE; ++i)
                Frame(towers, 0.2f);
            EXPECT_TRUE(towers->HandleBackButton());
            for (int i = 0; i < 10 && towers->GetState() != SCREEN_UNLOAD_REQUESTED; ++i)
                Frame(towers, 0.2f);
        }
        else if (auto* decals = MenuChild<CDecalShopScreen>(row.screen))
        {
            EXPECT_EQ(decals->GetData().m_sReturnSubMenu, "PowersTowersQuibsMenu");
            decals->Show();
            for (int i = 0; i < 10 && decals->GetShopState() != CDecalShopScreen::STATE_IDLE; ++i)
                Frame(decals, 0.2f);
            EXPECT_TRUE(decals->HandleBackButton());
            for (int i = 0; i < 10 && decals->GetState() != SCREEN_UNLOAD_REQUESTED; ++i)
                Frame(decals, 0.2f);
        }
        else
        {
            ADD_FAILURE() << "no " << row.screen;
            continue;
        }
        // The shop's way back re-opens the hub.
        EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_ReturnToPendingSubMenu);
        RiseMenu();
        auto* again = MenuChild<CPowersTowersQuibsMenuScreen>("PowersTowersQuibsMenuScreen");
        ASSERT_NE(again, nullptr);
        again->Show();
        Slide(again);
        again->Close();
        Slide(again);
        EXPECT_EQ(again->GetState(), SCREEN_UNLOAD_REQUESTED);
    }
}

TEST_F(PowersTowersQuibsMenuTest, TheMainMenuAsksTheHubToCloseTowardsTheStore)
{
    CPowersTowersQuibsMenuScreen* hub = OpenReadyHub();
    auto data = std::make_unique<SStoreScreenData>();
    data->m_sReturnScreen = "Somewhere";
    data->m_TagFilter[0] = StoreTags::POWERS;
    mainMenu->GoToShop(std::move(data));
    EXPECT_EQ(hub->GetCloseTarget(), "Store");
    Slide(hub);
    auto* store = MenuChild<CStoreScreen>("StoreScreen");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetData().m_sReturnScreen, "");
    EXPECT_EQ(store->GetData().m_TagFilter[0], StoreTags::POWERS);
    EXPECT_EQ(store->GetData().m_TagFilter[2], StoreTags::ALL);
}
} // namespace
