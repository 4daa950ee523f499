#include "Framework/NewFramework/Math/Transitions/Transition.h"

#include <cmath>

STransitionCore::STransitionCore(float startValue, float endValue, TRANSITION_STEP_TYPE stepType, float length,
                                 TRANSITION_TYPE curve)
    : start(startValue), current(startValue), end(endValue), duration(length > 0.0f ? length : 0.0f), step(stepType),
      easing(curve), function(GetTransitionFunctionFromType(curve))
{
}

void STransition::AddCore(float start, float end, TRANSITION_STEP_TYPE step, float duration, TRANSITION_TYPE easing)
{
    cores.push_back(std::make_unique<STransitionCore>(start, end, step, duration, easing));
    if (cores.size() == 1)
        currentCore = 0;
}

void STransition::ClearCores()
{
    cores.clear();
}

STransitionCore* STransition::GetCurrentCore() const
{
    if (currentCore < 0 || currentCore >= static_cast<int>(cores.size()))
        return nullptr;
    return cores[currentCore].get();
}

void STransition::ResetCore()
{
    value = 0.0f;
    elapsed = 0.0f;
    if (STransitionCore* core = GetCurrentCore())
    {
        core->current = core->start;
        core->elapsed = 0.0f;
        core->state = TRANSITION_STATE_RUNNING;
        value = core->start;
    }
    atEnd = false;
    delay = 0.0f;
}

void STransition::Reset()
{
    currentCore = 0;
    ResetCore();
}

void STransition::SetEnded()
{
    JumpToEnd(TRANSITION_STATE_ENDED);
}

void STransition::SetJustEnded()
{
    JumpToEnd(TRANSITION_STATE_JUST_ENDED);
}

void STransition::JumpToEnd(int32_t state)
{
    if (cores.empty())
        return;
    currentCore = static_cast<int>(cores.size()) - 1;
    STransitionCore& core = *cores.back();
    core.current = core.end;
    core.elapsed = core.duration + 1.0f;
    core.state = state;
    value = core.end;
    elapsed = core.elapsed;
}

float STransition::GetRoundLength() const
{
    float length = 0.0f;
    for (const std::unique_ptr<STransitionCore>& core : cores)
        length += core->duration;
    return length;
}

void STransition::Process(float dt)
{
    // The delay runs down first; what a step leaves over after it goes to the segments.
    if (delay > 0.0f)
    {
        delay -= dt;
        if (delay >= 0.0f)
            return;
        dt = -delay;
    }

    // Nothing to run without a segment.
    STransitionCore* core = GetCurrentCore();
    if (!core)
        return;

    // Advance the segment, passing on to the next ones while time is left.
    core->elapsed += dt;
    const int segmentCount = static_cast<int>(cores.size());
    int segmentsPassed = 0;
    while (!(core->elapsed < core->duration))
    {
        // The last segment holds its end: one step with the at-end flag, then just ended.
        const bool isLast = currentCore == segmentCount - 1;
        if (isLast && !repeat)
        {
            if (atEnd)
                core->state = TRANSITION_STATE_JUST_ENDED;
            else
                atEnd = true;
            core->elapsed = core->duration;
            core->current = core->end;
            value = core->end;
            return;
        }

        // The next segment (the first after the last when repeating) starts with the leftover.
        const float leftover = core->elapsed - core->duration;
        currentCore = isLast ? 0 : currentCore + 1;
        ResetCore();
        core = cores[currentCore].get();
        core->elapsed = leftover;

        // Back where the step began. A step longer than all segments together is folded into one
        // round; a round of no length (or a step that is not a number) would go round for ever, so
        // the step ends at the end of the segment it reached.
        ++segmentsPassed;
        if (segmentsPassed % segmentCount == 0)
        {
            const float roundLength = GetRoundLength();
            if (segmentsPassed == segmentCount && roundLength > 0.0f && std::isfinite(core->elapsed))
            {
                core->elapsed = std::fmod(core->elapsed, roundLength);
            }
            else
            {
                core->elapsed = core->duration;
                break;
            }
        }
    }

    // Ease the value within the current segment.
    atEnd = false;
    value = core->function(core->elapsed, core->start, core->end - core->start, core->duration);
    core->current = value;
    elapsed = core->elapsed;
}
