// Where the store goes when it closes: the main menu's destination, the clan hub made anew for
// the player's clan, the screen that opened it shown again or made anew, or the menu's top level;
// and the sub-screen calls that close it towards a screen or the menu.
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "tests/Game/Screens/Generic/Menu/Store/StoreSlides.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A screen that opened the store and waits under it; it agrees to show itself again or not.
class CStoreOpenerScreen : public CQuibsBaseScreen, public CMainMenuSubScreen
{
public:
    CStoreOpenerScreen(const std::string& name, CGameSystemPointers* pointers, bool agrees)
        : CQuibsBaseScreen(name, pointers), m_bAgrees(agrees)
    {
    }
    bool ReShow() override
    {
        ++reShows;
        return m_bAgrees;
    }
    void CloseToMenu() override {}
    bool CloseToScreen(const std::string& /*name*/, IScreenData* /*data*/) override { return false; }
    void Close() override {}

    int reShows = 0;

private:
    bool m_bAgrees;
};

class StoreReturnTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->m_pPlayerProfile = &profile;
        mainMenu = new CMainMenuScreen(bag.get());
        manager->Load(mainMenu, nullptr, 0, 0);
    }
    void TearDown() override
    {
        manager.reset();
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }

    // The store opened over the main menu with the data, dropped in on its page.
    CStoreScreen* OpenStore(SStoreScreenData& data)
    {
        store = new CStoreScreen(bag.get());
        mainMenu->Load(store, &data, -1.0f, 0);
        EXPECT_TRUE(SettleStore(store, [this](float seconds) { Frame(store, seconds); }));
        return store;
    }
    // The closing slide run to its end.
    bool RunOut()
    {
        return RunStoreFrames([this](float seconds) { Frame(store, seconds); },
                              [this] { return store->CBaseScreen::GetState() == SCREEN_UNLOAD_REQUESTED; });
    }
    // The player joined the clan; a leave time other than 0 means the player has left it.
    void JoinClan(const std::string& id, uint64_t leaveMS)
    {
        SGuildJoinInfo joined;
        joined.id = id;
        joined.leaveMS = leaveMS;
        profile.Guilds.push_back(joined);
    }
    // The main menu's live children of the name.
    std::vector<CBaseScreen*> MenuChildren(const std::string& name) const
    {
        std::vector<CBaseScreen*> found;
        for (CBaseScreen* child : mainMenu->GetChildren())
        {
            if (child->GetName() == name && child->GetState() != SCREEN_UNLOAD_REQUESTED)
                found.push_back(child);
        }
        return found;
    }

    CMainMenuScreen* mainMenu = nullptr; // owned by the manager
    CStoreScreen* store = nullptr;       // owned by the main menu
    CPlayerProfileV1 profile;
};
} // namespace

TEST_F(StoreReturnTest, WithNoWayBackNamedTheMenuReturnsToItsTopLevel)
{
    SStoreScreenData data;
    OpenStore(data);
    ASSERT_TRUE(store->HandleBackButton());
    ASSERT_TRUE(RunOut());
    EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_ReturnToMenu);
}

TEST_F(StoreReturnTest, AMainMenuDestinationIsHandedToTheMenuBeforeAnyReturnScreen)
{
    SStoreScreenData data;
    data.m_sReturnSubMenu = "PowersTowersQuibsMenu";
    data.m_sReturnScreen = "GuildInfoScreen";
    JoinClan("clan-7", 0);
    OpenStore(data);
    ASSERT_TRUE(store->HandleBackButton());
    ASSERT_TRUE(RunOut());
    EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_ReturnToPendingSubMenu);
    EXPECT_EQ(mainMenu->m_sHitButton, "PowersTowersQuibsMenu");
    EXPECT_TRUE(MenuChildren("GuildInfoScreen").empty()) << "the destination wins";
}

TEST_F(StoreReturnTest, TheClanHubIsMadeAnewForThePlayersClanOverTheMenusTopLevel)
{
    JoinClan("clan-7", 0);
    SStoreScreenData data;
    data.m_sReturnScreen = "GuildInfoScreen";
    OpenStore(data);
    EXPECT_EQ(store->GetHomeLabel(), "BACK");
    ASSERT_TRUE(store->HandleBackButton());
    ASSERT_TRUE(RunOut());
    EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_ReturnToMenu);
    const std::vector<CBaseScreen*> hubs = MenuChildren("GuildInfoScreen");
    ASSERT_EQ(hubs.size(), 1u);
    EXPECT_FLOAT_EQ(hubs[0]->GetDepth(), -10.0f);
    auto* hub = dynamic_cast<CGuildInfoScreen*>(hubs[0]);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->sGuildInfo.sGuildID, "clan-7");
}

TEST_F(StoreReturnTest, WithoutAClanTheHubIsNotMadeAndTheMenuReturnsToItsTopLevel)
{
    // A clan the player has left counts as none.
    JoinClan("clan-7", 5);
    SStoreScreenData data;
    data.m_sReturnScreen = "GuildInfoScreen";
    OpenStore(data);
    ASSERT_TRUE(store->HandleBackButton());
    ASSERT_TRUE(RunOut());
    EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_ReturnToMenu);
    EXPECT_TRUE(MenuChildren("GuildInfoScreen").empty());
}

