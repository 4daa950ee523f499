#include "Game/Factories/BaseDataList.h"

#include <gtest/gtest.h>

#include "Game/Factories/BaseDataListImpl.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
struct SEntry
{
    std::string name;
    int value = 0;
    unsigned int index = 0;
};

// Entries {"name": ..., "value": n}; "value" is required, and an entry holding "skip" makes no record.
class CTestList : public CBaseDataList<SEntry>
{
public:
    CTestList() { m_ListName = "tests"; }

    SEntry* Create(const JSONObject& object, unsigned int index) override
    {
        if (object.count("skip") != 0)
            return nullptr;
        JSON_PropertyReader reader;
        reader.m_pObject = &object;
        auto entry = std::make_unique<SEntry>();
        reader.ReadIfExists(entry->name, "name");
        reader.Read(entry->value, "value");
        entry->index = index;
        return entry.release();
    }
};

JSONArray Entries(const nlohmann::json& value)
{
    return value.get<JSONArray>();
}

class BaseDataListTest : public ::testing::Test
{
protected:
    CDefinitionWorld world;
    CTestList list;
};
} // namespace

TEST_F(BaseDataListTest, UnchangedRebuildAnswersFalseAndKeepsTheRecords)
{
    const JSONArray array = Entries({{{"name", "a"}, {"value", 1}}, {{"name", "b"}, {"value", 2}}});
    EXPECT_TRUE(list.RebuildCache(array, false));
    SEntry* a = list.GetInfo("a", true);

    EXPECT_FALSE(list.RebuildCache(array, false));
    EXPECT_EQ(list.GetInfo("a", true), a);
    EXPECT_EQ(list.GetCount(), 2u);

    EXPECT_TRUE(list.RebuildCache(array, true));
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST_F(BaseDataListTest, AfterClearingTheSameArrayStillChangesNothing)
{
    const JSONArray array = Entries({{{"name", "a"}, {"value", 1}}});
    list.RebuildCache(array, false);
    list.ClearCache();
    EXPECT_FALSE(list.RebuildCache(array, false));
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(BaseDataListTest, ChangedArrayRebuilds)
{
    list.RebuildCache(Entries({{{"name", "a"}, {"value", 1}}}), false);
    EXPECT_TRUE(list.RebuildCache(Entries({{{"name", "a"}, {"value", 9}}}), false));
    EXPECT_EQ(list.GetInfo("a", true)->value, 9);
}

TEST_F(BaseDataListTest, RepeatedKeyAssertsAndTheLaterEntryWins)
{
    CCaptureLog log;
    list.RebuildCache(Entries({{{"name", "a"}, {"value", 1}}, {{"name", "a"}, {"value", 2}}}), false);
    EXPECT_TRUE(log.HasLineContaining("A entry already exists in list (tests) with that name (a)!"));
    EXPECT_EQ(list.GetInfo("a", true)->value, 2);
    EXPECT_EQ(list.GetInfo(0u)->value, 1);
    EXPECT_EQ(list.GetInfo(1u)->value, 2);
}

TEST_F(BaseDataListTest, EntryWithoutKeyIsListedButNotFound)
{
    list.RebuildCache(Entries({{{"value", 1}}, {{"skip", true}}, {{"name", "b"}, {"value", 2}}}), false);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetInfo(0u)->value, 1);
    // A skipped entry is not counted: the next record gets its index.
    EXPECT_EQ(list.GetInfo(1u)->index, 1u);
    EXPECT_FALSE(list.HasInfo("1"));
}

TEST_F(BaseDataListTest, BrokenEntryEndsThePassWithoutMarkingItBuilt)
{
    CCaptureLog log;
    EXPECT_FALSE(list.RebuildCache(Entries({{{"name", "a"}, {"value", 1}}, {{"name", "b"}}}), false));
    EXPECT_TRUE(log.HasLineContaining("No property or adjustment could be found by this name"));
    EXPECT_FALSE(list.IsCacheBuilt());
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(list.GetDigest().empty());

    EXPECT_FALSE(list.RebuildCache(Entries({1, 2}), false));
}

TEST_F(BaseDataListTest, EmptyNamesAndUnbuiltListsAssert)
{
    CCaptureLog log;
    EXPECT_EQ(list.GetInfo("", true), nullptr);
    EXPECT_FALSE(list.HasInfo(""));
    EXPECT_FALSE(list.HasInfo("a"));
    EXPECT_EQ(list.GetInfo(0u), nullptr);
    EXPECT_EQ(list.GetInfo("a", true), nullptr);
    EXPECT_TRUE(log.HasLineContaining("CBaseDataList::GetInfo() called with empty item name"));
    EXPECT_TRUE(log.HasLineContaining("CBaseDataList::HasInfo() called with empty item name"));
    EXPECT_TRUE(log.HasLineContaining("CBaseDataList::HasInfo() called before RebuildCache()"));
    EXPECT_TRUE(log.HasLineContaining("DataList not initialised"));
    EXPECT_TRUE(log.HasLineContaining("CBaseDataList::GetInfo() called before RebuildCache()"));

    list.RebuildCache(Entries({{{"name", "a"}, {"value", 1}}}), false);
    EXPECT_EQ(list.GetInfo(5u), nullptr);
    EXPECT_EQ(list.GetInfo("zz", true), nullptr);
    EXPECT_TRUE(log.HasLineContaining("CBaseDataList::GetInfo() - _uiIndex (5) out of bounds"));
    EXPECT_TRUE(log.HasLineContaining("CBaseDataList::GetInfo() could not find key zz"));
}

TEST_F(BaseDataListTest, FolderFilesComeAfterTheArrayAndGiveWayToItsKeys)
{
    const std::string folder = "Assets/JSON/TestList/";
    world.Write(folder + "CacheList.json", nlohmann::json{{"Files", {"a.item", "other.item", "c.item"}}});
    world.Write(folder + "a.item", nlohmann::json{{"value", 10}});
    world.Write(folder + "other.item", nlohmann::json{{"name", "b"}, {"value", 20}});
    world.Write(folder + "c.item", nlohmann::json{{"value", 30}});

    const JSONArray array = Entries({{{"name", "a"}, {"value", 1}}, {{"name", "b"}, {"value", 2}}});
    EXPECT_TRUE(list.RebuildCacheIncludingFolderData(array, folder, world.pointers.get(), false));

    // "a.item" is skipped for the array's "a"; "other.item" names "b" and replaces it.
    EXPECT_EQ(list.GetInfo("a", true)->value, 1);
    EXPECT_EQ(list.GetInfo("b", true)->value, 20);
    EXPECT_EQ(list.GetInfo("c", true)->value, 30);
    EXPECT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list.GetInfo("c", true)->index, 3u);
}

TEST_F(BaseDataListTest, FolderWithoutCacheListIsLoggedAndStillBuilt)
{
    CCaptureLog log;
    EXPECT_FALSE(list.BuildFromFolderData("Assets/JSON/Nowhere/", world.pointers.get()));
    EXPECT_TRUE(list.IsCacheBuilt());
    EXPECT_TRUE(log.HasLineContaining("No property or adjustment could be found by this name"));
}
