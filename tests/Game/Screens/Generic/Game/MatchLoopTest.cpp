// The fixed-step clock of a match: how many steps a frame runs, and what it keeps for the next.
#include "Game/Screens/Generic/Game/MatchLoop.h"

#include <gtest/gtest.h>

namespace
{
int RunFrames(CMatchLoop& loop, float delta, float speed, int frames, std::vector<int>* perFrame = nullptr)
{
    int total = 0;
    for (int frame = 0; frame < frames; ++frame)
    {
        SGameTime time;
        time.fDeltaTime = delta;
        const int steps = loop.RunFrame(time, speed,
                                        [](const SGameTime& step)
                                        {
                                            EXPECT_FLOAT_EQ(step.fDeltaTime, CMatchLoop::kStepLength);
                                            return true;
                                        });
        if (perFrame != nullptr)
            perFrame->push_back(steps);
        total += steps;
    }
    return total;
}
} // namespace

TEST(MatchLoop, StepsPerFrameFollowTheScaledFrameTimeUpToSix)
{
    struct SCase
    {
        const char* name;
        float delta;
        float speed;
        int frames;
        int steps;
    };
    const SCase cases[] = {
        {"a frame of one step", 1.0f / 60.0f, 1.0f, 10, 10},
        {"half a second runs six steps and drops the rest", 0.5f, 1.0f, 1, 6},
        {"half-step frames run a step every second frame", 1.0f / 120.0f, 1.0f, 10, 5},
        {"a multiplier of 2 runs twice the steps", 1.0f / 60.0f, 2.0f, 10, 20},
        {"a multiplier of 2 still runs at most six a frame", 0.1f, 2.0f, 3, 18},
        {"a stopped match runs none", 1.0f / 60.0f, 0.0f, 10, 0},
    };
    for (const SCase& row : cases)
    {
        CMatchLoop loop;
        std::vector<int> perFrame;
        EXPECT_EQ(RunFrames(loop, row.delta, row.speed, row.frames, &perFrame), row.steps) << row.name;
        for (const int steps : perFrame)
            EXPECT_LE(steps, CMatchLoop::kMaxStepsPerFrame) << row.name;
    }
}

TEST(MatchLoop, ALongFrameLeavesNothingOwedToTheNext)
{
    CMatchLoop loop;
    std::vector<int> perFrame;
    RunFrames(loop, 0.5f, 1.0f, 1, &perFrame);
    EXPECT_EQ(loop.GetAccumulator(), 0.0f);
    RunFrames(loop, 1.0f / 60.0f, 1.0f, 1, &perFrame);
    EXPECT_EQ(perFrame, (std::vector<int>{6, 1}));
}

TEST(MatchLoop, AStepThatEndsTheMatchEndsTheFrameAndDropsItsTime)
{
    CMatchLoop loop;
    SGameTime frame;
    frame.fDeltaTime = 0.1f;
    int calls = 0;
    EXPECT_EQ(loop.RunFrame(frame, 1.0f, [&calls](const SGameTime&) { return ++calls < 2; }), 2);
    EXPECT_EQ(loop.GetAccumulator(), 0.0f);
}
