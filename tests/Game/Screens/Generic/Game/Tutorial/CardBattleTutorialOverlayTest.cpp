// The card-battle tutorial's script: the drags it feeds into the card hand's input, the money
// topped up at each loop's end, "GOT IT!" and the back key only after the first pass, and the
// trash cost in the last step's text.
#include "Game/Screens/Generic/Game/Tutorial/CardBattleTutorialOverlay.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class CardBattleTutorialOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IBasePointers base;
        base.m_pEventManager = &events;
        base.m_pInput = &input;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->m_pGameProfile = &profile;
        bag->m_pPlayerProfile = &player;
        bag->m_pGameRules = &rules;
        bag->m_pTowerManager = &towers;
        player.CanSave = false;
        root = std::make_unique<CBaseScreen>("Root");
        root->CopyFrom(*bag);
    }
    void TearDown() override
    {
        root.reset();
        bag->Nullify();
        REZodedudad::DestroyInstance();
    }
    CardBattleTutorialOverlay* Open()
    {
        auto* overlay = new CardBattleTutorialOverlay(bag.get());
        CardBattleTutorialOverlayData data;
        data.tutorialInput = &tutorialInput;
        data.cardPoint = kCard;
        data.trashPoint = kTrash;
        root->Load(overlay, &data, -20.0f, {});
        return overlay;
    }
    // Frames until the overlay's action changes, at most the given number.
    static int FramesUntilNextAction(CardBattleTutorialOverlay& overlay, float delta, int most)
    {
        const int64_t start = overlay.GetCurrentAction();
        for (int frame = 1; frame <= most; ++frame)
        {
            Step(overlay, delta);
            if (overlay.GetCurrentAction() != start)
                return frame;
        }
        return -1;
    }
    static void Step(CardBattleTutorialOverlay& overlay, float delta)
    {
        SGameTime time;
        time.fDeltaTime = delta;
        overlay.Process(time);
    }
    // Runs the script from its start to the end of its first pass.
    void FirstPass(CardBattleTutorialOverlay& overlay)
    {
        for (int action = 0; action < 7; ++action)
            ASSERT_GT(FramesUntilNextAction(overlay, 0.1f, 200), 0) << action;
        ASSERT_EQ(overlay.GetCurrentAction(), 2);
    }

    const CVec2 kCard{100.0f, 700.0f};
    const CVec2 kTrash{500.0f, 720.0f};
    CEventManager events;
    CInput input;
    CInput tutorialInput;
    CGameProfile profile;
    CPlayerProfileV1 player;
    CGameRules rules;
    CTowerManager towers;
    std::unique_ptr<CGameSystemPointers> bag;
    std::unique_ptr<CBaseScreen> root;
};
} // namespace

TEST_F(CardBattleTutorialOverlayTest, TheTowerDragRunsFromTheCardAlongItsCurveAndDropsAtItsEnd)
{
    CardBattleTutorialOverlay* overlay = Open();
    ASSERT_EQ(overlay->GetActions().size(), 7u);
    EXPECT_EQ(overlay->GetBannerText()->GetText(), "Welcome to Card Vornix!");
    EXPECT_FLOAT_EQ(overlay->GetWait(), 5.0f);
    // Actions 0 and 1 only talk.
    ASSERT_GT(FramesUntilNextAction(*overlay, 0.1f, 200), 0);
    ASSERT_GT(FramesUntilNextAction(*overlay, 0.1f, 200), 0);
    ASSERT_EQ(overlay->GetCurrentAction(), 2);
    EXPECT_FALSE(tutorialInput.IsTouch(0, TOUCHSTATE_DOWN));

    // Its delay over, the finger goes down on the card and the hand shows.
    for (int frame = 0; frame < 100 && overlay->GetWait() >= 0.0f; ++frame)
        Step(*overlay, 0.1f);
    ASSERT_LT(overlay->GetWait(), 0.0f) << "the drag never started";
    EXPECT_TRUE(tutorialInput.IsTouch(0, TOUCHSTATE_BEGAN) || tutorialInput.IsTouch(0, TOUCHSTATE_DOWN));
    EXPECT_TRUE(overlay->GetHand()->m_bVisible);
    // Half a second in, the hand is on the curve at that share of its second.
    for (int frame = 0; frame < 5; ++frame)
        Step(*overlay, 0.1f);
    const CardBattleTutorialOverlay::PointerCurve& curve = overlay->GetCurves()[0];
    const CVec2 half = CardBattleTutorialOverlay::CurvePoint(curve, overlay->GetElapsed() / curve.duration);
    EXPECT_EQ(overlay->GetHand()->GetXY(), half);
    EXPECT_EQ(curve.p0, kCard);
    EXPECT_EQ(tutorialInput.GetPosition(0, TOUCHTYPE_CURRENT), half);

    // At the action's end the card is let go at the curve's end, on the map.
    ASSERT_GT(FramesUntilNextAction(*overlay, 0.1f, 40), 0);
    EXPECT_TRUE(tutorialInput.IsTouch(0, TOUCHSTATE_ENDED));
    EXPECT_EQ(tutorialInput.GetPosition(0, TOUCHTYPE_END), curve.p3);
    EXPECT_FALSE(overlay->GetHand()->m_bVisible);
}

