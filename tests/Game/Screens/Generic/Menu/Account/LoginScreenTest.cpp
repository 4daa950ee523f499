// The login screen: "CREATE" shades the popup and, once the account exists, signs in with it;
// an open login closes the popup whoever started it; a failed one only lifts the shade; presses
// under the shade do nothing; "BACK" closes.
#include <memory>
#include <string>
#include <vector>

#include "Game/Screens/Generic/Menu/Account/LoginScreen.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/SceneSearch.h"

namespace
{
class LoginScreenTest : public PopupFixture
{
protected:
    CLoginScreen* OpenLogin()
    {
        auto* popup = Open<CLoginScreen>("LoginScreen", nullptr);
        if (popup)
            for (int i = 0; i < 30 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
                Frame(popup, 0.1f);
        return popup;
    }
    // Taps the button and lets its flash run out.
    void Choose(CLoginScreen* popup, const std::string& name)
    {
        CBaseButton* button = FindButtonUnder(popup->GetRoot(), name);
        ASSERT_NE(button, nullptr) << name;
        Tap(popup, button);
        for (int i = 0; i < 20; ++i)
            Frame(popup, 0.1f);
    }
};
} // namespace

TEST_F(LoginScreenTest, CreateShadesThePopupAndANewAccountsLoginSignsInAtOnceThenAnOpenLoginCloses)
{
    CLoginScreen* popup = OpenLogin();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(HasTextUnder(popup->GetRoot(), CLoginScreen::kTitle));
    Choose(popup, "Create");
    EXPECT_TRUE(popup->IsWaiting());
    EXPECT_TRUE(popup->IsCreatingAccount());

    // Under the shade nothing is pressed.
    Choose(popup, "Back");
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);

    events->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateOpenNewUser, BRError()));
    EXPECT_FALSE(popup->IsWaiting());
    EXPECT_FALSE(popup->IsCreatingAccount()) << "the sign-in with the new account has started";
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);

    events->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateOpen, BRError()));
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(LoginScreenTest, SignInKeepsThePopupUsableAndAFailureOnlyLiftsTheShade)
{
    CLoginScreen* popup = OpenLogin();
    ASSERT_NE(popup, nullptr);
    Choose(popup, "SignIn");
    EXPECT_FALSE(popup->IsWaiting());
    EXPECT_FALSE(popup->IsCreatingAccount());
    events->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateClosedLoginFailed, BRError()));
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);

    Choose(popup, "Create");
    ASSERT_TRUE(popup->IsWaiting());
    events->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateClosedLoginFailed, BRError()));
    EXPECT_FALSE(popup->IsWaiting());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);

    Choose(popup, "Back");
    EXPECT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED) << "closed and gone";
}

TEST_F(LoginScreenTest, AnOpenLoginNotStartedHereClosesItToo)
{
    CLoginScreen* popup = OpenLogin();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    EXPECT_FLOAT_EQ(popup->GetBackdropAlpha(), 200.0f);
    events->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateOpen, BRError()));
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

// BACK, SIGN IN and CREATE from left to right along the panel's lower edge, none over another, so
// a tap on one never presses its neighbour.
TEST_F(LoginScreenTest, TheThreeButtonsStandApartFromLeftToRight)
{
    CLoginScreen* popup = OpenLogin();
    ASSERT_NE(popup, nullptr);
    std::vector<const CBasePositionableObject*> row;
    for (const char* name : {"Back", "SignIn", "Create"})
    {
        const auto* button = dynamic_cast<const CBasePositionableObject*>(FindButtonUnder(popup->GetRoot(), name));
        ASSERT_NE(button, nullptr) << name;
        row.push_back(button);
    }
    for (size_t i = 0; i + 1 < row.size(); ++i)
    {
        const float gap = row[i + 1]->GetXYConcat().x - row[i]->GetXYConcat().x;
        const float halves = (row[i]->GetW() + row[i + 1]->GetW()) / 2.0f;
        EXPECT_GE(gap, halves) << "buttons " << i << " and " << i + 1;
    }
}
