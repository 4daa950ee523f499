// The alert: its default button, layout, Return and Escape, auto-close and its delegate.
#include "Game/Screens/Generic/Menu/AlertScreen.h"

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A record no alert takes.
struct SNotAnAlertData : public IScreenData
{
};

class AlertScreenTest : public PopupFixture
{
protected:
    CAlertScreen* OpenAlert(SAlertScreenData& data) { return Open<CAlertScreen>("AlertScreen", &data); }

    // Frames until the alert counts as shown.
    void ShowFully(CAlertScreen* alert)
    {
        for (int i = 0; i < 6; ++i)
            Frame(alert, 0.1f);
        ASSERT_EQ(alert->GetSubState(), SUBSTATE_SHOWN);
    }
};
} // namespace

TEST_F(AlertScreenTest, DefaultsGiveAnOkButtonOnTheBottomRightCorner)
{
    SAlertScreenData data(menu, "ERROR OCCURRED", "Try again");
    CAlertScreen* alert = OpenAlert(data);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    EXPECT_FLOAT_EQ(alert->GetBackdropAlpha(), 200.0f);

    CBaseButton* button = alert->GetButton();
    ASSERT_NE(dynamic_cast<CFlashingButton*>(button), nullptr);
    EXPECT_EQ(button->GetName(), "AlertOk");
    EXPECT_EQ(dynamic_cast<CFlashingButton*>(button)->GetSoundId(), C_GameSFXManager::GetSFXID("TAP"));
    EXPECT_EQ(alert->GetButtonLabel()->GetText(), "OK");
    EXPECT_EQ(alert->GetTitleText()->GetText(), "ERROR OCCURRED");

    // The background is the shipped panel; the button's right edge stands 20 beyond its right
    // edge and its centre on its bottom edge.
    const CCompoundSprite* background = alert->GetBackground();
    ASSERT_GT(background->GetW(), 0.0f);
    auto* sprite = dynamic_cast<CFlashingButton*>(button);
    ASSERT_GT(sprite->GetW(), 0.0f);
    const float buttonRight = sprite->GetX() + sprite->GetW() / 2.0f;
    EXPECT_NEAR(buttonRight, background->GetW() / 2.0f + 20.0f, 0.51f);
    EXPECT_FLOAT_EQ(sprite->GetY(), background->GetH() / 2.0f);
    EXPECT_FLOAT_EQ(alert->GetTitleText()->GetY(), std::round(17.0f - background->GetH() / 2.0f));
}

TEST_F(AlertScreenTest, TheButtonsLabelIsCentredOnTheButton)
{
    for (const bool inGame : {false, true})
    {
        SAlertScreenData data(menu, "T", "M");
        data.inGameStyle = inGame;
        CAlertScreen* alert = OpenAlert(data);
        ASSERT_NE(alert, nullptr);
        CTextObject* label = alert->GetButtonLabel();
        ASSERT_NE(label, nullptr);
        // The button's art is centred on its origin, so the label's centre is the button's.
        EXPECT_EQ(label->GetParent(), dynamic_cast<CBasePositionableObject*>(alert->GetButton()))
            << "in game: " << inGame;
        EXPECT_EQ(label->GetAlignmentX(), SPRITE_ALIGNMENT_CENTRE) << "in game: " << inGame;
        EXPECT_EQ(label->GetAlignmentY(), SPRITE_ALIGNMENT_CENTRE) << "in game: " << inGame;
        EXPECT_NEAR(label->GetX(), 0.0f, 1.0f) << "in game: " << inGame;
        EXPECT_NEAR(label->GetY(), 0.0f, 1.0f) << "in game: " << inGame;
        alert->ChangeState(SUBSTATE_HIDING);
        for (int i = 0; i < 10; ++i)
            Frame(alert, 0.1f);
    }
}

