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
