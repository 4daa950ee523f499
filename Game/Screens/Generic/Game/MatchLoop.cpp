#include "Game/Screens/Generic/Game/MatchLoop.h"

#include <algorithm>

#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameController.h"

namespace
{
// Below this the accumulator is float noise from repeated subtraction, not time owed.
constexpr float kAccumulatorFloor = 0.001f;
} // namespace

int CMatchLoop::RunFrame(const SGameTime& frame, float speed, const std::function<bool(const SGameTime&)>& step)
{
    m_Accumulator += frame.fDeltaTime * speed;
    m_Accumulator = std::min(m_Accumulator, kStepLength * static_cast<float>(kMaxStepsPerFrame));

    SGameTime stepTime = frame;
    stepTime.fDeltaTime = kStepLength;
    int steps = 0;
    while (m_Accumulator >= kStepLength)
    {
        m_Accumulator -= kStepLength;
        ++steps;
        if (!step(stepTime))
        {
            m_Accumulator = 0.0f;
            break;
        }
    }
    if (m_Accumulator < kAccumulatorFloor)
        m_Accumulator = 0.0f;
    return steps;
}

void CMatchLoop::StepSides(const Sides& sides, const SGameTime& step)
{
    for (const SSide& side : sides)
    {
        // A paused side's clock stands still, its income timer with it.
        if (side.game != nullptr && side.game->m_bPaused)
            continue;
        if (side.game != nullptr)
            side.game->Process(step);
        if (side.controller != nullptr)
            side.controller->FixedProcess(step);
    }
}

void CMatchLoop::ProcessControllers(const Sides& sides, const SGameTime& frame)
{
    for (const SSide& side : sides)
    {
        if (side.game != nullptr)
            side.game->SendHeldAnalytics();
        if (side.controller != nullptr)
            side.controller->Process(frame);
    }
}
