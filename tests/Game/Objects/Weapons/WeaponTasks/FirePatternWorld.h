#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"

// A side with quibs, towers, a task manager and a weapon factory, and one TestTower at (100, 100)
// holding the weapon under test. Fire-pattern tests build the weapon's first top-level task, fire
// it by hand and look at the children it left in the task manager; projectile children record
// the target, the point and the direction they were fired with.
class CFirePatternWorld : public CTowerTestWorld
{
public:
    CFirePatternWorld()
    {
        CProjectile::ResetProjIDs();
        weapon = EagerWeapon();
        weapon->m_TargetRange = 100.0f;
        tower = PlaceTower(CVec2(100.0f, 100.0f), {weapon});
        tower->m_TowerType = 1; // "TestTower"
        factory.SetGameSystemPointers(&pointers);
        tasks.SetGameSystemPointers(&pointers);
    }
    ~CFirePatternWorld()
    {
        // The tasks go before the factories whose definitions they point into; their weapons let
        // go of them first.
        for (const tWeaponTaskPtr& task : tasks.GetObjects())
        {
            if (task->GetWeapon() != nullptr)
                task->GetWeapon()->RemoveTask(task.get());
        }
        tasks.Clear();
        towers.Clear();
        pointers.m_pWeaponFactory = &factory;
    }

    // A weapon definition with the required keys and the given top-level tasks.
    static nlohmann::json Weapon(const nlohmann::json& tasks)
    {
        return {{"Type", "TestWeapon"},
                {"TargetRange", 160},
                {"CooldownTime", 1.0},
                {"FireDelayTime", 0.0},
                {"Tasks", tasks.is_array() ? tasks : nlohmann::json::array({tasks})}};
    }
    // A still projectile child; its pierce tells children apart.
    static nlohmann::json Marker(int persists = 1)
    {
        return {{"Type", "Projectile"},
                {"NumPersists", persists},
                {"TerminateOnZeroPersists", true},
                {"CollisionType", "Once"}};
    }

    // Reads the weapon's definition as TestTower's TestWeapon into a fresh factory, which the side
    // uses from then on (a factory keeps the first definition read under a name); the earlier
    // factories live on for the tasks built from them. Null when it does not read.
    SWeaponInfo* Define(const nlohmann::json& definition, const std::string& name = "TestTower/TestWeapon.weapon")
    {
        Factory();
        SWeaponInfo* info = Factory().GetInfo(definition.get<JSONObject>(), name);
        if (name == "TestTower/TestWeapon.weapon")
            weapon->m_pWeaponInfo = info;
        return info;
    }
    // Further definitions read into the factory of the last Define.
    SWeaponInfo* DefineMore(const nlohmann::json& definition, const std::string& name)
    {
        return factories.back()->GetInfo(definition.get<JSONObject>(), name);
    }
    // A new factory for the side.
    CWeaponFactory& Factory()
    {
        factories.push_back(std::make_unique<CWeaponFactory>());
        factories.back()->SetGameSystemPointers(&pointers);
        pointers.m_pWeaponFactory = factories.back().get();
        return *factories.back();
    }

    // The weapon's first top-level task, handed the weapon, tower and stack as a firing does and
    // added to the task manager; not fired.
    template <class T> T* Build()
    {
        tWeaponTaskList list;
        factories.back()->ConstructTasksForWeapon(weapon, list);
        if (list.empty())
            return nullptr;
        tWeaponTaskPtr task = std::move(list.front());
        task->m_ModifierStack.CopyFrom(tower->m_ModifierStack);
        task->SetWeapon(weapon);
        task->SetUserTower(tower);
        task->m_bCanHitCamo = canHitCamo;
        auto* typed = dynamic_cast<T*>(task.get());
        tasks.Add(std::move(task));
        return typed;
    }

    // The projectiles in the task manager, in the order they were added.
    std::vector<CProjectile*> Projectiles() const
    {
        std::vector<CProjectile*> out;
        for (const tWeaponTaskPtr& task : tasks.GetObjects())
        {
            if (auto* projectile = dynamic_cast<CProjectile*>(task.get()))
                out.push_back(projectile);
        }
        return out;
    }

    // A quib of a type and RBE at a position, its distance along the path given.
    CQuib* AddQuib(const CVec2& position, float distance = 0.0f, uint32_t type = QT_Red, uint32_t rbe = 1,
                   uint64_t statusEffects = 0)
    {
        CQuib* quib = PlaceQuib(position, distance, statusEffects);
        // Each placed quib has a definition of its own.
        quib->m_pInfo->type = type;
        quib->m_pInfo->RBE = rbe;
        quib->m_pInfo->radius = 0.0f;
        quib->m_pInfo->hitAddon = 0.0f;
        quibs.RebuildGrid();
        return quib;
    }

    void StepTasks(float seconds = 1.0f / 60.0f) { tasks.Process(Step(seconds)); }

    CWeapon* weapon = nullptr;
    CBaseTower* tower = nullptr;
    bool canHitCamo = true;
    std::vector<std::unique_ptr<CWeaponFactory>> factories;
};
