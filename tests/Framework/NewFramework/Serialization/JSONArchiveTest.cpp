#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Framework/NewFramework/Serialization/JSONArchive.h"

namespace
{
// Two named members.
struct SPair
{
    int a = 0;
    std::string b;

    template <typename A> void Serialize(A& archive, float) const
    {
        archive << iArchiveRef("a", a) << iArchiveRef("b", b);
    }
    template <typename A> void Deserialize(const A& archive, float)
    {
        archive >> oArchiveRef("a", a) >> oArchiveRef("b", b);
    }
};

// Two values without names: stored as an array, read by position.
struct SPoint
{
    int x = 0;
    int y = 0;

    template <typename A> void Serialize(A& archive, float) const { archive << x << y; }
    template <typename A> void Deserialize(const A& archive, float) { archive >> x >> y; }
};

struct SShape
{
    SPoint origin;
    std::vector<SPoint> corners;
    std::vector<int> weights;
    SPair label;

    template <typename A> void Serialize(A& archive, float) const
    {
        archive << iArchiveRef("origin", origin) << iArchiveRef("corners", corners) << iArchiveRef("weights", weights)
                << iArchiveRef("label", label);
    }
    template <typename A> void Deserialize(const A& archive, float)
    {
        archive >> oArchiveRef("origin", origin) >> oArchiveRef("corners", corners) >>
            oArchiveRef("weights", weights) >> oArchiveRef("label", label);
    }
};

// One of each basic kind.
struct SKinds
{
    bool flag = false;
    unsigned char small = 0;
    unsigned int count = 0;
    unsigned long long big = 0;
    long long signedBig = 0;
    float ratio = 0.0f;
    double precise = 0.0;

    template <typename A> void Serialize(A& archive, float) const
    {
        archive << iArchiveRef("flag", flag) << iArchiveRef("small", small) << iArchiveRef("count", count)
                << iArchiveRef("big", big) << iArchiveRef("signedBig", signedBig) << iArchiveRef("ratio", ratio)
                << iArchiveRef("precise", precise);
    }
    template <typename A> void Deserialize(const A& archive, float)
    {
        archive >> oArchiveRef("flag", flag) >> oArchiveRef("small", small) >> oArchiveRef("count", count) >>
            oArchiveRef("big", big) >> oArchiveRef("signedBig", signedBig) >> oArchiveRef("ratio", ratio) >>
            oArchiveRef("precise", precise);
    }
};

// Reads named members and keeps the found flags to look at.
struct SProbe
{
    int a = -1;
    SPoint point;
    std::vector<int> list{9};
    bool foundA = false;
    bool foundPoint = false;
    bool foundList = false;

    template <typename A> void Deserialize(const A& archive, float)
    {
        const oArchiveRef refA("a", a);
        const oArchiveRef refPoint("point", point);
        const oArchiveRef refList("list", list);
        archive >> refA >> refPoint >> refList;
        foundA = refA.m_bFound;
        foundPoint = refPoint.m_bFound;
        foundList = refList.m_bFound;
    }
};

// Reads three values by position.
struct STriple
{
    int x = -1, y = -1, z = -1;
    template <typename A> void Deserialize(const A& archive, float) { archive >> x >> y >> z; }
};
} // namespace

TEST(JSONArchive, VersionComesFirstThenTheEmptyNamedRecord)
{
    JSONArchive archive;
    std::string text;
    ASSERT_TRUE(archive.Serialize(SPair{1, "x"}, 1.0f, text));
    EXPECT_EQ(text, R"({"version":1.0,"":{"a":1,"b":"x"}})");

    JSONArchive reader;
    SPair read;
    ASSERT_TRUE(reader.Deserialize(read, text, true));
    EXPECT_EQ(read.a, 1);
    EXPECT_EQ(read.b, "x");
    EXPECT_FLOAT_EQ(reader.GetVersion(), 1.0f);
}

TEST(JSONArchive, NegativeVersionMakesTheRecordTheRoot)
{
    JSONArchive archive;
    std::string text;
    ASSERT_TRUE(archive.Serialize(SPair{7, "y"}, -1.0f, text));
    EXPECT_EQ(text, R"({"a":7,"b":"y"})");

    SPair read;
    ASSERT_TRUE(JSONArchive().Deserialize(read, text, false));
    EXPECT_EQ(read.a, 7);
    EXPECT_EQ(read.b, "y");
}

