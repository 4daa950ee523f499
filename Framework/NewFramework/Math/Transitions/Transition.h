#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Math/Transitions/TransitionFunctions.h"

// How a segment steps; carried with the segment and read by nothing here. Every caller uses 1.
enum TRANSITION_STEP_TYPE : int32_t
{
    TRANSITION_STEP_TIME = 1
};

// The kind of start delay a transition waits out.
enum TRANSITION_DELAY : int32_t
{
    TRANSITION_DELAY_NONE = 0,
    TRANSITION_DELAY_TIME = 1 // a time in seconds
};

// The state of a segment.
enum eTransitionState : int32_t
{
    TRANSITION_STATE_RUNNING = 0,    // advanced by the table
    TRANSITION_STATE_PAUSED = 1,     // skipped by the table
    TRANSITION_STATE_JUST_ENDED = 2, // the table ends it in its next pass
    TRANSITION_STATE_ENDED = 3       // kept until deleted
};

// One segment of a transition: a value eased from start to end over a length of time.
struct STransitionCore
{
    // A length below zero (or not a number) is taken as zero.
    STransitionCore(float start, float end, TRANSITION_STEP_TYPE step, float duration, TRANSITION_TYPE easing);

    float start = 0.0f;
    float current = 0.0f; // the last computed value
    float end = 0.0f;
    float elapsed = 0.0f;  // seconds spent in the segment
    float duration = 0.0f; // seconds
    TRANSITION_STEP_TYPE step = TRANSITION_STEP_TIME;
    TRANSITION_TYPE easing = TRANSITION_LINEAR;
    int32_t state = TRANSITION_STATE_RUNNING;
    TransitionFunction function = nullptr; // looked up from the easing when the segment is made
};

// A float that runs through its segments one after the other, after an optional delay,
// optionally starting over after the last.
struct STransition
{
    STransition() = default;
    STransition(const STransition&) = delete;
    STransition& operator=(const STransition&) = delete;

    // --- Segments ---
    // Appends a segment; the first one becomes the running segment.
    void AddCore(float start, float end, TRANSITION_STEP_TYPE step, float duration, TRANSITION_TYPE easing);
    // Deletes every segment; the running index stays as it was.
    void ClearCores();
    // The running segment, or null while there is none.
    STransitionCore* GetCurrentCore() const;

    // --- Restarting and ending ---
    // Restarts the running segment: its start value, no time spent, running; no delay.
    void ResetCore();
    // Restarts from the first segment.
    void Reset();
    // Jumps to the end of the last segment, ended (state 3).
    void SetEnded();
    // Jumps to the end of the last segment, just ended (state 2).
    void SetJustEnded();

    // --- Per frame ---
    // Waits out the delay, then advances through the segments; a zero step only recomputes the value.
    void Process(float dt);

    float value = 0.0f;
    float elapsed = 0.0f; // a copy of the running segment's
    bool atEnd = false;   // the last segment reached its end in an earlier step
    bool repeat = false;  // after the last segment, carry on with the first
    bool keepAfterEnd = false;
    TRANSITION_DELAY delayKind = TRANSITION_DELAY_NONE;
    float delay = 0.0f; // seconds still to wait; negative once waited out
    int group = 0;
    float speed = 1.0f; // factor on the table's time step
    std::vector<std::unique_ptr<STransitionCore>> cores;
    int currentCore = -1; // -1 while there is no running segment

private:
    // Moves to the end of the last segment and gives it the state.
    void JumpToEnd(int32_t state);
    // The length of all segments together.
    float GetRoundLength() const;
};
