#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "tests/Support/CaptureLog.h"

namespace
{
struct SEntry
{
    int version = 0;
    std::string id = "unset";

    template <typename A> void Serialize(A& archive) const
    {
        archive << iArchiveRef("version", version) << iArchiveRef("id", id);
    }
    template <typename A> void Deserialize(A& archive)
    {
        archive >> oArchiveRef("version", version) >> oArchiveRef("id", id);
    }
};

// Written without names: becomes an array.
struct SSlot
{
    int round = 0;
    int slot = 0;
    template <typename A> void Serialize(A& archive) const { archive << round << slot; }
};

struct SBracket
{
    SSlot position;
    std::vector<std::string> names;
    std::vector<SEntry> entries;
    template <typename A> void Serialize(A& archive) const
    {
        archive << iArchiveRef("position", position) << iArchiveRef("names", names) << iArchiveRef("entries", entries);
    }
};

// Reads a fixed pair and a nested record.
struct SPairReader
{
    int pair[2] = {-1, -1};
    SEntry entry;
    bool foundPair = false;
    template <typename A> void Deserialize(A& archive)
    {
        const oArchiveRef refPair("pair", pair);
        archive >> refPair >> oArchiveRef("entry", entry);
        foundPair = refPair.m_bFound;
    }
};

class JsoncppArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        capture.emplace();
    }
    void TearDown() override
    {
        // The capture leaves the log before the log goes.
        capture.reset();
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
    }

    bool Logged(const std::string& text) const { return capture->HasLineContaining(text); }

    std::optional<CCaptureLog> capture;
};
} // namespace

TEST_F(JsoncppArchiveTest, CompactAndStyledOutputHoldTheNamedMembers)
{
    jsoncpp_archive archive;
    std::string compact, styled;
    ASSERT_TRUE(archive.Serialize(SEntry{1, "t"}, compact, false));
    EXPECT_EQ(compact, R"({"id":"t","version":1})");
    ASSERT_TRUE(archive.Serialize(SEntry{1, "t"}, styled, true));
    EXPECT_NE(styled.find('\n'), std::string::npos);

    SEntry read;
    ASSERT_TRUE(jsoncpp_archive().Deserialize(read, styled));
    EXPECT_EQ(read.version, 1);
    EXPECT_EQ(read.id, "t");
}

TEST_F(JsoncppArchiveTest, UnnamedValuesAndListsBecomeArrays)
{
    SBracket bracket;
    bracket.position = {2, 5};
    bracket.names = {"a", "b"};
    bracket.entries = {SEntry{3, "x"}};
    jsoncpp_archive archive;
    std::string text;
    ASSERT_TRUE(archive.Serialize(bracket, text, false));
    EXPECT_EQ(text, R"({"entries":[{"id":"x","version":3}],"names":["a","b"],"position":[2,5]})");

    ASSERT_TRUE(archive.Serialize(SSlot{7, 8}, text, false));
    EXPECT_EQ(text, "[7,8]");
}

TEST_F(JsoncppArchiveTest, MissingMemberIsReportedAndSkippedByDefault)
{
    SEntry read;
    ASSERT_TRUE(jsoncpp_archive().Deserialize(read, R"({"version":2})"));
    EXPECT_EQ(read.version, 2);
    EXPECT_EQ(read.id, "unset");
    EXPECT_TRUE(Logged("id not found!"));
}

TEST_F(JsoncppArchiveTest, MissingMemberThrowsNestedWhenExceptionsAreRequested)
{
    jsoncpp_archive archive;
    archive.request_exceptions();
    SEntry read;
    try
    {
        archive.Deserialize(read, R"({"version":2})");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& outer)
    {
        EXPECT_STREQ(outer.what(), "While Deserializing...");
        try
        {
            std::rethrow_if_nested(outer);
            FAIL() << "nothing nested";
        }
        catch (const std::runtime_error& inner)
        {
            EXPECT_STREQ(inner.what(), "id not found!");
        }
    }
    EXPECT_FALSE(Logged("not found!"));

    // The reading stack was emptied: the archive reads the next document normally.
    archive.unrequest_exceptions();
    SEntry again;
    EXPECT_TRUE(archive.Deserialize(again, R"({"version":3,"id":"z"})"));
    EXPECT_EQ(again.id, "z");
}

TEST_F(JsoncppArchiveTest, ConversionFailuresAreSwallowedUnlessRequested)
{
    SEntry read;
    ASSERT_TRUE(jsoncpp_archive().Deserialize(read, R"({"version":"many","id":"k"})"));
    EXPECT_EQ(read.version, 0);
    EXPECT_EQ(read.id, "k");

    jsoncpp_archive strict;
    strict.request_exceptions();
    EXPECT_THROW(strict.Deserialize(read, R"({"version":"many","id":"k"})"), std::runtime_error);
}

