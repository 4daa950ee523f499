#include "Game/Objects/Weapons/WeaponTasks/QuibSpawnedEventWeaponTask.h"

#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

CQuibSpawnedEventWeaponTask::~CQuibSpawnedEventWeaponTask() = default;

tWeaponTaskPtr CQuibSpawnedEventWeaponTask::CloneInto(CWeaponTaskPool* pool) const
{
    tWeaponTaskPtr clone = CWeaponTaskPool::Make<CQuibSpawnedEventWeaponTask>(pool);
    auto& watcher = static_cast<CQuibSpawnedEventWeaponTask&>(*clone);
    watcher.m_Duration = m_Duration;
    watcher.m_TargetingFilter = m_TargetingFilter;
    watcher.m_CacheLocation = m_CacheLocation;
    watcher.m_Location = m_Location;
    watcher.m_pGameSystemPointers = m_pGameSystemPointers;
    // A clone that forgot its type would pass for a projectile, and one that forgot its
    // switched-off children would build them.
    watcher.m_TaskType = m_TaskType;
    watcher.m_SubtaskFilter = m_SubtaskFilter;
    return clone;
}

void CQuibSpawnedEventWeaponTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bActive)
        return;
    m_bActive = true;
    if (m_pGameSystemPointers != nullptr)
        CObserver<CQuibSpawnedEvent>::Subscribe(m_pGameSystemPointers->m_pEventManager);
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pWeaponFactory != nullptr)
        m_pGameSystemPointers->m_pWeaponFactory->ConstructSubTasks(this, m_SubTasks, nullptr);
}

void CQuibSpawnedEventWeaponTask::HandleEvent(CQuibSpawnedEvent* event, bool& /*handled*/)
{
    if (IsTerminated() || event == nullptr)
        return;
    m_pTarget = event->m_pQuib;
    if (!m_bActive)
        return;
    CQuib* quib = m_pTarget;
    if (quib != nullptr && !quib->m_bPopped && m_TargetingFilter.Filter(quib))
    {
        CWeaponTaskManager* manager =
            m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponTaskManager : nullptr;
        for (const tWeaponTaskPtr& prototype : m_SubTasks)
        {
            tWeaponTaskPtr clone = prototype->CloneInto(manager != nullptr ? &manager->GetPool() : nullptr);
            CWeaponTask* task = clone.get();
            PrepareSubtask(task);
            if (manager != nullptr)
                manager->Add(std::move(clone));
            task->TimeRemaining(m_Duration);
            task->FireAt(quib, quib->GetXY(), CVec2(0.0f, 0.0f));
        }
    }
    m_pTarget = nullptr;
}

void CQuibSpawnedEventWeaponTask::Process(const SGameTime& time)
{
    if (!m_bActive)
        return;
    m_Duration -= time.fDeltaTime;
    if (m_Duration <= 0.0f)
        Terminate();
}