TEST_F(StoreReturnTest, AnOpenerThatAgreesIsShownAgainAndNothingElseHappens)
{
    auto* opener = new CStoreOpenerScreen("TrainingScreen", bag.get(), true);
    mainMenu->Load(opener, nullptr, -1.0f, 0);
    mainMenu->ChangeState(CMainMenuScreen::eMM_InScreen);
    SStoreScreenData data;
    data.m_sReturnScreen = "TrainingScreen";
    OpenStore(data);
    ASSERT_TRUE(store->HandleBackButton());
    ASSERT_TRUE(RunOut());
    EXPECT_EQ(opener->reShows, 1);
    EXPECT_EQ(MenuChildren("TrainingScreen"), std::vector<CBaseScreen*>{opener}) << "no second one is made";
    EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_InScreen) << "the menu is not told anything";
}

TEST_F(StoreReturnTest, AnOpenerThatRefusesOrIsGoneIsMadeAnewBehindTheStoresPlace)
{
    for (const bool present : {true, false})
    {
        SCOPED_TRACE(present ? "refusing opener" : "opener gone");
        CStoreOpenerScreen* opener = nullptr;
        if (present)
        {
            opener = new CStoreOpenerScreen("TrainingScreen", bag.get(), false);
            mainMenu->Load(opener, nullptr, -1.0f, 0);
        }
        mainMenu->ChangeState(CMainMenuScreen::eMM_InScreen);
        SStoreScreenData data;
        data.m_sReturnScreen = "TrainingScreen";
        OpenStore(data);
        ASSERT_TRUE(store->HandleBackButton());
        ASSERT_TRUE(RunOut());
        if (opener != nullptr)
        {
            EXPECT_EQ(opener->reShows, 1);
        }
        std::vector<CBaseScreen*> made = MenuChildren("TrainingScreen");
        std::erase(made, static_cast<CBaseScreen*>(opener));
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NE(dynamic_cast<CQuibsBaseScreen*>(made[0]), nullptr);
        EXPECT_EQ(dynamic_cast<CStoreOpenerScreen*>(made[0]), nullptr) << "a real one from the registry";
        EXPECT_FLOAT_EQ(made[0]->GetDepth(), -1.0f);
        EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_InScreen);
        // The next round starts from a menu with no live children.
        for (CBaseScreen* child : mainMenu->GetChildren())
            mainMenu->Unload(child);
    }
}

TEST_F(StoreReturnTest, AReturnScreenNobodyCanMakeIsLoggedAndLeavesThePlayerOnTheMenu)
{
    CCaptureLog log;
    SStoreScreenData data;
    data.m_sReturnScreen = "NoSuchScreen";
    OpenStore(data);
    ASSERT_TRUE(store->HandleBackButton());
    ASSERT_TRUE(RunOut());
    EXPECT_TRUE(log.HasLineEndingWith("StoreScreen: Couldn't create return screen NoSuchScreen"));
    EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_ReturnToMenu);
}

TEST_F(StoreReturnTest, ClosingToAScreenAgreesTakesTheDataAndGoesBackToThatScreen)
{
    auto* opener = new CStoreOpenerScreen("TowersShopScreen", bag.get(), true);
    mainMenu->Load(opener, nullptr, -1.0f, 0);
    SStoreScreenData data;
    OpenStore(data);
    EXPECT_EQ(store->GetHomeLabel(), "HOME");
    // The store owns the record once it agrees; the sanitiser sees it freed.
    auto* handed = new SStoreScreenData();
    handed->m_sReturnScreen = "SomethingElse";
    EXPECT_TRUE(store->CloseToScreen("TowersShopScreen", handed));
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_CLOSING);
    EXPECT_EQ(store->GetReturnScreen(), "TowersShopScreen") << "the name, not the data's";
    ASSERT_TRUE(RunOut());
    EXPECT_EQ(opener->reShows, 1);
}

TEST_F(StoreReturnTest, ClosingToTheMenuForgetsTheScreenThatOpenedTheStore)
{
    auto* opener = new CStoreOpenerScreen("TowersShopScreen", bag.get(), true);
    mainMenu->Load(opener, nullptr, -1.0f, 0);
    SStoreScreenData data;
    data.m_sReturnScreen = "TowersShopScreen";
    OpenStore(data);
    store->CloseToMenu();
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_CLOSING);
    EXPECT_TRUE(store->GetReturnScreen().empty());
    ASSERT_TRUE(RunOut());
    EXPECT_EQ(opener->reShows, 0);
    EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_ReturnToMenu);
}

TEST_F(StoreReturnTest, ASecondCloseWhileLeavingDoesNotDropThePagesBackIn)
{
    SStoreScreenData data;
    OpenStore(data);
    store->Close();
    for (int i = 0; i < 6; ++i)
        Frame(store, 1.0f / 30.0f);
    const float risen = store->GetCategoriesContainer()->GetY();
    store->CloseToMenu();
    Frame(store, 0.0f);
    EXPECT_FLOAT_EQ(store->GetCategoriesContainer()->GetY(), risen) << "the rise goes on from where it was";
    ASSERT_TRUE(RunOut());
    EXPECT_EQ(mainMenu->GetState(), CMainMenuScreen::eMM_ReturnToMenu);
}
