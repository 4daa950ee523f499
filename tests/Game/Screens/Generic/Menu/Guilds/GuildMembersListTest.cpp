// The members list's rules: row order, applicants left out, who may kick whom, and the kick limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Screens/Generic/Menu/Guilds/KickMemberAction.h"

namespace
{
NGuild::SMemberInfo Member(const std::string& id, const std::string& name, int32_t level, int64_t score)
{
    NGuild::SMemberInfo member;
    member.sMemberID = id;
    member.sStats.Name = name;
    member.ePermissions = level;
    member.iScore = score;
    return member;
}

std::vector<std::string> Names(const std::vector<const NGuild::SMemberInfo*>& rows)
{
    std::vector<std::string> names;
    for (const NGuild::SMemberInfo* row : rows)
        names.push_back(row->sStats.Name);
    return names;
}

class GuildMembersListTest : public ::testing::Test
{
protected:
    void SetUp() override { NGuild::SSettings::ResetToDefaults(); }
    void TearDown() override { NGuild::SSettings::ResetToDefaults(); }
};
} // namespace

TEST_F(GuildMembersListTest, RowsGoByKeysThenLevelThenNameAndApplicantsAreNeverListed)
{
    using P = NGuild::EPermissions;
    NGuild::SGuildInfo guild;
    guild.mMembers = {{"1", Member("1", "thirty", P::MEMBER, 30)},
                      {"2", Member("2", "bob", P::OFFICER, 50)},
                      {"3", Member("3", "Al", P::MEMBER, 50)},
                      {"4", Member("4", "ten", P::LEADER, 10)},
                      {"5", Member("5", "hopeful", P::PENDING, 99)}};
    EXPECT_EQ(Names(GuildMembersList::ListedMembers(guild)), (std::vector<std::string>{"bob", "Al", "thirty", "ten"}));

    guild.mMembers = {{"a", Member("a", "Bob", P::MEMBER, 5)},
                      {"b", Member("b", "alice", P::MEMBER, 5)},
                      {"c", Member("c", "anna", P::MEMBER, 5)},
                      {"d", Member("d", "Ann", P::MEMBER, 5)}};
    EXPECT_EQ(Names(GuildMembersList::ListedMembers(guild)), (std::vector<std::string>{"alice", "Ann", "anna", "Bob"}));
}

TEST_F(GuildMembersListTest, KickButtonsFollowTheViewersRightsAndRank)
{
    using P = NGuild::EPermissions;
    const NGuild::SMemberInfo member = Member("m", "m", P::MEMBER, 0);
    const NGuild::SMemberInfo officer = Member("o", "o", P::OFFICER, 0);
    const NGuild::SMemberInfo coLeader = Member("c", "c", P::CO_LEADER, 0);
    const NGuild::SMemberInfo leader = Member("l", "l", P::LEADER, 0);
    const NGuild::SMemberInfo viewer = Member("v", "v", P::OFFICER, 0);
    const struct
    {
        const NGuild::SMemberInfo* viewer;
        const NGuild::SMemberInfo& row;
        bool kick;
    } cases[] = {
        {&viewer, member, true},  {&viewer, officer, true},     {&viewer, coLeader, false}, {&viewer, leader, false},
        {&viewer, viewer, false}, {&coLeader, coLeader, false}, {&coLeader, officer, true}, {&leader, coLeader, true},
        {&leader, leader, false}, {&member, member, false},     {nullptr, member, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuildMembersList::CanKick(c.viewer, c.row), c.kick)
            << (c.viewer ? c.viewer->ePermissions : -1) << " on " << c.row.ePermissions;
}

TEST_F(GuildMembersListTest, ALeadersThirdKickInTheWindowIsRefusedUntilTheFirstGetsOld)
{
    NGuild::SSettings::iMaxLeaderKicksPerTimer = 2;
    NGuild::SSettings::uiKickTimerMS = 30000;
    constexpr uint64_t kStart = 1000000;
    // Two kicks in the same millisecond both count.
    NGuild::Session::MembersKicked.emplace(kStart, "a");
    NGuild::Session::MembersKicked.emplace(kStart, "b");
    EXPECT_FALSE(GuildMembersList::KickAllowedNow(NGuild::EPermissions::LEADER, kStart + 20000));
    EXPECT_TRUE(GuildMembersList::KickAllowedNow(NGuild::EPermissions::OFFICER, kStart + 20000))
        << "the others' limit is none";
    EXPECT_TRUE(GuildMembersList::KickAllowedNow(NGuild::EPermissions::LEADER, kStart + 30001));
    EXPECT_TRUE(NGuild::Session::MembersKicked.empty()) << "old kicks are forgotten";
}
