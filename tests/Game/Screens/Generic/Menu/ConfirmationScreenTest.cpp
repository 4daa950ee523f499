// The confirmation: its buttons and looks, Return and Escape, the delegate before the action, a
// disconnect and an asker that goes away.
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
// Writes what it is told into the shared log, and its deletion too.
class CRecordingAction : public IConfirmationResultAction
{
public:
    explicit CRecordingAction(std::vector<std::string>* log) : m_pLog(log) {}
    ~CRecordingAction() override { m_pLog->push_back("deleted"); }
    void Yes() override { m_pLog->push_back("yes"); }
    void No() override { m_pLog->push_back("no"); }

private:
    std::vector<std::string>* m_pLog;
};

class ConfirmationScreenTest : public PopupFixture
{
protected:
    void TearDown() override
    {
        UIHelpers::ResetBGInsets();
        PopupFixture::TearDown();
    }

    CConfirmationScreen* Ask(SConfirmationScreenData& data)
    {
        return Open<CConfirmationScreen>("ConfirmationScreen", &data);
    }
    void ShowFully(CConfirmationScreen* popup)
    {
        for (int i = 0; i < 6; ++i)
            Frame(popup, 0.1f);
        ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    }
    // The delegate's answers go into the same log as the action's.
    void LogDelegate()
    {
        menu->onPress = [this] { log.push_back("delegate " + menu->pressed.back()); };
    }

    std::vector<std::string> log;
};
} // namespace

TEST_F(ConfirmationScreenTest, DefaultsPutYesRightAndNoLeft)
{
    SConfirmationScreenData data(menu, nullptr, "Buy?", "It costs 5");
    CConfirmationScreen* popup = Ask(data);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    EXPECT_FLOAT_EQ(popup->GetBackdropAlpha(), 200.0f);
    EXPECT_EQ(popup->GetYesButton()->GetName(), "ConfirmYes");
    EXPECT_EQ(popup->GetNoButton()->GetName(), "ConfirmNo");
    EXPECT_EQ(popup->GetYesLabel()->GetText(), "YES");
    EXPECT_EQ(popup->GetNoLabel()->GetText(), "NO");
    EXPECT_EQ(popup->GetMessageText()->GetText(), "It costs 5");

    const float hw = popup->GetContainer()->GetW() / 2.0f;
    const float hh = popup->GetContainer()->GetH() / 2.0f;
    ASSERT_GT(hw, 0.0f);
    auto* yes = dynamic_cast<CFlashingButton*>(popup->GetYesButton());
    auto* no = dynamic_cast<CFlashingButton*>(popup->GetNoButton());
    ASSERT_GT(yes->GetW(), 0.0f);
    EXPECT_NEAR(yes->GetX() + yes->GetW() / 2.0f, hw + 20.0f, 0.51f);
    EXPECT_NEAR(no->GetX() - no->GetW() / 2.0f, -hw - 20.0f, 0.51f);
    EXPECT_FLOAT_EQ(yes->GetY(), std::round(hh));
    EXPECT_FLOAT_EQ(no->GetY(), std::round(hh));
    EXPECT_FLOAT_EQ(popup->GetTitleText()->GetY(), std::round(17.0f - hh));
}

TEST_F(ConfirmationScreenTest, ReturnWhenShownAnswersYes)
{
    SConfirmationScreenData data(menu, nullptr, "T", "M");
    CConfirmationScreen* popup = Ask(data);
    Press(SPECIAL_KEY_RETURN);
    Frame(popup, 0.1f);
    EXPECT_TRUE(menu->pressed.empty()) << "Return while sliding in";

    ShowFully(popup);
    Press(SPECIAL_KEY_RETURN);
    Frame(popup, 0.016f);
    EXPECT_EQ(menu->pressed, std::vector<std::string>{"ConfirmYes"});
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(ConfirmationScreenTest, EscapeWhenShownAnswersNoWithTapAndWhileSlidingInDoesNothing)
{
    SConfirmationScreenData data(menu, nullptr, "T", "M");
    CConfirmationScreen* popup = Ask(data);
    const size_t taps = TapsPlayed();
    Frame(popup, 0.1f);
    manager->BackButtonPressed();
    EXPECT_TRUE(menu->pressed.empty());
    EXPECT_EQ(TapsPlayed(), taps);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWING);

    ShowFully(popup);
    manager->BackButtonPressed();
    EXPECT_EQ(menu->pressed, std::vector<std::string>{"ConfirmNo"});
    EXPECT_EQ(TapsPlayed(), taps + 1);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(ConfirmationScreenTest, TheDelegateHearsFirstThenTheActionWhichIsDeletedOnce)
{
    LogDelegate();
    SConfirmationScreenData data(menu, std::make_unique<CRecordingAction>(&log), "T", "M");
    CConfirmationScreen* popup = Ask(data);
    EXPECT_EQ(data.action, nullptr) << "handed over";
    ShowFully(popup);
    Press(SPECIAL_KEY_RETURN);
    Frame(popup, 0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"delegate ConfirmYes", "yes", "deleted"}));
    EXPECT_FALSE(popup->HoldsAction());

    // A second press reaches only the delegate.
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    popup->ButtonPressed(popup->GetNoButton(), click);
    Frame(popup, 0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"delegate ConfirmYes", "yes", "deleted", "delegate ConfirmNo"}));
}

