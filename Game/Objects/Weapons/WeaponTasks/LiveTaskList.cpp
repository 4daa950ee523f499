#include "Game/Objects/Weapons/WeaponTasks/LiveTaskList.h"

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

CLiveTaskList::const_iterator& CLiveTaskList::const_iterator::operator++()
{
    m_pTask = m_pTask->m_LiveLinks.pNext;
    return *this;
}

bool CLiveTaskList::PushBack(CWeaponTask* task)
{
    if (task == nullptr)
        return false;
    SLiveTaskLinks& links = task->m_LiveLinks;
    if (links.pList != nullptr)
        return false;
    links.pList = this;
    links.pPrevious = m_pLast;
    links.pNext = nullptr;
    if (m_pLast != nullptr)
        m_pLast->m_LiveLinks.pNext = task;
    else
        m_pFirst = task;
    m_pLast = task;
    ++m_Count;
    return true;
}

bool CLiveTaskList::Remove(CWeaponTask* task)
{
    if (task == nullptr)
        return false;
    SLiveTaskLinks& links = task->m_LiveLinks;
    if (links.pList != this)
        return false;
    if (links.pPrevious != nullptr)
        links.pPrevious->m_LiveLinks.pNext = links.pNext;
    else
        m_pFirst = links.pNext;
    if (links.pNext != nullptr)
        links.pNext->m_LiveLinks.pPrevious = links.pPrevious;
    else
        m_pLast = links.pPrevious;
    links = SLiveTaskLinks();
    --m_Count;
    return true;
}

bool CLiveTaskList::Unlink(CWeaponTask* task)
{
    if (task == nullptr || task->m_LiveLinks.pList == nullptr)
        return false;
    return task->m_LiveLinks.pList->Remove(task);
}

void CLiveTaskList::Clear()
{
    for (CWeaponTask* task = m_pFirst; task != nullptr;)
    {
        CWeaponTask* next = task->m_LiveLinks.pNext;
        task->m_LiveLinks = SLiveTaskLinks();
        task = next;
    }
    m_pFirst = nullptr;
    m_pLast = nullptr;
    m_Count = 0;
}
