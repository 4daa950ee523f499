#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/RoundSetEvent.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"

class CGameSystemPointers;
class CPath;
class IPathModifier;

// The path graph of one side's map, its spawn nodes, the paths generated from them and the side's
// path modifiers. It decides which path newly spawned quibs follow: the current spawn path, which
// the modifiers change as quibs spawn and rounds end.
class CPathManager : public CObserver<CRoundEndedEvent>, public CObserver<CRoundSetEvent>
{
public:
    CPathManager();
    ~CPathManager() override;
    CPathManager(const CPathManager&) = delete;
    CPathManager& operator=(const CPathManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);

    // --- Loading ---
    // Reads the side's graph (points offset like the placement mask), registers its spawn nodes,
    // makes the first one's path current and listens to the round events. Expects a cleared
    // manager; a graph that does not read changes nothing else.
    bool Load(const std::string& fileName, const CVec2& offset);
    // Forgets spawn nodes, paths and modifiers; the graph is emptied by the next Load.
    void Clear();

    // --- Paths ---
    // The path of the current spawn node.
    CPath* GeneratePath();
    // The path of the spawn node at that position of the spawn list (cached); null without a route.
    CPath* GeneratePath(int32_t spawnIndex);
    // From a node to an end (-1: any natural end). With the cache, a path already made for the
    // start node is returned whatever the end; without it, the caller owns the new path.
    CPath* GeneratePath(const int32_t& startNode, const int32_t& endNode, const bool& useCache);
    CPath* FindPathInCache(const int32_t& startNode) const;
    // The cached path nearest the point within maxDistance (a later path must be strictly nearer).
    bool FindNearestPath(const CVec2& point, CPath*& path, float& pathDistance, float maxDistance,
                         bool skipUnderground) const;
    // (path, start node) per spawn node; null where a spawn node has no route.
    std::vector<std::pair<CPath*, int32_t>> GetPaths();
    // The length of each cached path, by ascending start node.
    std::vector<float> GetPathLengths() const;
    // The path that newly spawned quibs take.
    CPath* GetCurrentSpawnPath() const { return m_pCurrentSpawnPath; }

    // --- Spawn nodes ---
    // The next spawn node in turn; its path becomes current and is returned.
    CPath* NextSpawnNode();
    // A position in the spawn list; out of range is logged and changes nothing.
    void SetSpawnNode(const int32_t& spawnIndex);
    const std::vector<int32_t>& GetSpawnNodes() const { return m_SpawnNodes; }
    int32_t GetCurrentSpawnNode() const { return m_CurrentSpawnNode; }
    // The spawn positions the modifiers name, in modifier order; [0] when they name none.
    std::vector<int32_t> GetNaturalQuibSpawnNodes() const;

    // --- Modifiers ---
    // Takes ownership; null and one already added are ignored.
    void AddPathModifier(IPathModifier* modifier);
    // Hands ownership back to the caller.
    void RemovePathModifier(IPathModifier* modifier);

    // --- Events ---
    // A quib was added and took the current spawn path: the modifiers choose the next one.
    void OnQuibSpawned();
    void HandleEvent(CRoundEndedEvent* event, bool& handled) override;
    void HandleEvent(CRoundSetEvent* event, bool& handled) override;

    CSparseGraph& GetGraph() { return m_Graph; }
    const CSparseGraph& GetGraph() const { return m_Graph; }

    CGameSystemPointers* m_pGamePointers = nullptr;

private:
    // Makes the path current (for the quibs spawned next).
    void SetCurrentSpawnPath(CPath* path) { m_pCurrentSpawnPath = path; }
    // Runs the search; a new path, or null.
    std::unique_ptr<CPath> FindRoute(int32_t startNode, int32_t endNode);
    void NotifyRoundEnd(int32_t round);

    CSparseGraph m_Graph;
    // Graph node indices of the spawn nodes, ascending.
    std::vector<int32_t> m_SpawnNodes;
    // Position in m_SpawnNodes of the node in use.
    int32_t m_CurrentSpawnNode = -1;
    std::map<int32_t, std::unique_ptr<CPath>> m_Paths;
    std::vector<std::unique_ptr<IPathModifier>> m_Modifiers;
    CPath* m_pCurrentSpawnPath = nullptr; // one of m_Paths
};
