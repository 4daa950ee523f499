// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleGuild.h"

#include "ModuleServices.h"
#include "Http/GuildService.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/TempDir.h"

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

TEST_F(GuildServiceTest, OnlyTheRanksOwnStepsChangeALevelAndOnlyWithinTheCallersRights)
{
    const std::string id = MakeClan();
    const SDoublePlayer dan = MakePlayer("Dan");
    PlayAs(dan);
    ASSERT_EQ(Run(&BRModuleGuild::Join, BRMessageGuildMembersJoin{id}).response.joinStatus, 8u);

    // Each step in turn: who asks, about whom, the bits, add or take away, and the target's level after.
    struct SStep
    {
        const SDoublePlayer* caller;
        const SDoublePlayer* target;
        uint64_t bits;
        bool add;
        bool allowed;
        uint64_t after;
    };
    const SStep steps[] = {
        {&bob, &cat, 440, true, false, 8},    // a member promotes nobody
        {&ann, &bob, 440, true, true, 440},   // the leader makes an officer
        {&bob, &cat, 440, true, true, 440},   // an officer makes an officer
        {&bob, &cat, 952, true, false, 440},  // but no co-leader
        {&ann, &cat, 952, true, true, 952},   // the leader does
        {&ann, &dan, 952, true, false, 8},    // a member skips no rank
        {&ann, &cat, 64, true, false, 952},   // the leader's own bit is handed over, never granted
        {&bob, &cat, 512, false, false, 952}, // an officer does not demote a co-leader
        {&cat, &bob, 432, false, true, 8},    // a co-leader demotes an officer
        {&ann, &cat, 512, false, true, 440},  // the leader demotes a co-leader
        {&cat, &cat, 432, false, true, 8},    // an officer may step down
        {&cat, &ann, 64, false, false, 1016}, // nobody demotes the leader
        {&ann, &dan, 8, false, false, 8},     // taking a member's own bit is no step
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.caller->brapiID + " -> " + step.target->brapiID + " bits " + std::to_string(step.bits));
        PlayAs(*step.caller);
        BRMessageGuildMembersPermissions message{id, step.target->brapiID, step.bits};
        auto outcome =
            step.add ? Run(&BRModuleGuild::AddPermissions, message) : Run(&BRModuleGuild::RemovePermissions, message);
        EXPECT_EQ(!outcome.error.has_value(), step.allowed);
        if (!step.allowed && outcome.error.has_value())
        {
            EXPECT_EQ(outcome.error->m_sTypeText, "ERR_GUILD_PERMISSION_DENIED");
        }
        EXPECT_EQ(PermissionsOf(id, step.target->brapiID), step.after);
    }
}

namespace
{
// The double publishing small clan limits: three players a clan, one applicant waiting at a time.
class GuildLimitServiceTest : public GuildServiceTest
{
protected:
    std::vector<std::string> DoubleArguments() override
    {
        const nlohmann::json document = {{"settings", {{"guildSettings", {{"MaxMembers", 3}, {"MaxApplicants", 1}}}}}};
        settingsFolder.WriteFile("settings.json", document.dump());
        return {"--app-id", "2", "--server-settings", settingsFolder / "settings.json"};
    }

    CTempDir settingsFolder;
};
} // namespace

TEST_F(GuildLimitServiceTest, TheDoubleHoldsClansToThePublishedMemberAndApplicantLimits)
{
    // Asked for ten places, the clan gets the three published.
    PlayAs(ann);
    auto made = Run(&BRModuleGuild::Create, BRMessageGuildCreate{"Small", "FILTERED", 10, "{}"});
    ASSERT_FALSE(made.error.has_value());
    const std::string id = made.response.guild.guildID;
    EXPECT_EQ(made.response.guild.maximumMembers, 3u);

    // One applicant waits; a second is turned away until the first is answered.
    PlayAs(bob);
    EXPECT_EQ(Run(&BRModuleGuild::Join, BRMessageGuildMembersJoin{id}).response.joinStatus, 4u);
    PlayAs(cat);
    auto refused = Run(&BRModuleGuild::Join, BRMessageGuildMembersJoin{id});
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->m_sTypeText, "ERR_GUILD_FULL");
    EXPECT_EQ(PermissionsOf(id, cat.brapiID), 0u);
    PlayAs(ann);
    ASSERT_FALSE(
        Run(&BRModuleGuild::AcceptMember, BRMessageGuildMembersAccept{id, bob.brapiID, true}).error.has_value());
    PlayAs(cat);
    EXPECT_EQ(Run(&BRModuleGuild::Join, BRMessageGuildMembersJoin{id}).response.joinStatus, 4u);

    // An update cannot raise the limit either.
    PlayAs(ann);
    auto updated = Run(&BRModuleGuild::Update, BRMessageGuildUpdate{id, "Small", "FILTERED", 50, "{}"});
    ASSERT_FALSE(updated.error.has_value());
    EXPECT_EQ(updated.response.guild.maximumMembers, 3u);
}

