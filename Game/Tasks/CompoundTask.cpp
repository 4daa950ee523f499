#include "Game/Tasks/CompoundTask.h"

#include <utility>

void CompoundTask::Queue(std::shared_ptr<TaskBase> task)
{
    if (task)
        m_Tasks.push_back(std::move(task));
}

void CompoundTask::Start()
{
    if (!m_Tasks.empty())
        m_Tasks.front()->Start();
}

void CompoundTask::StartNextAvailableTask()
{
    Start();
}

bool CompoundTask::Update()
{
    if (m_Tasks.empty())
        return true;
    while (m_Tasks.front()->Update())
    {
        // Released here, before the next one starts.
        m_Tasks.pop_front();
        if (m_Tasks.empty())
            return true;
        m_Tasks.front()->Start();
    }
    return false;
}
