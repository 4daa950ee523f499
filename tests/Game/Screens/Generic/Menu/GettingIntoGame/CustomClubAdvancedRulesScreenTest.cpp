// The custom club's advanced options popup: its two boxes start as the club's options, OK sends
// what they show once, and CANCEL, the back key and bad opening data send nothing.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/CheckBoxWidget.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class CustomClubAdvancedRulesScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        sent.Subscribe(events);
    }
    void TearDown() override
    {
        sent.Unsubscribe(events);
        PopupFixture::TearDown();
    }
    // The popup opened with the options and slid in.
    CustomClubAdvancedRulesScreen* OpenShown(bool cooldown, bool fourth)
    {
        CustomClubAdvancedRulesScreenData data(cooldown, fourth);
        auto* popup = Open<CustomClubAdvancedRulesScreen>("CustomClubAdvancedRulesScreen", &data);
        Frame(popup, 1.0f);
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
        return popup;
    }
    CCheckBoxWidget* Box(CustomClubAdvancedRulesScreen* popup, const std::string& key)
    {
        for (CCheckBoxWidget* box : popup->GetCheckBoxes())
        {
            if (box->GetKey() == key)
                return box;
        }
        ADD_FAILURE() << "no box " << key;
        return nullptr;
    }

    CEventRecorder<CustomClubRulesChangedEvent, std::pair<bool, bool>> sent{
        [](const CustomClubRulesChangedEvent& event)
        { return std::make_pair(event.powerGlobalCooldown, event.fourthTowers); }};
};
} // namespace

TEST_F(CustomClubAdvancedRulesScreenTest, TheBoxesStartAsTheClubsOptionsWithTheirLabelsAndTicks)
{
    const struct
    {
        bool cooldown;
        bool fourth;
    } rows[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.cooldown << "/" << row.fourth);
        CustomClubAdvancedRulesScreen* popup = OpenShown(row.cooldown, row.fourth);
        ASSERT_EQ(popup->GetCheckBoxes().size(), 2u);
        EXPECT_EQ(popup->GetCheckBoxes()[0]->GetKey(), "wPGC");
        EXPECT_EQ(popup->GetCheckBoxes()[0]->GetLabel()->GetText(), "Global Power Cooldown");
        EXPECT_EQ(popup->GetCheckBoxes()[1]->GetKey(), "w4T");
        EXPECT_EQ(popup->GetCheckBoxes()[1]->GetLabel()->GetText(), "4th Towers");
        EXPECT_EQ(Box(popup, "wPGC")->GetValue(), row.cooldown);
        EXPECT_EQ(Box(popup, "w4T")->GetValue(), row.fourth);
        EXPECT_EQ(Box(popup, "wPGC")->GetTick()->GetPoppingState() != POPPED_OUT, row.cooldown);
        EXPECT_EQ(Box(popup, "w4T")->GetTick()->GetPoppingState() != POPPED_OUT, row.fourth);
        EXPECT_EQ(popup->GetPowerGlobalCooldown(), row.cooldown);
        EXPECT_EQ(popup->GetFourthTowers(), row.fourth);
        popup->HandleBackButton();
        Frame(popup, 1.0f);
    }
    EXPECT_TRUE(sent.seen.empty());
}

TEST_F(CustomClubAdvancedRulesScreenTest, OkSendsWhatTheBoxesShowOnceEvenWhenPressedTwice)
{
    CustomClubAdvancedRulesScreen* popup = OpenShown(true, true);
    // Unchanged boxes still answer.
    Tap(popup, popup->GetOkButton());
    Tap(popup, popup->GetOkButton());
    Frame(popup, 1.0f);
    ASSERT_EQ(sent.seen.size(), 1u);
    EXPECT_EQ(sent.seen[0], std::make_pair(true, true));

    // The cooldown box untapped: OK sends it off, the other option kept.
    popup = OpenShown(true, true);
    Tap(popup, Box(popup, "wPGC")->GetButton());
    Frame(popup, 0.1f);
    EXPECT_FALSE(Box(popup, "wPGC")->GetValue());
    EXPECT_EQ(Box(popup, "wPGC")->GetTick()->GetPoppingState(), POPPED_OUT) << "the tick pops out within 0.05 s";
    EXPECT_FALSE(popup->GetPowerGlobalCooldown());
    popup->HandleButton(*popup->GetOkButton());
    popup->HandleButton(*popup->GetOkButton());
    ASSERT_EQ(sent.seen.size(), 2u);
    EXPECT_EQ(sent.seen[1], std::make_pair(false, true));
}

TEST_F(CustomClubAdvancedRulesScreenTest, ATapJustRightOfTheBoxStillTogglesIt)
{
    CustomClubAdvancedRulesScreen* popup = OpenShown(true, false);
    CColouredButton* check = Box(popup, "w4T")->GetButton();
    const float w = check->GetW() * check->GetScale().x;
    const CVec2 at = check->GetXYConcat() + CVec2(w + 15.0f, 0.0f);
    int mouse = 0;
    input.SetFirstTouch(0, at.x, at.y, &mouse, POINTER_MOUSE, 0.0f);
    Frame(popup, 0.0f);
    Frame(popup, 0.0f);
    input.SetReleasedTouch(0, at.x, at.y, &mouse, POINTER_MOUSE);
    Frame(popup, 0.0f);
    EXPECT_TRUE(Box(popup, "w4T")->GetValue());
    EXPECT_TRUE(Box(popup, "wPGC")->GetValue()) << "the other box is left alone";
}

TEST_F(CustomClubAdvancedRulesScreenTest, CancelAndTheBackKeyDropTheChangesAndTheKeyWaitsForTheSlide)
{
    CustomClubAdvancedRulesScreen* popup = OpenShown(true, true);
    Tap(popup, Box(popup, "w4T")->GetButton());
    Tap(popup, popup->GetCancelButton());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    Frame(popup, 1.0f);

    CustomClubAdvancedRulesScreenData data(true, true);
    popup = Open<CustomClubAdvancedRulesScreen>("CustomClubAdvancedRulesScreen", &data);
    EXPECT_FALSE(popup->HandleBackButton()) << "not while sliding in";
    Frame(popup, 1.0f);
    Tap(popup, Box(popup, "wPGC")->GetButton());
    EXPECT_TRUE(popup->HandleBackButton());
    Frame(popup, 1.0f);
    EXPECT_TRUE(sent.seen.empty());
}

TEST_F(CustomClubAdvancedRulesScreenTest, OtherOpeningDataClosesThePopupWithoutAPanel)
{
    CCaptureLog log;
    IScreenData other;
    auto* popup = Open<CustomClubAdvancedRulesScreen>("CustomClubAdvancedRulesScreen", &other);
    EXPECT_TRUE(log.HasLineContaining("Bad screen data for custom club"));
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_TRUE(popup->GetCheckBoxes().empty());
    EXPECT_EQ(popup->GetOkButton(), nullptr);
    Frame(popup, 1.0f);
    EXPECT_TRUE(sent.seen.empty());
}
