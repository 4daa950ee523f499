#include "Game/Factories/BaseFactory.h"

#include <gtest/gtest.h>

#include "Game/Factories/BaseFactoryImpl.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
struct STestInfo
{
    int value = 0;
};

// Reads {"value": n}; a definition holding "bad" makes no record.
class CTestFactory : public CBaseFactory<STestInfo, STestInfo>
{
public:
    explicit CTestFactory(std::shared_ptr<tFactoryData> data = nullptr) : CBaseFactory(std::move(data))
    {
        m_Path = "Assets/JSON/TestDefinitions/";
    }

    STestInfo* Create(const JSONObject& object) override
    {
        ++creates;
        if (object.count("bad") != 0)
            return nullptr;
        auto* info = new STestInfo;
        m_Reader.Unload();
        m_Reader.m_pObject = &object;
        m_Reader.ReadIfExists(info->value, "value");
        m_Reader.Unload();
        return info;
    }
    STestInfo* Instantiate(STestInfo* info) override { return new STestInfo(*info); }

    int creates = 0;
};

const char kNullCreate[] = "CBaseFactory::Create() returned invalid Info pointer (NULL)";

class BaseFactoryTest : public ::testing::Test
{
protected:
    BaseFactoryTest() { factory.SetGameSystemPointers(world.pointers.get()); }

    void WriteDefinition(const std::string& name, const nlohmann::json& value)
    {
        world.Write("Assets/JSON/TestDefinitions/" + name, value);
    }

    CDefinitionWorld world;
    CTestFactory factory;
};
} // namespace

TEST_F(BaseFactoryTest, TwoRequestsShareOneRecordAndACloneReusesItWithoutReadingTheFile)
{
    WriteDefinition("a.def", {{"value", 7}});

    STestInfo* first = factory.GetInfo("a.def");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(factory.GetInfo("a.def"), first);

    world.Remove("Assets/JSON/TestDefinitions/a.def");
    CTestFactory clone(factory.GetFactoryData());
    clone.SetGameSystemPointers(world.pointers.get());
    EXPECT_EQ(clone.GetInfo("a.def"), first);
    EXPECT_EQ(factory.creates + clone.creates, 1);
}

TEST_F(BaseFactoryTest, EmptyNameGivesNullWithoutReading)
{
    EXPECT_EQ(factory.GetInfo(""), nullptr);
    EXPECT_EQ(factory.GetInfo(JSONObject{}, ""), nullptr);
    EXPECT_EQ(factory.creates, 0);
}

TEST_F(BaseFactoryTest, NullCreateIsLoggedAndTriedAgainOnTheNextRequest)
{
    WriteDefinition("bad.def", {{"bad", true}});
    CCaptureLog log;

    EXPECT_EQ(factory.GetInfo("bad.def"), nullptr);
    EXPECT_EQ(factory.GetInfo("bad.def"), nullptr);

    EXPECT_EQ(factory.creates, 2);
    int logged = 0;
    for (const std::string& line : log.lines)
        logged += line.find(kNullCreate) != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 2);
    EXPECT_FALSE(factory.IsCached("bad.def"));
}

TEST_F(BaseFactoryTest, RebuildGoesOnPastAFileWithoutRecord)
{
    WriteDefinition("CacheList.json", {{"Files", {"a.def", "bad.def", "c.def"}}});
    WriteDefinition("a.def", {{"value", 1}});
    WriteDefinition("bad.def", {{"bad", true}});
    WriteDefinition("c.def", {{"value", 3}});
    CCaptureLog log;

    factory.RebuildCache();

    EXPECT_TRUE(log.HasLineContaining(kNullCreate));
    EXPECT_TRUE(factory.IsCached("a.def"));
    EXPECT_FALSE(factory.IsCached("bad.def"));
    ASSERT_TRUE(factory.IsCached("c.def"));
    EXPECT_EQ(factory.GetInfo("c.def")->value, 3);
}

TEST_F(BaseFactoryTest, RebuildKeepsRecordsHandedOutAlive)
{
    WriteDefinition("CacheList.json", {{"Files", {"a.def"}}});
    WriteDefinition("a.def", {{"value", 1}});
    STestInfo* before = factory.GetInfo("a.def");
    std::shared_ptr<STestInfo> held = factory.GetInfoShared("a.def");

    WriteDefinition("a.def", {{"value", 2}});
    factory.RebuildCache();

    // The old record is still readable (the sanitizer would catch a freed one); new requests
    // get the new definition.
    EXPECT_EQ(before->value, 1);
    EXPECT_EQ(factory.GetInfo("a.def")->value, 2);
    EXPECT_EQ(held.get(), before);
}

TEST_F(BaseFactoryTest, SharedRecordOutlivesTheFactories)
{
    WriteDefinition("a.def", {{"value", 5}});
    std::shared_ptr<STestInfo> held;
    {
        CTestFactory own;
        own.SetGameSystemPointers(world.pointers.get());
        held = own.GetInfoShared("a.def");
    }
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->value, 5);
}

TEST_F(BaseFactoryTest, CacheListWithoutFilesThrowsTheReadersError)
{
    WriteDefinition("CacheList.json", {{"Other", 1}});
    EXPECT_THROW(factory.RebuildCache(), JSON_PropertyException);
}

TEST_F(BaseFactoryTest, WithoutFileAccessNothingIsRead)
{
    WriteDefinition("a.def", {{"value", 1}});
    CTestFactory unset;
    CCaptureLog log;
    STestInfo* info = unset.GetInfo("a.def");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->value, 0);
}

TEST_F(BaseFactoryTest, ConstructBuildsFromTheRecord)
{
    WriteDefinition("a.def", {{"value", 4}});
    std::unique_ptr<STestInfo> product(factory.Construct("a.def"));
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->value, 4);
    EXPECT_NE(product.get(), factory.GetInfo("a.def"));
    EXPECT_EQ(factory.Construct(""), nullptr);
}
