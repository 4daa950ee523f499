#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "tests/Game/Objects/Weapons/WeaponTaskTestSupport.h"

// One side with a weapon factory (and the name tables of tower and quib factories), a TestTower
// holding one weapon in slot 0, and quibs made to order. Definitions are given as JSON and cached
// under the name the factory looks them up by, so firings find them.
class CWeaponTaskWorld
{
public:
    CWeaponTaskWorld()
    {
        side.bag->Own(side.bag->m_OwnedTowerFactory, std::make_unique<CTowerFactory>());
        side.bag->Own(side.bag->m_OwnedQuibFactory, std::make_unique<CQuibFactory>());
        factory = new CWeaponFactory();
        side.bag->Own(side.bag->m_OwnedWeaponFactory, std::unique_ptr<CWeaponFactory>(factory));
        factory->SetGameSystemPointers(side.bag.get());
        tower.m_TowerType = 1; // "TestTower"
        tower.m_Id = 1;        // a side numbers its towers from 1, as it adds them
        tower.SetGameSystemPointers(side.bag.get());
        auto* held = new CWeapon;
        held->m_pGameSystemPointers = side.bag.get();
        tower.m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(held));
        weapon = held;
        weapon->SetUserTower(&tower, false);
        side.time.fDeltaTime = 1.0f / 60.0f;
    }

    // Reads a definition of the weapon type as TestTower's; null when it does not read.
    SWeaponInfo* Define(const nlohmann::json& definition, const std::string& weaponType = "TestWeapon")
    {
        return factory->GetInfo(definition.get<JSONObject>(), "TestTower/" + weaponType + ".weapon");
    }
    // A list of definitions: a lone definition (which braces around one value give) is wrapped.
    static nlohmann::json List(const nlohmann::json& items)
    {
        return items.is_array() ? items : nlohmann::json::array({items});
    }
    // A weapon definition with the required keys and the given top-level tasks.
    static nlohmann::json Weapon(const nlohmann::json& tasks, const std::string& type = "TestWeapon")
    {
        return {{"Type", type},
                {"TargetRange", 160},
                {"CooldownTime", 1.0},
                {"FireDelayTime", 0.0},
                {"Tasks", List(tasks)}};
    }
    // A projectile definition flying forward with the given children.
    static nlohmann::json Projectile(int persists, const nlohmann::json& children)
    {
        return {{"Type", "Projectile"},
                {"NumPersists", persists},
                {"TerminateOnZeroPersists", true},
                {"CollisionType", "Once"},
                {"Movement", {{"Type", "Forward"}, {"Speed", 160}}},
                {"Tasks", List(children)}};
    }
    static nlohmann::json Damage(int amount, const nlohmann::json& types = "Piercing")
    {
        return {{"Type", "Damage"}, {"DamageType", types}, {"Amount", amount}};
    }

    // The live tasks of one firing of the weapon, with the tower's stack, weapon and tower handed
    // over as the firing weapon does.
    tWeaponTaskList Fire()
    {
        tWeaponTaskList tasks;
        factory->ConstructTasksForWeapon(weapon, tasks);
        for (tWeaponTaskPtr& task : tasks)
        {
            task->m_ModifierStack.CopyFrom(tower.m_ModifierStack);
            task->SetWeapon(weapon);
            task->SetUserTower(&tower);
        }
        return tasks;
    }

    // A quib of a type with its health and damage immunities, owned by the world.
    CQuib* Quib(uint32_t type, float health = 1.0f, uint32_t immunity = 0)
    {
        auto info = std::make_unique<SQuibInfo>();
        info->type = type;
        info->RBE = 1;
        info->initialHealth = health;
        auto quib = std::make_unique<CQuib>();
        quib->m_pInfo = info.get();
        quib->m_Health = health;
        quib->m_MaxHealth = health;
        quib->m_DamageImmunity = immunity;
        infos.push_back(std::move(info));
        quibs.push_back(std::move(quib));
        return quibs.back().get();
    }

    // The tower outlives the side: live tasks hold references on it until the side goes.
    CBaseTower tower;
    STaskSide side;
    CWeaponFactory* factory = nullptr; // owned by the side's bag
    CWeapon* weapon = nullptr;         // owned by the tower's slot
    std::vector<std::unique_ptr<SQuibInfo>> infos;
    std::vector<std::unique_ptr<CQuib>> quibs;
};
