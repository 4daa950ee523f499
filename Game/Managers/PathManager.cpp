#include "Game/Managers/PathManager.h"

#include <algorithm>
#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Maps/Paths/DepthFirstPathFinder.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraphHelper.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Maps/Paths/PathModifier.h"

CPathManager::CPathManager() = default;

CPathManager::~CPathManager()
{
    Clear();
}

void CPathManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

bool CPathManager::Load(const std::string& fileName, const CVec2& offset)
{
    // The graph, from the packaged assets.
    CJSONWrapper files(m_pGamePointers != nullptr ? m_pGamePointers->m_pFileIO : nullptr);
    if (!CSparseGraphHelper::Load(files, fileName, m_Graph, offset, false))
        return false;

    // The spawn nodes, in index order.
    m_SpawnNodes.clear();
    for (uint32_t i = 0; i < m_Graph.GetNodeCount(); ++i)
    {
        if ((std::as_const(m_Graph).GetNode(static_cast<int32_t>(i))->Flags & SGraphNode::kFlagSpawn) != 0)
            m_SpawnNodes.push_back(static_cast<int32_t>(i));
    }

    // The first spawn node's path is current. A graph without spawn nodes has none.
    m_CurrentSpawnNode = 0;
    SetCurrentSpawnPath(GeneratePath(0));

    // Listen to the round events.
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pEventManager != nullptr)
    {
        CObserver<CRoundEndedEvent>::Subscribe(m_pGamePointers->m_pEventManager);
        CObserver<CRoundSetEvent>::Subscribe(m_pGamePointers->m_pEventManager);
    }
    return true;
}

void CPathManager::Clear()
{
    m_SpawnNodes.clear();
    m_pCurrentSpawnPath = nullptr;
    m_Paths.clear();
    m_Modifiers.clear();
    m_CurrentSpawnNode = -1;
}

std::unique_ptr<CPath> CPathManager::FindRoute(int32_t startNode, int32_t endNode)
{
    auto path = std::make_unique<CPath>(m_Graph);
    CDepthFirstPathFinder finder(m_Graph);
    if (!finder.FindPath(startNode, endNode, *path))
        return nullptr;
    return path;
}

CPath* CPathManager::GeneratePath()
{
    return GeneratePath(m_CurrentSpawnNode);
}

CPath* CPathManager::GeneratePath(int32_t spawnIndex)
{
    if (spawnIndex < 0 || static_cast<size_t>(spawnIndex) >= m_SpawnNodes.size())
        return nullptr;
    const int32_t startNode = m_SpawnNodes[static_cast<size_t>(spawnIndex)];
    if (CPath* cached = FindPathInCache(startNode))
        return cached;
    std::unique_ptr<CPath> path = FindRoute(startNode, -1);
    if (!path)
        return nullptr;
    CPath* found = path.get();
    m_Paths[startNode] = std::move(path);
    return found;
}

CPath* CPathManager::GeneratePath(const int32_t& startNode, const int32_t& endNode, const bool& useCache)
{
    if (useCache)
    {
        if (CPath* cached = FindPathInCache(startNode))
            return cached;
    }
    std::unique_ptr<CPath> path = FindRoute(startNode, endNode);
    if (!path)
        return nullptr;
    if (!useCache)
        return path.release();
    CPath* found = path.get();
    m_Paths[startNode] = std::move(path);
    return found;
}

CPath* CPathManager::FindPathInCache(const int32_t& startNode) const
{
    const auto found = m_Paths.find(startNode);
    return found != m_Paths.end() ? found->second.get() : nullptr;
}

bool CPathManager::FindNearestPath(const CVec2& point, CPath*& path, float& pathDistance, float maxDistance,
                                   bool skipUnderground) const
{
    // Nothing found yet.
    path = nullptr;
    if (m_Paths.empty())
        return false;

    // Each cached path by ascending start node; a later one must be strictly nearer.
    for (const auto& [startNode, candidate] : m_Paths)
    {
        float distanceToPath = 1.0e8f;
        float candidateDistance = 0.0f;
        CVec2 direction;
        candidate->GetNearestPointOnPath(point, distanceToPath, candidateDistance, direction, skipUnderground);
        if (distanceToPath < maxDistance)
        {
            path = candidate.get();
            pathDistance = candidateDistance;
            maxDistance = distanceToPath;
        }
    }

    // Found or not.
    return path != nullptr;
}

