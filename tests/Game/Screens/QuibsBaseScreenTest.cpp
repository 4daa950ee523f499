// The back key: while an alert or a confirmation is open only that popup reacts, and a screen
// that acts plays "TAP".
#include "Game/Screens/QuibsBaseScreen.h"

#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class QuibsBaseScreenTest : public PopupFixture
{
protected:
    void ShowFully(CBaseScreen* popup)
    {
        for (int i = 0; i < 6; ++i)
            Frame(popup, 0.1f);
    }
};
} // namespace

TEST_F(QuibsBaseScreenTest, WithAnAlertAndAConfirmationOpenEscapeReachesOnlyTheAlert)
{
    menu->actsOnBack = true;
    CRecordingScreen confirmationAsker("Asker", bag.get());
    SConfirmationScreenData question(&confirmationAsker, nullptr, "Leave?", "Sure?");
    auto* confirmation = Open<CConfirmationScreen>("ConfirmationScreen", &question);
    SAlertScreenData data(menu, "T", "M");
    auto* alert = Open<CAlertScreen>("AlertScreen", &data);
    ShowFully(confirmation);
    ShowFully(alert);

    const size_t taps = TapsPlayed();
    manager->BackButtonPressed();
    EXPECT_EQ(menu->pressed, std::vector<std::string>{"AlertOk"});
    EXPECT_TRUE(confirmationAsker.pressed.empty());
    EXPECT_EQ(menu->backPresses, 0) << "the screen behind the popups is not asked";
    EXPECT_EQ(TapsPlayed(), taps + 1);
}

TEST_F(QuibsBaseScreenTest, WithOnlyAConfirmationOpenItAnswersNo)
{
    menu->actsOnBack = true;
    SConfirmationScreenData question(menu, nullptr, "Leave?", "Sure?");
    auto* confirmation = Open<CConfirmationScreen>("ConfirmationScreen", &question);
    ShowFully(confirmation);
    const size_t taps = TapsPlayed();
    manager->BackButtonPressed();
    EXPECT_EQ(menu->pressed, std::vector<std::string>{"ConfirmNo"});
    EXPECT_EQ(menu->backPresses, 0);
    EXPECT_EQ(TapsPlayed(), taps + 1);
}

TEST_F(QuibsBaseScreenTest, ScreensThatActPlayTapChildBeforeParentAndOthersStaySilent)
{
    auto* child = new CRecordingScreen("Child", bag.get());
    menu->Load(child, nullptr, 0, 0);
    std::vector<std::string> order;
    child->backLog = &order;
    menu->backLog = &order;
    const size_t taps = TapsPlayed();

    // Neither acts: no sound, though both were asked.
    manager->BackButtonPressed();
    EXPECT_EQ(child->backPresses, 1);
    EXPECT_EQ(menu->backPresses, 1);
    EXPECT_EQ(TapsPlayed(), taps);

    child->actsOnBack = true;
    menu->actsOnBack = true;
    manager->BackButtonPressed();
    EXPECT_EQ(TapsPlayed(), taps + 2);
    EXPECT_EQ(order, (std::vector<std::string>{"Child", "Menu", "Child", "Menu"}));
}
