#include "Game/Screens/Generic/Game/CollectableTap.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/CollectedCollectablesEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"

bool NCollectableTap::CollectNear(CGameSystemPointers& side, const CVec2& point)
{
    if (side.m_pWeaponTaskManager == nullptr)
        return false;
    std::vector<CWeaponTask*> found;
    side.m_pWeaponTaskManager->FindTasksInRange(CCollectableTask::kTaskType, point, kRadius, found);
    std::vector<uint64_t> ids;
    for (CWeaponTask* task : found)
    {
        auto* collectable = dynamic_cast<CCollectableTask*>(task);
        if (collectable == nullptr || collectable->IsTerminated() || !collectable->CanBeCollected())
            continue;
        // Read before collecting: the collection ends the task.
        const uint64_t id = collectable->m_CollectableId;
        collectable->Collect();
        ids.push_back(id);
    }
    if (ids.empty())
        return false;
    CEventManager::SendEvent(side.m_pEventManager, std::make_unique<CCollectedCollectablesEvent>(std::move(ids)));
    return true;
}
