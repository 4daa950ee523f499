// One map side in the editor: the shipped files load, a save lands in the documents through a
// temporary file and loads back the same, and damaged or unsafe input leaves nothing loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Editor/Objects/EditorMapSide.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class EditorMapSideTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
        files = game->m_pFileIO;
    }

    // Where the documents keep a file of the side.
    std::filesystem::path Saved(const std::string& map, CEditorMapSide::eSide side, const std::string& extension)
    {
        return files->GetPath(eFileLocation_Documents, CEditorMapSide::FileName(map, side, extension));
    }

    void WriteSaved(const std::string& map, const std::string& extension, const std::string& bytes)
    {
        const std::filesystem::path path = Saved(map, CEditorMapSide::SIDE_LEFT, extension);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    CBaseFileIO* files = nullptr;
};
} // namespace

TEST_F(EditorMapSideTest, EveryShippedSideLoadsItsGraphAndMask)
{
    for (const char* map : {"Harbour", "Meadow", "park"})
    {
        for (const CEditorMapSide::eSide side : {CEditorMapSide::SIDE_LEFT, CEditorMapSide::SIDE_RIGHT})
        {
            SCOPED_TRACE(std::string(map) + (side == CEditorMapSide::SIDE_LEFT ? " left" : " right"));
            CEditorMapSide loaded;
            ASSERT_TRUE(loaded.Load(files, map, side));
            EXPECT_TRUE(loaded.IsLoaded());
            EXPECT_GT(loaded.GetGraph().GetNodeCount(), 0u);
            EXPECT_GT(loaded.GetGraph().GetLinkCount(), 0u);
            EXPECT_EQ(loaded.GetMask().GetWidth(), 240u);
            EXPECT_EQ(loaded.GetMask().GetHeight(), 320u);
            // The editor works in the side's own frame, not the board's.
            EXPECT_EQ(loaded.GetMask().GetOrigin().x, 0.0f);
            EXPECT_EQ(loaded.GetMask().GetOrigin().y, 0.0f);
        }
    }
}

TEST_F(EditorMapSideTest, AnEditedSideSavedToTheDocumentsLoadsBackTheSame)
{
    CEditorMapSide edited;
    ASSERT_TRUE(edited.Load(files, "Meadow", CEditorMapSide::SIDE_LEFT));
    ASSERT_TRUE(edited.ToggleNodeFlag(2, SGraphNode::kFlagSpawn));
    ASSERT_TRUE(edited.ToggleLinkFlag(0, 2, SGraphLink::kFlagUnderground));
    ASSERT_TRUE(edited.ToggleLinkFlag(1, 2, SGraphLink::kFlagTeleport));
    EXPECT_EQ(edited.PaintMask(10, 10, 1, CMapMask::Mask_Blocked, true), 9u);
    EXPECT_EQ(edited.PaintMask(0, 0, 2, CMapMask::Mask_Path, true), 9u) << "cells outside the mask are skipped";
    ASSERT_TRUE(edited.Save(files));

    // The save is in the documents, with no temporary file left beside it.
    EXPECT_TRUE(std::filesystem::exists(Saved("Meadow", CEditorMapSide::SIDE_LEFT, ".path")));
    EXPECT_TRUE(std::filesystem::exists(Saved("Meadow", CEditorMapSide::SIDE_LEFT, ".mask")));
    for (const auto& entry :
         std::filesystem::directory_iterator(Saved("Meadow", CEditorMapSide::SIDE_LEFT, "").parent_path()))
        EXPECT_EQ(entry.path().string().find(".saving"), std::string::npos) << entry.path();

    // Loading again reads the save: the same graph and the same mask.
    CEditorMapSide reloaded;
    ASSERT_TRUE(reloaded.Load(files, "Meadow", CEditorMapSide::SIDE_LEFT));
    EXPECT_TRUE(CEditorMapSide::SameGraph(reloaded.GetGraph(), edited.GetGraph()));
    EXPECT_TRUE(CEditorMapSide::SameMask(reloaded.GetMask(), edited.GetMask()));
    EXPECT_EQ(reloaded.GetGraph().GetNode(2)->Flags & SGraphNode::kFlagSpawn, SGraphNode::kFlagSpawn);
    EXPECT_NE(reloaded.GetGraph().GetNodeLinkTo(0, 2).Flags & SGraphLink::kFlagUnderground, 0);
    EXPECT_NE(reloaded.GetGraph().GetNodeLinkTo(1, 2).Flags & SGraphLink::kFlagTeleport, 0);
    EXPECT_EQ(reloaded.GetMask().GetCell(10, 10) & CMapMask::Mask_Blocked, CMapMask::Mask_Blocked);
    EXPECT_EQ(reloaded.GetMask().GetCell(0, 0) & CMapMask::Mask_Path, CMapMask::Mask_Path);
}

TEST_F(EditorMapSideTest, AFailedSaveReportsAndKeepsTheEarlierSave)
{
    CEditorMapSide side;
    ASSERT_TRUE(side.Load(files, "Meadow", CEditorMapSide::SIDE_LEFT));
    ASSERT_TRUE(side.Save(files));
    const std::string earlierPath = ReadFile(Saved("Meadow", CEditorMapSide::SIDE_LEFT, ".path"));
    const std::string earlierMask = ReadFile(Saved("Meadow", CEditorMapSide::SIDE_LEFT, ".mask"));

    // The mask's temporary file cannot be written: a folder stands in its place.
    std::filesystem::create_directories(Saved("Meadow", CEditorMapSide::SIDE_LEFT, ".mask.saving"));
    ASSERT_TRUE(side.ToggleNodeFlag(0, SGraphNode::kFlagSpawn));
    side.PaintMask(50, 50, 3, CMapMask::Mask_Blocked, true);
    {
        CCaptureLog log;
        EXPECT_FALSE(side.Save(files));
        EXPECT_TRUE(log.HasLineContaining("the earlier save is kept"));
    }
    EXPECT_EQ(ReadFile(Saved("Meadow", CEditorMapSide::SIDE_LEFT, ".path")), earlierPath);
    EXPECT_EQ(ReadFile(Saved("Meadow", CEditorMapSide::SIDE_LEFT, ".mask")), earlierMask);
    EXPECT_FALSE(std::filesystem::exists(Saved("Meadow", CEditorMapSide::SIDE_LEFT, ".path.saving")));

    // Nothing loaded is nothing to save.
    CEditorMapSide empty;
    CCaptureLog log;
    EXPECT_FALSE(empty.Save(files));
}

