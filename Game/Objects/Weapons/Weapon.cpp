#include "Game/Objects/Weapons/Weapon.h"

#include <algorithm>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

CWeapon::~CWeapon()
{
    for (CWeaponTask* task : m_Tasks)
        task->ForgetWeapon();
}

void CWeapon::AddTask(CWeaponTask* task)
{
    if (task != nullptr)
        m_Tasks.push_back(task);
}

void CWeapon::RemoveTask(CWeaponTask* task)
{
    const auto found = std::find(m_Tasks.begin(), m_Tasks.end(), task);
    if (found != m_Tasks.end())
        m_Tasks.erase(found);
}

void CWeapon::Process(const SGameTime& /*time*/) {}
