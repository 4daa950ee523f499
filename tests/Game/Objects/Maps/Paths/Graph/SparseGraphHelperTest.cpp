#include "Game/Objects/Maps/Paths/Graph/SparseGraphHelper.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "tests/Game/Objects/Maps/MapFilesWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
const char* const kGraphFile = "Assets/JSON/LevelDefinitions/Test/Test_left.path";

struct SGraphFileWorld
{
    CMapFilesWorld world;
    CJSONWrapper files{world.fileIO.get()};
    CSparseGraph graph;

    bool Load(const std::string& text, CVec2 offset = CVec2())
    {
        world.WriteAsset(kGraphFile, text);
        return CSparseGraphHelper::Load(files, kGraphFile, graph, offset, false);
    }
};
} // namespace

TEST(SparseGraphHelper, LoadsNodesScaledThenOffsetAndLinksWithTheirLayers)
{
    SGraphFileWorld w;
    CGlobalVariables::Instance()->coordinateScale = 2.0f;
    ASSERT_TRUE(w.Load(R"({"Nodes":[{"Points":[[3,4],[3.5,10]],"Flags":1},{"Points":[[10,10]]}],
                           "Links":[{"Start":0,"End":1,"Flags":2,"DrawLayer":3}]})",
                       CVec2(10, 20)));

    ASSERT_EQ(w.graph.GetNodeCount(), 2u);
    const SGraphNode* first = w.graph.GetNode(0);
    EXPECT_EQ(first->Points[0], CVec2(16, 28));
    EXPECT_EQ(first->Points[1], CVec2(17, 40));
    EXPECT_EQ(first->Flags, 1);
    EXPECT_EQ(w.graph.GetNode(1)->Flags, 0);
    const SGraphLink link = w.graph.GetNodeLinkTo(0, 1);
    EXPECT_EQ(link.Flags, 3);
    EXPECT_EQ(link.DrawLayer, 3);
}

TEST(SparseGraphHelper, EdgeFilesLoadAsThePartsOfAGraph)
{
    struct SCase
    {
        const char* name;
        const char* text;
        uint32_t nodes;
        uint32_t links;
        int32_t flags01; // flags of link 0 -> 1, or -1 when there is none
    };
    const SCase cases[] = {
        {"empty nodes", R"({"Nodes":[]})", 0, 0, -1},
        {"node without points", R"({"Nodes":[{}]})", 1, 0, -1},
        {"repeated link keeps one", R"({"Nodes":[{"Points":[[0,0]]},{"Points":[[1,1]]}],
            "Links":[{"Start":0,"End":1,"Flags":2},{"Start":0,"End":1,"Flags":4}]})",
         2, 1, 5},
        {"link without flags is skipped", R"({"Nodes":[{"Points":[[0,0]]},{"Points":[[1,1]]}],
            "Links":[{"Start":0,"End":1},{"Start":1,"End":0,"Flags":0}]})",
         2, 1, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SGraphFileWorld w;
        EXPECT_TRUE(w.Load(c.text));
        EXPECT_EQ(w.graph.GetNodeCount(), c.nodes);
        EXPECT_EQ(w.graph.GetLinkCount(), c.links);
        if (c.flags01 >= 0)
        {
            EXPECT_EQ(w.graph.GetNodeLinkTo(0, 1).Flags, c.flags01);
        }
    }
}

TEST(SparseGraphHelper, LinkWithoutAllRequirementsIsLoggedAndLoadingGoesOn)
{
    SGraphFileWorld w;
    CCaptureLog log;
    EXPECT_TRUE(w.Load(R"({"Nodes":[{"Points":[[0,0]]},{"Points":[[1,1]]}],
                           "Links":[{"End":1,"Flags":0},{"Start":0,"End":1,"Flags":0}]})"));
    EXPECT_TRUE(log.HasLineEndingWith("Link object does not contain all requirements"));
    EXPECT_TRUE(w.graph.HasActiveLinkTo(0, 1));
}