TEST_F(EditorMapSideTest, OnlySafeMapNamesReachAFileName)
{
    const struct
    {
        std::string name;
        bool safe;
    } rows[] = {
        {"Meadow", true},
        {"park", true},
        {"Map_2-b", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"..", false},
        {"../Meadow", false},
        {"Meadow/../../x", false},
        {"/etc", false},
        {"Mead ow", false},
        {std::string("Mead\0ow", 7), false},
        {"Meadow\\x", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CEditorMapSide::IsSafeMapName(row.name), row.safe);
        if (row.safe)
            continue;
        CCaptureLog log;
        CEditorMapSide side;
        EXPECT_FALSE(side.Load(files, row.name, CEditorMapSide::SIDE_LEFT));
        EXPECT_FALSE(side.IsLoaded());
        EXPECT_FALSE(side.Save(files)) << "an unsafe name is never written";
    }
}

TEST_F(EditorMapSideTest, AMissingTruncatedOrMalformedFileLeavesNothingLoaded)
{
    const std::string goodPath = R"({"Nodes": [{"Points": [[0, 0], [10, 0]], "Flags": 1}], "Links": []})";
    std::string goodMask("\x02\x00\x00\x00\x02\x00\x00\x00\x02\x00", 10);
    const struct
    {
        const char* what;
        std::string path; // empty: no saved file, the shipped one is read
        std::string mask;
    } rows[] = {
        {"a graph without nodes", R"({"Links": []})", goodMask},
        {"a truncated graph", R"({"Nodes": [{"Points": [[0, 0], [1)", goodMask},
        {"a link to a node the graph lacks",
         R"({"Nodes": [{"Points": [[0, 0]]}], "Links": [{"Start": 0, "End": 9, "Flags": 1}]})", goodMask},
        {"a point that is not a number", R"({"Nodes": [{"Points": [["a", 0]]}]})", goodMask},
        {"a mask shorter than its size", goodPath, std::string("\x02\x00\x00", 3)},
        {"a mask promising more cells than its runs hold", goodPath,
         std::string("\xff\xff\x00\x00\xff\xff\x00\x00\x02\x00", 10)},
        {"a mask whose runs overrun its cells", goodPath, std::string("\x02\x00\x00\x00\x02\x00\x00\x00\x09\x00", 10)},
        {"a mask of no cells", goodPath, std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        WriteSaved("Broken", ".path", row.path);
        WriteSaved("Broken", ".mask", row.mask);
        CCaptureLog log;
        CEditorMapSide side;
        EXPECT_FALSE(side.Load(files, "Broken", CEditorMapSide::SIDE_LEFT));
        EXPECT_FALSE(side.IsLoaded());
        EXPECT_EQ(side.GetGraph().GetNodeCount(), 0u);
        EXPECT_EQ(side.GetMask().GetWidth(), 0u);
        EXPECT_TRUE(log.HasLineContaining("did not load"));
    }

    // The same good files load, so the rows above fail for their damage alone.
    WriteSaved("Broken", ".path", goodPath);
    WriteSaved("Broken", ".mask", goodMask);
    CEditorMapSide side;
    EXPECT_TRUE(side.Load(files, "Broken", CEditorMapSide::SIDE_LEFT));

    // A side with no files at all.
    CCaptureLog log;
    CEditorMapSide missing;
    EXPECT_FALSE(missing.Load(files, "NoSuchMap", CEditorMapSide::SIDE_RIGHT));
    EXPECT_FALSE(missing.IsLoaded());
}

TEST_F(EditorMapSideTest, PressesPickTheNearestNodeOrLinkGap)
{
    CEditorMapSide side;
    ASSERT_TRUE(side.Load(files, "Meadow", CEditorMapSide::SIDE_LEFT));
    const struct
    {
        float x, y;
        int32_t node, linkStart, linkEnd;
    } rows[] = {
        {50.0f, 62.0f, 0, -1, -1},   // on the first node's first stretch
        {112.0f, 200.0f, 1, -1, -1}, // beside the second node's drop
        {200.0f, 160.0f, 2, -1, -1}, // on the last node
        {115.0f, 154.0f, 0, 0, 2},   // in the first link's gap
        {115.0f, 166.0f, 1, 1, 2},   // in the second link's gap
        {230.0f, 20.0f, -1, -1, -1}, // far from everything
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        EXPECT_EQ(side.FindNodeNear(CVec2(row.x, row.y), 12.0f), row.node);
        int32_t start = -1;
        int32_t end = -1;
        EXPECT_EQ(side.FindLinkNear(CVec2(row.x, row.y), 12.0f, start, end), row.linkStart >= 0);
        EXPECT_EQ(start, row.linkStart);
        EXPECT_EQ(end, row.linkEnd);
    }
    EXPECT_FALSE(side.ToggleNodeFlag(3, SGraphNode::kFlagSpawn));
    EXPECT_FALSE(side.ToggleLinkFlag(2, 0, SGraphLink::kFlagTeleport)) << "no link runs that way";
}