// A scaled panel is measured once: the button hangs 20 beyond its drawn right edge and the
// message wraps inside its drawn width, as at scale 1.
TEST_F(AlertScreenTest, AScaledPanelPlacesItsButtonAndWrapsItsMessageByItsDrawnSize)
{
    SAlertScreenData plain(menu, "T", "M");
    const float plainWidth = OpenAlert(plain)->GetBackground()->GetW();
    ASSERT_GT(plainWidth, 0.0f);
    for (const float scale : {1.0f, 1.35f})
    {
        SAlertScreenData data(menu, "T", "M");
        data.scale = scale;
        data.messageAlignment = SPRITE_ALIGNMENT_LEFT;
        CAlertScreen* alert = OpenAlert(data);
        const float drawnWidth = plainWidth * scale;
        auto* button = dynamic_cast<CFlashingButton*>(alert->GetButton());
        ASSERT_NE(button, nullptr);
        EXPECT_NEAR(button->GetX() + button->GetW() / 2.0f, drawnWidth / 2.0f + 20.0f, 0.51f) << "scale " << scale;
        EXPECT_NEAR(alert->GetMessageText()->GetWrapWidth(), drawnWidth * data.wrapFactor, 0.5f) << "scale " << scale;
        EXPECT_NEAR(alert->GetMessageText()->GetX(), -data.wrapFactor * drawnWidth / 2.0f, 0.5f) << "scale " << scale;
    }
}

TEST_F(AlertScreenTest, MessagesAreShownAsGivenAndTheSuffixNamesTheButton)
{
    SAlertScreenData data(nullptr, "Title", "%d%s 100%");
    data.buttonNameSuffix = "2";
    data.buttonText = "FINE";
    data.footnote = "v%d";
    CAlertScreen* alert = OpenAlert(data);
    EXPECT_EQ(alert->GetMessageText()->GetText(), "%d%s 100%");
    EXPECT_EQ(alert->GetButton()->GetName(), "AlertOk2");
    EXPECT_EQ(alert->GetButtonLabel()->GetText(), "FINE");
    ASSERT_NE(alert->GetFootnoteText(), nullptr);
    EXPECT_EQ(alert->GetFootnoteText()->GetText(), "v%d");
}

