// The input-blocking popup: its text by event, the wheel, the dark backdrop, and the back key
// stopping at it.
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class InputBlockScreenTest : public PopupFixture
{
protected:
    static CSpinner* FindWheel(CInputBlockScreen* popup)
    {
        for (const CBasePositionableObject& child : popup->GetRoot()->GetChildren())
        {
            if (const auto* wheel = dynamic_cast<const CSpinner*>(&child))
                return const_cast<CSpinner*>(wheel);
        }
        return nullptr;
    }
};
} // namespace

TEST_F(InputBlockScreenTest, WithoutDataOnlyTheBackdropShowsAndInputIsBlocked)
{
    auto* popup = Open<CInputBlockScreen>("InputBlockScreen", nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    EXPECT_EQ(popup->GetMessageText()->GetText(), "");
    EXPECT_EQ(FindWheel(popup), nullptr);
    EXPECT_FLOAT_EQ(popup->GetBackdropAlpha(), 100.0f);
}

TEST_F(InputBlockScreenTest, TheWheelTurnsAboveTheTextAndTheEventReplacesTheText)
{
    SInputBlockScreenData data;
    data.message = "Fetching Leaderboard Rewards...";
    data.showLoadingWheel = true;
    data.darkBackdrop = true;
    auto* popup = Open<CInputBlockScreen>("InputBlockScreen", &data);
    EXPECT_EQ(popup->GetMessageText()->GetText(), "Fetching Leaderboard Rewards...");
    EXPECT_FLOAT_EQ(popup->GetBackdropAlpha(), 200.0f);
    CSpinner* wheel = FindWheel(popup);
    ASSERT_NE(wheel, nullptr);
    EXPECT_FLOAT_EQ(wheel->GetY(), -50.0f);
    Frame(popup, 0.16f);
    EXPECT_FLOAT_EQ(wheel->GetAngle(), 45.0f);

    events->SendEvent(std::make_unique<CInputBlockScreenTextEvent>("Almost there"));
    EXPECT_EQ(popup->GetMessageText()->GetText(), "Almost there");

    popup->Close();
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(InputBlockScreenTest, TheBackKeyDoesNotReachTheScreensBehind)
{
    menu->actsOnBack = true;
    auto* popup = Open<CInputBlockScreen>("InputBlockScreen", nullptr, manager.get());
    for (int i = 0; i < 6; ++i)
        Frame(popup, 0.1f);
    manager->Tick(SGameTime());
    manager->CallBackButtonPressed(&CBaseScreen::BackButtonPressed);
    EXPECT_EQ(menu->backPresses, 0);
}
