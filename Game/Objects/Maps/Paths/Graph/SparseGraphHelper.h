#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CJSONOrderedValue;
class CJSONWrapper;
class CSparseGraph;
struct SGraphLink;
struct SGraphNode;

// Reads and writes the ".path" file of a map side: {"Nodes": [...], "Links": [...]}.
class CSparseGraphHelper
{
public:
    // Clears the graph and fills it from the file, each point scaled by the display globals'
    // coordinate scale and then offset. False (logged, graph emptied) for a file without nodes,
    // a value of the wrong type or a link naming a node outside the graph.
    static bool Load(CJSONWrapper& files, const std::string& fileName, CSparseGraph& graph, const CVec2& offset,
                     bool fromDocuments);
    // Writes the graph through the "Document" policy; false when the JSON could not be built.
    static bool Save(CJSONWrapper& files, const std::string& fileName, const CSparseGraph& graph);

    // One element each; the wrapper is not used. The readers throw on a value of the wrong type.
    static SGraphNode JSONToNode(CJSONWrapper& files, const nlohmann::json& object);
    static SGraphLink JSONToLink(CJSONWrapper& files, const nlohmann::json& object);
    static void NodeToJSON(CJSONWrapper& files, const SGraphNode& node, CJSONOrderedValue& members);
    static void LinkToJSON(CJSONWrapper& files, const SGraphLink& link, CJSONOrderedValue& members);
};
