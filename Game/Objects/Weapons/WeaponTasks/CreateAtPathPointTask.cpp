#include "Game/Objects/Weapons/WeaponTasks/CreateAtPathPointTask.h"

#include <utility>

#include "Game/Data/TrackList.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CCreateAtPathPointTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CCreateAtPathPointTask>(pool, *this);
}

bool CCreateAtPathPointTask::CanPlaceAt(CVec2 point, std::span<const CVec2> points)
{
    for (const CVec2& used : points)
    {
        const float dx = used.x - point.x;
        const float dy = used.y - point.y;
        if (dx * dx + dy * dy < kMinimumSpacing * kMinimumSpacing)
            return false;
    }
    return true;
}

void CCreateAtPathPointTask::FireAt(CQuib* target, CVec2 /*position*/, CVec2 /*direction*/)
{
    CGameSystemPointers* bag = m_pGameSystemPointers;
    if (bag != nullptr && bag->m_pPathManager != nullptr)
    {
        // The current track's distances; a track the list lacks has the defaults.
        float pathDistance = kDefaultDistanceFromEnd;
        float sentPathDistance = kDefaultDistanceFromEnd;
        if (bag->m_pTrackList != nullptr && bag->m_pGameProfile != nullptr)
        {
            const STrack track = bag->m_pTrackList->GetTrack(bag->m_pGameProfile->m_Level);
            pathDistance = track.path_point_distance_from_end;
            sentPathDistance = track.sent_path_point_distance_from_end;
        }

        // Every path in the manager's order; the sent quibs' own path only while it is
        // in use or shared with the side's own quibs.
        const int32_t sendNode = bag->m_pMap->GetQuibSendPathNode();
        const bool shared = bag->m_pMap->IsQuibSendPathShared();
        const bool sendPathInUse = bag->m_pQuibManager != nullptr && bag->m_pQuibManager->m_pSendPath != nullptr;
        tUsedPoints usedPoints;
        CPathManager& paths = *bag->m_pPathManager;
        for (size_t i = 0; i < paths.GetSpawnNodes().size(); ++i)
        {
            CPath* path = paths.GeneratePath(static_cast<int32_t>(i));
            const int32_t spawnNode = paths.GetSpawnNodes()[i];
            if (path == nullptr)
                continue;
            if (spawnNode == sendNode)
            {
                if (sendPathInUse || shared)
                    CreateOnPath(target, path, usedPoints, shared ? pathDistance : sentPathDistance);
            }
            else
                CreateOnPath(target, path, usedPoints, pathDistance);
        }
    }
    Terminate();
}

void CCreateAtPathPointTask::CreateOnPath(CQuib* target, CPath* path, tUsedPoints& usedPoints, float distanceFromEnd)
{
    if (path == nullptr)
        return;
    // The point and the path's heading there.
    const SMoveResult move = path->Move(path->GetPathLength() - distanceFromEnd);
    if (!CanPlaceAt(move.position, {usedPoints.data(), usedPoints.size()}))
        return;

    // The children at the point.
    FireSubTasks(target, move.position, move.direction);
    usedPoints.push_back(move.position);
}
