#include <gtest/gtest.h>

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class TransitionsTest : public ::testing::Test
{
protected:
    // One frame of the table, advanced by the frame delta the way the screen manager does it.
    void Frame(float dt)
    {
        m_time.fDeltaTime = dt;
        m_time.dTotalTime += dt;
        table.ProcessTransitions(m_time.fDeltaTime);
    }

    CTransitions table;

private:
    SGameTime m_time;
};
} // namespace

TEST_F(TransitionsTest, IdsStartAtOneAreReusedAndTheTableGrowsByAHundred)
{
    EXPECT_EQ(table.CreateTransition(0.0f, 1.0f, 1.0f, TRANSITION_LINEAR, 0, false), 1);
    table.DeleteTransition(1);
    EXPECT_EQ(table.CreateTransition(0, false), 1);

    for (int expected = 2; expected <= 9; ++expected)
        EXPECT_EQ(table.CreateTransition(0, false), expected);
    EXPECT_TRUE(table.TransitionIsValid(9, false));
    EXPECT_FALSE(table.TransitionIsValid(10, false));

    EXPECT_EQ(table.CreateTransition(0, false), 10);
    EXPECT_TRUE(table.TransitionIsValid(109, false));
    EXPECT_FALSE(table.TransitionIsValid(110, false));
    EXPECT_FALSE(table.TransitionIsValid(-1, false));
    EXPECT_EQ(table.GetNumTransitions(), 10);

    table.DeleteTransition(4);
    EXPECT_EQ(table.CreateTransition(0, false), 4);
}

TEST_F(TransitionsTest, ANewTransitionStartsAtItsStartValue)
{
    const int id = table.CreateTransition(5.0f, 9.0f, TRANSITION_STEP_TIME, 2.0f, TRANSITION_QUAD_IN, 3, true);
    const STransition* transition = table.GetTransition(id);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(table.GetCurrentValue(id), 5.0f);
    EXPECT_TRUE(table.IsActive(id));
    EXPECT_FALSE(table.IsDelayed(id));
    EXPECT_EQ(transition->group, 3);
    EXPECT_TRUE(transition->keepAfterEnd);
    EXPECT_EQ(transition->speed, 1.0f);
    EXPECT_EQ(transition->cores[0]->step, TRANSITION_STEP_TIME);

    // Without segments there is nothing running, so it counts as ended.
    const int empty = table.CreateTransition(3, false);
    EXPECT_EQ(table.GetCurrentValue(empty), 0.0f);
    EXPECT_FALSE(table.IsActive(empty));
    EXPECT_TRUE(table.IsEnded(empty));
}

TEST_F(TransitionsTest, TheEndIsShownForAFrameThenJustEndedForOneThenTheTransitionGoes)
{
    const int id = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 0, false);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(table.GetCurrentValue(id), 5.0f);
    EXPECT_TRUE(table.IsActive(id));

    Frame(0.5f);
    EXPECT_EQ(table.GetCurrentValue(id), 10.0f);
    EXPECT_TRUE(table.IsActive(id));
    EXPECT_FALSE(table.IsEnded(id));

    Frame(0.5f);
    EXPECT_TRUE(table.IsJustEnded(id));
    EXPECT_TRUE(table.IsEnded(id));
    EXPECT_EQ(table.GetCurrentValue(id), 10.0f);

    Frame(0.5f);
    EXPECT_EQ(table.GetTransition(id), nullptr);
    EXPECT_FALSE(table.IsEnded(id));
    EXPECT_EQ(table.GetCurrentValue(id), 0.0f);
    EXPECT_EQ(table.GetNumTransitions(), 0);
}

TEST_F(TransitionsTest, AKeptTransitionStaysEnded)
{
    const int id = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_QUAD_OUT, 0, true);
    for (int frame = 0; frame < 3; ++frame)
        Frame(1.0f);
    EXPECT_TRUE(table.IsEnded(id));
    EXPECT_FALSE(table.IsJustEnded(id));
    EXPECT_EQ(table.GetTransition(id)->cores[0]->state, TRANSITION_STATE_ENDED);
    EXPECT_EQ(table.GetCurrentValue(id), 10.0f);

    Frame(1.0f);
    EXPECT_EQ(table.GetNumTransitions(), 1);
    EXPECT_EQ(table.GetCurrentValue(id), 10.0f);
}

