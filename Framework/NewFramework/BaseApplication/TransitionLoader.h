#pragma once

// A screen that a transition waits for: the transition asks it to load, then waits until it
// has, before it lets go.
class ITransitionLoader
{
public:
    virtual ~ITransitionLoader() = default;

    // Whether what StartLoading began has finished.
    virtual bool HasCompletedLoading() = 0;
    virtual void StartLoading() = 0;
    // Whether the screen may be shown.
    virtual bool IsReady() { return HasCompletedLoading(); }
    // One frame of loading work.
    virtual void Tick() {}
    // The transition is over.
    virtual void Cleanup() {}
};
