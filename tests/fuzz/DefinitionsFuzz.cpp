// Definition files from outside: the same bytes read as a tower, a quib, an upgrade file and a
// sprite upgrade definition, then a tower built from them and upgraded along both paths.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "tests/Support/DefinitionFactories.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteResource("Assets/JSON/TowerDefinitions/TestTower.tower", data, size);
    fuzz::WriteResource("Assets/JSON/TowerSpriteUpgradeDefinitions/TestTower.json", data, size);
    fuzz::WriteResource("Assets/JSON/UpgradeDefinitions/TestTower.upgrades", data, size);
    fuzz::WriteResource("Assets/JSON/QuibDefinitions/Red.quib", data, size);

    OSXFileIO files;
    SDefinitionFactories factories(&files);
    CUpgradeFactory& upgrades = factories.upgrades;
    CQuibFactory& quibs = factories.quibs;
    CTowerFactory& towers = factories.towers;

    // A quib and the children it releases.
    if (CQuib* quib = quibs.Construct("Red.quib"))
    {
        std::vector<std::unique_ptr<CQuib>> children;
        quibs.ConstructChildren(quib, children);
        delete quib;
    }

    // An upgrade file on its own: the reader's errors leave it.
    try
    {
        upgrades.GetInfo("TestTower.upgrades");
    }
    catch (const JSON_PropertyException&)
    {
    }

    // A tower, upgraded tier by tier on both paths.
    STowerInfo* info = towers.GetTowerInfo(1);
    std::unique_ptr<CBaseTower> tower(towers.Instantiate(info));
    if (tower)
    {
        for (uint32_t path = 0; path < 2; ++path)
        {
            for (uint32_t tier = 0; tier < 6; ++tier)
            {
                if (towers.ApplyUpgrade(info, tower.get(), {path, tier}, path, true))
                    tower->IncrementUpgradeLevel(path);
            }
        }
        towers.UpdateSpriteGraphic(tower.get(), info);
        for (CAircraft* flying : tower->m_Aircraft)
            delete flying;
    }
    return 0;
}
