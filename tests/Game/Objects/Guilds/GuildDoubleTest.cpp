// test-labels: threads
// Clans through the clan requests and tasks against the services double on 127.0.0.1: a clan
// founded (and paid for) by one player, joined by others, refused where a member lacks the right,
// found by search, published as its public file and read from it; a past week's war chest
// read in one chain; and a player's clan named on the statistics popup.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/ChatClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Guilds/FetchGuildListTask.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/GuildJoinInfo.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildCreateScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildListScreen.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/BankPurseDouble.h"
#include "tests/Support/EventRecorder.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
// A clan chat that records which rooms it was started and stopped for, and opens none.
class CGuildDoubleChat : public CChatSystemManager
{
public:
    explicit CGuildDoubleChat(CEventManager* events) : CChatSystemManager(events) {}
    std::vector<std::string> reloaded;
    int unloaded = 0;
    void Unload() override
    {
        ++unloaded;
        CChatSystemManager::Unload();
    }

protected:
    std::unique_ptr<BRChat::CChatClient> MakeClient(const std::string& clanID, const std::string&,
                                                    const std::string&) override
    {
        reloaded.push_back(clanID);
        return nullptr;
    }
};

class CGuildDoubleApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return REACH_REACHABLE; }
};

class GuildDoubleTest : public PurseDouble::CBankPurseDouble
{
protected:
    // No join or kick time-outs: the scenarios here join, leave and apply again within seconds.
    nlohmann::json ExtraSettings() const override
    {
        return {{"guildSettings", {{"CostToCreateGuild", 250}, {"JoinGuildTimeoutMS", 0}, {"KickGuildTimeoutMS", 0}}}};
    }

    CBaseFileIO* ManagerFileIO() const override { return fileIO.get(); }

    void SetUp() override
    {
        {
            CScopedEnv resources("KESH5_RESOURCES", resourcesRoot.Path().c_str());
            fileIO = std::make_unique<OSXFileIO>();
        }
        PurseDouble::CBankPurseDouble::SetUp();
        // The double's public file host, where the clans' records and the boards' top lists are.
        SBREndpointSettings endpoints = BREndpoints::GetSettings();
        endpoints.liveStatic = endpoints.livePriority = services.BaseUrl() + "/public";
        BREndpoints::SetSettings(endpoints);
        NGuild::SSettings::ResetToDefaults();
        NLeaderboard::SSettings::ResetToDefaults();
        NLeaderboard::SSettings::bSettingsInitialised = true;
        ASSERT_TRUE(BRFileClient::s_Instance.Initialise(fileIO.get(), &events));
        IBasePointers base;
        base.m_pEventManager = &events;
        base.m_pApp = &app;
        base.m_pFileIO = fileIO.get();
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->m_pPlayerProfile = &profile;
        // A week the client knows, so that its boards can be named.
        BRManager::GetManager()->StoreServerTime(static_cast<int64_t>(std::time(nullptr)) * 1000);
        NLeaderboard::CCurrentLeaderboardIDEvent record(true, 0, "", "WeeklyMedallions:" + std::to_string(Week()));
        record.m_uUpdatedAtMS = static_cast<uint64_t>(BRManager::GetTimeMS());
        record.m_uRemainingMS = 3600000;
        profile.CurrentLeaderboard = record;
    }
    void TearDown() override
    {
        StepUntil([this] { Frame(); },
                  [] { return BRFileClient::s_Instance.GetImpl()->GetRunningTransferCount() == 0; });
        bag->m_pPlayerProfile = nullptr;
        bag->Nullify();
        bag.reset();
        BRFileClient::ResetForTests();
        NGuild::SSettings::ResetToDefaults();
        NLeaderboard::SSettings::ResetToDefaults();
        PurseDouble::CBankPurseDouble::TearDown();
    }

    static int64_t Week() { return static_cast<int64_t>(std::time(nullptr)) / (7 * 24 * 3600); }

    static void PlayAs(const PurseDouble::SPursePlayer& player)
    {
        BRSession* session = BRManager::GetManager()->GetSessionModule();
        session->StoreAccessToken(BRAccessToken(BRMessageSession{player.session, 4102444800000ull}));
        BRResponseUser user;
        user.brapiID = player.brapiID;
        session->SetUserDetails(user);
    }

    void Frame()
    {
        http->Process();
        BRManager::GetManager()->Update(0.016f);
        events.ProcessQueue();
    }