TEST_F(TransitionsTest, ATransitionOfNoLengthEndsLikeAnyOtherWithoutNaN)
{
    for (bool keep : {false, true})
    {
        SCOPED_TRACE(keep);
        const int id = table.CreateTransition(2.0f, 8.0f, 0.0f, TRANSITION_ELASTIC_OUT, 0, keep);
        Frame(0.016f);
        EXPECT_EQ(table.GetCurrentValue(id), 8.0f);
        EXPECT_TRUE(table.IsActive(id));
        Frame(0.016f);
        EXPECT_TRUE(table.IsJustEnded(id));
        Frame(0.016f);
        EXPECT_EQ(table.GetTransition(id) != nullptr, keep);
        EXPECT_EQ(table.IsEnded(id), keep);
        table.DeleteTransitionGroup(0);
    }
}

TEST_F(TransitionsTest, ARepeatingTransitionNeverEnds)
{
    const int id = table.CreateTransition(0.0f, 1.0f, 0.3f, TRANSITION_BOUNCE_OUT, 0, false);
    table.AddCoreToTransition(id, 1.0f, 0.0f, 0.3f, TRANSITION_BOUNCE_IN);
    table.SetRepeat(id, true);
    for (int frame = 0; frame < 100; ++frame)
    {
        Frame(0.1f);
        ASSERT_TRUE(table.IsActive(id));
    }

    // Segments of no length go round once a frame and the frame still ends.
    const int still = table.CreateTransition(0.0f, 4.0f, 0.0f, TRANSITION_LINEAR, 0, false);
    table.AddCoreToTransition(still, 4.0f, 6.0f, TRANSITION_STEP_TIME, 0.0f, TRANSITION_LINEAR);
    table.SetRepeat(still, true);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(table.IsActive(still));
    EXPECT_TRUE(std::isfinite(table.GetCurrentValue(still)));
}

TEST_F(TransitionsTest, TheTableAppliesEachTransitionsSpeed)
{
    const int fast = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 0, false);
    const int plain = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 0, false);
    table.ChangeTransitionSpeed(fast, 2.0f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(table.GetCurrentValue(fast), 5.0f);
    EXPECT_FLOAT_EQ(table.GetCurrentValue(plain), 2.5f);

    // Stepping one transition by itself takes the step as given.
    table.ProcessTransition(0.25f, fast);
    EXPECT_FLOAT_EQ(table.GetCurrentValue(fast), 7.5f);
    EXPECT_FLOAT_EQ(table.GetCurrentValue(plain), 2.5f);
}

TEST_F(TransitionsTest, ADelayHoldsARunningTransition)
{
    const int id = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 0, false);
    table.DelayTransition(id, TRANSITION_DELAY_TIME, 0.3f);
    EXPECT_TRUE(table.IsDelayed(id));
    EXPECT_TRUE(table.IsActive(id));

    Frame(0.2f);
    EXPECT_EQ(table.GetCurrentValue(id), 0.0f);
    EXPECT_TRUE(table.IsDelayed(id));
    Frame(0.2f);
    EXPECT_NEAR(table.GetCurrentValue(id), 1.0f, 1e-5);
    EXPECT_FALSE(table.IsDelayed(id));

    table.DelayTransition(id, TRANSITION_DELAY_TIME, 5.0f);
    table.RemoveDelay(id);
    EXPECT_FALSE(table.IsDelayed(id));
    Frame(0.1f);
    EXPECT_NEAR(table.GetCurrentValue(id), 2.0f, 1e-5);
}

TEST_F(TransitionsTest, AnUnknownDelayKindIsLoggedAndNotADelay)
{
    const int id = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 0, false);
    table.DelayTransition(id, static_cast<TRANSITION_DELAY>(7), 1.0f);
    CCaptureLog log;
    EXPECT_FALSE(table.IsDelayed(id));
    EXPECT_TRUE(log.HasLineEndingWith("ERROR: Unhandled case in CTransitions::IsDelayed()."));
}

