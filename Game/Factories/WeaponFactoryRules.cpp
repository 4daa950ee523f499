// The weapon factory's farm collectables, quib-send modifiers, interface locks, player damage,
// misdirection and boost reducer tasks: made by type, and their keys read.

#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyPlayerDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyQuibAdjustmentTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyQuibSpawnModifierTask.h"
#include "Game/Objects/Weapons/WeaponTasks/BoostReducerTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectCollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/DisableUIFeatureTask.h"
#include "Game/Objects/Weapons/WeaponTasks/TransferGameTask.h"
#include "Game/Objects/Weapons/WeaponTasks/UITowerCostMultTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CWeaponFactory::MakeRuleTask(uint32_t type)
{
    switch (type)
    {
    case CCollectableTask::kTaskType:
        return CWeaponTaskPool::Make<CCollectableTask>(nullptr);
    case CCollectCollectableTask::kTaskType:
        return CWeaponTaskPool::Make<CCollectCollectableTask>(nullptr);
    case CBoostReducerTask::kTaskType:
        return CWeaponTaskPool::Make<CBoostReducerTask>(nullptr);
    case CApplyPlayerDamageTask::kTaskType:
        return CWeaponTaskPool::Make<CApplyPlayerDamageTask>(nullptr);
    case CApplyQuibAdjustmentTask::kTaskType:
        return CWeaponTaskPool::Make<CApplyQuibAdjustmentTask>(nullptr);
    case CTransferGameTask::kTaskType:
        return CWeaponTaskPool::Make<CTransferGameTask>(nullptr);
    case CApplyQuibSpawnModifierTask::kTaskType:
        return CWeaponTaskPool::Make<CApplyQuibSpawnModifierTask>(nullptr);
    case CDisableUIFeatureTask::kTaskType:
        return CWeaponTaskPool::Make<CDisableUIFeatureTask>(nullptr);
    case CUITowerCostMultTask::kTaskType:
        return CWeaponTaskPool::Make<CUITowerCostMultTask>(nullptr);
    default:
        return tWeaponTaskPtr();
    }
}

void CWeaponFactory::ReadRuleTaskKeys(CWeaponTask& task, const JSONObject& object, WeaponTaskHierarchy::SNode* node,
                                      bool reuse, uint32_t operation)
{
    if (auto* collectable = dynamic_cast<CCollectableTask*>(&task))
    {
        // The graphic found switches the task's; a patch that names none keeps it.
        const SSpriteInfo* cell = collectable->m_pGraphic;
        SCompoundSprite* layout = collectable->m_pSpriteFile;
        collectable->m_pGraphic = nullptr;
        collectable->m_pSpriteFile = nullptr;
        ReadCollectableKeys(*collectable);
        if (collectable->m_pSpriteFile != nullptr)
            collectable->SetTexture(collectable->m_pSpriteFile);
        else if (collectable->m_pGraphic != nullptr)
            collectable->SetTexture(collectable->m_pGraphic);
        else
        {
            collectable->m_pGraphic = cell;
            collectable->m_pSpriteFile = layout;
        }
    }
    else if (auto* collector = dynamic_cast<CCollectCollectableTask*>(&task))
        ReadCollectCollectablesKeys(m_Reader, *collector);
    else if (auto* reducer = dynamic_cast<CBoostReducerTask*>(&task))
        ReadBoostReducerKeys(*reducer);
    else if (auto* damage = dynamic_cast<CApplyPlayerDamageTask*>(&task))
        ReadPlayerDamageKeys(m_Reader, *damage);
    else if (auto* transfer = dynamic_cast<CTransferGameTask*>(&task))
        ReadTransferGameKeys(*transfer);
    else if (auto* modifier = dynamic_cast<CApplyQuibSpawnModifierTask*>(&task))
        ReadQuibSpawnModifierKeys(*modifier, &modifier->m_QuibFilter, &modifier->m_WaveFilter);
    else if (auto* lock = dynamic_cast<CDisableUIFeatureTask*>(&task))
    {
        // The lock reads its own keys, with the side's pointers for the round.
        lock->m_pGameSystemPointers = m_pGameSystemPointers;
        lock->ReadJSON(m_Reader, object, node, reuse, operation);
    }
    else if (auto* cost = dynamic_cast<CUITowerCostMultTask*>(&task))
    {
        cost->m_pGameSystemPointers = m_pGameSystemPointers;
        cost->ReadJSON(m_Reader, object, node, reuse, operation);
    }
}
