// The two account questions: the sign-up nag marks the profile as having seen it, both close on
// either answer and then hand the pressed button to the opener's handler, back counts as the
// negative answer, buttons take no tap while the question slides, and "accept" records where the
// sign-in started.
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Screens/Generic/Menu/Account/LinkAccountPopup.h"
#include "Game/Screens/Generic/Menu/Account/LinkPromptPopup.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class LinkPopupsTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        CMainMenuScreen::s_LoginInfoStr.clear();
        player = world.MakeProfile(std::make_shared<CProfileFileStore>(world.m_pFileIO.get(), eFileLocation_Documents));
        bag->m_pPlayerProfile = player.get();
    }
    void TearDown() override
    {
        CMainMenuScreen::s_LoginInfoStr.clear();
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }

    // Opens one of the two, with the menu screen as the handler or none, and shows it fully.
    CLinkPopupBase* OpenQuestion(bool prompt, bool withHandler, const std::string& source = "")
    {
        CLinkPopupBase* popup = nullptr;
        if (prompt)
        {
            SLinkPromptPopupData data;
            data.handler = withHandler ? menu : nullptr;
            popup = Open<LinkPromptPopup>("LinkPromptPopup", &data);
        }
        else
        {
            SLinkAccountPopup_Data data;
            data.handler = withHandler ? menu : nullptr;
            data.title = "CONNECT";
            data.message = "Connect 100% of it?";
            data.source = source;
            popup = Open<CLinkAccountPopup>("LinkAccountPopup", &data);
        }
        if (popup)
            ShowFully(popup);
        return popup;
    }
    void ShowFully(CLinkPopupBase* popup)
    {
        for (int i = 0; i < 30 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
    }
    static SButtonCB Click()
    {
        SButtonCB click;
        click.eMode = BUTTON_MODE_CLICK;
        return click;
    }

    CProfileTestWorld world;
    std::unique_ptr<CPlayerProfileV1> player;
};
} // namespace

TEST_F(LinkPopupsTest, OpeningTheNagMarksItSeenAndSavesItEvenWhenThePlayerSaysLater)
{
    ASSERT_FALSE(player->HasSeenLinkNag);
    world.NextSecond();
    CLinkPopupBase* popup = OpenQuestion(true, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(player->HasSeenLinkNag);
    EXPECT_FALSE(player->HasReceivedLinkNagReward) << "the reward waits for the sign-in";

    SButtonCB click = Click();
    popup->ButtonPressed(popup->GetNegativeButton(), click);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_EQ(menu->pressed, std::vector<std::string>{"SignIn_Back"});

    auto reread =
        world.MakeProfile(std::make_shared<CProfileFileStore>(world.m_pFileIO.get(), eFileLocation_Documents));
    ASSERT_TRUE(reread->Load(world.m_pFileIO.get(), false));
    EXPECT_TRUE(reread->HasSeenLinkNag);
}

TEST_F(LinkPopupsTest, EitherAnswerAndBackCloseFirstThenTellTheHandlerWithTheButtonAsPressed)
{
    struct SCase
    {
        bool prompt;
        const char* answer; // "back" for the back key
        const char* heard;  // the button the handler hears
    };
    const SCase cases[] = {
        {true, "CloudConnect", "CloudConnect"},
        {true, "SignIn_Back", "SignIn_Back"},
        {true, "back", "SignIn_Back"},
        {false, "LinkAccount_Accept", "LinkAccount_Accept"},
        {false, "LinkAccount_Decline", "LinkAccount_Decline"},
        {false, "back", "LinkAccount_Decline"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.prompt ? "prompt " : "link ") + c.answer);
        CLinkPopupBase* popup = OpenQuestion(c.prompt, true);
        ASSERT_NE(popup, nullptr);
        menu->pressed.clear();
        menu->modes.clear();
        eScreenSubState stateWhenTold = SUBSTATE_IDLE;
        menu->onPress = [&] { stateWhenTold = popup->GetSubState(); };
        const size_t taps = TapsPlayed();
        const std::string answer = c.answer;
        if (answer == "back")
        {
            popup->BackButtonPressed();
            EXPECT_EQ(TapsPlayed(), taps + 1) << "the back key taps";
            EXPECT_EQ(menu->modes, std::vector<uint32_t>{BUTTON_MODE_DOWN}) << "a default callback record";
        }
        else
        {
            CBaseButton* button = answer == popup->GetPositiveButton()->GetName() ? popup->GetPositiveButton()
                                                                                  : popup->GetNegativeButton();
            ASSERT_EQ(button->GetName(), answer);
            SButtonCB click = Click();
            popup->ButtonPressed(button, click);
            EXPECT_EQ(menu->modes, std::vector<uint32_t>{BUTTON_MODE_CLICK}) << "the press as it came";
        }
        EXPECT_EQ(menu->pressed, std::vector<std::string>{c.heard});
        EXPECT_EQ(stateWhenTold, SUBSTATE_HIDING) << "told after it started closing";
        menu->onPress = nullptr;
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
}

TEST_F(LinkPopupsTest, WithoutAHandlerOnlyTheNagsCloudButtonComplainsAndEveryAnswerStillCloses)
{
    struct SCase
    {
        bool prompt;
        bool positive;
        bool complains;
    };
    const SCase cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.prompt ? "prompt " : "link ") + (c.positive ? "positive" : "negative"));
        CLinkPopupBase* popup = OpenQuestion(c.prompt, false);
        ASSERT_NE(popup, nullptr);
        CCaptureLog log;
        SButtonCB click = Click();
        popup->ButtonPressed(c.positive ? popup->GetPositiveButton() : popup->GetNegativeButton(), click);
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
        EXPECT_EQ(log.HasLineEndingWith("No action on the cloud button as no handler specified"), c.complains);
        EXPECT_TRUE(menu->pressed.empty());
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
}

