#include "Game/Factories/UpgradeFactory.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/WeaponFactory.h"

template class CBaseFactory<tUpgradeMap, tUpgradeMap>;

CUpgradeFactory::CUpgradeFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = "Assets/JSON/UpgradeDefinitions/";
}

tUpgradeMap* CUpgradeFactory::Create(const JSONObject& object)
{
    // An empty map, the reader on the file.
    auto map = std::make_unique<tUpgradeMap>();
    m_Reader.Unload();
    m_Reader.m_pObject = &object;

    // The list of upgrades.
    std::vector<JSONObject> upgrades;
    m_Reader.Read(upgrades, "Upgrades");

    // Each upgrade's keys; a mistyped optional key counts as absent.
    for (const JSONObject& entry : upgrades)
    {
        m_Reader.Unload();
        m_Reader.m_pObject = &entry;
        std::string name;
        m_Reader.Read(name, "Name");

        SUpgradeInfo upgrade;
        upgrade.HasTowerUpgrade = m_Reader.ReadIfExists(upgrade.TowerUpgrade, "TowerUpgrade");
        upgrade.HasWeaponUpgrade = m_Reader.ReadIfExists(upgrade.WeaponUpgrade, "WeaponUpgrade");
        m_Reader.ReadIfExists(upgrade.IsAircraftUpgrade, "IsAircraftUpgrade");
        upgrade.HasTowerUpgrades = m_Reader.ReadIfExists(upgrade.TowerUpgrades, "TowerUpgrades");
        upgrade.HasWeaponUpgrades = m_Reader.ReadIfExists(upgrade.WeaponUpgrades, "WeaponUpgrades");

        // Task patches that could not be applied are refused here, not when a firing builds them.
        RefuseMalformedTaskPatches(name, upgrade);

        // The last upgrade of a name wins.
        (*map)[name] = std::move(upgrade);
    }
    m_Reader.Unload();
    return map.release();
}

void CUpgradeFactory::RefuseMalformedTaskPatches(const std::string& name, SUpgradeInfo& upgrade)
{
    const auto check = [&name](JSONObject& patch)
    {
        const auto found = patch.find("TaskUpgrade");
        std::string reason;
        if (found == patch.end() || CWeaponFactory::ValidateTaskUpgrades(found->second, reason))
            return;
        LOG_ERROR("Upgrade \"%s\": task patches refused: %s", name.c_str(), reason.c_str());
        patch.erase(found);
    };
    if (upgrade.HasWeaponUpgrade)
        check(upgrade.WeaponUpgrade);
    for (JSONObject& patch : upgrade.WeaponUpgrades)
        check(patch);
}

tUpgradeMap* CUpgradeFactory::Instantiate(tUpgradeMap* info)
{
    return info == nullptr ? nullptr : new tUpgradeMap(*info);
}

SUpgradeInfo* CUpgradeFactory::GetUpgrade(std::string file, std::string name)
{
    tUpgradeMap* map = nullptr;
    try
    {
        map = GetInfo(std::move(file));
    }
    catch (const JSON_PropertyException&)
    {
        m_Reader.Unload();
        return nullptr;
    }
    if (map == nullptr)
        return nullptr;
    const auto found = map->find(name);
    return found == map->end() ? nullptr : &found->second;
}

CUpgradeFactory* CUpgradeFactory::Clone(CGameSystemPointers* pointers)
{
    auto* clone = new CUpgradeFactory(m_pFactoryData);
    clone->CopySettingsFrom(*this);
    if (pointers != nullptr)
        clone->SetGameSystemPointers(pointers);
    return clone;
}
