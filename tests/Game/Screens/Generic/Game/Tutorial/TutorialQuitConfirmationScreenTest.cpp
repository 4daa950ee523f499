// The tutorial's own quit question.
#include "Game/Screens/Generic/Game/Tutorial/TutorialQuitConfirmationScreen.h"

#include <cmath>
#include <utility>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class TutorialQuitConfirmation : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->m_pPlayerProfile = &profile;
        losses.Subscribe(events);
    }
    void TearDown() override
    {
        losses.Subscribe(nullptr);
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }
    CTutorialQuitConfirmationScreen* Ask()
    {
        auto* popup = Open<CTutorialQuitConfirmationScreen>("TutorialQuitConfirmationScreen", nullptr);
        for (int i = 0; i < 6; ++i)
            Frame(popup, 0.1f);
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
        return popup;
    }
    CEventRecorder<CLostGameEvent, int> losses{[](const CLostGameEvent& event) { return event.m_Reason; }};
};
} // namespace

TEST_F(TutorialQuitConfirmation, ReturnQuitsAsYesDoes)
{
    CTutorialQuitConfirmationScreen* popup = Ask();
    Press(SPECIAL_KEY_RETURN);
    for (int i = 0; i < 10 && losses.seen.empty(); ++i)
        Frame(popup, 0.1f);
    EXPECT_EQ(losses.seen, std::vector<int>{2});
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(TutorialQuitConfirmation, TheMessageFitsThePlayer)
{
    struct SCase
    {
        uint64_t battleScore;
        uint64_t played;
        const char* message;
    };
    const SCase cases[] = {{0, 0, CTutorialQuitConfirmationScreen::kNewPlayerMessage},
                           {12, 0, CTutorialQuitConfirmationScreen::kReturningPlayerMessage},
                           {0, 3, CTutorialQuitConfirmationScreen::kReturningPlayerMessage}};
    for (const SCase& row : cases)
    {
        profile.BattleScore = row.battleScore;
        profile.Played = row.played;
        auto* popup = Open<CTutorialQuitConfirmationScreen>("TutorialQuitConfirmationScreen", nullptr);
        EXPECT_EQ(popup->GetMessage()->GetText(), row.message) << row.battleScore << " " << row.played;
    }
}

TEST_F(TutorialQuitConfirmation, PlayedBeforeIsOfferedOnlyToANewSignedOutPlayer)
{
    EXPECT_NE(Ask()->GetPlayedBeforeButton(), nullptr);
    profile.TipsSeen |= CTutorialOverlayScreen::kFinishedBit;
    EXPECT_EQ(Ask()->GetPlayedBeforeButton(), nullptr) << "the tutorial was finished before";
}

TEST_F(TutorialQuitConfirmation, PlayedBeforeOfflineSaysNotConnectedAndStaysOpen)
{
    CTutorialQuitConfirmationScreen* popup = Ask();
    ASSERT_NE(popup->GetPlayedBeforeButton(), nullptr);
    popup->HandleButton("Cloud");
    auto* alert = manager->GetScreenRecursive<CAlertScreen>("AlertScreen");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), "NOT CONNECTED!");
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    EXPECT_TRUE(losses.seen.empty());
}

TEST_F(TutorialQuitConfirmation, TheBackKeyClosesAsNoButNotDuringAFlash)
{
    CTutorialQuitConfirmationScreen* popup = Ask();
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    popup->GetNoButton()->SetClicked();
    popup->GetNoButton()->NotifiyListeners(click);
    EXPECT_FALSE(popup->HandleBackButton()) << "a flash is playing";
    for (int i = 0; i < 10 && popup->GetSubState() == SUBSTATE_SHOWN; ++i)
        Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_TRUE(losses.seen.empty());

    CTutorialQuitConfirmationScreen* second = Ask();
    EXPECT_TRUE(second->HandleBackButton());
    EXPECT_EQ(second->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(TutorialQuitConfirmation, TheButtonsStandInsideThePanelAndTheScreenApart)
{
    CTutorialQuitConfirmationScreen* popup = Ask();
    ASSERT_NE(popup->GetPlayedBeforeButton(), nullptr);
    struct SBox
    {
        float left, right, top, bottom;
    };
    // Every piece is centred on its position.
    const auto box = [](const CBasePositionableObject& node)
    {
        const CVec2 at = node.GetXYConcat();
        const CVec2 scale = node.GetScaleConcat();
        const float w = 0.5f * node.GetW() * std::abs(scale.x) / std::abs(node.GetScale().x);
        const float h = 0.5f * node.GetH() * std::abs(scale.y) / std::abs(node.GetScale().y);
        return SBox{at.x - w, at.x + w, at.y - h, at.y + h};
    };
    ASSERT_NE(popup->GetYesButton()->GetParent(), nullptr);
    const SBox panel = box(*popup->GetYesButton()->GetParent());
    const SBox yes = box(*popup->GetYesButton());
    const SBox no = box(*popup->GetNoButton());
    const SBox cloud = box(*popup->GetPlayedBeforeButton());
    for (const auto& [name, button] : {std::pair<const char*, SBox>{"YES", yes}, {"NO", no}})
    {
        EXPECT_GE(button.left, panel.left) << name << " leaves the panel's left side";
        EXPECT_LE(button.right, panel.right) << name << " leaves the panel's right side";
        EXPECT_GE(button.left, 0.0f) << name << " is cut at the screen's edge";
        EXPECT_LE(button.right, 512.0f) << name << " is cut at the screen's edge";
        EXPECT_TRUE(button.right <= cloud.left || cloud.right <= button.left || button.bottom <= cloud.top)
            << name << " lies over I'VE PLAYED BEFORE";
    }
    EXPECT_LT(no.right, yes.left);
    EXPECT_LE(cloud.bottom, 384.0f);
}