TEST_F(LinkPopupsTest, ButtonsTakeNoTapWhileTheQuestionSlidesInOrOutAndOnlyClicksCount)
{
    SLinkAccountPopup_Data data;
    data.handler = menu;
    auto* popup = Open<CLinkAccountPopup>("LinkAccountPopup", &data);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWING);
    Tap(popup, popup->GetPositiveButton());
    EXPECT_TRUE(menu->pressed.empty()) << "sliding in";

    ShowFully(popup);
    SButtonCB down;
    down.eMode = BUTTON_MODE_DOWN;
    popup->ButtonPressed(popup->GetPositiveButton(), down);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN) << "a press that is not a click";

    Tap(popup, popup->GetPositiveButton());
    EXPECT_EQ(menu->pressed, std::vector<std::string>{"LinkAccount_Accept"}) << "fully shown";
    ASSERT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    Tap(popup, popup->GetNegativeButton());
    EXPECT_EQ(menu->pressed.size(), 1u) << "sliding out";
}

TEST_F(LinkPopupsTest, AcceptRecordsItsSourceOrUnknownAndASourceStillPendingStands)
{
    struct SCase
    {
        const char* pending; // recorded before, not yet reported
        const char* source;
        const char* recorded;
    };
    const SCase cases[] = {
        {"", "InviteHandler", "LinkAccountPopup:InviteHandler"},
        {"", "", "LinkAccountPopup:UNKNOWN"},
        {"SignInPopup:Replays", "InviteHandler", "SignInPopup:Replays"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.source);
        CMainMenuScreen::s_LoginInfoStr = c.pending;
        CLinkPopupBase* popup = OpenQuestion(false, true, c.source);
        ASSERT_NE(popup, nullptr);
        SButtonCB click = Click();
        popup->ButtonPressed(popup->GetNegativeButton(), click);
        EXPECT_EQ(CMainMenuScreen::s_LoginInfoStr, c.pending) << "declining records nothing";
        popup->ButtonPressed(popup->GetPositiveButton(), click);
        EXPECT_EQ(CMainMenuScreen::s_LoginInfoStr, c.recorded);
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
}

TEST_F(LinkPopupsTest, TheQuestionShowsItsTextsAsTheyStandAndDefaultsToOkAndNo)
{
    {
        SLinkAccountPopup_Data defaults;
        auto* popup = Open<CLinkAccountPopup>("LinkAccountPopup", &defaults);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetTitleText()->GetText(), "");
        EXPECT_EQ(popup->GetMessageText()->GetText(), "");
        auto label = [](CSpriteChangeButton* button)
        {
            auto* text = button->GetChildren().empty()
                             ? nullptr
                             : dynamic_cast<const CTextObject*>(&button->GetChildren().front());
            return text ? text->GetText() : std::string("(none)");
        };
        EXPECT_EQ(label(popup->GetPositiveButton()), "Ok");
        EXPECT_EQ(label(popup->GetNegativeButton()), "No");
        EXPECT_EQ(popup->GetHandler(), nullptr);
        EXPECT_TRUE(popup->HasScreenProperty(SCREEN_BLOCKS_INPUT));
        EXPECT_FLOAT_EQ(popup->GetBackdropAlpha(), 200.0f);
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
    CLinkPopupBase* popup = OpenQuestion(false, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(static_cast<CLinkAccountPopup*>(popup)->GetMessageText()->GetText(), "Connect 100% of it?");
    EXPECT_EQ(static_cast<CLinkAccountPopup*>(popup)->GetTitleText()->GetText(), "CONNECT");
    CLinkPopupBase* nag = OpenQuestion(true, false);
    ASSERT_NE(nag, nullptr);
    EXPECT_FLOAT_EQ(nag->GetBackdropAlpha(), 230.0f);
    EXPECT_TRUE(nag->HasScreenProperty(SCREEN_BLOCKS_INPUT));
}