    template <class T> const T& Await(CEventRecorder<T>& recorder)
    {
        const size_t before = recorder.seen.size();
        EXPECT_TRUE(StepUntil([this] { Frame(); }, [&] { return recorder.seen.size() > before; }));
        static const T none(false, NGuild::EError::ERR_GUILD_UNKNOWN, "no answer");
        return recorder.seen.size() > before ? recorder.seen.back() : none;
    }

    void SetScore(const std::string& board, const std::string& holder, int64_t score)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/leaderboard/score",
                                  nlohmann::json{{"leaderboardID", board}, {"holder", holder}, {"score", score}}.dump(),
                                  "application/json");
        ASSERT_TRUE(result && result->status == 200) << board;
    }

    std::string Found(const std::string& name)
    {
        NGuild::SGuildInfo guild;
        guild.sGuildName = name;
        guild.eStatus = NGuild::EStatus::OPEN;
        guild.sMetadata.Tagline = "we stay";
        guild.sMetadata.Symbol.Layers = {"colour_teal", "shape_ring", "", ""};
        CEventRecorder<NGuild::CCreateGuildResultEvent> created(events);
        NGuild::CreateGuild(&events, REACH_REACHABLE, guild);
        const NGuild::CCreateGuildResultEvent& answer = Await(created);
        EXPECT_TRUE(answer.bSuccess) << answer.sMessage;
        return answer.sGuildInfo.sGuildID;
    }

    // A member's keys of this week on its clan's raw board, as a match's end submits them.
    void Contribute(const PurseDouble::SPursePlayer& player, const std::string& clan, int64_t keys)
    {
        const nlohmann::json entry = {{"leaderboardID", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:" + clan},
                                      {"setModifier", "INCREMENT"},
                                      {"score", keys},
                                      {"metadata", ""},
                                      {"expiresIn", 1209600000},
                                      {"userID", ""}};
        auto [status, reply] = Post("/leaderboard/set/multi", {{"scores", {entry}}}, player.session);
        ASSERT_EQ(status, 200) << reply.dump();
    }

    // Polls the list task until its page is ready.
    void AwaitPage(NGuild::CFetchGuildListTask& task)
    {
        EXPECT_TRUE(StepUntil([this] { Frame(); }, [&] { return task.Update() && task.m_bPageReady; }));
    }

    CTempDir resourcesRoot;
    std::unique_ptr<OSXFileIO> fileIO;
    CGuildDoubleApp app;
    CEventManager events;
    CPlayerProfileV1 profile;
    std::unique_ptr<CGameSystemPointers> bag;
};
} // namespace

