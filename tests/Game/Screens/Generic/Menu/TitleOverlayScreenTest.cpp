// The title overlay pops the logo in and out on the title events, with its version line.
#include <gtest/gtest.h>
#include <memory>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/TitleOverlayScreen.h"
#include "tests/Game/StartedGame.h"

namespace
{
// Each test opens an overlay of its own over the suite's game.
class TitleOverlayScreenTest : public SharedStartedGameTest
{
protected:
    void SetUp() override
    {
        SharedStartedGameTest::SetUp();
        if (HasFatalFailure())
            return;
        overlay = new CTitleOverlayScreen(game->GetGamePointers());
        game->m_pScreenManager->Load(overlay, nullptr, -3.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    }

    void Send(std::unique_ptr<IEvent> event)
    {
        CEventManager::SendEvent(game->GetGamePointers()->m_pEventManager, std::move(event));
    }
    float TextAlpha() const { return overlay->GetVersionText()->GetColourTop().A() / 255.0f; }
    // A frame of the overlay; a group's cells take effect in the frame after it starts.
    void Step(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        overlay->Process(time);
        time.fDeltaTime = 0.0f;
        overlay->Process(time);
    }

    CTitleOverlayScreen* overlay = nullptr;
};
} // namespace

TEST_F(TitleOverlayScreenTest, NothingShowsUntilTheFirstShowEvent)
{
    Step(0.5f);
    EXPECT_FALSE(overlay->GetPopIn()->m_bVisible);
    EXPECT_FALSE(overlay->GetPopOut()->m_bVisible);
    EXPECT_FLOAT_EQ(TextAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(overlay->GetNoticeSprite()->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), 0.0f);
    // While hidden the version line is not built.
    EXPECT_TRUE(overlay->GetVersionText()->GetText().empty());

    Send(std::make_unique<CShowTitleEvent>());
    Step(0.3f);
    EXPECT_TRUE(overlay->GetPopIn()->m_bVisible);
    EXPECT_FALSE(overlay->GetPopOut()->m_bVisible);
    EXPECT_FLOAT_EQ(TextAlpha(), 1.0f);
    EXPECT_FALSE(overlay->GetVersionText()->GetText().empty());
}

TEST_F(TitleOverlayScreenTest, ASecondShowEventDoesNotRestartThePopIn)
{
    Send(std::make_unique<CShowTitleEvent>());
    Step(0.2f);
    const float halfway = TextAlpha();
    EXPECT_GT(halfway, 0.5f);
    Send(std::make_unique<CShowTitleEvent>());
    Step(0.0f);
    EXPECT_GE(TextAlpha(), halfway);
    EXPECT_TRUE(overlay->IsShown());
}

TEST_F(TitleOverlayScreenTest, AHideEventRightAfterAShowPlaysThePopOut)
{
    Send(std::make_unique<CShowTitleEvent>());
    Step(0.3f);
    Send(std::make_unique<CHideTitleEvent>());
    Step(0.1f);
    EXPECT_FALSE(overlay->IsShown());
    EXPECT_FALSE(overlay->GetPopIn()->m_bVisible);
    EXPECT_TRUE(overlay->GetPopOut()->m_bVisible);
    Step(0.2f);
    EXPECT_FLOAT_EQ(TextAlpha(), 0.0f);
    // The pop-out shrinks to a speck of the logo; once played, the speck goes too.
    Step(0.3f);
    EXPECT_FALSE(overlay->GetPopOut()->m_bVisible) << "a speck of the logo stays over the sub-menus";
}
