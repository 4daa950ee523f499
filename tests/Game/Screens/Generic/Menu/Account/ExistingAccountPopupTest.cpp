// The found-account popup: every answer is reported once before it is acted on, "Yes" shows the
// spinner and shades the screen for the login, "No" closes, "Change" asks the menu for its cloud
// sign-in and shows the spinner or, offline, the error; an open login closes the popup and a
// failed one shows the error only once the popup is fully shown; logos keep their places and a
// missing one is left out, never shown as a placeholder.
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Screens/Generic/Menu/Account/ExistingAccountPopup.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/SceneSearch.h"

namespace
{
class CReachabilityApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return reachability; }
    eREACH_Availability reachability = REACH_REACHABLE;
};

class ExistingAccountPopupTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        // Screens take their pointers from the screen they are loaded under.
        bag->m_pApp = manager->m_pApp = menu->m_pApp = &app;
        found.sSearchKey = "steam_76561";
        found.Stats.Name = "Ann";
        found.Stats.Battlescore = 1234;
        found.User.brapiID = "acct-1";
        found.User.providersAvailable = {"steam", "nimbo"};
    }
    void TearDown() override
    {
        bag->m_pApp = manager->m_pApp = menu->m_pApp = nullptr;
        PopupFixture::TearDown();
        // "Yes" starts a login on the process's session; left running, it refuses the next
        // test's sign-in.
        BRManager::ResetForTests();
    }

    CExistingAccountPopup* OpenFound(IScreenData* data, bool showFully = true)
    {
        auto* popup = Open<CExistingAccountPopup>("ExistingAccountPopup", data);
        if (popup && showFully)
            for (int i = 0; i < 30 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
                Frame(popup, 0.1f);
        return popup;
    }
    static void Press(CExistingAccountPopup* popup, const std::string& name)
    {
        CBaseButton* button = FindButtonUnder(popup->GetRoot(), name);
        ASSERT_NE(button, nullptr) << name;
        SButtonCB click;
        click.eMode = BUTTON_MODE_CLICK;
        popup->ButtonPressed(button, click);
    }
    // Lets the groups' pops run out.
    void Settle(CExistingAccountPopup* popup)
    {
        for (int i = 0; i < 10; ++i)
            Frame(popup, 0.1f);
    }
    // The sprites directly under the node with their cells' names and places.
    static std::vector<std::pair<std::string, CVec2>> SpritesUnder(const CBasePositionableObject* node)
    {
        std::vector<std::pair<std::string, CVec2>> sprites;
        if (!node)
            return sprites;
        for (const CBasePositionableObject& child : node->GetChildren())
        {
            auto* sprite = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&child));
            if (sprite && !dynamic_cast<CBaseButton*>(sprite) && sprite->GetSpriteInfoStruct())
                sprites.emplace_back(sprite->GetSpriteInfoStruct()->name, sprite->GetXY());
        }
        return sprites;
    }
    static bool IsShownOrShowing(CPoppingObject* group)
    {
        return group->GetPoppingState() == POPPED_IN || group->GetPoppingState() == POPPING_IN;
    }

    CReachabilityApp app;
    SExistingAccountPopupData found;
};
} // namespace

TEST_F(ExistingAccountPopupTest, EveryButtonIsReportedOnceBeforeItIsActedOn)
{
    struct SCase
    {
        const char* button;
        bool closes;
        bool waits; // the spinner comes
    };
    const SCase cases[] = {{"Yes", false, true}, {"No", true, false}, {"Change", false, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.button);
        CProfileAnalytics analytics;
        CExistingAccountPopup* popup = OpenFound(&found);
        ASSERT_NE(popup, nullptr);
        Press(popup, c.button);
        const auto shown = analytics.Named("existingAccountPopupShown");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].pairs.at("buttonPressed"), c.button);
        EXPECT_EQ(shown[0].pairs.at("providerID"), "steam_76561");
        EXPECT_EQ(shown[0].pairs.at("accountID"), "acct-1");
        EXPECT_EQ(popup->GetSubState() == SUBSTATE_HIDING, c.closes);
        Settle(popup);
        EXPECT_EQ(IsShownOrShowing(popup->GetWaitingGroup()), c.waits);
        EXPECT_EQ(IsShownOrShowing(popup->GetExplanationGroup()), !c.waits && c.closes);
        EXPECT_FALSE(IsShownOrShowing(popup->GetErrorGroup()));
        menu->Unload(popup);
        manager->Tick(SGameTime());
        if (auto* shade = manager->GetScreenRecursive("BRLoginInputBlockingScreen"))
            manager->Unload(shade);
        manager->Tick(SGameTime());
    }
}

