#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"

// One side with a map 600 × 400, a game profile, and TestTowers whose weapon is read from a
// definition given as JSON: firing hands the weapon's top-level tasks to the side's task manager
// as a firing weapon does, so the tasks' children are built through the factory.
class CEffectsWorld : public CTowerTestWorld
{
public:
    CEffectsWorld() : map(nullptr)
    {
        pointers.m_pGameProfile = &profile;
        pointers.m_pMap = &map;
        map.SetBounds(RectStruct{.minX = 0.0f, .maxX = 600.0f, .minY = 0.0f, .maxY = 400.0f});
        factory.SetGameSystemPointers(&pointers);
    }
    ~CEffectsWorld()
    {
        // Tasks may hold the map's modifiers and the towers: they go first.
        tasks.Clear();
        towers.Clear();
        pointers.m_pGameProfile = nullptr;
        pointers.m_pMap = nullptr;
    }

    // Reads a weapon of TestTower with the given top-level tasks; null when it does not read. Each
    // definition takes the next weapon type, so none is served from the factory's cache.
    SWeaponInfo* Define(const nlohmann::json& tasks)
    {
        static const char* const kTypes[] = {"TestWeapon",       "RodoDiridi",  "TackTower",   "SniperRazevi",
                                             "BoomerangThrower", "ZizivRazevi", "BombTower",   "IceTower",
                                             "GlueGunner",       "RazeviAce",   "RerirAruved", "RazeviVillage"};
        const std::string type = kTypes[m_Defined++ % std::size(kTypes)];
        const nlohmann::json weapon = {{"Type", type},
                                       {"TargetRange", 160},
                                       {"CooldownTime", 1.0},
                                       {"FireDelayTime", 0.0},
                                       {"Tasks", tasks.is_array() ? tasks : nlohmann::json::array({tasks})}};
        return factory.GetInfo(weapon.get<JSONObject>(), "TestTower/" + type + ".weapon");
    }
    // A TestTower on the map holding a clone of the defined weapon in slot 0.
    CBaseTower* Armed(const CVec2& position, SWeaponInfo* info)
    {
        CWeapon* weapon = factory.Instantiate(info);
        weapon->m_pGameSystemPointers = &pointers;
        CBaseTower* tower = MakeTower(position, {weapon});
        tower->m_TowerType = 1;
        towers.Add(tower);
        return tower;
    }
    // One firing of the tower's first weapon: the top-level tasks, added and fired.
    std::vector<CWeaponTask*> Fire(CBaseTower* tower, CQuib* target, const CVec2& at, const CVec2& aim = CVec2(0, -1))
    {
        CWeapon* weapon = tower->m_WeaponSlots.front()->GetWeapon();
        tWeaponTaskList built;
        factory.ConstructTasksForWeapon(weapon, built);
        std::vector<CWeaponTask*> fired;
        for (tWeaponTaskPtr& task : built)
        {
            CWeaponTask* raw = task.get();
            raw->m_ModifierStack.CopyFrom(tower->m_ModifierStack);
            raw->SetWeapon(weapon);
            raw->SetUserTower(tower);
            tasks.Add(std::move(task));
            raw->FireAt(target, at, aim);
            fired.push_back(raw);
        }
        return fired;
    }
    // Steps the task manager n times.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            tasks.Process(Step());
    }
    // The live tasks of a type id, in list order.
    std::vector<CWeaponTask*> TasksOfType(uint32_t type) const
    {
        std::vector<CWeaponTask*> found;
        tasks.FindTasksOfType(type, found);
        return found;
    }

    CGameProfile profile;
    CMap map;

private:
    size_t m_Defined = 0;
};