std::vector<std::pair<CPath*, int32_t>> CPathManager::GetPaths()
{
    std::vector<std::pair<CPath*, int32_t>> paths;
    for (size_t i = 0; i < m_SpawnNodes.size(); ++i)
        paths.emplace_back(GeneratePath(static_cast<int32_t>(i)), m_SpawnNodes[i]);
    return paths;
}

std::vector<float> CPathManager::GetPathLengths() const
{
    std::vector<float> lengths;
    for (const auto& entry : m_Paths)
        lengths.push_back(entry.second->GetPathLength());
    return lengths;
}

CPath* CPathManager::NextSpawnNode()
{
    // Without spawn nodes there is nothing to cycle through.
    if (m_SpawnNodes.empty())
        return nullptr;
    const int32_t count = static_cast<int32_t>(m_SpawnNodes.size());
    m_CurrentSpawnNode = ((m_CurrentSpawnNode + 1) % count + count) % count;
    CPath* path = GeneratePath(m_CurrentSpawnNode);
    SetCurrentSpawnPath(path);
    return path;
}

void CPathManager::SetSpawnNode(const int32_t& spawnIndex)
{
    if (spawnIndex < 0 || static_cast<size_t>(spawnIndex) >= m_SpawnNodes.size())
    {
        LOG_ERROR("Node index %d is not a registered spawn node", spawnIndex);
        return;
    }
    m_CurrentSpawnNode = spawnIndex;
    SetCurrentSpawnPath(GeneratePath(spawnIndex));
}

std::vector<int32_t> CPathManager::GetNaturalQuibSpawnNodes() const
{
    std::vector<int32_t> nodes;
    for (const std::unique_ptr<IPathModifier>& modifier : m_Modifiers)
    {
        const std::vector<int32_t> included = modifier->GetIncludedNodes();
        nodes.insert(nodes.end(), included.begin(), included.end());
    }
    if (nodes.empty())
        nodes.push_back(0);
    return nodes;
}

void CPathManager::AddPathModifier(IPathModifier* modifier)
{
    if (modifier == nullptr)
        return;
    const bool present =
        std::any_of(m_Modifiers.begin(), m_Modifiers.end(),
                    [modifier](const std::unique_ptr<IPathModifier>& held) { return held.get() == modifier; });
    if (present)
        return;
    m_Modifiers.emplace_back(modifier);
}

void CPathManager::RemovePathModifier(IPathModifier* modifier)
{
    for (auto it = m_Modifiers.begin(); it != m_Modifiers.end(); ++it)
    {
        if (it->get() == modifier)
        {
            // The caller takes the modifier back.
            static_cast<void>(it->release());
            m_Modifiers.erase(it);
            return;
        }
    }
}

void CPathManager::OnQuibSpawned()
{
    const int32_t round = (m_pGamePointers != nullptr && m_pGamePointers->m_pRoundManager != nullptr)
                              ? m_pGamePointers->m_pRoundManager->GetCurrentRound()
                              : 0;
    for (const std::unique_ptr<IPathModifier>& modifier : m_Modifiers)
        modifier->OnQuibSpawned(*this, round);
}

void CPathManager::NotifyRoundEnd(int32_t round)
{
    for (const std::unique_ptr<IPathModifier>& modifier : m_Modifiers)
        modifier->OnRoundEnd(*this, round);
}

void CPathManager::HandleEvent(CRoundEndedEvent* event, bool& /*handled*/)
{
    NotifyRoundEnd(event->m_Round);
}

// Setting the round directly counts as the end of the round it carries.
void CPathManager::HandleEvent(CRoundSetEvent* event, bool& /*handled*/)
{
    NotifyRoundEnd(event->m_Round);
}
