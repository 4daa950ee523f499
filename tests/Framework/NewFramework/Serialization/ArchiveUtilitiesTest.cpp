// Records stored in the scrambled local-data form.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"
#include "tests/Support/CaptureLog.h"

namespace
{
struct SSettings
{
    int volume = 0;
    std::string name;

    template <typename A> void Serialize(A& archive, float) const
    {
        archive << iArchiveRef("volume", volume) << iArchiveRef("name", name);
    }
    template <typename A> void Deserialize(const A& archive, float)
    {
        archive >> oArchiveRef("volume", volume) >> oArchiveRef("name", name);
    }
};

class ArchiveUtilitiesTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(ArchiveUtilitiesTest, RecordsRoundTripThroughTheScrambledForm)
{
    SSettings written{7, "Ana"};
    std::string stored;
    ASSERT_TRUE((encrypt_and_serialize<JSONArchive>(written, stored)));
    EXPECT_EQ(stored.compare(0, 6, "TQDATA"), 0);
    EXPECT_EQ(stored.find("Ana"), std::string::npos);

    SSettings read;
    ASSERT_TRUE((decrypt_and_deserialize<JSONArchive>(read, stored, true)));
    EXPECT_EQ(read.volume, 7);
    EXPECT_EQ(read.name, "Ana");
}

TEST_F(ArchiveUtilitiesTest, ATamperedRecordIsRefusedAndLogged)
{
    SSettings written{7, "Ana"};
    std::string stored;
    ASSERT_TRUE((encrypt_and_serialize<JSONArchive>(written, stored)));
    stored.back() = static_cast<char>(stored.back() ^ 1);

    CCaptureLog log;
    SSettings read;
    EXPECT_FALSE((decrypt_and_deserialize<JSONArchive>(read, stored, true)));
    EXPECT_TRUE(log.HasLineEndingWith("Invalid File"));
    EXPECT_EQ(read.volume, 0);
}

TEST_F(ArchiveUtilitiesTest, PlainAndShortTaggedTextsAreReadAsPlain)
{
    SSettings read;
    EXPECT_TRUE((decrypt_and_deserialize<JSONArchive>(read, R"({"version":1.0,"":{"volume":3,"name":"Bo"}})", true)));
    EXPECT_EQ(read.volume, 3);
    // Shorter than the header: plain text, which does not parse.
    EXPECT_FALSE((decrypt_and_deserialize<JSONArchive>(read, "TQDATA1", true)));
    EXPECT_FALSE((decrypt_and_deserialize<JSONArchive>(read, "", true)));
}
