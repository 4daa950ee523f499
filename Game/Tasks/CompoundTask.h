#pragma once

#include <deque>
#include <memory>

#include "Game/Tasks/TaskBase.h"

// Runs a queue of tasks strictly one after another; the front one is running. A finished task is
// released as soon as the queue moves past it, so its subscriptions end with it. Being a task
// itself, a compound task can stand in another's queue.
class CompoundTask : public TaskBase
{
public:
    // Appends the task at the back; it is not started.
    void Queue(std::shared_ptr<TaskBase> task);
    // Starts the front task, when there is one.
    void Start() override;
    // Does exactly what Start does.
    void StartNextAvailableTask();
    // Updates the front task; every task that finishes hands over to the next in the same call.
    // True once the queue is empty.
    bool Update() override;

    // The running task has stopped for good.
    bool HasStopped() const override { return !m_Tasks.empty() && m_Tasks.front()->HasStopped(); }
    // Tasks still queued, the running one included.
    size_t GetQueueSize() const { return m_Tasks.size(); }

private:
    std::deque<std::shared_ptr<TaskBase>> m_Tasks;
};