TEST_F(TransitionsTest, PausingStopsTheClockAndTheWaysBackDifferInWhatTheyTouch)
{
    const int id = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 0, true);
    Frame(0.5f);
    table.Pause(id);
    EXPECT_TRUE(table.IsPaused(id));
    EXPECT_FALSE(table.IsActive(id));
    Frame(0.2f);
    EXPECT_FLOAT_EQ(table.GetCurrentValue(id), 5.0f);

    // UnPause runs a paused transition again and drops its delay.
    table.DelayTransition(id, TRANSITION_DELAY_TIME, 1.0f);
    table.UnPause(id);
    EXPECT_TRUE(table.IsActive(id));
    EXPECT_FALSE(table.IsDelayed(id));
    Frame(0.1f);
    EXPECT_FLOAT_EQ(table.GetCurrentValue(id), 6.0f);

    // UnPause leaves a running transition's delay alone; Resume drops it.
    table.DelayTransition(id, TRANSITION_DELAY_TIME, 1.0f);
    table.UnPause(id);
    EXPECT_TRUE(table.IsDelayed(id));
    table.Resume(id);
    EXPECT_FALSE(table.IsDelayed(id));

    // An ended transition: pause makes it paused, resume runs it at its end and it ends again.
    table.SetTransitionEnded(id);
    EXPECT_TRUE(table.IsEnded(id));
    table.UnPause(id);
    EXPECT_TRUE(table.IsEnded(id));
    table.Pause(id);
    EXPECT_TRUE(table.IsPaused(id));
    table.Resume(id);
    EXPECT_TRUE(table.IsActive(id));
    EXPECT_EQ(table.GetCurrentValue(id), 10.0f);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(table.IsJustEnded(id));
    Frame(0.1f);
    EXPECT_TRUE(table.IsEnded(id));
    EXPECT_FALSE(table.IsJustEnded(id));
}

TEST_F(TransitionsTest, ResetStartsOverFromTheFirstSegment)
{
    const int id = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 0, true);
    table.AddCoreToTransition(id, 10.0f, 20.0f, 1.0f, TRANSITION_LINEAR);
    for (int frame = 0; frame < 6; ++frame)
        Frame(0.5f);
    ASSERT_TRUE(table.IsEnded(id));

    table.Reset(id);
    EXPECT_TRUE(table.IsActive(id));
    EXPECT_EQ(table.GetTransition(id)->currentCore, 0);
    EXPECT_EQ(table.GetCurrentValue(id), 0.0f);
    Frame(1.5f);
    EXPECT_FLOAT_EQ(table.GetCurrentValue(id), 15.0f);
}

TEST_F(TransitionsTest, ChangeTransitionRestartsWithOneSegmentAndKeepsSpeedAndRepeat)
{
    const int id = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 1, false);
    table.AddCoreToTransition(id, 10.0f, 20.0f, 1.0f, TRANSITION_LINEAR);
    table.ChangeTransitionSpeed(id, 2.0f);
    table.SetRepeat(id, true);
    table.DelayTransition(id, TRANSITION_DELAY_TIME, 3.0f);
    Frame(0.75f);

    table.ChangeTransition(id, 100.0f, 200.0f, 2.0f, TRANSITION_QUAD_IN, 4, true);
    const STransition* transition = table.GetTransition(id);
    ASSERT_EQ(transition->cores.size(), 1u);
    EXPECT_EQ(transition->currentCore, 0);
    EXPECT_EQ(table.GetCurrentValue(id), 100.0f);
    EXPECT_EQ(transition->group, 4);
    EXPECT_TRUE(transition->keepAfterEnd);
    EXPECT_FALSE(table.IsDelayed(id));
    EXPECT_EQ(transition->delayKind, TRANSITION_DELAY_NONE);
    EXPECT_EQ(transition->speed, 2.0f);
    EXPECT_TRUE(transition->repeat);
    EXPECT_EQ(transition->cores[0]->function, QuadraticEaseIn);

    Frame(0.5f);
    EXPECT_FLOAT_EQ(table.GetCurrentValue(id), 125.0f);
}

TEST_F(TransitionsTest, ChangingAnEndedTransitionThatFinishesAtOnceJustEndsIt)
{
    const int id = table.CreateTransition(0.0f, 1.0f, 0.1f, TRANSITION_LINEAR, 0, true);
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1f);
    ASSERT_EQ(table.GetTransition(id)->cores[0]->state, TRANSITION_STATE_ENDED);

    table.ChangeTransition(id, 5.0f, 6.0f, TRANSITION_STEP_TIME, 0.1f, TRANSITION_LINEAR, 0, true);
    EXPECT_TRUE(table.IsActive(id));
    Frame(0.2f);
    EXPECT_TRUE(table.IsJustEnded(id));
    EXPECT_EQ(table.GetCurrentValue(id), 6.0f);

    // One that runs a while first shows its end for a frame as usual.
    table.ChangeTransition(id, 5.0f, 6.0f, 0.3f, TRANSITION_LINEAR, 0, true);
    Frame(0.2f);
    EXPECT_TRUE(table.IsActive(id));
    Frame(0.2f);
    EXPECT_TRUE(table.IsActive(id));
    EXPECT_EQ(table.GetCurrentValue(id), 6.0f);
}

