#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "tests/Support/CaptureLog.h"

TEST(PrivateMatchInvite, AProviderListHoldsTheNonEmptyIdsInTheirOrder)
{
    SPlayerStats stats("br-1");
    stats.STID = "st-1";
    EXPECT_EQ(GetProviderIDs(stats), (std::vector<std::string>{"br-1", "st-1"}));
    stats.FBID = "fb-1";
    stats.GPID = "gp-1";
    EXPECT_EQ(GetProviderIDs(stats), (std::vector<std::string>{"br-1", "fb-1", "gp-1", "st-1"}));
}

TEST(PrivateMatchInvite, MetadataWithOnlyTheInviterAndRoomReadsWithEmptyRest)
{
    const auto invite = ReadInviteMetadata("m1", R"({"inviterIDs":{"BRID":"b"},"roomCRC":5})", 33);
    ASSERT_TRUE(invite.has_value());
    EXPECT_EQ(invite->matchID, "m1");
    EXPECT_EQ(invite->inviterIDs.BRID, "b");
    EXPECT_EQ(invite->inviterIDs.FBID + invite->inviterIDs.GCID + invite->inviterIDs.GPID + invite->inviterIDs.STID,
              "");
    EXPECT_EQ(invite->matchmakingVersion, "");
    EXPECT_EQ(invite->roomCRC, 5u);
    EXPECT_EQ(invite->createdAt, 33u);
    EXPECT_TRUE(invite->providerIDs.empty());
}

TEST(PrivateMatchInvite, WrittenMetadataReadsBackAndLeavesEmptyIdsOut)
{
    CPrivateMatchInvite sent("m2", 4000000000u, CPrivateMatchInviterIDs("b", "", "g", "", "s"), "7.23", 0);
    const std::string text = WriteInviteMetadata(sent);
    EXPECT_EQ(text.find("FBID"), std::string::npos);
    const auto read = ReadInviteMetadata("m2", text, 0);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->roomCRC, 4000000000u);
    EXPECT_EQ(read->inviterIDs.GCID, "g");
    EXPECT_EQ(read->inviterIDs.STID, "s");
    EXPECT_EQ(read->matchmakingVersion, "7.23");
}

TEST(PrivateMatchInvite, MetadataThatLacksOrMistypesARequiredKeyIsLoggedAndSkipped)
{
    const char* cases[] = {
        "not json",
        "[1,2]",
        R"({"roomCRC":5})",
        R"({"inviterIDs":"b","roomCRC":5})",
        R"({"inviterIDs":{},"roomCRC":5})",
        R"({"inviterIDs":{"BRID":7},"roomCRC":5})",
        R"({"inviterIDs":{"BRID":"b"}})",
        R"({"inviterIDs":{"BRID":"b"},"roomCRC":"5"})",
        R"({"inviterIDs":{"BRID":"b"},"roomCRC":-5})",
        R"({"inviterIDs":{"BRID":"b"},"roomCRC":4294967296})",
    };
    for (const char* metadata : cases)
    {
        CCaptureLog log;
        EXPECT_FALSE(ReadInviteMetadata("m3", metadata, 0).has_value()) << metadata;
        EXPECT_FALSE(log.lines.empty()) << metadata;
    }
}

TEST(PrivateMatchInvite, OnlyPlainBoundedIdsMayGoIntoARequest)
{
    const std::pair<std::string, bool> cases[] = {
        {"abc_DEF-123", true},
        {"", false},
        {"a b", false},
        {"a/b", false},
        {"a\"b", false},
        {"é", false},
        {std::string(128, 'x'), true},
        {std::string(129, 'x'), false},
    };
    for (const auto& [id, valid] : cases)
        EXPECT_EQ(IsValidInviteID(id), valid) << id;
}
