// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleGuild.h"

#include "ModuleServices.h"
#include "Http/GuildService.h"
#include "tests/Support/CaptureLog.h"

#include <nlohmann/json.hpp>

// Clans through the client's clan module, against the double, which checks each member's
// permission bits whatever the client checked.
namespace
{
constexpr uint64_t kOfficer = 440;

class GuildServiceTest : public ModuleServicesTest
{
protected:
    BRModuleGuild* Guild() { return Modules()->Guild(); }

    template <class Message, class Response>
    SServiceOutcome<Response> Run(int (BRModuleGuild::*operation)(Message&, BRModuleCallback<Response>),
                                  Message message)
    {
        SServiceOutcome<Response> outcome;
        (Guild()->*operation)(message, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }

    // Ann leads an open clan that Bob and Cat have joined.
    std::string MakeClan()
    {
        PlayAs(ann);
        auto made = Run(&BRModuleGuild::Create, BRMessageGuildCreate{"Poppers", "OPEN", 10, R"({"badge":1})"});
        EXPECT_FALSE(made.error.has_value());
        const std::string id = made.response.guild.guildID;
        for (const SDoublePlayer* member : {&bob, &cat})
        {
            PlayAs(*member);
            EXPECT_EQ(Run(&BRModuleGuild::Join, BRMessageGuildMembersJoin{id}).response.joinStatus, 8u)
                << "a member's level";
        }
        return id;
    }

    uint64_t PermissionsOf(const std::string& guildID, const std::string& brapiID)
    {
        auto found = Run(&BRModuleGuild::FindMembers, BRMessageGuildMembersFind{guildID, {brapiID}});
        auto member = found.response.members.find(brapiID);
        return member == found.response.members.end() ? 0 : member->second.permissions;
    }

    void SetUp() override
    {
        ModuleServicesTest::SetUp();
        ann = MakePlayer("Ann");
        bob = MakePlayer("Bob");
        cat = MakePlayer("Cat");
    }

    SDoublePlayer ann;
    SDoublePlayer bob;
    SDoublePlayer cat;
};
} // namespace

TEST_F(GuildServiceTest, MemberWithoutTheKickRightCannotKickAndTheMemberStays)
{
    const std::string id = MakeClan();
    PlayAs(bob);
    auto kick = Run(&BRModuleGuild::RemoveMember, BRMessageGuildMembersRemove{id, cat.brapiID, false});
    ASSERT_TRUE(kick.error.has_value());
    EXPECT_EQ(kick.error->m_sTypeText, "ERR_GUILD_PERMISSION_DENIED");
    EXPECT_FALSE(kick.response.success);
    EXPECT_EQ(PermissionsOf(id, cat.brapiID), 8u) << "Cat is still a member";

    // Once promoted to officer, Bob holds the kick bit.
    PlayAs(ann);
    auto promoted = Run(&BRModuleGuild::AddPermissions, BRMessageGuildMembersPermissions{id, bob.brapiID, kOfficer});
    ASSERT_FALSE(promoted.error.has_value());
    EXPECT_EQ(promoted.response.newPermission, kOfficer);
    PlayAs(bob);
    auto kicked = Run(&BRModuleGuild::RemoveMember, BRMessageGuildMembersRemove{id, cat.brapiID, false});
    ASSERT_FALSE(kicked.error.has_value());
    EXPECT_TRUE(kicked.response.success);
    EXPECT_EQ(kicked.response.brapiID, cat.brapiID);
    EXPECT_EQ(PermissionsOf(id, cat.brapiID), 0u);

    // Nobody kicks the leader, officer or not.
    auto leader = Run(&BRModuleGuild::RemoveMember, BRMessageGuildMembersRemove{id, ann.brapiID, false});
    ASSERT_TRUE(leader.error.has_value());
    EXPECT_EQ(leader.error->m_sTypeText, "ERR_GUILD_PERMISSION_DENIED");
}

TEST_F(GuildServiceTest, PlainMemberCannotPromoteEditOrHandOverTheClan)
{
    const std::string id = MakeClan();
    PlayAs(bob);
    EXPECT_EQ(Run(&BRModuleGuild::AddPermissions, BRMessageGuildMembersPermissions{id, cat.brapiID, kOfficer})
                  .error->m_sTypeText,
              "ERR_GUILD_PERMISSION_DENIED");
    EXPECT_EQ(Run(&BRModuleGuild::Update, BRMessageGuildUpdate{id, "Mine", "OPEN", 10, "{}"}).error->m_sTypeText,
              "ERR_GUILD_PERMISSION_DENIED");
    EXPECT_EQ(Run(&BRModuleGuild::UpdateOwner, BRMessageGuildOwnerUpdate{id, bob.brapiID, 8}).error->m_sTypeText,
              "ERR_GUILD_PERMISSION_DENIED");
    EXPECT_EQ(PermissionsOf(id, cat.brapiID), 8u);

    // The leader hands over: the reply is the clan record itself.
    PlayAs(ann);
    auto handed = Run(&BRModuleGuild::UpdateOwner, BRMessageGuildOwnerUpdate{id, bob.brapiID, kOfficer});
    ASSERT_FALSE(handed.error.has_value());
    EXPECT_EQ(handed.response.owner, bob.brapiID);
    EXPECT_EQ(handed.response.numMembers, 3u);
    EXPECT_EQ(PermissionsOf(id, ann.brapiID), kOfficer);
}

TEST_F(GuildServiceTest, FilteredClanKeepsApplicantsPendingUntilAnApproverAnswers)
{
    PlayAs(ann);
    auto made = Run(&BRModuleGuild::Create, BRMessageGuildCreate{"Picky", "FILTERED", 5, "{}"});
    const std::string id = made.response.guild.guildID;
    PlayAs(bob);
    EXPECT_EQ(Run(&BRModuleGuild::Join, BRMessageGuildMembersJoin{id}).response.joinStatus, 4u);
    CCaptureLog log;
    auto notYet = Run(&BRModuleGuild::GetMemberGuild, BRMessageGuildGetMember{bob.brapiID});
    EXPECT_FALSE(notYet.response.isGuildMember);
    EXPECT_FALSE(notYet.error.has_value());
    EXPECT_TRUE(notYet.response.guild.guildID.empty());
    EXPECT_FALSE(log.HasLineContaining("no member called")) << "the reply is read whole, its clan record too";
    PlayAs(cat);
    EXPECT_EQ(Run(&BRModuleGuild::Join, BRMessageGuildMembersJoin{id}).response.joinStatus, 4u);

    // An applicant cannot let another applicant in.
    EXPECT_EQ(Run(&BRModuleGuild::AcceptMember, BRMessageGuildMembersAccept{id, bob.brapiID, true}).error->m_sTypeText,
              "ERR_GUILD_PERMISSION_DENIED");

    PlayAs(ann);
    auto answered =
        Run(&BRModuleGuild::AcceptMemberMulti, BRMessageGuildMembersAcceptMulti{id, {bob.brapiID, "nobody"}, true});
    ASSERT_FALSE(answered.error.has_value());
    EXPECT_TRUE(answered.response.success);
    EXPECT_EQ(answered.response.acceptedMembers, std::vector<std::string>{bob.brapiID});
    EXPECT_EQ(answered.response.rejectedMembers, std::vector<std::string>{"nobody"});
    auto member = Run(&BRModuleGuild::GetMemberGuild, BRMessageGuildGetMember{bob.brapiID});
    EXPECT_TRUE(member.response.isGuildMember);
    EXPECT_EQ(member.response.guild.guildID, id);
    EXPECT_EQ(member.response.guild.numMembers, 2u);
    EXPECT_EQ(member.response.guild.numMembersPending, 1u);

    auto list = Run(&BRModuleGuild::ListMembers, BRMessageGuildMembersList{id, 10, 0});
    EXPECT_EQ(list.response.total, 3u);
    EXPECT_EQ(list.response.members.size(), 3u);
}

TEST_F(GuildServiceTest, NamesAreUniqueAndSearchFindsThemByText)
{
    MakeClan();
    PlayAs(ann);
    EXPECT_FALSE(Run(&BRModuleGuild::ValidateName, BRMessageGuildValidName{"poppers"}).response.isAvailable);
    EXPECT_TRUE(Run(&BRModuleGuild::ValidateName, BRMessageGuildValidName{"Snappers"}).response.isAvailable);
    auto found = Run(&BRModuleGuild::Search, BRMessageGuildSearch{"pop", 5, 0});
    ASSERT_EQ(found.response.guilds.size(), 1u);
    EXPECT_EQ(found.response.guilds[0].name, "Poppers");
    EXPECT_EQ(found.response.guilds[0].tagline, R"({"badge":1})");
    EXPECT_TRUE(found.response.guilds[0].statusInfo.allowJoin);

    // The leader leaves only by disbanding.
    auto stay = Run(&BRModuleGuild::RemoveMember,
                    BRMessageGuildMembersRemove{found.response.guilds[0].guildID, ann.brapiID, false});
    EXPECT_EQ(stay.error->m_sTypeText, "ERR_GUILD_CANNOT_AUTOLEAVE_OWNER");
}

TEST(GuildSearchQueryTest, TheGamesQueryTextPicksClansByStatusWordsFullnessAndId)
{
    const nlohmann::json keepers = {
        {"guildID", "g00000001"}, {"name", "Red Fox Keepers"}, {"status", "OPEN"}, {"full", false}};
    const nlohmann::json full = {
        {"guildID", "g00000002"}, {"name", "Foxes (closed)"}, {"status", "CLOSED"}, {"full", true}};
    struct SCase
    {
        const char* query;
        bool keepersMatch;
        bool fullMatch;
    };
    const SCase cases[] = {
        {"*", true, true},
        {"(status:OPEN OR status:FILTERED)", true, false},
        {"name:(*red AND fox*)", true, false},
        {"name:(*FOX*)", true, true},
        {"name:(*fox*) AND full:false", true, false},
        {"guildID:(g00000002)", false, true},
        {"guildID:(*7*)", true, true},
        {R"(name:(*\(closed\)*))", false, true},
        {"keep", true, false},
        {"(status:OPEN) AND name:(*keepers*) AND full:false AND guildID:(g00000009 OR *3*)", true, false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CGuildService::QueryMatches(c.query, keepers), c.keepersMatch) << c.query;
        EXPECT_EQ(CGuildService::QueryMatches(c.query, full), c.fullMatch) << c.query;
    }
}
