#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Framework/NewFramework/Math/Transitions/Transition.h"

namespace
{
// Three linear segments of 1 s: 0 to 10, 10 to 20, 20 to 30.
void AddThreeSegments(STransition& transition)
{
    transition.AddCore(0.0f, 10.0f, TRANSITION_STEP_TIME, 1.0f, TRANSITION_LINEAR);
    transition.AddCore(10.0f, 20.0f, TRANSITION_STEP_TIME, 1.0f, TRANSITION_LINEAR);
    transition.AddCore(20.0f, 30.0f, TRANSITION_STEP_TIME, 1.0f, TRANSITION_LINEAR);
}
} // namespace

TEST(TransitionTest, TheFirstSegmentBecomesTheRunningOne)
{
    STransition transition;
    EXPECT_EQ(transition.GetCurrentCore(), nullptr);
    transition.AddCore(3.0f, 5.0f, TRANSITION_STEP_TIME, 1.0f, TRANSITION_QUAD_IN);
    transition.AddCore(5.0f, 7.0f, TRANSITION_STEP_TIME, 1.0f, TRANSITION_QUAD_OUT);
    ASSERT_EQ(transition.currentCore, 0);
    const STransitionCore& core = *transition.cores[0];
    EXPECT_EQ(core.current, 3.0f);
    EXPECT_EQ(core.state, TRANSITION_STATE_RUNNING);
    EXPECT_EQ(core.function, QuadraticEaseIn);
    EXPECT_EQ(transition.cores[1]->function, QuadraticEaseOut);
}

TEST(TransitionTest, ALargeStepPassesThroughSeveralSegments)
{
    STransition transition;
    AddThreeSegments(transition);
    transition.Process(2.5f);
    EXPECT_EQ(transition.currentCore, 2);
    EXPECT_FLOAT_EQ(transition.cores[2]->elapsed, 0.5f);
    EXPECT_FLOAT_EQ(transition.elapsed, 0.5f);
    EXPECT_FLOAT_EQ(transition.value, 25.0f);
    EXPECT_FALSE(transition.atEnd);
}

TEST(TransitionTest, TheLastSegmentHoldsItsEndThenJustEnds)
{
    STransition transition;
    AddThreeSegments(transition);
    transition.Process(5.0f);
    EXPECT_EQ(transition.currentCore, 2);
    EXPECT_TRUE(transition.atEnd);
    EXPECT_EQ(transition.value, 30.0f);
    EXPECT_EQ(transition.cores[2]->elapsed, 1.0f);
    EXPECT_EQ(transition.cores[2]->state, TRANSITION_STATE_RUNNING);

    transition.Process(0.1f);
    EXPECT_EQ(transition.cores[2]->state, TRANSITION_STATE_JUST_ENDED);
    EXPECT_EQ(transition.value, 30.0f);
}

TEST(TransitionTest, TheDelayRunsDownFirstAndPassesOnWhatIsLeft)
{
    STransition transition;
    transition.AddCore(0.0f, 10.0f, TRANSITION_STEP_TIME, 1.0f, TRANSITION_LINEAR);
    transition.delayKind = TRANSITION_DELAY_TIME;
    transition.delay = 0.3f;

    transition.Process(0.2f);
    EXPECT_EQ(transition.cores[0]->elapsed, 0.0f);
    EXPECT_EQ(transition.value, 0.0f);

    transition.Process(0.2f);
    EXPECT_NEAR(transition.cores[0]->elapsed, 0.1f, 1e-6);
    EXPECT_NEAR(transition.value, 1.0f, 1e-5);
    EXPECT_LE(transition.delay, 0.0f);
}

TEST(TransitionTest, AZeroStepRecomputesTheValueAfterTheEndsWereRewritten)
{
    STransition transition;
    transition.AddCore(0.0f, 10.0f, TRANSITION_STEP_TIME, 1.0f, TRANSITION_LINEAR);
    transition.Process(0.5f);
    ASSERT_FLOAT_EQ(transition.value, 5.0f);

    transition.cores[0]->start = 20.0f;
    transition.cores[0]->end = 40.0f;
    transition.Process(0.0f);
    EXPECT_FLOAT_EQ(transition.value, 30.0f);
    EXPECT_FLOAT_EQ(transition.cores[0]->elapsed, 0.5f);
    transition.Reset();
    transition.Process(0.0f);
    EXPECT_FLOAT_EQ(transition.value, 20.0f);
}

TEST(TransitionTest, ARepeatingTransitionCyclesThroughItsSegments)
{
    STransition transition;
    AddThreeSegments(transition);
    transition.repeat = true;
    for (int frame = 0; frame < 40; ++frame)
    {
        transition.Process(0.25f);
        ASSERT_NE(transition.GetCurrentCore()->state, TRANSITION_STATE_JUST_ENDED);
        ASSERT_FALSE(transition.atEnd);
    }
    // 10 s into a 3 s round: 1 s in, the start of the second segment.
    EXPECT_EQ(transition.currentCore, 1);
    EXPECT_NEAR(transition.value, 10.0f, 1e-4);

    // A step of several rounds lands where it would have after stepping round each one: 17.5 s
    // in, half-way through the third segment.
    transition.Process(7.5f);
    EXPECT_EQ(transition.currentCore, 2);
    EXPECT_NEAR(transition.value, 25.0f, 1e-4);
}

