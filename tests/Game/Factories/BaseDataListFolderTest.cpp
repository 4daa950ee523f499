// Definition lists read from their folder's "CacheList.json".
#include "Game/Factories/BaseDataList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/GameSystemPointers.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
constexpr char kFolder[] = "Assets/JSON/ProjectileSkinDefinitions/";

class BaseDataListFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            CScopedEnv resources("KESH5_RESOURCES", root.Path().c_str());
            fileIO = std::make_unique<OSXFileIO>();
        }
        IBasePointers base;
        base.m_pFileIO = fileIO.get();
        bag = std::make_unique<CGameSystemPointers>(base);
    }
    void TearDown() override { CLogging::DestroySingleton(); }

    void Write(const std::string& name, const std::string& text) const
    {
        root.WriteFile(std::string(kFolder) + name, text);
    }

    static bool Logged(const CCaptureLog& log, const std::string& text)
    {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    CTempDir root;
    std::unique_ptr<OSXFileIO> fileIO;
    std::unique_ptr<CGameSystemPointers> bag;
};
} // namespace

TEST_F(BaseDataListFolderTest, RecordsAreFiledUnderTheirKeyLabelElseTheFileStemAndReadOnce)
{
    Write("CacheList.json", R"({"Files": ["dart.json", "dart.old.json", "laser.json"]})");
    Write("dart.json", R"({"Name": "Dart"})");
    Write("dart.old.json", R"({"ID": "old"})");
    Write("laser.json", R"({"ID": "laser_red"})");

    CProjectileSkinDataList skins;
    EXPECT_TRUE(skins.BuildFromFolderData(kFolder, bag.get()));
    EXPECT_TRUE(skins.IsCacheBuilt());
    // "dart.old.json" has the stem of a file already read.
    EXPECT_EQ(skins.GetCount(), 2u);
    ASSERT_NE(skins.GetInfo("dart", false), nullptr);
    EXPECT_EQ(skins.GetInfo(0u), skins.GetInfo("dart", false));
    ASSERT_NE(skins.GetInfo("laser_red", false), nullptr);
    EXPECT_EQ(skins.GetInfo(1u), skins.GetInfo("laser_red", false));
    EXPECT_EQ(skins.GetInfo("laser", false), nullptr);
    EXPECT_EQ(skins.GetInfo("old", false), nullptr);
}

TEST_F(BaseDataListFolderTest, AListWithoutKeyLabelUsesTheStemEvenWhenTheDefinitionHasAnId)
{
    root.WriteFile("Assets/JSON/ChatPacks/CacheList.json", R"({"Files": ["greetings.json"]})");
    root.WriteFile("Assets/JSON/ChatPacks/greetings.json", R"({"ID": "other"})");
    CCannedChatDataList packs;
    EXPECT_TRUE(packs.BuildFromFolderData("Assets/JSON/ChatPacks/", bag.get()));
    EXPECT_NE(packs.GetInfo("greetings", false), nullptr);
}

TEST_F(BaseDataListFolderTest, ARecordWithNeitherKeyNorStemIsKeptButNotFiled)
{
    Write("CacheList.json", R"({"Files": [".json"]})");
    Write(".json", R"({})");
    CCaptureLog log;
    CProjectileSkinDataList skins;
    EXPECT_TRUE(skins.BuildFromFolderData(kFolder, bag.get()));
    EXPECT_EQ(skins.GetCount(), 1u);
    EXPECT_TRUE(Logged(log, "Both key label and file name are empty!"));
}

TEST_F(BaseDataListFolderTest, AListFileWithoutItsFilesIsLoggedAndLeavesTheListEmpty)
{
    Write("CacheList.json", R"({"files": []})");
    CCaptureLog log;
    CProjectileSkinDataList skins;
    EXPECT_FALSE(skins.BuildFromFolderData(kFolder, bag.get()));
    EXPECT_TRUE(skins.IsCacheBuilt());
    EXPECT_EQ(skins.GetCount(), 0u);
    EXPECT_FALSE(log.lines.empty());
}