TEST_F(ConfirmationScreenTest, TheSuffixGoesOnBothNamesAndTheActionIsStillTold)
{
    SConfirmationScreenData data(nullptr, std::make_unique<CRecordingAction>(&log), "T", "M");
    data.buttonNameSuffix = "2";
    CConfirmationScreen* popup = Ask(data);
    EXPECT_EQ(popup->GetYesButton()->GetName(), "ConfirmYes2");
    EXPECT_EQ(popup->GetNoButton()->GetName(), "ConfirmNo2");
    ShowFully(popup);
    EXPECT_TRUE(popup->HandleBackButton());
    EXPECT_EQ(log, (std::vector<std::string>{"no", "deleted"}));
}

TEST_F(ConfirmationScreenTest, TheMainMenuLookIsANotepadPageWithTheMessageInARecess)
{
    SConfirmationScreenData data(menu, nullptr, "Get it?", "Now or never");
    data.look = CONFIRMATION_LOOK_MAIN_MENU;
    CConfirmationScreen* popup = Ask(data);
    EXPECT_FLOAT_EQ(popup->GetContainer()->GetW(), 330.0f);
    EXPECT_FLOAT_EQ(popup->GetContainer()->GetH(), 230.0f);
    EXPECT_FLOAT_EQ(popup->GetTitleText()->GetScale().x, 1.33f);
    EXPECT_FLOAT_EQ(popup->GetTitleText()->GetY(), 3.0f - 115.0f);
    EXPECT_FLOAT_EQ(popup->GetYesButton() ? dynamic_cast<CFlashingButton*>(popup->GetYesButton())->GetY() : 0.0f,
                    115.0f - 12.0f);
    auto* recess = dynamic_cast<CNineSlice*>(popup->GetMessageText()->GetParent());
    ASSERT_NE(recess, nullptr);
    EXPECT_FLOAT_EQ(recess->GetW(), 330.0f - 24.0f);
    EXPECT_FLOAT_EQ(recess->GetH(), 230.0f - 12.0f - 32.0f);
    EXPECT_FLOAT_EQ(recess->GetY(), 32.0f - 115.0f);
}

TEST_F(ConfirmationScreenTest, NoBackdropLeavesTheScreenUndarkenedButBlocksInput)
{
    SConfirmationScreenData data(menu, nullptr, "T", "M");
    data.noBackdrop = true;
    CConfirmationScreen* popup = Ask(data);
    ShowFully(popup);
    EXPECT_FLOAT_EQ(popup->GetBackdropAlpha(), 0.0f);
    EXPECT_TRUE(popup->HasScreenProperty(SCREEN_BLOCKS_INPUT));
}

TEST_F(ConfirmationScreenTest, ADisconnectClosesTheQuestionWithoutAnAnswer)
{
    SConfirmationScreenData data(menu, std::make_unique<CRecordingAction>(&log), "T", "M");
    CConfirmationScreen* popup = Ask(data);
    ShowFully(popup);
    events->SendEvent(std::make_unique<CDisconnectGameEvent>());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    Frame(popup, 0.26f);
    EXPECT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_TRUE(menu->pressed.empty());
    EXPECT_TRUE(log.empty());
    menu->RemoveScreen(popup);
    delete popup;
    EXPECT_EQ(log, std::vector<std::string>{"deleted"}) << "released untold with the popup";
}

TEST_F(ConfirmationScreenTest, AnAskerThatGoesAwayUnloadsTheQuestionSilently)
{
    CRecordingScreen other("Other", bag.get());
    SConfirmationScreenData data(menu, nullptr, "T", "M");
    CConfirmationScreen* popup = Ask(data);
    popup->ClearHandlerAndUnload(&other);
    popup->ClearHandlerAndUnload(nullptr);
    EXPECT_NE(popup->GetState(), SCREEN_UNLOAD_REQUESTED) << "only the watched delegate counts";
    popup->ClearHandlerAndUnload(menu);
    EXPECT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_TRUE(menu->pressed.empty());
}

TEST_F(ConfirmationScreenTest, AQuestionWithNeitherDelegateNorActionStillClosesOnEitherAnswer)
{
    const struct
    {
        const char* what;
        bool yes;
    } cases[] = {{"yes", true}, {"no", false}};
    for (const auto& c : cases)
    {
        SConfirmationScreenData data(nullptr, nullptr, "Join?", "Join the clan?");
        data.buttonNameSuffix = "_Join";
        CConfirmationScreen* popup = Ask(data);
        ASSERT_NE(popup, nullptr) << c.what;
        EXPECT_EQ(popup->GetYesButton()->GetName(), "ConfirmYes_Join");
        EXPECT_EQ(popup->GetNoButton()->GetName(), "ConfirmNo_Join");
        ShowFully(popup);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        popup->ButtonPressed(c.yes ? popup->GetYesButton() : popup->GetNoButton(), click);
        for (int i = 0; i < 10 && popup->GetState() != SCREEN_UNLOAD_REQUESTED; ++i)
            Frame(popup, 0.1f);
        EXPECT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED) << c.what;
        EXPECT_TRUE(menu->pressed.empty()) << c.what;
        menu->RemoveScreen(popup);
        delete popup;
    }
}