TEST(SparseGraphHelper, DamagedFilesAreRefusedWithALog)
{
    struct SCase
    {
        const char* name;
        const char* text;
        const char* message;
        bool emptied; // the graph is emptied, as for a missing file
    };
    const SCase cases[] = {
        {"no nodes", R"({"Links":[]})", "Graph contains no nodes", true},
        {"not JSON", "{\"Nodes\": [", "Graph contains no nodes", true},
        {"real node flags", R"({"Nodes":[{"Points":[[0,0]]},{"Flags":1.5}]})", "Failed to load graph.", false},
        {"nodes not an array", R"({"Nodes":{}})", "Failed to load graph.", true},
        {"point not an array", R"({"Nodes":[{"Points":[5]}]})", "Failed to load graph.", true},
        {"short point", R"({"Nodes":[{"Points":[[1]]}]})", "Failed to load graph.", true},
        {"text coordinate", R"({"Nodes":[{"Points":[["1",2]]}]})", "Failed to load graph.", true},
        {"real link start", R"({"Nodes":[{"Points":[[0,0]]}],"Links":[{"Start":0.5,"End":0,"Flags":1}]})",
         "Failed to load graph.", false},
        {"link end outside",
         R"({"Nodes":[{"Points":[[0,0]]},{"Points":[[1,1]]}],"Links":[{"Start":0,"End":2,"Flags":1}]})",
         "names a node outside the 2 nodes", true},
        {"link start negative", R"({"Nodes":[{"Points":[[0,0]]}],"Links":[{"Start":-4,"End":0,"Flags":1}]})",
         "names a node outside the 1 nodes", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SGraphFileWorld w;
        CCaptureLog log;
        EXPECT_FALSE(w.Load(c.text));
        EXPECT_TRUE(log.HasLineContaining(c.message));
        if (c.emptied)
        {
            EXPECT_EQ(w.graph.GetNodeCount(), 0u);
        }
    }
}

TEST(SparseGraphHelper, MissingFileFailsAndEmptiesTheGraph)
{
    SGraphFileWorld w;
    SGraphNode node;
    node.Points = {CVec2(1, 1)};
    w.graph.AddNode(node);
    CCaptureLog log;
    EXPECT_FALSE(
        CSparseGraphHelper::Load(w.files, "Assets/JSON/LevelDefinitions/None/None_left.path", w.graph, CVec2(), false));
    EXPECT_TRUE(log.HasLineEndingWith("Graph contains no nodes"));
    EXPECT_EQ(w.graph.GetNodeCount(), 0u);
}

TEST(SparseGraphHelper, SavedGraphReloadsWithDefaultLayersAndActiveLinks)
{
    SGraphFileWorld w;
    CGlobalVariables::Instance()->coordinateScale = 2.0f;
    SGraphNode a;
    a.Points = {CVec2(0, 0), CVec2(20, 0)};
    a.Flags = 1;
    SGraphNode b;
    b.Points = {CVec2(20, 10)};
    w.graph.AddNode(a);
    w.graph.AddNode(b);
    w.graph.AddLink(0, 1, 2, 3);
    w.graph.AddLink(1, 0, 4, 1);
    w.graph.RemoveLink(1, 0);

    ASSERT_TRUE(CSparseGraphHelper::Save(w.files, "saved.path", w.graph));

    // Keys in the order of the file's tables, points halved back to file coordinates, reals.
    std::ifstream in(w.world.DocumentPath("saved.path"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), R"({"Nodes":[{"Points":[[0.0,0.0],[10.0,0.0]],"Flags":1},{"Points":[[10.0,5.0]],"Flags":0}],)"
                          R"("Links":[{"Start":0,"End":1,"Flags":3},{"Start":1,"End":0,"Flags":4}]})");

    CSparseGraph reloaded;
    ASSERT_TRUE(CSparseGraphHelper::Load(w.files, "saved.path", reloaded, CVec2(), true));
    ASSERT_EQ(reloaded.GetNodeCount(), 2u);
    EXPECT_EQ(reloaded.GetNode(0)->Points[1], CVec2(20, 0));
    EXPECT_EQ(reloaded.GetNodeLinkTo(0, 1).DrawLayer, 1);
    EXPECT_TRUE(reloaded.HasActiveLinkTo(1, 0));
}