TEST_F(GuildDoubleTest, AClanFoundedByOnePlayerIsJoinedByAnotherAndAMemberWithoutTheRightCannotKick)
{
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 300);
    const PurseDouble::SPursePlayer bob = MakePlayer("Bob", 10);
    const PurseDouble::SPursePlayer cat = MakePlayer("Cat", 10);

    // Ann founds the clan. Its medallions are her profile's to spend: the bank keeps no copy of
    // them and takes none.
    PlayAs(ann);
    const std::string id = Found("Keepers");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(BankMedallions(ann), 300);

    // Bob and Cat join the open clan as members.
    CEventRecorder<NGuild::CJoinGuildResultEvent> joined(events);
    PlayAs(bob);
    NGuild::JoinGuild(&events, REACH_REACHABLE, id);
    EXPECT_TRUE(Await(joined).bSuccess);
    EXPECT_EQ(joined.seen.back().ePermissions, NGuild::EPermissions::MEMBER);
    PlayAs(cat);
    NGuild::JoinGuild(&events, REACH_REACHABLE, id);
    EXPECT_EQ(Await(joined).ePermissions, NGuild::EPermissions::MEMBER);

    // Bob holds no kick right: the service refuses, and Cat stays.
    PlayAs(bob);
    CEventRecorder<NGuild::CRemoveMemberResultEvent> removed(events);
    NGuild::RemoveMember(&events, REACH_REACHABLE, id, cat.brapiID);
    const NGuild::CRemoveMemberResultEvent& kick = Await(removed);
    EXPECT_FALSE(kick.bSuccess);
    EXPECT_EQ(kick.eError, NGuild::EError::ERR_GUILD_PERMISSION_DENIED);
    CEventRecorder<NGuild::CFetchMembersResultEvent> members(events);
    NGuild::FetchMembers(&events, REACH_REACHABLE, id, 50, {});
    const NGuild::CFetchMembersResultEvent& listed = Await(members);
    ASSERT_TRUE(listed.bSuccess) << listed.sMessage;
    ASSERT_EQ(listed.mMembers.size(), 3u);
    EXPECT_EQ(listed.mMembers.at(cat.brapiID).ePermissions, NGuild::EPermissions::MEMBER);
    EXPECT_EQ(listed.mMembers.at(ann.brapiID).ePermissions, NGuild::EPermissions::LEADER);

    // The client's own search text finds the clan, with its metadata.
    CEventRecorder<NGuild::CFindGuildsResultEvent> found(events);
    NGuild::FindGuilds(&events, REACH_REACHABLE, 0, false, NGuild::EStatus::OPEN | NGuild::EStatus::FILTERED, "keep",
                       "");
    const NGuild::CFindGuildsResultEvent& search = Await(found);
    ASSERT_TRUE(search.bSuccess) << search.sMessage;
    ASSERT_EQ(search.vGuilds.size(), 1u);
    EXPECT_EQ(search.vGuilds[0].sGuildName, "Keepers");
    EXPECT_EQ(search.vGuilds[0].sMetadata.Tagline, "we stay");
    EXPECT_EQ(search.vGuilds[0].sMetadata.Symbol.Layers[1], "shape_ring");
    EXPECT_EQ(search.uiNumPages, 1u);
    NGuild::FindGuilds(&events, REACH_REACHABLE, 0, false, NGuild::EStatus::CLOSED, "keep", "");
    EXPECT_TRUE(Await(found).vGuilds.empty()) << "an open clan is not a closed one";

    // The double publishes the clan's record as its public file, in the client's application.
    httplib::Client client("127.0.0.1", services.HttpPort());
    auto published = client.Get("/public/storage/static/appdocs/" + std::to_string(PurseDouble::kPurseDoubleAppID) +
                                "/guilds/" + id);
    ASSERT_TRUE(published && published->status == 200);
    const nlohmann::json record = nlohmann::json::parse(published->body, nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["name"], "Keepers");
    EXPECT_EQ(record["numMembers"], 3);

    // The client reads the same clan from that file, for players who ask without the service.
    CEventRecorder<NGuild::CFetchGuildsResultEvent> fetched(events);
    NGuild::FetchGuilds(&events, REACH_REACHABLE, fileIO.get(), {id}, false);
    const NGuild::CFetchGuildsResultEvent& file = Await(fetched);
    EXPECT_EQ(file.eError, NGuild::EError::ERR_GUILD_NO_ERROR) << file.sMessage;
    ASSERT_EQ(file.vGuilds.size(), 1u);
    EXPECT_EQ(file.vGuilds[0].sGuildName, "Keepers");
    EXPECT_EQ(file.vGuilds[0].uiNumMembers, 3u);

    // One file of two missing: one failure, and nothing after it.
    NGuild::FetchGuilds(&events, REACH_REACHABLE, fileIO.get(), {id, "g99999999"}, false);
    const NGuild::CFetchGuildsResultEvent& partial = Await(fetched);
    EXPECT_NE(partial.eError, NGuild::EError::ERR_GUILD_NO_ERROR);
    EXPECT_TRUE(partial.vGuilds.empty());
    const size_t heard = fetched.seen.size();
    ASSERT_TRUE(StepUntil([this] { Frame(); },
                          [] { return BRFileClient::s_Instance.GetImpl()->GetRunningTransferCount() == 0; }));
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(fetched.seen.size(), heard);
}

TEST_F(GuildDoubleTest, ATakenNameCostsNothing)
{
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 300);
    const PurseDouble::SPursePlayer dan = MakePlayer("Dan", 300);
    PlayAs(ann);
    ASSERT_FALSE(Found("Keepers").empty());
    PlayAs(dan);
    NGuild::SGuildInfo guild;
    guild.sGuildName = "keepers";
    guild.eStatus = NGuild::EStatus::FILTERED;
    CEventRecorder<NGuild::CCreateGuildResultEvent> created(events);
    NGuild::CreateGuild(&events, REACH_REACHABLE, guild);
    const NGuild::CCreateGuildResultEvent& answer = Await(created);
    EXPECT_EQ(answer.eError, NGuild::EError::ERR_GUILD_NAME_EXISTS);
    EXPECT_EQ(BankMedallions(dan), 300);
}