TEST(TransitionTest, ARepeatingTransitionWithNoLengthStopsAfterOneRound)
{
    STransition transition;
    transition.AddCore(0.0f, 1.0f, TRANSITION_STEP_TIME, 0.0f, TRANSITION_BOUNCE_OUT);
    transition.AddCore(1.0f, 2.0f, TRANSITION_STEP_TIME, 0.0f, TRANSITION_ELASTIC_IN);
    transition.repeat = true;

    for (float dt : {0.0f, 0.016f, 5.0f})
    {
        transition.Process(dt);
        EXPECT_EQ(transition.currentCore, 0);
        EXPECT_EQ(transition.value, 1.0f);
        EXPECT_EQ(transition.GetCurrentCore()->state, TRANSITION_STATE_RUNNING);
    }
}

TEST(TransitionTest, AStepTooLargeOrNotANumberStillEnds)
{
    const float steps[] = {1e9f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float dt : steps)
    {
        SCOPED_TRACE(dt);
        STransition transition;
        transition.AddCore(0.0f, 10.0f, TRANSITION_STEP_TIME, 0.1f, TRANSITION_LINEAR);
        transition.AddCore(10.0f, 0.0f, TRANSITION_STEP_TIME, 0.1f, TRANSITION_LINEAR);
        transition.repeat = true;
        transition.Process(dt);
        EXPECT_TRUE(std::isfinite(transition.value));
        EXPECT_GE(transition.value, 0.0f);
        EXPECT_LE(transition.value, 10.0f);
    }
}

TEST(TransitionTest, ASegmentLengthBelowZeroIsTakenAsZero)
{
    STransition transition;
    transition.AddCore(0.0f, 10.0f, TRANSITION_STEP_TIME, -2.0f, TRANSITION_QUAD_IN);
    transition.AddCore(10.0f, 20.0f, TRANSITION_STEP_TIME, std::numeric_limits<float>::quiet_NaN(), TRANSITION_QUAD_IN);
    EXPECT_EQ(transition.cores[0]->duration, 0.0f);
    EXPECT_EQ(transition.cores[1]->duration, 0.0f);

    transition.Process(-0.5f);
    EXPECT_TRUE(std::isfinite(transition.value));
}

TEST(TransitionTest, EndingJumpsToTheLastSegmentsEnd)
{
    for (int32_t state : {TRANSITION_STATE_ENDED, TRANSITION_STATE_JUST_ENDED})
    {
        STransition transition;
        AddThreeSegments(transition);
        if (state == TRANSITION_STATE_ENDED)
            transition.SetEnded();
        else
            transition.SetJustEnded();
        EXPECT_EQ(transition.currentCore, 2);
        EXPECT_EQ(transition.cores[2]->state, state);
        EXPECT_EQ(transition.cores[2]->current, 30.0f);
        EXPECT_EQ(transition.cores[2]->elapsed, 2.0f);
        EXPECT_EQ(transition.elapsed, 2.0f);
        EXPECT_EQ(transition.value, 30.0f);
    }

    STransition empty;
    empty.SetEnded();
    EXPECT_EQ(empty.currentCore, -1);
}

TEST(TransitionTest, ResetRestartsTheFirstSegmentWithoutDelay)
{
    STransition transition;
    AddThreeSegments(transition);
    transition.Process(1.5f);
    transition.cores[1]->state = TRANSITION_STATE_PAUSED;
    transition.delay = 2.0f;
    transition.atEnd = true;

    transition.Reset();
    EXPECT_EQ(transition.currentCore, 0);
    EXPECT_EQ(transition.value, 0.0f);
    EXPECT_EQ(transition.elapsed, 0.0f);
    EXPECT_EQ(transition.delay, 0.0f);
    EXPECT_FALSE(transition.atEnd);
    EXPECT_EQ(transition.cores[0]->elapsed, 0.0f);
    EXPECT_EQ(transition.cores[0]->state, TRANSITION_STATE_RUNNING);
}

TEST(TransitionTest, ClearingSegmentsLeavesTheIndexAlone)
{
    STransition transition;
    AddThreeSegments(transition);
    transition.Process(1.5f);
    transition.ClearCores();
    EXPECT_TRUE(transition.cores.empty());
    EXPECT_EQ(transition.currentCore, 1);
    EXPECT_EQ(transition.GetCurrentCore(), nullptr);
    transition.Process(1.0f);
    EXPECT_FLOAT_EQ(transition.value, 15.0f);
}
