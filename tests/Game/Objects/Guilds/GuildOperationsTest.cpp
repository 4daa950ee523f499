// The clan requests over the online-services client and a scripted HTTP client: the checks made
// before a request, what it sends, and the one event each answers with.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Guilds/GuildTasks.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/Modules/ModuleFixture.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class GuildOperationsTest : public ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        NGuild::SSettings::ResetToDefaults();
    }
    void TearDown() override
    {
        http.DropUnanswered();
        NGuild::SSettings::ResetToDefaults();
        ModuleFixture::TearDown();
    }

    static void SignIn(const std::string& player = "p1")
    {
        BRSession* session = BRManager::GetManager()->GetSessionModule();
        session->StoreAccessToken(BRAccessToken(BRMessageSession{"session-of-the-test", 4102444800000ull}));
        BRResponseUser user;
        user.brapiID = player;
        session->SetUserDetails(user);
    }

    nlohmann::json Sent(size_t index) const { return nlohmann::json::parse(DataOf(index)); }

    void Refuse(size_t index, const std::string& type)
    {
        http.Reply(
            index, 500,
            nlohmann::json{{"error", {{"type", type}, {"details", {{"reason", "refused"}, {"fix", "later"}}}}}}.dump());
    }

    CEventManager events;
};
} // namespace

TEST_F(GuildOperationsTest, WithoutANetworkACreateFailsAtOnceAndNothingIsSent)
{
    SignIn();
    CEventRecorder<NGuild::CCreateGuildResultEvent> created(events);
    NGuild::SGuildInfo guild;
    guild.sGuildName = "Keepers";
    guild.eStatus = NGuild::EStatus::OPEN;
    const uint32_t id = NGuild::CreateGuild(&events, REACH_NOT_REACHABLE, guild);
    ASSERT_EQ(created.seen.size(), 1u);
    EXPECT_FALSE(created.seen[0].bSuccess);
    EXPECT_EQ(created.seen[0].eError, NGuild::EError::ERR_GUILD_INTERNAL_REACHABILITY);
    EXPECT_EQ(created.seen[0].sMessage, "GOOGLE REACHABLE = FALSE");
    EXPECT_EQ(created.seen[0].sGuildInfo.sGuildID, "");
    EXPECT_EQ(created.seen[0].uiRequestID, id);
    EXPECT_TRUE(http.sent.empty());

    CEventRecorder<NGuild::CFindGuildsResultEvent> found(events);
    NGuild::FindGuilds(&events, REACH_NOT_REACHABLE, 3, false, -1, "x", "");
    ASSERT_EQ(found.seen.size(), 1u);
    EXPECT_EQ(found.seen[0].eError, NGuild::EError::ERR_GUILD_INTERNAL_REACHABILITY);
    EXPECT_TRUE(found.seen[0].vGuilds.empty());
    EXPECT_EQ(found.seen[0].uiNumPages, 1u);
    EXPECT_EQ(found.seen[0].iPage, 0);
}