TEST_F(GuildDoubleTest, APastWeeksWarChestIsReadInOneChain)
{
    NGuild::SSettings::WarChestTiers = {
        NGuild::SWarChestTier{0, 100, {"WarChest_Medallions_Small"}, "wood.json", "Wood"},
        NGuild::SWarChestTier{1, 400, {}, "iron.json", "Iron"}};
    NGuild::SSettings::uiUSCentToMultiplier = 300;
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 300);
    const PurseDouble::SPursePlayer bob = MakePlayer("Bob", 10);
    PlayAs(ann);
    const std::string id = Found("Keepers");
    ASSERT_FALSE(id.empty());
    PlayAs(bob);
    CEventRecorder<NGuild::CJoinGuildResultEvent> joined(events);
    NGuild::JoinGuild(&events, REACH_REACHABLE, id);
    ASSERT_TRUE(Await(joined).bSuccess);

    // Last week's boards, as the service's history holds them.
    const std::string week = "WeeklyMedallions:" + std::to_string(Week() - 1);
    SetScore(week, ann.brapiID, 1234);
    SetScore("guild:agg:raw:" + week + ":" + id, ann.brapiID, 40);
    SetScore("guild:agg:raw:" + week + ":" + id, bob.brapiID, 110);
    SetScore("guild:compiled:" + week, id, 150);
    SetScore("guild:agg:raw:" + week + ":WarChest:Spend:" + id, bob.brapiID, 650);

    PlayAs(ann);
    NGuild::SGuildInfo guild;
    NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR;
    NGuild::CFetchDetailedGuildInfoTask chain(bag.get(), id, ann.brapiID, &guild, &error, NLeaderboard::SPECIFIED,
                                              week);
    chain.Start();
    ASSERT_TRUE(StepUntil([this] { Frame(); }, [&] { return chain.Update(); }));
    EXPECT_EQ(error, NGuild::EError::ERR_GUILD_NO_ERROR) << NGuild::EError::Serialise(error);
    EXPECT_EQ(guild.sGuildName, "Keepers");
    ASSERT_EQ(guild.mMembers.size(), 2u);
    EXPECT_EQ(guild.mMembers.at(bob.brapiID).iScore, 110);
    EXPECT_EQ(guild.mMembers.at(bob.brapiID).iSpend, 2);
    const NGuild::SWarChestInfo& chest = guild.sWarChestInfo;
    EXPECT_EQ(chest.iMedallions, 1234);
    EXPECT_EQ(chest.iPlayerKeys, 40);
    EXPECT_EQ(chest.iClanKeys, 150);
    EXPECT_EQ(chest.sTier.iLevel, 0);
    EXPECT_EQ(chest.sTier.sName, "Wood");
}

