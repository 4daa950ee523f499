// The stage loader's reading of a layout file: found, parsed, or refused with its message.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

TEST(StageLoaderTest, AnswersWhetherTheLayoutWasReadAndParsed)
{
    CTempDir folder;
    CScopedEnv resources("KESH5_RESOURCES", folder.Path().c_str());
    folder.WriteFile("Assets/JSON/UILayout/menu.json", R"({"stageOptions": {"Version": 1}, "actors": []})");
    folder.WriteFile("Assets/JSON/UILayout/broken.json", R"({"actors": [)");
    OSXFileIO files;
    CStageLoader loader;
    SCompoundSprite compound;

    EXPECT_TRUE(loader.Load(nullptr, &files, "Assets/JSON/UILayout/", "menu.json", compound, false));

    CCaptureLog log;
    EXPECT_FALSE(loader.Load(nullptr, &files, "Assets/JSON/UILayout/", "broken.json", compound, true));
    EXPECT_TRUE(log.lines.empty()) << "text that does not parse is refused quietly";

    EXPECT_FALSE(loader.Load(nullptr, &files, "Assets/JSON/UILayout/", "absent.json", compound, true));
    EXPECT_TRUE(log.HasLineEndingWith("CStageLoader: Couldn't load file (Assets/JSON/UILayout/absent.json)"));
}

// Found by fuzzing: numbers far outside the int range were cast to int (undefined behaviour, which
// the sanitizer build stops on); they now load as the nearest int would.
TEST(StageLoaderTest, NumbersOutsideTheIntRangeLoadSafely)
{
    CTempDir folder;
    CScopedEnv resources("KESH5_RESOURCES", folder.Path().c_str());
    folder.WriteFile("Assets/JSON/UILayout/huge.json",
                     R"({"stageOptions": {"Version": 1}, "actors": [
                         {"type": 1, "uid": 1, "sprite": "a", "Position": [0, 0], "Scale": [1, 1],
                          "Alignment": [1e10, -1e10], "Alpha": 1e10},
                         {"type": 1, "uid": 2, "sprite": "b", "Position": [0, 0], "Scale": [1, 1],
                          "Alignment": [-1e30, 1e30], "Alpha": -1e10}],
                        "Alignment": [1e10, 0]})");
    OSXFileIO files;
    CStageLoader loader;
    SCompoundSprite compound;
    EXPECT_TRUE(loader.Load(nullptr, &files, "Assets/JSON/UILayout/", "huge.json", compound, true));
    EXPECT_EQ(compound.actors.size(), 2u);
}

// A still layout has a stage of length 0 and loads quietly; only a negative length is a mistake
// worth a line (many shipped layouts are still, and each load of one used to log).
TEST(StageLoaderTest, AStillStageLoadsQuietlyAndANegativeOneIsReported)
{
    CTempDir folder;
    CScopedEnv resources("KESH5_RESOURCES", folder.Path().c_str());
    folder.WriteFile("Assets/JSON/UILayout/still.json", R"({"stageOptions": {"Version": 1, "StageLength": 0}})");
    folder.WriteFile("Assets/JSON/UILayout/backwards.json", R"({"stageOptions": {"Version": 1, "StageLength": -2}})");
    OSXFileIO files;
    CStageLoader loader;
    SCompoundSprite still;
    SCompoundSprite backwards;
    backwards.name = "backwards.json"; // as the sprite's owner names it
    CCaptureLog log;

    EXPECT_TRUE(loader.Load(nullptr, &files, "Assets/JSON/UILayout/", "still.json", still, true));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(loader.Load(nullptr, &files, "Assets/JSON/UILayout/", "backwards.json", backwards, true));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("stage length -2.000000 in 'backwards.json' is negative"), std::string::npos)
        << log.lines[0];
}
