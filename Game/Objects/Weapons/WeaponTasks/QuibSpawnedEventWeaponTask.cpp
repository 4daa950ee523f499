#include "Game/Objects/Weapons/WeaponTasks/QuibSpawnedEventWeaponTask.h"

#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
// Whether every term of the filter reads the quib's type and nothing else.
bool ReadsTypesAlone(const CQuibTargetingFilter& filter)
{
    for (const CTargetingFilter::STerm& term : filter.GetPreCheckTerms())
    {
        if (term.attribute != CQuibTargetingFilter::eAttribute_Type)
            return false;
    }
    for (const CTargetingFilter::STerm& term : filter.GetTerms())
    {
        if (term.attribute != CQuibTargetingFilter::eAttribute_Type)
            return false;
    }
    return true;
}
} // namespace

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
    watcher.m_pSubtaskFilter = m_pSubtaskFilter;
    return clone;
}

void CQuibSpawnedEventWeaponTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bActive)
        return;
    m_bActive = true;
    m_bFilterByTypeOnly = ReadsTypesAlone(m_TargetingFilter);
    m_TypesAnswered = 0;
    m_TypesPassing = 0;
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
    if (quib != nullptr && !quib->IsPopped())
    {
        const uint32_t type = quib->GetType();
        if (PassesFilter(*quib))
        {
            CWeaponTaskManager* manager = GetSideTaskManager();
            for (const tWeaponTaskPtr& prototype : m_SubTasks)
            {
                tWeaponTaskPtr clone = prototype->CloneInto(manager != nullptr ? &manager->GetPool() : nullptr);
                CWeaponTask& task = AdoptSubtask(clone);
                task.TimeRemaining(m_Duration);
                task.FireAt(quib, quib->GetXY(), CVec2(0.0f, 0.0f));
            }
        }
        else if (m_bFilterByTypeOnly && type != 0 && (type & (type - 1)) == 0)
        {
            // Every later quib of the type is refused too: the side's manager need not ask again.
            CObserver<CQuibSpawnedEvent>::IgnoreKeys(type);
        }
    }
    m_pTarget = nullptr;
}

bool CQuibSpawnedEventWeaponTask::PassesFilter(const CQuib& quib)
{
    // A type is one bit; anything else is asked of the filter. (The bit test spelt out: without
    // a processor's population count, std::has_single_bit calls a software one.)
    const uint32_t type = quib.GetType();
    if (!m_bFilterByTypeOnly || type == 0 || (type & (type - 1)) != 0)
        return m_TargetingFilter.Filter(&quib);
    if ((m_TypesAnswered & type) == 0)
    {
        m_TypesAnswered |= type;
        if (m_TargetingFilter.Filter(&quib))
            m_TypesPassing |= type;
    }
    return (m_TypesPassing & type) != 0;
}

void CQuibSpawnedEventWeaponTask::Process(const SGameTime& time)
{
    if (!m_bActive)
        return;
    m_Duration -= time.fDeltaTime;
    if (m_Duration <= 0.0f)
        Terminate();
}
