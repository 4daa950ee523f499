// Definition lists read from their folder's "CacheList.json".
#include "Game/Factories/BaseDataList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Application/GameSystemPointers.h"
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

TEST_F(BaseDataListFolderTest, ProfileSkinsReadEveryKeyWholeAndLeaveAMistypedDefinitionOut)
{
    const std::string folder = "Assets/JSON/ProfileSkinDefinitions/";
    root.WriteFile(folder + "CacheList.json",
                   R"({"Files": ["gold.json", "bare.json", "broken.json", "gold_again.json"]})");
    root.WriteFile(folder + "gold.json", R"({"ID": "Gold", "DisplayName": "Gold", "DisplayDescription": "Shiny",
        "DisplayIcon": "gold_icon", "SkinSpriteName": "gold_panel", "Hide": true,
        "MedallionCost": 8589934592, "ProductID": "keshvornix_gold"})");
    root.WriteFile(folder + "bare.json", R"({"ID": "Bare"})");
    root.WriteFile(folder + "broken.json", R"({"ID": "Broken", "MedallionCost": "lots"})");
    // Another file with the same skin id: read as well, its id names the later record.
    root.WriteFile(folder + "gold_again.json", R"({"ID": "Gold", "DisplayName": "Gold II"})");
    CCaptureLog log;
    CProfileSkinDataList skins;
    EXPECT_TRUE(skins.BuildFromFolderData(folder, bag.get()));

    EXPECT_EQ(skins.GetCount(), 3u);
    const SProfileSkinInfo* first = skins.GetInfo(0u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->DisplayDescription, "Shiny");
    EXPECT_EQ(first->DisplayIcon, "gold_icon");
    EXPECT_EQ(first->SkinSpriteName, "gold_panel");
    EXPECT_TRUE(first->Hide);
    EXPECT_EQ(first->MedallionCost, 8589934592ull) << "a cost above 2^32 is read whole";
    EXPECT_EQ(first->ProductID, "keshvornix_gold");
    ASSERT_NE(skins.GetInfo("Gold", false), nullptr);
    EXPECT_EQ(skins.GetInfo("Gold", false)->DisplayName, "Gold II");

    const SProfileSkinInfo* bare = skins.GetInfo("Bare", false);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->DisplayName.empty());
    EXPECT_FALSE(bare->Hide);
    EXPECT_EQ(bare->MedallionCost, 0u);

    EXPECT_EQ(skins.GetInfo("Broken", false), nullptr);
    EXPECT_TRUE(Logged(log, "Profile skin definition not read"));
}

TEST_F(BaseDataListFolderTest, AnEmptyFilesListGivesABuiltEmptyListOfProfileSkins)
{
    const std::string folder = "Assets/JSON/ProfileSkinDefinitions/";
    root.WriteFile(folder + "CacheList.json", R"({"Files": []})");
    CProfileSkinDataList skins;
    EXPECT_FALSE(skins.BuildFromFolderData(folder, bag.get()));
    EXPECT_TRUE(skins.IsCacheBuilt());
    EXPECT_EQ(skins.GetCount(), 0u);
}