TEST_F(GuildDoubleTest, TheClanListPagesASearchAndTheTopOfTheClanBoardWithTheirScores)
{
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 300);
    const PurseDouble::SPursePlayer bob = MakePlayer("Bob", 300);
    const PurseDouble::SPursePlayer cat = MakePlayer("Cat", 300);
    PlayAs(ann);
    const std::string keepers = Found("Keepers");
    PlayAs(bob);
    const std::string keen = Found("Keen Ones");
    PlayAs(cat);
    const std::string quiet = Found("Quiet");
    ASSERT_FALSE(keepers.empty() || keen.empty() || quiet.empty());
    Contribute(ann, keepers, 30);
    Contribute(bob, keen, 70);

    // Search mode: the clans the text finds, each with its score on the clan board; a clan found
    // but missing from the board keeps its record's score.
    PlayAs(ann);
    NGuild::CFetchGuildListTask search(bag.get(), NGuild::EStatus::OPEN | NGuild::EStatus::FILTERED,
                                       NLeaderboard::EType::GUILD_OVERALL, "kee", false);
    search.m_bPageReady = false;
    search.Start();
    AwaitPage(search);
    EXPECT_EQ(search.m_eError, NGuild::EError::ERR_GUILD_NO_ERROR) << NGuild::EError::Serialise(search.m_eError);
    EXPECT_EQ(search.m_iPageIndex, 0);
    EXPECT_EQ(search.m_iPageCount, 1) << "the owner asks for no further page";
    ASSERT_EQ(search.m_vGuilds.size(), 2u);
    for (const NGuild::SGuildInfo& guild : search.m_vGuilds)
        EXPECT_EQ(guild.iScore, guild.sGuildID == keen ? 70 : 30) << guild.sGuildName;

    NGuild::CFetchGuildListTask nothing(bag.get(), -1, NLeaderboard::EType::GUILD_OVERALL, "zzz", false);
    nothing.m_bPageReady = false;
    nothing.Start();
    AwaitPage(nothing);
    EXPECT_EQ(nothing.m_eError, NGuild::EError::ERR_GUILD_NO_ERROR);
    EXPECT_TRUE(nothing.m_vGuilds.empty());
    EXPECT_EQ(nothing.m_iPageCount, 0);

    // Leaderboard mode: the compiled board's public top list, then those clans' public files, best
    // first; a clan without keys this week is on the board with none.
    NGuild::CFetchGuildListTask top(bag.get(), -1, NLeaderboard::EType::GUILD_OVERALL, "", true);
    top.m_bPageReady = false;
    top.Start();
    AwaitPage(top);
    EXPECT_EQ(top.m_eError, NGuild::EError::ERR_GUILD_NO_ERROR) << NGuild::EError::Serialise(top.m_eError);
    ASSERT_EQ(top.m_vGuilds.size(), 3u);
    EXPECT_EQ(top.m_vGuilds[0].sGuildName, "Keen Ones");
    EXPECT_EQ(top.m_vGuilds[0].iScore, 70);
    EXPECT_EQ(top.m_vGuilds[1].sGuildName, "Keepers");
    EXPECT_EQ(top.m_vGuilds[1].iScore, 30);
    EXPECT_EQ(top.m_vGuilds[2].sGuildName, "Quiet");
    EXPECT_EQ(top.m_vGuilds[2].iScore, 0);
    EXPECT_EQ(top.m_iPageIndex, -1);
    EXPECT_EQ(top.m_iPageCount, 0);

    // A clan that scored and was then disbanded leaves the board, and the rest still load.
    PlayAs(bob);
    CEventRecorder<NGuild::CLeaveGuildResultEvent> left(events);
    NGuild::LeaveGuild(&events, REACH_REACHABLE, keen, true);
    ASSERT_TRUE(Await(left).bSuccess);
    top.m_bPageReady = false;
    top.Start();
    AwaitPage(top);
    EXPECT_EQ(top.m_eError, NGuild::EError::ERR_GUILD_NO_ERROR) << NGuild::EError::Serialise(top.m_eError);
    ASSERT_EQ(top.m_vGuilds.size(), 2u);
    EXPECT_EQ(top.m_vGuilds[0].sGuildName, "Keepers");
    EXPECT_EQ(top.m_vGuilds[1].sGuildName, "Quiet");
}