TEST_F(AlertScreenTest, ReturnWhenShownPressesTheButtonAndTheAlertCloses)
{
    SAlertScreenData data(menu, "T", "M");
    CAlertScreen* alert = OpenAlert(data);

    // Return during the slide-in does nothing.
    Press(SPECIAL_KEY_RETURN);
    Frame(alert, 0.1f);
    Frame(alert, 0.1f);
    EXPECT_TRUE(menu->pressed.empty());

    ShowFully(alert);
    Press(SPECIAL_KEY_RETURN);
    Frame(alert, 0.016f);
    EXPECT_EQ(menu->pressed, std::vector<std::string>{"AlertOk"});
    EXPECT_EQ(menu->modes, std::vector<uint32_t>{BUTTON_MODE_CLICK});
    EXPECT_EQ(alert->GetSubState(), SUBSTATE_HIDING);
    for (int i = 0; i < 3; ++i)
        Frame(alert, 0.1f);
    EXPECT_EQ(alert->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_EQ(menu->pressed.size(), 1u);
}

TEST_F(AlertScreenTest, AClickWaitsForTheFlashThenActs)
{
    SAlertScreenData data(menu, "T", "M");
    CAlertScreen* alert = OpenAlert(data);
    ShowFully(alert);
    auto* button = dynamic_cast<CFlashingButton*>(alert->GetButton());
    const size_t tapsBefore = TapsPlayed();
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    button->SetClicked();
    button->NotifiyListeners(click);
    EXPECT_TRUE(button->IsFlashing());
    EXPECT_EQ(TapsPlayed(), tapsBefore + 1) << "the click's own sound";

    Frame(alert, 0.1f);
    EXPECT_TRUE(menu->pressed.empty()) << "the flash still runs";
    for (int i = 0; i < 5 && menu->pressed.empty(); ++i)
        Frame(alert, 0.1f);
    EXPECT_FALSE(button->IsFlashing());
    EXPECT_EQ(menu->pressed, std::vector<std::string>{"AlertOk"});
}

TEST_F(AlertScreenTest, AutoCloseCountsFromTheFirstFrameAndTellsTheDelegateOnce)
{
    SAlertScreenData data(menu, "T", "M");
    data.autoCloseTime = 3.0f;
    CAlertScreen* alert = OpenAlert(data);
    for (int i = 0; i < 29; ++i)
        Frame(alert, 0.1f);
    EXPECT_TRUE(menu->pressed.empty());
    Frame(alert, 0.11f);
    EXPECT_EQ(menu->pressed.size(), 1u);
    for (int i = 0; i < 5; ++i)
        Frame(alert, 0.1f);
    EXPECT_EQ(menu->pressed.size(), 1u);
    EXPECT_EQ(alert->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(AlertScreenTest, WithoutCloseOnPressTheAlertStaysAndCanActAgain)
{
    SAlertScreenData data(menu, "T", "M");
    data.closeOnPress = false;
    CAlertScreen* alert = OpenAlert(data);
    ShowFully(alert);
    for (int press = 1; press <= 2; ++press)
    {
        Press(SPECIAL_KEY_RETURN);
        Frame(alert, 0.016f);
        EXPECT_EQ(menu->pressed.size(), static_cast<size_t>(press));
        EXPECT_EQ(alert->GetSubState(), SUBSTATE_SHOWN);
    }
}

TEST_F(AlertScreenTest, ADelegateDestroyedWhileOpenIsNotTold)
{
    auto asker = std::make_unique<CRecordingScreen>("Asker", bag.get());
    SAlertScreenData data(asker.get(), "T", "M");
    CAlertScreen* alert = OpenAlert(data);
    ShowFully(alert);
    asker.reset();
    EXPECT_TRUE(alert->HandleBackButton());
    EXPECT_EQ(alert->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(AlertScreenTest, TheExtraSpriteAndHeaderJoinTheAlert)
{
    SAlertScreenData data(nullptr, "T", "M");
    data.headerFile = "confirmation_popup_compound.json";
    data.scale = 2.0f;
    auto* extra = new CSprite(CVec2(5.0f, 6.0f), textures->GetSpriteInfoPtr("shared_sheet", "icon_star"), false);
    data.extraSprite = extra;
    CAlertScreen* alert = OpenAlert(data);
    EXPECT_EQ(extra->GetParent(), alert->GetRoot());
    EXPECT_FLOAT_EQ(extra->GetX(), 10.0f);
    EXPECT_FLOAT_EQ(extra->GetY(), 12.0f);
    EXPECT_FLOAT_EQ(alert->GetBackground()->GetScale().x, 2.0f);
}

// The alert's opener knows the record's kind: the typed road hands it over, checked once, and the
// alert shows it. A record of another kind handed untyped is refused with a logged error, and the
// alert opens empty rather than reading the wrong record.
TEST_F(AlertScreenTest, TheTypedRoadHandsTheAlertItsRecordAndARecordOfAnotherKindIsRefused)
{
    CCaptureLog log;
    SAlertScreenData data(menu, "TYPED", "Handed typed");
    auto* typed = dynamic_cast<CAlertScreen*>(GetScreenForParadigm("AlertScreen", UIParadigm_Tablet, bag.get()));
    ASSERT_NE(typed, nullptr);
    menu->LoadWithData(typed, data, -10, 0);
    EXPECT_EQ(typed->GetTitleText()->GetText(), "TYPED");
    EXPECT_FALSE(log.HasLineContaining("refused"));
    EXPECT_FALSE(log.HasLineContaining("AlertScreen opened without its data"));

    SNotAnAlertData other;
    CAlertScreen* untyped = Open<CAlertScreen>("AlertScreen", &other);
    ASSERT_NE(untyped, nullptr);
    EXPECT_TRUE(log.HasLineContaining("Screen data of kind (anonymous namespace)::SNotAnAlertData refused by a screen "
                                      "that takes SAlertScreenData"));
    EXPECT_TRUE(log.HasLineContaining("AlertScreen opened without its data"));
    ASSERT_NE(untyped->GetTitleText(), nullptr);
    EXPECT_EQ(untyped->GetTitleText()->GetText(), "");
}
