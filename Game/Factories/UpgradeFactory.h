#pragma once

#include <map>
#include <string>
#include <vector>

#include "Game/Factories/BaseFactory.h"

// One upgrade of a tower type: its patches of the tower and of the tower's weapons, kept as JSON.
struct SUpgradeInfo
{
    JSONObject TowerUpgrade;
    JSONObject WeaponUpgrade;
    std::vector<JSONObject> TowerUpgrades;
    std::vector<JSONObject> WeaponUpgrades;
    bool HasTowerUpgrade = false;
    bool HasTowerUpgrades = false;
    bool HasWeaponUpgrade = false;
    bool HasWeaponUpgrades = false;
    // The patches go to each of the tower's aircraft instead of the tower.
    bool IsAircraftUpgrade = false;
};

using tUpgradeMap = std::map<std::string, SUpgradeInfo>;

// The upgrade files of "Assets/JSON/UpgradeDefinitions/", one per tower type (its name followed
// by ".upgrades"), each read into a map from upgrade name to upgrade.
class CUpgradeFactory : public CBaseFactory<tUpgradeMap, tUpgradeMap>
{
public:
    explicit CUpgradeFactory(std::shared_ptr<tFactoryData> data = nullptr);

    // Reads an upgrade file; the reader's error passes out when "Upgrades" or a "Name" is missing.
    tUpgradeMap* Create(const JSONObject& object) override;
    // A copy of the map; the caller owns it.
    tUpgradeMap* Instantiate(tUpgradeMap* info) override;

    // The upgrade called name in file; null when the file cannot be read or lacks the name.
    SUpgradeInfo* GetUpgrade(std::string file, std::string name);
    // A new factory over the same upgrade files, with a reader of its own.
    CUpgradeFactory* Clone(CGameSystemPointers* pointers);

private:
    // Drops, logged, each weapon patch's "TaskUpgrade" that could not be applied as written.
    static void RefuseMalformedTaskPatches(const std::string& name, SUpgradeInfo& upgrade);
};