TEST_F(GuildDoubleTest, TheStartUpClanTaskTellsAKickedPlayerADeclinedApplicantAndAnAcceptedOne)
{
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 300);
    const PurseDouble::SPursePlayer bob = MakePlayer("Bob", 10);
    PlayAs(ann);
    const std::string id = Found("Keepers");
    ASSERT_FALSE(id.empty());
    CGuildDoubleChat chat(&events);
    bag->m_pChatSystemManager = &chat;
    CEventRecorder<COpenMenuPopupEvent> popups(events);
    const auto run = [&]
    {
        PlayAs(bob);
        vital_tasks::FetchAndProcessGuildData task(*bag);
        task.Start();
        EXPECT_TRUE(StepUntil([this] { Frame(); }, [&] { return task.Update(); }));
    };
    const auto lastAlert = [&]() -> std::string
    {
        if (popups.seen.empty())
            return "<none>";
        const auto* alert = dynamic_cast<const SAlertScreenData*>(popups.seen.back().pScreenData.get());
        return alert ? alert->title + "|" + alert->message : "<no alert>";
    };

    // Bob joins the open clan; the start-up sees a member as the profile says: no alert, and
    // the chat of the clan.
    PlayAs(bob);
    CEventRecorder<NGuild::CJoinGuildResultEvent> joined(events);
    NGuild::JoinGuild(&events, REACH_REACHABLE, id);
    ASSERT_TRUE(Await(joined).bSuccess);
    profile.JoinGuild(id, "Keepers", false);
    run();
    EXPECT_TRUE(popups.seen.empty()) << lastAlert();
    EXPECT_EQ(chat.reloaded, std::vector<std::string>{id});

    // Ann removes him: the next start-up tells him, drops the chat and records the kick.
    PlayAs(ann);
    CEventRecorder<NGuild::CRemoveMemberResultEvent> removed(events);
    NGuild::RemoveMember(&events, REACH_REACHABLE, id, bob.brapiID);
    ASSERT_TRUE(Await(removed).bSuccess);
    run();
    EXPECT_EQ(lastAlert(), "KICKED|You have been removed from Keepers.");
    EXPECT_EQ(chat.unloaded, 1);
    ASSERT_FALSE(profile.Guilds.empty());
    EXPECT_NE(profile.Guilds.front().leaveMS, 0u);

    // The clan takes applications now: Bob applies, Ann declines.
    PlayAs(ann);
    NGuild::SGuildInfo byRequest;
    byRequest.sGuildID = id;
    byRequest.sGuildName = "Keepers";
    byRequest.eStatus = NGuild::EStatus::FILTERED;
    CEventRecorder<NGuild::CUpdateGuildResultEvent> updated(events);
    NGuild::UpdateGuild(&events, REACH_REACHABLE, byRequest);
    ASSERT_TRUE(Await(updated).bSuccess);
    PlayAs(bob);
    NGuild::JoinGuild(&events, REACH_REACHABLE, id);
    ASSERT_EQ(Await(joined).ePermissions, NGuild::EPermissions::PENDING);
    profile.JoinGuild(id, "Keepers", true);
    PlayAs(ann);
    CEventRecorder<NGuild::CAcceptMemberResultEvent> answered(events);
    NGuild::AcceptMember(&events, REACH_REACHABLE, id, bob.brapiID, false);
    ASSERT_TRUE(Await(answered).bSuccess);
    run();
    EXPECT_EQ(lastAlert(), "APPLICATION DECLINED|Your application to join Keepers was declined.");

    // He applies again and is accepted: welcomed once, and the clan's chat starts.
    PlayAs(bob);
    NGuild::JoinGuild(&events, REACH_REACHABLE, id);
    ASSERT_EQ(Await(joined).ePermissions, NGuild::EPermissions::PENDING);
    profile.JoinGuild(id, "Keepers", true);
    PlayAs(ann);
    NGuild::AcceptMember(&events, REACH_REACHABLE, id, bob.brapiID, true);
    ASSERT_TRUE(Await(answered).bSuccess);
    const size_t before = popups.seen.size();
    run();
    EXPECT_EQ(popups.seen.size(), before + 1);
    EXPECT_EQ(lastAlert(), "WELCOME|Congratulations! You have been accepted into Keepers.");
    EXPECT_EQ(chat.reloaded.back(), id);
    ASSERT_FALSE(profile.Guilds.empty());
    EXPECT_FALSE(profile.Guilds.front().pending);
    bag->m_pChatSystemManager = nullptr;
}

