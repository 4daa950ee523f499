// The map editor's screen: it opens the side its record names, draws its mask and paths, applies
// the tools its bar labels, saves, and stays open with nothing drawn when the side cannot load.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Editor/Screens/EditorScreen.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class EditorScreenTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
        // A plain screen under the manager holds the editor, as the game's first screen would.
        holder = new CQuibsBaseScreen("EditorHolder", game->GetGamePointers());
        game->m_pScreenManager->Load(holder, nullptr, -1.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    }

    CEditorScreen* Open(const std::string& map, CEditorMapSide::eSide side)
    {
        SEditorScreenData data;
        data.mapName = map;
        data.side = side;
        auto* editor = new CEditorScreen(game->GetGamePointers());
        holder->Load(editor, &data, -1.0f, 0);
        return editor;
    }

    CQuibsBaseScreen* holder = nullptr;
};
} // namespace

TEST_F(EditorScreenTest, ItOpensTheNamedSideAndDrawsItsMaskAndPaths)
{
    CEditorScreen* editor = Open("Meadow", CEditorMapSide::SIDE_LEFT);
    ASSERT_TRUE(editor->GetSide().IsLoaded());
    EXPECT_EQ(editor->GetName(), "Editor");
    EXPECT_EQ(editor->GetStatus(), "Meadow left");
    // The shipped side's three nodes have five stretches between them.
    EXPECT_EQ(editor->GetPathSegmentCount(), 5u);
    EXPECT_GT(editor->GetMaskRunCount(), 1u);
    // Centred across, below the tool bar.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    EXPECT_FLOAT_EQ(editor->GetSideOrigin().x, static_cast<float>(static_cast<int>((width - 240.0f) / 2.0f)));
    EXPECT_GE(editor->GetSideOrigin().y, 0.0f);
    EXPECT_TRUE(editor->HasScreenProperty(SCREEN_BLOCKS_INPUT));
}

TEST_F(EditorScreenTest, TheToolsCarryTheirLabelsAndChangeTheSide)
{
    const char* const labels[] = {"Spawn Quibs", "Move Underground", "Teleport", "Block Tower", "Path Tower"};
    for (int tool = 0; tool < CEditorScreen::TOOL_COUNT; ++tool)
        EXPECT_STREQ(CEditorScreen::ToolLabel(static_cast<CEditorScreen::eTool>(tool)), labels[tool]);

    CEditorScreen* editor = Open("Meadow", CEditorMapSide::SIDE_LEFT);
    const CSparseGraph& graph = editor->GetSide().GetGraph();
    const CMapMask& mask = editor->GetSide().GetMask();
    const struct
    {
        CEditorScreen::eTool tool;
        CVec2 at;
        bool erase;
        std::function<bool()> shows;
    } rows[] = {
        {CEditorScreen::TOOL_SPAWN_QUIBS, CVec2(200.0f, 161.0f), false,
         [&] { return (graph.GetNode(2)->Flags & SGraphNode::kFlagSpawn) != 0; }},
        {CEditorScreen::TOOL_MOVE_UNDERGROUND, CVec2(115.0f, 154.0f), false,
         [&] { return (graph.GetNodeLinkTo(0, 2).Flags & SGraphLink::kFlagUnderground) != 0; }},
        {CEditorScreen::TOOL_TELEPORT, CVec2(115.0f, 166.0f), false,
         [&] { return (graph.GetNodeLinkTo(1, 2).Flags & SGraphLink::kFlagTeleport) != 0; }},
        {CEditorScreen::TOOL_BLOCK_TOWER, CVec2(30.5f, 200.5f), false,
         [&] { return (mask.GetCell(30, 200) & CMapMask::Mask_Blocked) != 0 && (mask.GetCell(33, 203) & 1) != 0; }},
        {CEditorScreen::TOOL_PATH_TOWER, CVec2(100.0f, 20.0f), false,
         [&] { return (mask.GetCell(100, 20) & CMapMask::Mask_Path) != 0; }},
        {CEditorScreen::TOOL_BLOCK_TOWER, CVec2(30.0f, 200.0f), true,
         [&] { return (mask.GetCell(30, 200) & CMapMask::Mask_Blocked) == 0; }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(CEditorScreen::ToolLabel(row.tool));
        editor->SelectTool(row.tool);
        EXPECT_EQ(editor->GetTool(), row.tool);
        EXPECT_TRUE(editor->ApplyTool(row.at, row.erase));
        EXPECT_TRUE(row.shows());
    }
    // A press far from any node changes nothing.
    editor->SelectTool(CEditorScreen::TOOL_SPAWN_QUIBS);
    EXPECT_FALSE(editor->ApplyTool(CVec2(230.0f, 10.0f), false));

    // Saved, the edits are what the documents hold.
    EXPECT_TRUE(editor->Save());
    EXPECT_EQ(editor->GetStatus(), "Saved Meadow");
    CEditorMapSide reloaded;
    ASSERT_TRUE(reloaded.Load(game->m_pFileIO, "Meadow", CEditorMapSide::SIDE_LEFT));
    EXPECT_TRUE(CEditorMapSide::SameGraph(reloaded.GetGraph(), graph));
    EXPECT_TRUE(CEditorMapSide::SameMask(reloaded.GetMask(), mask));
}

TEST_F(EditorScreenTest, ASideThatDoesNotLoadLeavesTheEditorOpenWithNothingDrawnAndBackClosesIt)
{
    CCaptureLog log;
    CEditorScreen* editor = Open("../../outside", CEditorMapSide::SIDE_RIGHT);
    EXPECT_FALSE(editor->GetSide().IsLoaded());
    EXPECT_EQ(editor->GetMaskRunCount(), 0u);
    EXPECT_EQ(editor->GetPathSegmentCount(), 0u);
    EXPECT_NE(editor->GetStatus().find("Nothing loaded"), std::string::npos);
    EXPECT_TRUE(log.HasLineContaining("Editor: opened with nothing loaded"));
    EXPECT_FALSE(editor->ApplyTool(CVec2(10.0f, 10.0f), false));
    EXPECT_FALSE(editor->Save());
    EXPECT_EQ(holder->GetScreenRecursive("Editor"), editor);

    // Back asks the holder to unload the editor.
    EXPECT_TRUE(editor->HandleBackButton());
    EXPECT_EQ(editor->GetState(), SCREEN_UNLOAD_REQUESTED);
}

// The game's registry builds the editor only once the editor library added it, as the program
// does at start.
TEST(EditorScreenRegistrationTest, TheRegistryBuildsTheEditorUnderItsNameOnceRegistered)
{
    CEditorScreen::Register();
    for (const eUserInterfaceParadigm paradigm : {UIParadigm_Phone, UIParadigm_Tablet})
    {
        SCOPED_TRACE(static_cast<int>(paradigm));
        std::unique_ptr<CQuibsBaseScreen> screen(GetScreenForParadigm("Editor", paradigm, nullptr));
        ASSERT_NE(dynamic_cast<CEditorScreen*>(screen.get()), nullptr);
        EXPECT_EQ(screen->GetName(), "Editor");
        const std::vector<std::string> names = GetRegisteredScreenNames(paradigm);
        EXPECT_NE(std::find(names.begin(), names.end(), "Editor"), names.end());
    }
    CLogging::DestroySingleton();
}