namespace
{
// The double publishing one kick per window to a kicker who is not the leader, with the game's
// default join and kick time-outs; the clock is the test's.
class GuildRulesServiceTest : public ModuleServicesTest
{
protected:
    std::vector<std::string> DoubleArguments() override
    {
        const nlohmann::json document = {{"settings", {{"guildSettings", {{"KickControl_MaxPerTimer", 1}}}}}};
        settingsFolder.WriteFile("settings.json", document.dump());
        return {"--app-id", "2", "--server-settings", settingsFolder / "settings.json"};
    }

    void At(int64_t ms)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/faults", nlohmann::json{{"fixedTimeMs", ms}}.dump(), "application/json");
        ASSERT_TRUE(result && result->status == 200);
    }
    // The refusal's type, empty when the call went through.
    std::string Refusal(const std::string& path, const nlohmann::json& data, const SDoublePlayer& as)
    {
        auto [status, reply] = Call(path, data, as.session);
        return status == 200 ? std::string() : reply.value("type", std::string("status ") + std::to_string(status));
    }
    std::string Make(const SDoublePlayer& leader, const std::string& name)
    {
        auto [status, made] =
            Call("/guild/create", {{"name", name}, {"status", "OPEN"}, {"tagline", "t"}, {"maximumMembers", 20}},
                 leader.session);
        EXPECT_EQ(status, 200) << made.dump();
        return status == 200 ? made["guild"]["guildID"].get<std::string>() : std::string();
    }
    std::string Join(const std::string& id, const SDoublePlayer& as)
    {
        return Refusal("/guild/members/join", {{"guildID", id}}, as);
    }
    std::string Kick(const std::string& id, const SDoublePlayer& as, const SDoublePlayer& target)
    {
        return Refusal("/guild/members/remove", {{"guildID", id}, {"brapiID", target.brapiID}, {"allowDisband", false}},
                       as);
    }

    CTempDir settingsFolder;
    const int64_t t0 = 1800000000000;
};
} // namespace

TEST_F(GuildRulesServiceTest, OfficersKickOfficersAtTheirRateAndAKickedPlayerWaitsOutTheKickBeforeRejoining)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const SDoublePlayer cat = MakePlayer("Cat");
    const SDoublePlayer dan = MakePlayer("Dan");
    At(t0);
    const std::string id = Make(ann, "Poppers");
    for (const SDoublePlayer* member : {&bob, &cat, &dan})
        ASSERT_EQ(Join(id, *member), "");
    for (const SDoublePlayer* officer : {&bob, &cat})
        ASSERT_EQ(Refusal("/guild/members/permissions",
                          {{"guildID", id}, {"brapiID", officer->brapiID}, {"permissions", kOfficer}}, ann),
                  "");

    // An officer kicks another officer, once a window.
    EXPECT_EQ(Kick(id, bob, cat), "");
    EXPECT_EQ(Kick(id, bob, dan), "ERR_GUILD_PERMISSION_DENIED") << "the window's one kick is taken";
    At(t0 + 31000);
    EXPECT_EQ(Kick(id, bob, dan), "") << "a new window";

    // Cat waits 48 hours before rejoining this clan, and may join another at once.
    EXPECT_EQ(Join(id, cat), "ERR_GUILD_PERMISSION_DENIED");
    At(t0 + 47LL * 3600 * 1000);
    EXPECT_EQ(Join(id, cat), "ERR_GUILD_PERMISSION_DENIED");
    At(t0 + 48LL * 3600 * 1000 + 31000);
    EXPECT_EQ(Join(id, cat), "");
}

TEST_F(GuildRulesServiceTest, AJoinWaitsOutTheJoinTimeOutAndARenameMayNotTakeAnotherClansName)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const SDoublePlayer eve = MakePlayer("Eve");
    At(t0);
    const std::string poppers = Make(ann, "Poppers");
    const std::string other = Make(eve, "Other");
    ASSERT_EQ(Join(poppers, bob), "");
    ASSERT_EQ(Kick(poppers, bob, bob), "") << "Bob leaves by choice";
    EXPECT_EQ(Join(other, bob), "ERR_GUILD_PERMISSION_DENIED") << "a minute between two joins";
    At(t0 + 61000);
    EXPECT_EQ(Join(poppers, bob), "") << "who left by choice may come back";

    const auto rename = [&](const std::string& name)
    {
        return Refusal(
            "/guild/update",
            {{"guildID", poppers}, {"name", name}, {"status", "OPEN"}, {"tagline", "t"}, {"maximumMembers", 20}}, ann);
    };
    EXPECT_EQ(rename("other"), "ERR_GUILD_NAME_EXISTS");
    EXPECT_EQ(rename("POPPERS"), "") << "its own name in other letters";
    EXPECT_EQ(rename("Fresh"), "");
}