TEST_F(TransitionsTest, SwapStartEndValuesExchangesTheOuterEnds)
{
    const int id = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 0, false);
    table.AddCoreToTransition(id, 10.0f, 20.0f, 1.0f, TRANSITION_LINEAR);
    table.SwapStartEndValues(id);
    const STransition* transition = table.GetTransition(id);
    EXPECT_EQ(transition->cores[0]->start, 20.0f);
    EXPECT_EQ(transition->cores[1]->end, 0.0f);
    EXPECT_EQ(table.GetCurrentValue(id), 0.0f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(table.GetCurrentValue(id), 15.0f);
}

TEST_F(TransitionsTest, GroupsArePausedDelayedResetAndDeletedTogether)
{
    const int a = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 7, true);
    const int b = table.CreateTransition(0.0f, 10.0f, 2.0f, TRANSITION_LINEAR, 7, true);
    const int other = table.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 8, true);
    EXPECT_TRUE(table.IsGroupEnded(9));
    EXPECT_FALSE(table.IsGroupActive(9));

    table.PauseGroup(7);
    EXPECT_TRUE(table.IsPaused(a));
    EXPECT_TRUE(table.IsPaused(b));
    EXPECT_TRUE(table.IsActive(other));
    EXPECT_FALSE(table.IsGroupActive(7));
    EXPECT_FALSE(table.IsGroupEnded(7));

    table.UnPauseGroup(7);
    EXPECT_TRUE(table.IsGroupActive(7));

    table.DelayGroup(7, TRANSITION_DELAY_TIME, 0.5f);
    EXPECT_TRUE(table.IsDelayed(a));
    EXPECT_TRUE(table.IsDelayed(b));
    EXPECT_FALSE(table.IsDelayed(other));
    table.RemoveDelayGroup(7);
    EXPECT_FALSE(table.IsDelayed(a));

    for (int frame = 0; frame < 4; ++frame)
        Frame(0.5f);
    EXPECT_TRUE(table.IsEnded(a));
    EXPECT_FALSE(table.IsGroupEnded(7));
    Frame(0.5f);
    Frame(0.5f);
    EXPECT_TRUE(table.IsGroupEnded(7));
    EXPECT_FALSE(table.IsGroupActive(7));

    table.ResetGroup(7);
    EXPECT_TRUE(table.IsActive(a));
    EXPECT_EQ(table.GetCurrentValue(b), 0.0f);
    EXPECT_TRUE(table.IsEnded(other));

    table.DeleteTransitionGroup(7);
    EXPECT_EQ(table.GetTransition(a), nullptr);
    EXPECT_EQ(table.GetTransition(b), nullptr);
    EXPECT_NE(table.GetTransition(other), nullptr);
}

TEST_F(TransitionsTest, DeletingAnEmptySlotIsLoggedAndOtherBadIdsAreIgnored)
{
    CCaptureLog log;
    table.DeleteTransition(3);
    EXPECT_TRUE(log.HasLineEndingWith("WARNING: tried to delete a non existant transition."));

    log.lines.clear();
    table.DeleteTransition(-1);
    table.DeleteTransition(500);
    for (int bad : {-1, 0, 3, 500})
    {
        table.Pause(bad);
        table.Resume(bad);
        table.Reset(bad);
        table.SetTransitionEnded(bad);
        table.AddCoreToTransition(bad, 0.0f, 1.0f, 1.0f, TRANSITION_LINEAR);
        table.ChangeTransition(bad, 0.0f, 1.0f, 1.0f, TRANSITION_LINEAR, 0, false);
        table.ProcessTransition(1.0f, bad);
        EXPECT_EQ(table.GetCurrentValue(bad), 0.0f);
        EXPECT_FALSE(table.IsActive(bad));
        EXPECT_FALSE(table.IsEnded(bad));
        EXPECT_FALSE(table.IsDelayed(bad));
    }
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(table.GetNumTransitions(), 0);
}