TEST_F(GuildDoubleTest, AClanMadeThroughTheCreationPopupIsFoundByAnotherPlayerAndARefusedOneCostsNothing)
{
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 300);
    const PurseDouble::SPursePlayer bob = MakePlayer("Bob", 10);
    NGuild::SSettings::uiCostToCreateGuild = 250;
    NGuild::SSettings::bClubAccessRequiredToCreateGuild = false;
    CScreenManager screens(bag.get());

    // Ann names the clan, the service accepts the name, and she pays with medallions.
    PlayAs(ann);
    profile.Medallions = 300;
    auto* popup = new CGuildCreateScreen(bag.get());
    screens.Load(popup, nullptr, 0, 0);
    popup->m_pFileIO = nullptr; // the profile is not written
    popup->TextInput("Keepers");
    popup->TextInputAccept();
    ASSERT_TRUE(StepUntil([this] { Frame(); }, [&] { return popup->IsNameAccepted(); })) << popup->GetMessageText();
    popup->HandleButton("Create_Medallions");
    ASSERT_TRUE(StepUntil([this] { Frame(); }, [&] { return !profile.GetActiveGuildID().empty(); }));
    const std::string id = profile.GetActiveGuildID();
    EXPECT_EQ(popup->GetGuildInfo().sGuildID, id);
    EXPECT_EQ(profile.Medallions, 50u);
    EXPECT_EQ(BankMedallions(ann), 300) << "the bank took a second copy of the price";
    screens.Unload(popup);

    // Bob searches for it and finds it, with the symbol Ann's popup chose.
    PlayAs(bob);
    CEventRecorder<NGuild::CFindGuildsResultEvent> found(events);
    NGuild::FindGuilds(&events, REACH_REACHABLE, 0, false, NGuild::EStatus::OPEN | NGuild::EStatus::FILTERED, "keep",
                       "");
    const NGuild::CFindGuildsResultEvent& search = Await(found);
    ASSERT_TRUE(search.bSuccess) << search.sMessage;
    ASSERT_EQ(search.vGuilds.size(), 1u);
    EXPECT_EQ(search.vGuilds[0].sGuildID, id);
    EXPECT_EQ(search.vGuilds[0].sGuildName, "Keepers");

    // Bob founds a clan of his own, then asks for a second one through the popup: the service
    // refuses, and the popup takes none of his medallions.
    ASSERT_FALSE(Found("Bobs").empty());
    NGuild::SStorage::uiLastCreateMS = 0; // Ann's creation does not hold Bob's popup back
    CPlayerProfileV1 bobs;
    bobs.Medallions = 300;
    bag->m_pPlayerProfile = &bobs;
    auto* second = new CGuildCreateScreen(bag.get());
    screens.Load(second, nullptr, 0, 0);
    second->m_pFileIO = nullptr;
    second->TextInput("Bobsworth");
    second->TextInputAccept();
    ASSERT_TRUE(StepUntil([this] { Frame(); }, [&] { return second->IsNameAccepted(); }));
    second->HandleButton("Create_Medallions");
    ASSERT_TRUE(StepUntil([this] { Frame(); }, [&] { return second->GetScreen("AlertScreen") != nullptr; }));
    EXPECT_FALSE(second->IsProcessingShown());
    EXPECT_EQ(bobs.Medallions, 300u);
    EXPECT_TRUE(bobs.GetActiveGuildID().empty());
    EXPECT_EQ(BankMedallions(bob), 10);
    screens.Unload(second);
    bag->m_pPlayerProfile = &profile;
}

TEST_F(GuildDoubleTest, AClanFoundedByOnePlayerIsListedInAnotherPlayersClanSearch)
{
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 300);
    const PurseDouble::SPursePlayer bob = MakePlayer("Bob", 10);
    PlayAs(ann);
    const std::string id = Found("Keepers");
    ASSERT_FALSE(id.empty());

    // Bob, in no clan, searches the clan list for the name.
    PlayAs(bob);
    CScreenManager screens(bag.get());
    auto* list = new CGuildListScreen(bag.get());
    screens.Load(list, nullptr, 0, 0);
    list->TextInput("keep");
    list->TextInputAccept();
    ASSERT_NE(list->GetLookupTask(), nullptr);
    SGameTime time;
    time.fDeltaTime = 0.016f;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            Frame();
            list->Process(time);
        },
        [&] { return list->GetLookupTask() == nullptr; }));
    ASSERT_EQ(list->GetKeptGuilds().size(), 1u) << "the search finds the new clan";
    EXPECT_EQ(list->GetKeptGuilds()[0].sGuildID, id);
    EXPECT_EQ(list->GetKeptGuilds()[0].sGuildName, "Keepers");
    const std::vector<CBaseButton*> rows = list->GetRowButtons();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->GetName(), "View_" + id);
    EXPECT_TRUE(list->GetMessageRows().empty());
    screens.Unload(list);
}

TEST_F(GuildDoubleTest, AClanJustFoundedIsAmongTheTopClansAnotherPlayerOpensTheListOn)
{
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 300);
    const PurseDouble::SPursePlayer bob = MakePlayer("Bob", 10);
    PlayAs(ann);
    const std::string id = Found("Keepers");
    ASSERT_FALSE(id.empty());

    // Bob, in no clan, opens the list on its first filter with no search text; nobody has scored
    // this week.
    PlayAs(bob);
    NGuild::SStorage::ResetToDefaults();
    CScreenManager screens(bag.get());
    auto* list = new CGuildListScreen(bag.get());
    screens.Load(list, nullptr, 0, 0);
    ASSERT_NE(list->GetLookupTask(), nullptr);
    SGameTime time;
    time.fDeltaTime = 0.016f;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            Frame();
            list->Process(time);
        },
        [&] { return list->GetLookupTask() == nullptr; }));
    EXPECT_TRUE(list->IsRanked());
    EXPECT_TRUE(list->GetMessageRows().empty()) << list->GetMessageRows().front();
    ASSERT_EQ(list->GetKeptGuilds().size(), 1u);
    EXPECT_EQ(list->GetKeptGuilds()[0].sGuildID, id);
    EXPECT_EQ(list->GetKeptGuilds()[0].sGuildName, "Keepers");
    EXPECT_EQ(list->GetKeptGuilds()[0].iScore, 0);
    const std::vector<CBaseButton*> rows = list->GetRowButtons();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->GetName(), "View_" + id);
    screens.Unload(list);
    NGuild::SStorage::ResetToDefaults();
}