TEST_F(GuildOperationsTest, SignedOutAJoinFailsWithTheSessionError)
{
    CEventRecorder<NGuild::CJoinGuildResultEvent> joined(events);
    NGuild::JoinGuild(&events, REACH_REACHABLE, "g1");
    ASSERT_EQ(joined.seen.size(), 1u);
    EXPECT_EQ(joined.seen[0].eError, NGuild::EError::ERR_GUILD_INTERNAL_NO_LINK);
    EXPECT_EQ(static_cast<int>(joined.seen[0].eError), 3);
    EXPECT_EQ(joined.seen[0].sMessage, "ZELK SESSION = FALSE");
    EXPECT_EQ(joined.seen[0].ePermissions, -1);
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(GuildOperationsTest, ArgumentsAreCheckedInOrderBeforeAnythingIsSent)
{
    SignIn();
    CEventRecorder<NGuild::CAddPermissionsResultEvent> added(events);
    NGuild::AddPermissions(&events, REACH_REACHABLE, "g1", "p2", NGuild::EPermissions::MEMBER);
    ASSERT_EQ(added.seen.size(), 1u);
    EXPECT_EQ(added.seen[0].eError, NGuild::EError::ERR_GUILD_BAD_PARAMETERS);
    EXPECT_EQ(added.seen[0].sMessage,
              "AddPermissions() - _ePermissions (8) can not be less than Permissions::MEMBER (8)");
    EXPECT_EQ(added.seen[0].ePermissions, -1);
    EXPECT_EQ(added.seen[0].sMemberID, "UNKNOWN MEMBER");
    EXPECT_TRUE(http.sent.empty());

    NGuild::AddPermissions(&events, REACH_REACHABLE, "g1", "p2", NGuild::EPermissions::OFFICER);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(PathOf(0), "/guild/members/permissions");
    EXPECT_EQ(Sent(0)["permissions"], 440);

    CEventRecorder<NGuild::CCreateGuildResultEvent> created(events);
    NGuild::SGuildInfo disbanded;
    disbanded.sGuildName = "Gone";
    disbanded.eStatus = NGuild::EStatus::DISBANDED;
    NGuild::CreateGuild(&events, REACH_REACHABLE, disbanded);
    ASSERT_EQ(created.seen.size(), 1u);
    EXPECT_EQ(created.seen[0].sMessage, "CreateGuild() - _sGuildInfo.eStatus must be either OPEN, FILTERED, or CLOSED");
    NGuild::SGuildInfo unnamed;
    NGuild::CreateGuild(&events, REACH_REACHABLE, unnamed);
    ASSERT_EQ(created.seen.size(), 2u);
    EXPECT_EQ(created.seen[1].sMessage, "CreateGuild() - _sGuildInfo.sGuildName can not be empty string");

    // No status at all is sent as closed, with the settings' member limit and the metadata.
    NGuild::SGuildInfo closed;
    closed.sGuildName = "Shut";
    NGuild::CreateGuild(&events, REACH_REACHABLE, closed);
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(PathOf(1), "/guild/create");
    EXPECT_EQ(Sent(1)["status"], "CLOSED");
    EXPECT_EQ(Sent(1)["maximumMembers"], 40);
    EXPECT_EQ(Sent(1)["tagline"], NGuild::SMetadata().ToJSON());
}

TEST_F(GuildOperationsTest, ASearchPageAsksForItsOffsetAndCountsItsPages)
{
    SignIn();
    CEventRecorder<NGuild::CFindGuildsResultEvent> found(events);
    const uint32_t id = NGuild::FindGuilds(&events, REACH_REACHABLE, 2, false, 1, "ab", "");
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(PathOf(0), "/guild/search");
    EXPECT_EQ(Sent(0)["offset"], 60);
    EXPECT_EQ(Sent(0)["limit"], 30);
    EXPECT_EQ(Sent(0)["searchQuery"], "(status:OPEN) AND name:(*ab*) AND full:false");

    ReplyData(0, nlohmann::json{{"total", 61}, {"next", 0}, {"found", 0}, {"guilds", nlohmann::json::array()}}.dump());
    ASSERT_EQ(found.seen.size(), 1u);
    EXPECT_TRUE(found.seen[0].bSuccess);
    EXPECT_EQ(found.seen[0].sMessage, "ERROR NOT AVAILABLE");
    EXPECT_EQ(found.seen[0].uiNumPages, 3u);
    EXPECT_EQ(found.seen[0].iPage, 2);
    EXPECT_EQ(found.seen[0].uiRequestID, id);

    NGuild::FindGuilds(&events, REACH_REACHABLE, 0, true, -1, "", "");
    ReplyData(1, nlohmann::json{{"total", 0}, {"next", 0}, {"found", 0}, {"guilds", nlohmann::json::array()}}.dump());
    ASSERT_EQ(found.seen.size(), 2u);
    EXPECT_EQ(found.seen[1].uiNumPages, 0u);

    // A reply that does not read still succeeds, with nothing in it.
    NGuild::FindGuilds(&events, REACH_REACHABLE, 0, true, -1, "x", "");
    ReplyData(2, R"({"guilds":7})");
    ASSERT_EQ(found.seen.size(), 3u);
    EXPECT_TRUE(found.seen[2].bSuccess);
    EXPECT_TRUE(found.seen[2].vGuilds.empty());
}

TEST_F(GuildOperationsTest, AServiceErrorKeepsItsNameAsTheClanCode)
{
    SignIn();
    struct SCase
    {
        const char* type;
        NGuild::EError::Enum error;
    };
    const SCase cases[] = {
        {"ERR_GUILD_FULL", NGuild::EError::ERR_GUILD_FULL},
        {"ERR_GUILD_NAME_EXISTS", NGuild::EError::ERR_GUILD_NAME_EXISTS},
        {"ERR_SOMETHING_ELSE", NGuild::EError::ERR_GUILD_UNKNOWN},
    };
    CEventRecorder<NGuild::CJoinGuildResultEvent> joined(events);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        NGuild::JoinGuild(&events, REACH_REACHABLE, "g1");
        Refuse(i, cases[i].type);
        ASSERT_EQ(joined.seen.size(), i + 1);
        EXPECT_FALSE(joined.seen[i].bSuccess);
        EXPECT_EQ(joined.seen[i].eError, cases[i].error) << cases[i].type;
        EXPECT_NE(joined.seen[i].sMessage.find(std::string("Type: ") + cases[i].type), std::string::npos);
    }
    EXPECT_EQ(static_cast<int>(joined.seen[0].eError), 12);
}

