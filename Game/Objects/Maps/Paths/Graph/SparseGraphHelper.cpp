#include "Game/Objects/Maps/Paths/Graph/SparseGraphHelper.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"

namespace
{
// The graph file is strict about kinds: an integer field given a real is an error.
int32_t GraphFileInteger(const nlohmann::json& object, const char* key)
{
    const nlohmann::json& value = object.at(key);
    if (!value.is_number_integer())
        throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
    return value.get<int32_t>();
}

float GraphFileNumber(const nlohmann::json& value)
{
    if (!value.is_number())
        throw std::runtime_error("a point coordinate is not a number");
    return value.get<float>();
}

bool GraphFileHas(const nlohmann::json& object, const char* key)
{
    return object.is_object() && object.contains(key);
}
} // namespace

SGraphNode CSparseGraphHelper::JSONToNode(CJSONWrapper& /*files*/, const nlohmann::json& object)
{
    if (!object.is_object())
        throw std::runtime_error("a node is not an object");
    SGraphNode node;
    if (object.contains("Points"))
    {
        const nlohmann::json& points = object.at("Points");
        if (!points.is_array())
            throw std::runtime_error("\"Points\" is not an array");
        const float scale = CGlobalVariables::Instance()->coordinateScale;
        for (const nlohmann::json& point : points)
        {
            if (!point.is_array() || point.size() < 2)
                throw std::runtime_error("a point is not an array of two numbers");
            node.Points.emplace_back(GraphFileNumber(point[0]) * scale, GraphFileNumber(point[1]) * scale);
        }
    }
    if (object.contains("Flags"))
        node.Flags = GraphFileInteger(object, "Flags");
    return node;
}

SGraphLink CSparseGraphHelper::JSONToLink(CJSONWrapper& /*files*/, const nlohmann::json& object)
{
    if (!object.is_object())
        throw std::runtime_error("a link is not an object");
    SGraphLink link;
    if (!object.contains("Start") || !object.contains("End") || !object.contains("Flags"))
    {
        LOG_ERROR("Link object does not contain all requirements");
        return link;
    }
    link.Start = GraphFileInteger(object, "Start");
    link.End = GraphFileInteger(object, "End");
    link.Flags = GraphFileInteger(object, "Flags");
    if (object.contains("DrawLayer"))
        link.DrawLayer = GraphFileInteger(object, "DrawLayer");
    return link;
}

bool CSparseGraphHelper::Load(CJSONWrapper& files, const std::string& fileName, CSparseGraph& graph,
                              const CVec2& offset, bool fromDocuments)
{
    // Clear the graph.
    graph.Clear();

    // Read the file; a missing or unreadable one reads as an empty object.
    const JSONObject root = files.ReadObject(fileName, fromDocuments);

    // Without nodes there is no graph.
    const auto nodes = root.find("Nodes");
    if (nodes == root.end())
    {
        LOG_ERROR("Graph contains no nodes");
        return false;
    }

    try
    {
        // The nodes, scaled and then offset.
        if (!nodes->second.is_array())
            throw std::runtime_error("\"Nodes\" is not an array");
        for (const nlohmann::json& element : nodes->second)
        {
            SGraphNode node = JSONToNode(files, element);
            for (CVec2& point : node.Points)
                point += offset;
            graph.AddNode(node);
        }

        // The links. A link left at its defaults names node -1, which the graph refuses.
        const auto links = root.find("Links");
        if (links != root.end())
        {
            if (!links->second.is_array())
                throw std::runtime_error("\"Links\" is not an array");
            const int32_t nodeCount = static_cast<int32_t>(graph.GetNodeCount());
            for (const nlohmann::json& element : links->second)
            {
                const bool complete =
                    GraphFileHas(element, "Start") && GraphFileHas(element, "End") && GraphFileHas(element, "Flags");
                const SGraphLink link = JSONToLink(files, element);
                // A file whose link names a node it does not have is damaged: quibs would be
                // routed over a graph that is not the one drawn. Refuse it whole.
                if (complete && (link.Start < 0 || link.Start >= nodeCount || link.End < 0 || link.End >= nodeCount))
                {
                    LOG_ERROR("Failed to load graph. %s: link from %d to %d names a node outside the %d nodes",
                              fileName.c_str(), link.Start, link.End, nodeCount);
                    graph.Clear();
                    return false;
                }
                graph.AddLink(link);
            }
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Failed to load graph. %s", error.what());
        return false;
    }

    // Done.
    return true;
}

void CSparseGraphHelper::NodeToJSON(CJSONWrapper& /*files*/, const SGraphNode& node, CJSONOrderedValue& members)
{
    const float scale = CGlobalVariables::Instance()->coordinateScale;
    CJSONOrderedValue points = CJSONOrderedValue::MakeArray();
    for (const CVec2& point : node.Points)
    {
        CJSONOrderedValue pair = CJSONOrderedValue::MakeArray();
        pair.Append("", CJSONOrderedValue::FromReal(point.x / scale));
        pair.Append("", CJSONOrderedValue::FromReal(point.y / scale));
        points.Append("", pair);
    }
    members.Append("Points", points);
    members.Append("Flags", CJSONOrderedValue::FromInt64(node.Flags));
}

void CSparseGraphHelper::LinkToJSON(CJSONWrapper& /*files*/, const SGraphLink& link, CJSONOrderedValue& members)
{
    members.Append("Start", CJSONOrderedValue::FromInt64(link.Start));
    members.Append("End", CJSONOrderedValue::FromInt64(link.End));
    members.Append("Flags", CJSONOrderedValue::FromInt64(link.Flags));
}

bool CSparseGraphHelper::Save(CJSONWrapper& files, const std::string& fileName, const CSparseGraph& graph)
{
    try
    {
        // The nodes in index order. Files are saved from graphs loaded at offset (0, 0).
        CJSONOrderedValue root = CJSONOrderedValue::MakeObject();
        CJSONOrderedValue nodes = CJSONOrderedValue::MakeArray();
        for (uint32_t i = 0; i < graph.GetNodeCount(); ++i)
        {
            CJSONOrderedValue node = CJSONOrderedValue::MakeObject();
            NodeToJSON(files, *graph.GetNode(static_cast<int32_t>(i)), node);
            nodes.Append("", node);
        }
        root.Append("Nodes", nodes);

        // The links of each node in the order added; the draw layer is not written.
        CJSONOrderedValue links = CJSONOrderedValue::MakeArray();
        for (uint32_t i = 0; i < graph.GetNodeCount(); ++i)
        {
            for (const SGraphLink& link : graph.GetNodeLinks(static_cast<int32_t>(i)))
            {
                CJSONOrderedValue object = CJSONOrderedValue::MakeObject();
                LinkToJSON(files, link, object);
                links.Append("", object);
            }
        }
        root.Append("Links", links);

        // The writer reports its own failure; it does not change the result.
        files.Write(root, fileName, eEncryptionType_None, IFile::eWriteSync_System);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Failed to save graph. %s", error.what());
        return false;
    }

    // Done.
    return true;
}
