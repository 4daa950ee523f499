#include "Game/Factories/WeaponFactory.h"

#include "Game/Factories/BaseFactoryImpl.h"

template class CBaseFactory<SWeaponInfo, CWeapon>;

namespace
{
const std::string kDamageTypeNames[] = {"Piercing",   "Fire", "Explosive", "Plasma", "Juggernaut",
                                        "DIVUMauler", "Ice",  "IceViral",  "Foam"};
} // namespace

CWeaponFactory::CWeaponFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = "Assets/JSON/WeaponDefinitions/";
    LoadCategory(eCategory_DamageType, kDamageTypeNames, std::size(kDamageTypeNames), eIndexingMode_Flag);
}

SWeaponInfo* CWeaponFactory::Create(const JSONObject& object)
{
    if (object.empty())
        return nullptr;
    auto* info = new SWeaponInfo;
    info->prototype = std::make_unique<CWeapon>();
    info->prototype->m_pWeaponInfo = info;
    return info;
}

CWeapon* CWeaponFactory::Instantiate(SWeaponInfo* info)
{
    if (info == nullptr)
        return nullptr;
    auto* weapon = new CWeapon;
    weapon->m_Type = info->prototype->m_Type;
    weapon->m_pWeaponInfo = info;
    weapon->m_pGameSystemPointers = m_pGameSystemPointers;
    return weapon;
}

CWeaponFactory* CWeaponFactory::Clone(CGameSystemPointers* pointers)
{
    auto* clone = new CWeaponFactory(m_pFactoryData);
    clone->CopySettingsFrom(*this);
    if (pointers != nullptr)
        clone->SetGameSystemPointers(pointers);
    return clone;
}

void CWeaponFactory::ConstructTasksForWeapon(CWeapon* /*weapon*/, std::vector<tWeaponTaskPtr>& /*tasks*/) {}

void CWeaponFactory::ApplyUpgrade(CWeapon* weapon, const JSONObject& patch, unsigned int path)
{
    if (weapon == nullptr || path > 1)
        return;
    if (patch.count("TaskUpgrade") != 0)
        ++weapon->m_TaskUpgradeCounts[path];
}

void CWeaponFactory::CacheWeapon(CWeapon* /*weapon*/) {}

void CWeaponFactory::CreateFilterTerms(const JSONObject& /*object*/, CTowerTargetingFilter& /*filter*/,
                                       unsigned int /*mode*/)
{
}
