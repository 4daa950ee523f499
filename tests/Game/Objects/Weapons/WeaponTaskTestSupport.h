#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/WeaponTasksTerminatedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

// A task whose step records itself in a log and then runs what the test gave it.
class CScriptedTask : public CWeaponTask
{
public:
    CScriptedTask(int name, std::vector<int>* log) : m_Name(name), m_pLog(log) {}
    CScriptedTask(const CScriptedTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override
    {
        return CWeaponTaskPool::Make<CScriptedTask>(pool, *this);
    }
    void FireAt(CQuib* target, CVec2 position, CVec2 /*direction*/) override
    {
        m_pTarget = target;
        SetXY(position);
    }
    void Process(const SGameTime& /*time*/) override
    {
        ++m_Steps;
        if (m_pLog != nullptr)
            m_pLog->push_back(m_Name);
        if (m_OnStep)
            m_OnStep(*this);
    }
    void Draw() override
    {
        if (m_pLog != nullptr)
            m_pLog->push_back(m_Name);
    }
    CQuib** GetTargetPointer() override { return &m_pTarget; }

    int m_Name = 0;
    int m_Steps = 0;
    std::vector<int>* m_pLog = nullptr; // not owned
    std::function<void(CScriptedTask&)> m_OnStep;
    CQuib* m_pTarget = nullptr;
};

// Every terminated-tasks event a side sends, as the lists it carried.
class CTerminationRecorder : public CObserver<CWeaponTasksTerminatedEvent>
{
public:
    void HandleEvent(CWeaponTasksTerminatedEvent* event, bool& /*handled*/) override
    {
        m_Events.push_back(*event->m_pTasks);
    }

    std::vector<std::vector<CWeaponTask*>> m_Events;
};

// One side's pointer bag with the event manager, game profile, map (bounds far beyond anything a
// test places, until a test loads it) and weapon-task manager a task needs; the bag owns them all
// but the game profile, which a side's game would own.
struct STaskSide
{
    STaskSide()
    {
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->Own(bag->m_OwnedEventManager, std::make_unique<CEventManager>());
        bag->m_pGameProfile = gameProfile.get();
        bag->Own(bag->m_OwnedMap, std::make_unique<CMap>(bag.get()));
        bag->m_pMap->SetBounds(RectStruct{.minX = -1.0e6f, .maxX = 1.0e6f, .minY = -1.0e6f, .maxY = 1.0e6f});
        tasks = new CWeaponTaskManager();
        bag->Own(bag->m_OwnedWeaponTaskManager, std::unique_ptr<CWeaponTaskManager>(tasks));
        tasks->SetGameSystemPointers(bag.get());
        recorder.Subscribe(bag->m_pEventManager);
    }
    ~STaskSide() { recorder.Subscribe(nullptr); }

    // A new task from the manager's pool, added to the manager.
    CScriptedTask* Add(int name)
    {
        tWeaponTaskPtr task = CWeaponTaskPool::Make<CScriptedTask>(&tasks->GetPool(), name, &log);
        auto* scripted = static_cast<CScriptedTask*>(task.get());
        scripted->m_pGameSystemPointers = bag.get();
        tasks->Add(std::move(task));
        return scripted;
    }
    void Step() { tasks->Process(time); }
    // The names of the tasks in the manager's list, in order.
    std::vector<int> Names() const
    {
        std::vector<int> names;
        for (const tWeaponTaskPtr& task : tasks->GetObjects())
            names.push_back(static_cast<const CScriptedTask*>(task.get())->m_Name);
        return names;
    }

    IBasePointers base;
    std::unique_ptr<CGameProfile> gameProfile = std::make_unique<CGameProfile>();
    std::unique_ptr<CGameSystemPointers> bag;
    CWeaponTaskManager* tasks = nullptr; // owned by the bag
    CTerminationRecorder recorder;
    std::vector<int> log;
    SGameTime time;
};