TEST_F(CardBattleTutorialOverlayTest, ATalkingStepEndsTwoFramesAfterItsDelay)
{
    CardBattleTutorialOverlay* overlay = Open();
    // 5 s of delay in frames of a second: the fifth frame starts the action, which then needs one
    // frame to pass its zero duration and another to end.
    EXPECT_EQ(FramesUntilNextAction(*overlay, 1.0f, 20), 7);
}

TEST_F(CardBattleTutorialOverlayTest, EachLoopTopsTheMoneyUpToExactly650AndKeepsMore)
{
    struct SCase
    {
        double before;
        double after;
    };
    const SCase cases[] = {{0.0, 650.0}, {200.0, 650.0}, {650.0, 650.0}, {900.0, 900.0}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.before);
        CardBattleTutorialOverlay* overlay = Open();
        profile.SetMoney(row.before);
        FirstPass(*overlay);
        EXPECT_DOUBLE_EQ(profile.GetMoney(), row.after);
        // The next pass waits for the trash lock and the step's own delay.
        EXPECT_FLOAT_EQ(overlay->GetWait(), rules.GetInfo().CardTrashLockDurationSecs + 3.0f);
        root->Unload(overlay);
        root->_ProcessVector(SGameTime());
        root->_Cleanup();
    }
}

TEST_F(CardBattleTutorialOverlayTest, GotItAndTheBackKeySurrenderOnlyAfterTheFirstPass)
{
    CEventRecorder<CLostGameEvent, int> losses{&events, [](const CLostGameEvent& event) { return event.m_Reason; }};
    CardBattleTutorialOverlay* overlay = Open();
    ASSERT_NE(overlay->GetOkButton(), nullptr);
    EXPECT_FALSE(overlay->GetOkButton()->m_bVisible);
    EXPECT_TRUE(overlay->GetOkButton()->IsDisabled());
    EXPECT_FALSE(overlay->HandleBackButton());
    EXPECT_TRUE(losses.seen.empty()) << "the back key does nothing before the first loop ends";

    FirstPass(*overlay);
    EXPECT_TRUE(overlay->IsOkOffered());
    EXPECT_TRUE(overlay->GetOkButton()->m_bVisible);
    EXPECT_FALSE(overlay->GetOkButton()->IsDisabled());

    // The press waits for the button's flash: nothing before the next frame.
    SButtonCB click;
    overlay->ButtonPressed(overlay->GetOkButton(), click);
    EXPECT_TRUE(losses.seen.empty());
    Step(*overlay, 0.1f);
    ASSERT_EQ(losses.seen.size(), 1u);
    EXPECT_EQ(losses.seen[0], CLostGameEvent::Quit);
    EXPECT_FALSE(overlay->HandleBackButton()) << "never reported as taken";
    EXPECT_EQ(losses.seen.size(), 2u);
}

TEST_F(CardBattleTutorialOverlayTest, TheTrashStepNamesTheRulesCostAlsoWhenItIsNothing)
{
    for (const int cost : {50, 0})
    {
        rules.GetInfo().CardTrashCost = cost;
        CardBattleTutorialOverlay* overlay = Open();
        EXPECT_EQ(overlay->GetActions()[6].text,
                  "(5/5) Drop unwanted cards into the trash - this costs $" + std::to_string(cost) + ".");
        EXPECT_EQ(overlay->GetActions()[6].next, 2);
        root->Unload(overlay);
        root->_ProcessVector(SGameTime());
        root->_Cleanup();
    }
}