TEST_F(GuildOperationsTest, ALeaveWhoseReplySaysNoFailsWithoutAnErrorAndCarriesTheRepliedId)
{
    SignIn("me");
    CEventRecorder<NGuild::CLeaveGuildResultEvent> left(events);
    NGuild::LeaveGuild(&events, REACH_REACHABLE, "g1", false);
    EXPECT_EQ(Sent(0)["brapiID"], "me");
    ReplyData(0, R"({"success":false,"brapiID":"me"})");
    NGuild::LeaveGuild(&events, REACH_REACHABLE, "g1", false);
    ReplyData(1, R"({"success":true,"brapiID":"server-said"})");
    ASSERT_EQ(left.seen.size(), 2u);
    EXPECT_FALSE(left.seen[0].bSuccess);
    EXPECT_EQ(left.seen[0].eError, NGuild::EError::ERR_GUILD_NO_ERROR);
    EXPECT_TRUE(left.seen[1].bSuccess);
    EXPECT_EQ(left.seen[1].sMemberID, "server-said");
}

TEST_F(GuildOperationsTest, AFileFetchRefusesIdsThatAreNoClanIds)
{
    CEventRecorder<NGuild::CFetchGuildsResultEvent> fetched(events);
    NGuild::FetchGuilds(&events, REACH_REACHABLE, nullptr, {"g1", "../../secrets"}, false);
    ASSERT_EQ(fetched.seen.size(), 1u);
    EXPECT_EQ(fetched.seen[0].eError, NGuild::EError::ERR_GUILD_BAD_PARAMETERS);
    EXPECT_TRUE(http.sent.empty());
    NGuild::FetchGuilds(&events, REACH_REACHABLE, nullptr, {}, true);
    ASSERT_EQ(fetched.seen.size(), 2u);
    EXPECT_EQ(fetched.seen[1].sMessage, "ZELK SESSION = FALSE") << "the service needs the session first";
}

namespace
{
class CReachableGuildApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return REACH_REACHABLE; }
};
} // namespace

TEST_F(GuildOperationsTest, ATaskTakesOnlyItsOwnAnswerAndGivesUpWhenNoneComes)
{
    SignIn();
    CReachableGuildApp app;
    IBasePointers base;
    base.m_pEventManager = &events;
    base.m_pApp = &app;
    CGameSystemPointers bag(base);
    NGuild::SGuildInfo guild;
    guild.sGuildID = "g1";
    NGuild::MemberMap members;
    NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR;
    NGuild::CFetchGuildMembersTask task(&bag, &guild, &members, &error);
    task.Start();
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(Sent(0)["limit"], 50) << "the applicants beside the members";

    // Another request's answer of the same kind is not this task's.
    NGuild::FetchMembers(&events, REACH_REACHABLE, "g2", 10, {});
    ReplyData(1, R"({"result":{"offset":0,"limit":10,"members":[{"brapiID":"x","permissions":8}],"total":1}})");
    EXPECT_FALSE(task.Update());
    EXPECT_TRUE(members.empty());

    // No answer within the deadline: the task ends with a bad response, and a late one is ignored.
    clock.Advance(NGuild::kGuildTaskDeadlineSeconds - 1.0);
    EXPECT_FALSE(task.Update());
    clock.Advance(2.0);
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(error, NGuild::EError::ERR_GUILD_BAD_RESPONSE);
    ReplyData(0, R"({"result":{"offset":0,"limit":50,"members":[{"brapiID":"y","permissions":8}],"total":1}})");
    EXPECT_TRUE(members.empty());
    bag.Nullify();
}

// The start-up clan check asks for the member list of the player's clan even when there is none;
// that ends at once as a refused request, with nothing sent and nothing logged.
TEST_F(GuildOperationsTest, AMemberListOfNoClanIsRefusedWithoutAskingOrComplaining)
{
    SignIn();
    CReachableGuildApp app;
    IBasePointers base;
    base.m_pEventManager = &events;
    base.m_pApp = &app;
    CGameSystemPointers bag(base);
    NGuild::SGuildInfo none;
    NGuild::MemberMap members;
    NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR;
    CCaptureLog log;
    NGuild::CFetchGuildMembersTask task(&bag, &none, &members, &error);
    task.Start();
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(error, NGuild::EError::ERR_GUILD_BAD_PARAMETERS);
    EXPECT_TRUE(http.sent.empty());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    bag.Nullify();
}
