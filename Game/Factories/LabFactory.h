#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Factories/BaseFactory.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"

// One upgrade of a lab: free-form factory data, a tower stat modifier and its description.
struct SLabUpgrade
{
    JSONObject FactoryData;
    CTowerStatModifier TowerModifier;
    bool HasTowerModifier = false;
    std::string Description;
};

// A lab: a named set of upgrades with a description, an icon and level gateways.
struct SLabInfo
{
    std::string Name;
    std::string Description;
    std::string Icon;
    std::vector<int32_t> LevelGateway;
    std::vector<SLabUpgrade> Upgrades;
};

// The lab definitions of "Assets/JSON/LabDefinitions/", one lab per file, read on demand.
class CLabFactory : public CBaseFactory<SLabInfo, SLabInfo>
{
public:
    explicit CLabFactory(std::shared_ptr<tFactoryData> data = nullptr);
    ~CLabFactory() override;

    // Reads a lab file; an error is logged and ends the reading, keeping what was read.
    SLabInfo* Create(const JSONObject& object) override;
    // Labs are used as records: always null.
    SLabInfo* Instantiate(SLabInfo* info) override;
};
