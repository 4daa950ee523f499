// The tower tasks: auras, tower creation and sacrifice, the player's tower picks, and the tasks
// that change the firing tower's weapon slots and weapons.

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyTowerModifierTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ChangeSubtaskEnabledTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CreateTowerTask.h"
#include "Game/Objects/Weapons/WeaponTasks/EnableNextWeaponSlotTask.h"
#include "Game/Objects/Weapons/WeaponTasks/EnableWeaponSlotTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ForceSellTowerTask.h"
#include "Game/Objects/Weapons/WeaponTasks/OverclockTowerTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RedeployTowerTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ResetCooldownWeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ResetPopCountTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RestoreAmmoTask.h"
#include "Game/Objects/Weapons/WeaponTasks/SacrificeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CWeaponFactory::MakeTowerTask(uint32_t type)
{
    switch (type)
    {
    case eTaskType_TowerModifier:
        return CWeaponTaskPool::Make<CApplyTowerModifierTask>(nullptr);
    case eTaskType_Sacrifice:
        return CWeaponTaskPool::Make<CSacrificeTask>(nullptr);
    case eTaskType_CreateTower:
        return CWeaponTaskPool::Make<CCreateTowerTask>(nullptr);
    case eTaskType_ResetPopCount:
        return CWeaponTaskPool::Make<CResetPopCountTask>(nullptr);
    case eTaskType_EnableNextWeaponSlot:
        return CWeaponTaskPool::Make<CEnableNextWeaponSlotTask>(nullptr);
    case eTaskType_EnableWeaponSlot:
        return CWeaponTaskPool::Make<CEnableWeaponSlotTask>(nullptr);
    case eTaskType_ResetCooldown:
        return CWeaponTaskPool::Make<CResetCooldownWeaponTask>(nullptr);
    case eTaskType_RedeployTower:
        return CWeaponTaskPool::Make<CRedeployTowerTask>(nullptr);
    case eTaskType_ChangeSubtaskEnabled:
        return CWeaponTaskPool::Make<CChangeSubtaskEnabledTask>(nullptr);
    case eTaskType_RestoreAmmo:
        return CWeaponTaskPool::Make<CRestoreAmmoTask>(nullptr);
    case eTaskType_Overclock:
        return CWeaponTaskPool::Make<COverclockTowerTask>(nullptr);
    case eTaskType_ForceSellTower:
        return CWeaponTaskPool::Make<CForceSellTowerTask>(nullptr);
    default:
        return tWeaponTaskPtr();
    }
}

void CWeaponFactory::ReadTowerTaskKeys(CWeaponTask& task, const JSONObject& object, WeaponTaskHierarchy::SNode* node,
                                       bool reuse, uint32_t operation)
{
    if (auto* aura = dynamic_cast<CApplyTowerModifierTask*>(&task))
    {
        // The aura reads its own keys with the side's pointers (its round, the tower factory).
        aura->m_pGameSystemPointers = m_pGameSystemPointers;
        aura->ReadJSON(m_Reader, object, node, reuse, operation);
    }
    else if (auto* sacrifice = dynamic_cast<CSacrificeTask*>(&task))
    {
        SCompoundSprite* previous = sacrifice->m_pSpriteFile;
        ReadSacrificeKeys(*sacrifice);
        if (sacrifice->m_pSpriteFile != previous || !sacrifice->GetSprite())
            sacrifice->SetSprite(sacrifice->m_pSpriteFile);
    }
    else if (auto* create = dynamic_cast<CCreateTowerTask*>(&task))
        ReadCreateTowerKeys(*create);
    else if (auto* next = dynamic_cast<CEnableNextWeaponSlotTask*>(&task))
        ReadEnableNextWeaponSlotKeys(m_Reader, *next);
    else if (auto* slot = dynamic_cast<CEnableWeaponSlotTask*>(&task))
        ReadEnableWeaponSlotKeys(m_Reader, *slot);
    else if (auto* change = dynamic_cast<CChangeSubtaskEnabledTask*>(&task))
        ReadChangeSubtaskEnabledKeys(m_Reader, *change);
    else if (auto* ammo = dynamic_cast<CRestoreAmmoTask*>(&task))
        ReadRestoreAmmoKeys(m_Reader, *ammo);
    else if (auto* sell = dynamic_cast<CForceSellTowerTask*>(&task))
        ReadForceSellTowerKeys(m_Reader, *sell);
}
