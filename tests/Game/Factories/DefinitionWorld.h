#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

// A pack of definition files in a temporary resource folder, and a pointer bag with the game's
// definition factories over it, as the game sets them up (no texture manager: no graphics).
class CDefinitionWorld
{
public:
    CDefinitionWorld()
        : m_resources("KESH5_RESOURCES", (m_folder / "resources").c_str()),
          m_data("XDG_DATA_HOME", (m_folder / "data").c_str()), m_cache("XDG_CACHE_HOME", (m_folder / "cache").c_str()),
          fileIO(std::make_unique<OSXFileIO>()), pointers(std::make_unique<CGameSystemPointers>(IBasePointers()))
    {
        pointers->m_pFileIO = fileIO.get();
        pointers->m_pTowerFactory = &towers;
        pointers->m_pWeaponFactory = &weapons;
        pointers->m_pQuibFactory = &quibs;
        pointers->m_pUpgradeFactory = &upgrades;
        pointers->m_pAircraftManager = &aircraft;
        pointers->m_pPlayerProfile = &profile;
        towers.SetGameSystemPointers(pointers.get());
        weapons.SetGameSystemPointers(pointers.get());
        quibs.SetGameSystemPointers(pointers.get());
        upgrades.SetGameSystemPointers(pointers.get());
    }
    ~CDefinitionWorld()
    {
        towers.StopCacheThread();
        // The bag only lends the factories above; it must not delete them.
        pointers->Nullify();
        // Towers without a graphic report it to analytics, which the first report creates.
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }
    CDefinitionWorld(const CDefinitionWorld&) = delete;
    CDefinitionWorld& operator=(const CDefinitionWorld&) = delete;

    // Writes an asset, "Assets/..." relative to the resource root.
    void Write(const std::string& asset, const std::string& text) const
    {
        m_folder.WriteFile("resources/" + asset, text);
    }
    void Write(const std::string& asset, const nlohmann::json& value) const { Write(asset, value.dump()); }
    void Remove(const std::string& asset) const { std::filesystem::remove(m_folder / ("resources/" + asset)); }

    // A JSON array of arrays, as brace lists of texts would otherwise read as objects.
    static nlohmann::json Lists(std::initializer_list<nlohmann::json> lists)
    {
        nlohmann::json result = nlohmann::json::array();
        for (const nlohmann::json& list : lists)
            result.push_back(list.is_array() ? list : nlohmann::json::array({list}));
        return result;
    }

    // A placeable tower's definition with every required key; tests change what they look at.
    static nlohmann::json Tower(const std::string& type)
    {
        return {{"TypeName", type},
                {"TargetingMode", "First"},
                {"TargetIsWeaponOrigin", false},
                {"DefaultWeapons", nlohmann::json::array()},
                {"Icon", type + "_icon"},
                {"Description", type + " description"},
                {"BaseCost", 200},
                {"RankToUnlock", 1},
                {"Upgrades", Lists({nlohmann::json::array({"A0", "A1"}), nlohmann::json::array({"B0", "B1"})})},
                {"UpgradePrices", {{100, 200}, {150, 250}}},
                {"CanBePlacedInWater", false},
                {"CanBePlacedOnLand", true},
                {"CanBePlacedOnPath", false},
                {"PlacementRadius", 10.0},
                {"CanTargetCamo", false},
                {"RotatesToTarget", true},
                {"InitialAngle", 90.0}};
    }

    // A weapon definition with content (the weapon factory takes any).
    void WriteWeapon(const std::string& type, const std::string& name) const
    {
        Write("Assets/JSON/WeaponDefinitions/" + type + "/" + name, nlohmann::json{{"Type", "TestWeapon"},
                                                                                   {"TargetRange", 160},
                                                                                   {"CooldownTime", 1.0},
                                                                                   {"FireDelayTime", 0.0},
                                                                                   {"Tasks", nlohmann::json::array()}});
    }

private:
    CTempDir m_folder;
    CScopedEnv m_resources;
    CScopedEnv m_data;
    CScopedEnv m_cache;

public:
    std::unique_ptr<OSXFileIO> fileIO;
    std::unique_ptr<CGameSystemPointers> pointers;
    CTowerFactory towers;
    CWeaponFactory weapons;
    CQuibFactory quibs;
    CUpgradeFactory upgrades;
    CAircraftManager aircraft;
    CPlayerProfileV1 profile;
};
