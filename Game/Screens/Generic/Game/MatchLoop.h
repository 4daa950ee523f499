#pragma once

#include <array>
#include <functional>

#include "Framework/NewFramework/BaseApplication/GameTime.h"

class CGame;
class CGameController;

// The fixed-step clock of a match: a frame's time, scaled by the match speed, is added to an
// accumulator that is spent in steps of 1/60 s. A long frame (or a stall) loses time rather than
// spiralling: at most six steps are held. The in-game screen and the match harness both step
// their sides through it, so a scripted match runs as a played one does.
class CMatchLoop
{
public:
    static constexpr float kStepLength = 1.0f / 60.0f;
    static constexpr int kMaxStepsPerFrame = 6;

    // One side as the loop steps it; either pointer may be null.
    struct SSide
    {
        CGame* game = nullptr;
        CGameController* controller = nullptr;
    };
    using Sides = std::array<SSide, 2>;

    // Adds the frame's delta times the speed, clamps the accumulator to six steps and runs the
    // steps it holds, each through `step` with a copy of the frame time whose delta is one step.
    // `step` answers false to stop the frame early (the match ended); the time left is dropped.
    // Answers the number of steps run.
    int RunFrame(const SGameTime& frame, float speed, const std::function<bool(const SGameTime&)>& step);

    // Each side's game steps and then its controller, side 0 then side 1.
    static void StepSides(const Sides& sides, const SGameTime& step);
    // Once per frame, side 0 then side 1: the side sends what its steps held for the frame, then its
    // controller runs.
    static void ProcessControllers(const Sides& sides, const SGameTime& frame);

    float GetAccumulator() const { return m_Accumulator; }
    void Reset() { m_Accumulator = 0.0f; }

private:
    float m_Accumulator = 0.0f;
};
