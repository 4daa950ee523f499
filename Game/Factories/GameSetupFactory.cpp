#include "Game/Factories/GameSetupFactory.h"

#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/GameRuleFactory.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"

template class CBaseFactory<SGameSetup, SGameSetup>;

CGameSetupFactory::CGameSetupFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = CGameRuleFactory::kFolder;
}

SGameSetup* CGameSetupFactory::GetInfo(std::string path)
{
    std::string bare;
    if (const JSONObject* server = CGameRuleFactory::FindServerMode(m_pGameSystemPointers, path, bare))
        return CBaseFactory::GetInfo(JSONObject(*server), bare);
    return CBaseFactory::GetInfo(std::move(path));
}

SGameSetup* CGameSetupFactory::Create(const JSONObject& object)
{
    // The record: defaults, a copy of the base, or the base itself.
    SGameSetup* info = nullptr;
    if (m_pBaseInfo == nullptr)
        info = new SGameSetup();
    else if (m_bCopyBaseInfo)
        info = new SGameSetup(*m_pBaseInfo);
    else
        info = m_pBaseInfo;

    // "Setup" is optional.
    const auto setup = object.find("Setup");
    if (setup != object.end() && setup->second.is_object())
    {
        try
        {
            ReadSetup(setup->second.get_ref<const JSONObject&>(), *info);
        }
        catch (const JSON_PropertyException& error)
        {
            LOG_ERROR("%s", error.what());
        }
    }
    m_Reader.Unload();
    // The cache owns what Create returns: a base filled in place is cached as a copy.
    return info == m_pBaseInfo ? new SGameSetup(*info) : info;
}

void CGameSetupFactory::ReadSetup(const JSONObject& setup, SGameSetup& info)
{
    CTowerFactory* towers = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTowerFactory : nullptr;
    const auto flagOf = [towers](const std::string& name) -> uint64_t
    { return towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, name) : 0; };
    const auto arrayOf = [&setup](const char* key) -> const JSONArray*
    {
        const auto found = setup.find(key);
        return found != setup.end() && found->second.is_array() ? &found->second.get_ref<const JSONArray&>() : nullptr;
    };

    // The scalars.
    m_Reader.Unload();
    m_Reader.m_pObject = &setup;
    m_Reader.ReadIfExists(info.Health, "Health");
    m_Reader.ReadIfExists(info.Money, "Money");
    m_Reader.ReadIfExists(info.MoneyModifier, "MoneyModifier");
    m_Reader.ReadIfExists(info.StartRound, "StartRound");

    JSON_PropertyReader element;
    // The inventory: the mode's pairs go before the inherited ones.
    if (const JSONArray* inventory = arrayOf("Inventory"))
    {
        SGameSetup::tTowerAmounts pairs;
        element.m_pArray = inventory;
        for (int i = 0; i < static_cast<int>(inventory->size()); ++i)
        {
            JSONObject entry;
            element.Read(entry, i);
            JSON_PropertyReader fields;
            fields.m_pObject = &entry;
            std::string type;
            long long amount = 0;
            if (!fields.ReadIfExists(type, "Type") || !fields.ReadIfExists(amount, "Amount"))
                continue;
            pairs.emplace_back(flagOf(type), static_cast<uint64_t>(amount < 0 ? 0 : amount));
        }
        info.Inventory.insert(info.Inventory.begin(), pairs.begin(), pairs.end());
    }

    // The placed towers, after the inherited ones.
    if (const JSONArray* placed = arrayOf("Towers"))
    {
        element.m_pArray = placed;
        for (int i = 0; i < static_cast<int>(placed->size()); ++i)
        {
            JSONObject entry;
            element.Read(entry, i);
            JSON_PropertyReader fields;
            fields.m_pObject = &entry;
            STowerSetup tower;
            std::vector<double> position;
            std::vector<int> upgrades;
            fields.Read(tower.Type, "Type");
            fields.Read(position, "Position");
            fields.Read(upgrades, "Upgrades");
            tower.Position = position;
            tower.Upgrades.assign(upgrades.begin(), upgrades.end());
            info.Towers.push_back(std::move(tower));
        }
    }

    // The round files: the mode's names go before the inherited ones.
    if (const JSONArray* files = arrayOf("RoundFiles"))
    {
        std::vector<std::string> names;
        element.m_pArray = files;
        for (int i = 0; i < static_cast<int>(files->size()); ++i)
        {
            std::string name;
            element.Read(name, i);
            names.push_back(std::move(name));
        }
        info.RoundFiles.insert(info.RoundFiles.begin(), names.begin(), names.end());
    }
}

SGameSetup* CGameSetupFactory::Instantiate(SGameSetup* info)
{
    if (info == nullptr)
    {
        LOG_ERROR("Instantiate given NULL pointer");
        return nullptr;
    }
    return new SGameSetup(*info);
}