TEST_F(ExistingAccountPopupTest, YesShadesTheScreenForTheLoginAndChangeAsksTheMenusCloudButton)
{
    CEventRecorder<CSimulateMenuButtonPressEvent> asked(*events);
    CExistingAccountPopup* popup = OpenFound(&found);
    ASSERT_NE(popup, nullptr);
    Press(popup, "Yes");
    CBaseScreen* shade = manager->GetScreenRecursive("BRLoginInputBlockingScreen");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->GetParent(), manager.get()) << "at the top of the screen tree";
    EXPECT_TRUE(asked.seen.empty());

    Press(popup, "Change");
    ASSERT_EQ(asked.seen.size(), 1u);
    EXPECT_EQ(asked.seen[0].sName, "CloudConnect");
    EXPECT_EQ(asked.seen[0].sArgument, "");
    EXPECT_NE(popup->GetSubState(), SUBSTATE_HIDING) << "it waits for the login";
}

TEST_F(ExistingAccountPopupTest, ChangeWithoutTheInternetShowsTheErrorAtOnce)
{
    app.reachability = REACH_NOT_REACHABLE;
    CExistingAccountPopup* popup = OpenFound(&found);
    ASSERT_NE(popup, nullptr);
    Press(popup, "Change");
    Settle(popup);
    EXPECT_TRUE(IsShownOrShowing(popup->GetErrorGroup()));
    EXPECT_FALSE(IsShownOrShowing(popup->GetWaitingGroup()));
    EXPECT_FALSE(IsShownOrShowing(popup->GetExplanationGroup()));
    EXPECT_TRUE(HasTextUnder(popup->GetErrorGroup(), "LOC_EXISTING_ACCOUNT_ERROR"));
}

TEST_F(ExistingAccountPopupTest, AnOpenLoginClosesItEvenSlidingInAndAFailureShowsTheErrorOnlyWhenShown)
{
    struct SCase
    {
        BRSessionState state;
        bool fullyShown;
        bool closes;
        bool error;
    };
    const SCase cases[] = {
        {BRSessionStateOpen, false, true, false},
        {BRSessionStateOpenNewUser, true, true, false},
        {BRSessionStateClosedLoginFailed, false, false, false},
        {BRSessionStateClosedLoginFailed, true, false, true},
        {BRSessionStateSwitched, true, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + (c.fullyShown ? 1 : 0));
        CExistingAccountPopup* popup = OpenFound(&found, c.fullyShown);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->GetSubState() == SUBSTATE_SHOWN, c.fullyShown);
        events->SendEvent(std::make_unique<LoginCompleted>(c.state, BRError()));
        EXPECT_EQ(popup->GetSubState() == SUBSTATE_HIDING, c.closes);
        Settle(popup);
        EXPECT_EQ(IsShownOrShowing(popup->GetErrorGroup()), c.error);
        EXPECT_EQ(IsShownOrShowing(popup->GetExplanationGroup()), !c.error);
        EXPECT_FALSE(IsShownOrShowing(popup->GetWaitingGroup()));
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
}