TEST(JSONArchive, NestedRecordsListsAndPositionalRecordsRoundTrip)
{
    SShape shape;
    shape.origin = {3, 4};
    shape.corners = {{1, 2}, {5, 6}};
    shape.weights = {1, 2, 3};
    shape.label = {9, "tri"};

    JSONArchive archive;
    std::string text;
    ASSERT_TRUE(archive.Serialize(shape, 2.0f, text));
    EXPECT_EQ(text, R"({"version":2.0,"":{"origin":[3,4],"corners":[[1,2],[5,6]],"weights":[1,2,3],)"
                    R"("label":{"a":9,"b":"tri"}}})");

    SShape read;
    ASSERT_TRUE(JSONArchive().Deserialize(read, text, true));
    EXPECT_EQ(read.origin.x, 3);
    EXPECT_EQ(read.origin.y, 4);
    ASSERT_EQ(read.corners.size(), 2u);
    EXPECT_EQ(read.corners[1].x, 5);
    EXPECT_EQ(read.corners[1].y, 6);
    EXPECT_EQ(read.weights, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(read.label.b, "tri");
}

TEST(JSONArchive, EachKindWritesAndReadsBack)
{
    SKinds kinds;
    kinds.flag = true;
    kinds.small = 200;
    kinds.count = 4000000000u;
    kinds.big = 18446744073709551615ull;
    kinds.signedBig = -5;
    kinds.ratio = 0.1f;
    kinds.precise = 0.1;

    JSONArchive archive;
    std::string text;
    ASSERT_TRUE(archive.Serialize(kinds, -1.0f, text));
    EXPECT_EQ(text, R"({"flag":true,"small":200,"count":4000000000,"big":18446744073709551615,"signedBig":-5,)"
                    R"("ratio":0.10000000149011612,"precise":0.1})");

    SKinds read;
    ASSERT_TRUE(JSONArchive().Deserialize(read, text, false));
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.small, 200);
    EXPECT_EQ(read.count, 4000000000u);
    EXPECT_EQ(read.big, 18446744073709551615ull);
    EXPECT_EQ(read.signedBig, -5);
    EXPECT_EQ(read.ratio, 0.1f);
    EXPECT_EQ(read.precise, 0.1);
}

TEST(JSONArchive, MissingOrUnfittingNamedMembersKeepTheirDefaults)
{
    struct SCase
    {
        const char* text;
        bool foundA, foundPoint, foundList;
        int a;
    };
    const SCase cases[] = {
        {R"({"a":5,"point":[1,2],"list":[3]})", true, true, true, 5},
        {R"({})", false, false, false, -1},
        {R"({"a":null,"point":null,"list":null})", false, false, false, -1},
        // Kind mismatches leave just that member unread.
        {R"({"a":2.5,"point":7,"list":4})", false, false, false, -1},
        {R"({"a":[5],"point":[1,2],"list":[3]})", false, true, true, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        SProbe probe;
        ASSERT_TRUE(JSONArchive().Deserialize(probe, c.text, false));
        EXPECT_EQ(probe.foundA, c.foundA);
        EXPECT_EQ(probe.foundPoint, c.foundPoint);
        EXPECT_EQ(probe.foundList, c.foundList);
        EXPECT_EQ(probe.a, c.a);
        if (!c.foundList)
        {
            EXPECT_EQ(probe.list, (std::vector<int>{9}));
        }
    }
}

TEST(JSONArchive, PositionalReadsStopAtTheEndAndRefuseOtherKinds)
{
    STriple triple;
    ASSERT_TRUE(JSONArchive().Deserialize(triple, R"({"version":1,"":[1,2]})", true));
    EXPECT_EQ(triple.x, 1);
    EXPECT_EQ(triple.y, 2);
    EXPECT_EQ(triple.z, -1); // past the end: untouched

    STriple mismatch;
    EXPECT_FALSE(JSONArchive().Deserialize(mismatch, R"({"version":1,"":[1,2.5,3]})", true));
    EXPECT_EQ(mismatch.x, 1);
    EXPECT_EQ(mismatch.y, -1);
}

TEST(JSONArchive, BadDocumentsFailToDeserialize)
{
    for (const char* text : {"", "not json", "[1,2]", "5", R"({"version":1})", R"({"version":1,"":3})"})
    {
        SPair pair{4, "keep"};
        EXPECT_FALSE(JSONArchive().Deserialize(pair, text, true)) << text;
        EXPECT_EQ(pair.a, 4);
    }
}

TEST(JSONArchive, ANullRecordIsSkipped)
{
    SPair pair{4, "keep"};
    EXPECT_TRUE(JSONArchive().Deserialize(pair, R"({"version":1,"":null})", true));
    EXPECT_EQ(pair.a, 4);
}

TEST(JSONArchive, AnArchiveCanBeUsedAgain)
{
    JSONArchive archive;
    std::string first, second;
    ASSERT_TRUE(archive.Serialize(SPair{1, "x"}, 1.0f, first));
    ASSERT_TRUE(archive.Serialize(SPair{1, "x"}, 1.0f, second));
    EXPECT_EQ(first, second);

    SPair a, b;
    ASSERT_TRUE(archive.Deserialize(a, first, true));
    ASSERT_TRUE(archive.Deserialize(b, second, true));
    EXPECT_EQ(b.b, "x");
}

namespace
{
struct SBroken
{
    template <typename A> void Serialize(A& archive, float) const
    {
        archive << iArchiveRef("a", 1);
        throw std::runtime_error("cannot write");
    }
};
} // namespace

TEST(JSONArchive, AFailingRecordGivesFalseAndLeavesTheTextAlone)
{
    JSONArchive archive;
    std::string text = "before";
    EXPECT_FALSE(archive.Serialize(SBroken{}, 1.0f, text));
    EXPECT_EQ(text, "before");
}
