#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Game/Factories/TowerFactory.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/EffectsWorld.h"

// The effects world with a tower factory in the bag (auras read their modifiers through it, and
// tasks that make towers build them with it) and tower definitions given as JSON.
class CTowerTaskWorld : public CEffectsWorld
{
public:
    CTowerTaskWorld()
    {
        pointers.m_pTowerFactory = &towerFactory;
        towerFactory.SetGameSystemPointers(&pointers);
    }
    ~CTowerTaskWorld()
    {
        tasks.Clear();
        towers.Clear();
        towerFactory.StopCacheThread();
        pointers.m_pTowerFactory = nullptr;
        // Towers without a graphic report it to analytics, which the first report creates.
        REZodedudad::DestroyInstance();
    }

    // A placeable tower's definition with every required key, cached under "<type>.tower".
    void DefineTower(const std::string& type)
    {
        const nlohmann::json definition = {
            {"TypeName", type},
            {"TargetingMode", "First"},
            {"TargetIsWeaponOrigin", false},
            {"DefaultWeapons", nlohmann::json::array()},
            {"Icon", type + "_icon"},
            {"Description", type + " description"},
            {"BaseCost", 200},
            {"RankToUnlock", 1},
            {"Upgrades", nlohmann::json::array({nlohmann::json::array({"A0"}), nlohmann::json::array({"B0"})})},
            {"UpgradePrices", {{100}, {150}}},
            {"CanBePlacedInWater", false},
            {"CanBePlacedOnLand", true},
            {"CanBePlacedOnPath", false},
            {"PlacementRadius", 10.0},
            {"CanTargetCamo", false},
            {"RotatesToTarget", true},
            {"InitialAngle", 90.0}};
        towerFactory.GetInfo(definition.get<JSONObject>(), type + ".tower");
    }
    uint64_t TowerType(const std::string& name)
    {
        return towerFactory.StringToFlag(CTowerFactory::eCategory_TowerType, name);
    }

    CTowerFactory towerFactory;
};
