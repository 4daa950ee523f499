#pragma once

// A step of the work the main menu waits for while it starts: started once, then asked each
// frame whether it has finished.
class IContextSwitch_Task
{
public:
    virtual ~IContextSwitch_Task() = default;
    virtual void Start() = 0;
    // True once every step is done.
    virtual bool Update() = 0;
};