TEST_F(ExistingAccountPopupTest, LogosKeepTheirPlacesAMissingOneIsLeftOutAndChangeCarriesOne)
{
    found.User.providersAvailable = {"steam", "nosuchservice", "nimbo"};
    CExistingAccountPopup* popup = OpenFound(&found);
    ASSERT_NE(popup, nullptr);

    std::vector<std::pair<std::string, CVec2>> logos;
    for (const auto& [name, at] : SpritesUnder(popup->GetRoot()))
    {
        EXPECT_NE(name, "sprite_not_found") << "no placeholder stands for a service";
        if (name.find("_logo_icon") != std::string::npos)
            logos.emplace_back(name, at);
    }
    ASSERT_EQ(logos.size(), 2u);
    EXPECT_EQ(logos[0].first, "steam_logo_icon");
    EXPECT_FLOAT_EQ(logos[0].second.x, 60.0f);
    EXPECT_FLOAT_EQ(logos[0].second.y, 15.0f);
    EXPECT_EQ(logos[1].first, "nimbo_logo_icon");
    EXPECT_FLOAT_EQ(logos[1].second.x, 140.0f) << "the third place, though the second had no art";

    // No social network here: one logo on "Change", centred at 33.
    CBaseButton* change = FindButtonUnder(popup->GetRoot(), "Change");
    ASSERT_NE(change, nullptr);
    const auto onChange = SpritesUnder(dynamic_cast<CBasePositionableObject*>(change));
    ASSERT_EQ(onChange.size(), 1u);
    EXPECT_EQ(onChange[0].first, "nimbo_logo_icon");
    EXPECT_FLOAT_EQ(onChange[0].second.x, 33.0f);
    EXPECT_FLOAT_EQ(onChange[0].second.y, -1.0f);
    EXPECT_TRUE(SpritesUnder(dynamic_cast<CBasePositionableObject*>(FindButtonUnder(popup->GetRoot(), "Yes"))).empty());
    EXPECT_TRUE(HasTextUnder(popup->GetRoot(), "\"Ann\""));
}

TEST_F(ExistingAccountPopupTest, WithoutItsRecordItShowsNothingOfAnAccountAndReportsEmptyIds)
{
    CProfileAnalytics analytics;
    SAlertScreenData other(nullptr, "x", "y");
    CExistingAccountPopup* popup = OpenFound(&other);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(HasTextUnder(popup->GetRoot(), "\"\""));
    for (const auto& [name, at] : SpritesUnder(popup->GetRoot()))
        EXPECT_EQ(name.find("_logo_icon"), std::string::npos) << name;
    Press(popup, "No");
    const auto shown = analytics.Named("existingAccountPopupShown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].pairs.at("providerID"), "");
    EXPECT_EQ(shown[0].pairs.at("accountID"), "");
}

TEST_F(ExistingAccountPopupTest, BackIsRefusedWhileAChildScreenIsOpenAndOtherwiseCloses)
{
    CExistingAccountPopup* popup = OpenFound(&found);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    SAlertScreenData alert(nullptr, "x", "y");
    auto* child = Open<CQuibsBaseScreen>("AlertScreen", &alert, popup);
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(popup->HandleBackButton());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    popup->Unload(child);
    EXPECT_TRUE(popup->HandleBackButton()) << "a child that is closing does not count";
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(ExistingAccountPopupTest, BackClosesItWhenNoChildScreenIsOpen)
{
    CExistingAccountPopup* popup = OpenFound(&found);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->HandleBackButton());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

// The session drops a login asked of it while it is open and reports nothing: "Yes" then must not
// leave a shade waiting for a report that never comes over a spinner that never stops.
TEST_F(ExistingAccountPopupTest, YesWithTheSessionOpenAlreadyClosesItAndShadesNothing)
{
    BRAccessToken token;
    token.sessionID = "session-of-the-test";
    token.expires = 4102444800000ull;
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(token);
    ASSERT_EQ(BRSession::GetActiveSession()->GetState(), BRSessionStateOpen);

    CExistingAccountPopup* popup = OpenFound(&found);
    ASSERT_NE(popup, nullptr);
    Press(popup, "Yes");
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_EQ(manager->GetScreenRecursive("BRLoginInputBlockingScreen"), nullptr);
    Settle(popup);
    EXPECT_FALSE(IsShownOrShowing(popup->GetWaitingGroup()));
}
