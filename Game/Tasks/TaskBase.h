#pragma once

// A step of work that runs over several frames. Start is called once, when the task becomes the
// front of its chain; Update once per frame after that until it answers true (finished). A task
// subscribes to events in Start or later, never in its constructor, so a task that has not
// started reacts to nothing.
class TaskBase
{
public:
    virtual ~TaskBase() = default;
    virtual void Start() = 0;
    // True once the task has finished; it is never updated again after that.
    virtual bool Update() = 0;
    // True when the task will never finish and says so on the status line: its owner does not
    // retry it.
    virtual bool HasStopped() const { return false; }
};
