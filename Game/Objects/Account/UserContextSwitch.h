#pragma once

#include <deque>
#include <memory>

#include "Game/Objects/Account/ContextSwitchTask.h"

class CGameSystemPointers;

// What the main menu waits for before it shows whose profile it is: the sign-in to be decided,
// the signed-in player's cloud save if one is coming, then the profile loaded from the player's
// folder. Steps that find themselves finished when started are passed in the same Update.
class UserContextSwitch : public IContextSwitch_Task
{
public:
    explicit UserContextSwitch(CGameSystemPointers* pointers);

    // Starts the first step.
    void Start() override;
    // True once every step has finished.
    bool Update() override;

    size_t GetStepsLeft() const { return m_Steps.size(); }

private:
    std::deque<std::shared_ptr<IContextSwitch_Task>> m_Steps;
};
