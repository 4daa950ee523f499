#include "Game/Factories/LabFactory.h"

#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Weapons/TowerTargetingFilter.h"

template class CBaseFactory<SLabInfo, SLabInfo>;

CLabFactory::CLabFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = "Assets/JSON/LabDefinitions/";
}

CLabFactory::~CLabFactory() = default;

SLabInfo* CLabFactory::Create(const JSONObject& object)
{
    // A new record.
    auto* info = new SLabInfo();
    const auto reads = [&]
    {
        // The texts and the gateways, each integer appended as read.
        m_Reader.Read(info->Name, "Name");
        m_Reader.Read(info->Description, "Description");
        m_Reader.Read(info->Icon, "Icon");
        JSONArray gateways;
        m_Reader.Read(gateways, "LevelGateway");
        for (const JSONValue& gateway : gateways)
        {
            if (!gateway.is_number_integer())
                throw JSON_IncompatibleTypeException("LevelGateway", "");
            info->LevelGateway.push_back(static_cast<int32_t>(gateway.get<long long>()));
        }

        // The upgrades.
        JSONArray upgrades;
        m_Reader.Read(upgrades, "Upgrades");
        JSON_PropertyReader elements;
        elements.m_pArray = &upgrades;
        CTowerFactory* towers = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTowerFactory : nullptr;
        for (int i = 0; i < static_cast<int>(upgrades.size()); ++i)
        {
            JSONObject upgradeObject;
            elements.Read(upgradeObject, i);
            JSON_PropertyReader fields;
            fields.m_pObject = &upgradeObject;
            SLabUpgrade upgrade;
            fields.Read(upgrade.Description, "Description");
            fields.ReadIfExists(upgrade.FactoryData, "FactoryData");
            const auto modifier = upgradeObject.find("TowerModifier");
            if (modifier != upgradeObject.end() && modifier->second.is_object())
            {
                upgrade.HasTowerModifier = true;
                // A lab's filter is read and dropped.
                CTowerTargetingFilter dropped;
                if (towers != nullptr)
                    towers->ReadTowerModifier(modifier->second.get_ref<const JSONObject&>(), &upgrade.TowerModifier,
                                              &dropped);
            }
            info->Upgrades.push_back(std::move(upgrade));
        }
    };
    // What was read stays, and is cached like a complete lab.
    ReadDefinition(object, true, reads);
    return info;
}

SLabInfo* CLabFactory::Instantiate(SLabInfo* /*info*/)
{
    return nullptr;
}
