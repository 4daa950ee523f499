#pragma once

#include <vector>

#include "Framework/NewFramework/Events/Event.h"

class CWeaponTask;

// Sent at once by a side's weapon-task manager with every task it is about to delete in this
// step, in list order. Holders of task pointers drop them here. The list belongs to the sender
// and lives only during delivery.
class CWeaponTasksTerminatedEvent : public IEvent
{
public:
    explicit CWeaponTasksTerminatedEvent(const std::vector<CWeaponTask*>* tasks) : m_pTasks(tasks) {}

    const std::vector<CWeaponTask*>* m_pTasks = nullptr;
};