TEST_F(JsoncppArchiveTest, FixedArraysMustHaveTheirLength)
{
    SPairReader good;
    ASSERT_TRUE(jsoncpp_archive().Deserialize(good, R"({"pair":[4,5],"entry":{"version":6,"id":"e"}})"));
    EXPECT_TRUE(good.foundPair);
    EXPECT_EQ(good.pair[0], 4);
    EXPECT_EQ(good.pair[1], 5);
    EXPECT_EQ(good.entry.version, 6); // the walker moved on correctly after the array

    SPairReader tooLong;
    ASSERT_TRUE(jsoncpp_archive().Deserialize(tooLong, R"({"pair":[4,5,6],"entry":{"version":6,"id":"e"}})"));
    EXPECT_FALSE(tooLong.foundPair);
    EXPECT_EQ(tooLong.pair[0], -1);
    EXPECT_EQ(tooLong.entry.id, "e");

    jsoncpp_archive strict;
    strict.request_exceptions();
    try
    {
        strict.Deserialize(tooLong, R"({"pair":[4,5,6]})");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& outer)
    {
        try
        {
            std::rethrow_if_nested(outer);
        }
        catch (const std::runtime_error& inner)
        {
            EXPECT_NE(std::string(inner.what()).find("3 elements, expected 2"), std::string::npos) << inner.what();
        }
    }
}

TEST_F(JsoncppArchiveTest, AMemberThatIsNotAContainerIsNotReadAsARecord)
{
    SPairReader read;
    ASSERT_TRUE(jsoncpp_archive().Deserialize(read, R"({"pair":[1,2],"entry":5,"version":9,"id":"parent"})"));
    EXPECT_EQ(read.entry.version, 0);
    EXPECT_EQ(read.entry.id, "unset");
}

TEST_F(JsoncppArchiveTest, UnparseableTextIsLoggedAndFails)
{
    SEntry read;
    EXPECT_FALSE(jsoncpp_archive().Deserialize(read, R"({"version":)"));
    EXPECT_TRUE(Logged("json_cpp parse failure: "));
}

TEST_F(JsoncppArchiveTest, CommittingIntoAPlainValueIsReportedAndDropped)
{
    jsoncpp_archive archive;
    archive << 5;                      // the root is now a plain value
    archive << iArchiveRef("late", 1); // cannot go into it
    EXPECT_TRUE(Logged("Can't commit object to non value/array type!"));
    EXPECT_EQ(archive.GetOutputString(false), "5");
}

TEST_F(JsoncppArchiveTest, TreePointersOverPlainValuesHaveNoChildren)
{
    const Json::Value plain(4);
    jsoncpp_archive::trie_ptr pointer(&plain);
    EXPECT_EQ(pointer.CurrentChild(), nullptr);
    EXPECT_EQ(pointer.Advance(), nullptr);
    EXPECT_TRUE(Logged("Couldn't retrive child of node as node is not an array or object"));

    std::vector<jsoncpp_archive::trie_ptr> stack;
    {
        jsoncpp_archive::trie_walker walker(stack);
    }
    EXPECT_TRUE(stack.empty());
    EXPECT_TRUE(Logged("stack is empty"));

    Json::Value object(Json::objectValue);
    object["b"] = 2;
    object["a"] = 1;
    jsoncpp_archive::trie_ptr members(&object);
    ASSERT_NE(members.AdvanceTo("b"), nullptr);
    EXPECT_EQ(members.AdvanceTo("b")->asInt(), 2);
    EXPECT_EQ(members.AdvanceTo("zz"), nullptr);
    EXPECT_EQ(members.CurrentChild(), nullptr);
}

namespace
{
struct SUnwritableRecord
{
    template <typename A> void Serialize(A&) const { throw std::runtime_error("cannot write"); }
};
} // namespace

TEST_F(JsoncppArchiveTest, AFailingRecordGivesFalseOrANestedExceptionWhenRequested)
{
    jsoncpp_archive archive;
    std::string text = "before";
    EXPECT_FALSE(archive.Serialize(SUnwritableRecord{}, text, false));
    EXPECT_EQ(text, "before");

    archive.request_exceptions();
    try
    {
        archive.Serialize(SUnwritableRecord{}, text, false);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& outer)
    {
        EXPECT_STREQ(outer.what(), "While Serializing...");
        EXPECT_THROW(std::rethrow_if_nested(outer), std::runtime_error);
    }
}
