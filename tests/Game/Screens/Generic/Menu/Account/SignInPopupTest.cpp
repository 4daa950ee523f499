// The sign-in prompt: it only explains, and hands the player's answer back to the screen that
// opened it ("CloudConnect", "SignIn_Back"); one that nobody opened to answer asks the main menu for
// the login. The place that asked is recorded once, "UNKNOWN" when none was named.
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Game/TestGame.h"

namespace
{
class SignInPopupTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        // Four bands: the popup shows the three best.
        ASSERT_TRUE(world.LoadFromAwardString(R"([{"banding":0,"medallions":1200,"badge":"gold"},
            {"banding":10,"medallions":600,"badge":"silver"},{"banding":100,"medallions":300,"badge":"bronze"},
            {"banding":1000,"medallions":100,"badge":"top1000"}])"));
        bag->m_pWeeklyAwards[NLeaderboard::EType::WORLD] = &world;
    }
    void TearDown() override
    {
        CMainMenuScreen::s_LoginInfoStr.clear();
        bag->m_pWeeklyAwards[NLeaderboard::EType::WORLD] = nullptr;
        PopupFixture::TearDown();
    }

    CSignInPopup* OpenShown(SSignInPopupData* data)
    {
        auto* popup = Open<CSignInPopup>("SignInPopup", data);
        for (int i = 0; i < 8 && popup != nullptr && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        return popup;
    }

    CWeeklyAwardsDataList world;

    static void Click(CSignInPopup* popup, CBaseButton* button)
    {
        SButtonCB click;
        click.eMode = BUTTON_MODE_CLICK;
        popup->ButtonPressed(button, click);
    }
};
} // namespace

TEST_F(SignInPopupTest, EachAnswerGoesBackToItsOpenerAndClosesThePopupAsAsked)
{
    struct SCase
    {
        const char* what;
        bool closeOnSignIn;
        const char* press; // "CloudConnect", "SignIn_Back" or "Escape"
        const char* heard; // what the opener is told
        bool closes;
    } const cases[] = {
        {"SIGN IN with the close flag", true, "CloudConnect", "CloudConnect", true},
        {"SIGN IN without it: the opener keeps the prompt up while it logs in", false, "CloudConnect", "CloudConnect",
         false},
        {"LATER", false, "SignIn_Back", "SignIn_Back", true},
        {"the back key is LATER", true, "Escape", "SignIn_Back", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SSignInPopupData data;
        data.delegate = menu;
        data.title = "SIGN IN";
        data.message = "You must be signed in.";
        data.closeOnPress = c.closeOnSignIn;
        menu->pressed.clear();
        CSignInPopup* popup = OpenShown(&data);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
        const std::string press = c.press;
        if (press == "Escape")
            EXPECT_TRUE(popup->HandleBackButton());
        else
            Click(popup, press == "CloudConnect" ? static_cast<CBaseButton*>(popup->GetSignInButton())
                                                 : static_cast<CBaseButton*>(popup->GetLaterButton()));
        EXPECT_EQ(menu->pressed, std::vector<std::string>{c.heard});
        EXPECT_EQ(popup->GetSubState() == SUBSTATE_HIDING, c.closes);
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
}

TEST_F(SignInPopupTest, APromptNobodyAnswersForAsksTheMenuForTheLoginWithThePlaceThatAsked)
{
    for (const std::string tag : {"Prompt", ""})
    {
        SCOPED_TRACE(tag);
        CMainMenuScreen::s_LoginInfoStr.clear();
        CEventRecorder<CSimulateMenuButtonPressEvent> asked(*events);
        SSignInPopupData data;
        data.origin = tag;
        CSignInPopup* popup = OpenShown(&data);
        ASSERT_NE(popup, nullptr);
        Click(popup, popup->GetSignInButton());
        for (int i = 0; i < 5; ++i)
            Frame(popup, 0.1f);
        const std::string expected = "SignInPopup:" + (tag.empty() ? std::string("UNKNOWN") : tag);
        ASSERT_EQ(asked.seen.size(), 1u);
        EXPECT_EQ(asked.seen[0].sName, "ZelkLogin");
        EXPECT_EQ(asked.seen[0].sArgument, expected);
        EXPECT_EQ(CMainMenuScreen::s_LoginInfoStr, expected);
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
}

TEST_F(SignInPopupTest, TheMessageStandsAloneSmallerWithoutTheBadgesAndUnderTheTitleWithThem)
{
    for (const bool badges : {true, false})
    {
        SCOPED_TRACE(badges ? "with badges" : "without");
        SSignInPopupData data;
        data.title = "SIGN IN";
        data.message = "Sign in to post scores and win prizes!";
        data.showBadgeWins = badges;
        CSignInPopup* popup = OpenShown(&data);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->GetMessageText(), nullptr);
        EXPECT_EQ(popup->GetMessageText()->GetText(), data.message);
        EXPECT_FLOAT_EQ(popup->GetMessageText()->GetScale().x, badges ? 1.0f : 0.9f);
        const float top = -popup->GetPanel()->GetH() / 2.0f;
        EXPECT_FLOAT_EQ(popup->GetMessageText()->GetY(), badges ? top + 40.0f : -12.0f);
        EXPECT_EQ(popup->GetTitleText()->GetText(), "SIGN IN");
        EXPECT_EQ(popup->GetLaterButton()->GetName(), "SignIn_Back");
        EXPECT_EQ(popup->GetSignInButton()->GetName(), "CloudConnect");
        // The world board's three best bands, right to left, best first.
        ASSERT_EQ(popup->GetBadges().size(), badges ? 3u : 0u);
        for (size_t i = 0; i < popup->GetBadges().size(); ++i)
        {
            EXPECT_FLOAT_EQ(popup->GetBadges()[i]->GetX(), 50.0f - 55.0f * static_cast<float>(i));
            EXPECT_FLOAT_EQ(popup->GetBadges()[i]->GetY(), 30.0f);
        }
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
}

TEST_F(SignInPopupTest, TheFirstRecordedPlaceStandsUntilItIsReported)
{
    CMainMenuScreen::s_LoginInfoStr.clear();
    CMainMenuScreen::SetLoginPromptAnalyticsInfo("SignInPopup:UNKNOWN");
    CMainMenuScreen::SetLoginPromptAnalyticsInfo("SignInPopup:Replays");
    EXPECT_EQ(CMainMenuScreen::s_LoginInfoStr, "SignInPopup:UNKNOWN");
    CMainMenuScreen::s_LoginInfoStr.clear();
    CMainMenuScreen::SetLoginPromptAnalyticsInfo("SignInPopup:Replays");
    EXPECT_EQ(CMainMenuScreen::s_LoginInfoStr, "SignInPopup:Replays");
}