TEST_F(GuildDoubleTest, TheStatisticsPopupNamesTheViewedPlayersClanOnceTheServiceHasAnswered)
{
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 300);
    PlayAs(ann);
    const std::string id = Found("Keepers");
    ASSERT_FALSE(id.empty());

    // The wrapper alone: the record and score of that clan, into its own record.
    NGuild::CFetchGuildInfoWrapper wrapper(bag.get(), id);
    wrapper.Start();
    ASSERT_TRUE(StepUntil([this] { Frame(); }, [&] { return wrapper.Update(); }));
    EXPECT_EQ(wrapper.m_eError, NGuild::EError::ERR_GUILD_NO_ERROR) << NGuild::EError::Serialise(wrapper.m_eError);
    EXPECT_EQ(wrapper.m_Guild.sGuildName, "Keepers");
    EXPECT_TRUE(wrapper.m_Guild.mMembers.empty()) << "record and score only";

    CScreenManager screens(bag.get());
    const auto open = [&](const std::string& guildID)
    {
        auto* record = new SPlayerStatsScreenData();
        record->sStats.BRID = ann.brapiID;
        record->sStats.Name = "Ann";
        record->sStats.GuildID = guildID;
        auto* popup = new CPlayerStatsScreen(bag.get());
        screens.Load(popup, record, 0, 0);
        return popup;
    };
    const auto message = [](CPlayerStatsScreen* popup)
    { return popup->GetMessageText() ? popup->GetMessageText()->GetText() : std::string(); };
    SGameTime time;
    time.fDeltaTime = 0.016f;

    // The clan's name comes under the statistics once the service has answered.
    CPlayerStatsScreen* popup = open(id);
    EXPECT_EQ(message(popup).find("Clan:"), std::string::npos) << "not before the answer";
    ASSERT_TRUE(StepUntil(
        [&]
        {
            popup->Process(time);
            Frame();
        },
        [&] { return message(popup).find("Clan: Keepers") != std::string::npos; }))
        << message(popup);
    EXPECT_NE(message(popup).find("Battle score:"), std::string::npos);
    screens.Unload(popup);

    // A clan the service does not know, and a player in no clan: no clan line, and the popup stays.
    for (const std::string& unknown : {std::string("g99999999"), std::string()})
    {
        CPlayerStatsScreen* other = open(unknown);
        for (int frame = 0; frame < 60; ++frame)
        {
            other->Process(time);
            Frame();
        }
        EXPECT_EQ(message(other).find("Clan:"), std::string::npos) << unknown;
        EXPECT_NE(message(other).find("Battle score:"), std::string::npos);
        screens.Unload(other);
    }
}

TEST_F(GuildDoubleTest, ALobbyPlayerCardNamesThePlayersClanOnceTheServiceHasAnsweredAndNoneForAnUnknownOne)
{
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 300);
    PlayAs(ann);
    const std::string id = Found("Keepers");
    ASSERT_FALSE(id.empty());
    SGameTime time;
    time.fDeltaTime = 0.016f;
    const struct
    {
        std::string clanId;
        const char* shown;
    } rows[] = {{id, "Keepers"}, {"no-such-clan", ""}, {"", ""}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.clanId);
        SPlayerCardLook look;
        look.pointers = bag.get();
        look.stats.Name = "Ann";
        look.clanId = row.clanId;
        CPlayerCard card(look);
        EXPECT_EQ(card.GetClanName(), "") << "not before the answer";
        // The fetch ends either way; then the line says what it found.
        int frames = 0;
        StepUntil(
            [&]
            {
                card.Process(time);
                Frame();
                ++frames;
            },
            [&] { return !card.GetClanName().empty() || frames > 200; });
        EXPECT_EQ(card.GetClanName(), row.shown);
        EXPECT_EQ(card.GetClanId(), row.clanId);
        card.DeleteChildren();
    }
}
