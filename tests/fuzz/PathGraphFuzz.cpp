// Path graph files from outside: nodes of points and links between them. A graph that loads is
// searched from every node, and each route is walked forward and back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Game/Objects/Maps/Paths/DepthFirstPathFinder.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraphHelper.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteResource("Assets/JSON/LevelDefinitions/Fuzz/Fuzz_left.path", data, size);
    OSXFileIO files;
    CJSONWrapper json(&files);
    CSparseGraph graph;
    if (!CSparseGraphHelper::Load(json, "Assets/JSON/LevelDefinitions/Fuzz/Fuzz_left.path", graph, CVec2(1, 2), false))
        return 0;
    CDepthFirstPathFinder finder(graph);
    for (int32_t start = 0; start < static_cast<int32_t>(graph.GetNodeCount()) && start < 64; ++start)
    {
        CPath path(graph);
        if (!finder.FindPath(start, -1, path))
            continue;
        const float length = path.GetPathLength();
        SMoveResult move;
        for (float distance : {0.0f, length * 0.3f, length * 0.9f, length, length * 2.0f + 1.0f, length * 0.1f, -1.0f})
        {
            move = path.Move(distance, move);
            path.Move(distance);
        }
        float toPath = 0.0f;
        float along = 0.0f;
        CVec2 direction;
        path.GetNearestPointOnPath(CVec2(5, 5), toPath, along, direction, true);
        CVec2 nearest;
        path.GetNearestPointOnPath(CVec2(5, 5), nearest, direction, 90.0f, 45.0f);
    }
    return 0;
}
