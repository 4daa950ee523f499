// test-labels: threads
// Clans through the clan requests and tasks against the services double on 127.0.0.1: a clan
// founded (and paid for) by one player, joined by others, refused where a member lacks the right,
// found by search and published as its public file.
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
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/BankPurseDouble.h"
#include "tests/Support/LoopbackHttpServer.h"

namespace
{
template <class T> class CGuildDoubleRecorder : public CObserver<T>
{
public:
    explicit CGuildDoubleRecorder(CEventManager& events) { this->Subscribe(&events); }
    void HandleEvent(T* event) override { seen.push_back(*event); }
    std::vector<T> seen;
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
    nlohmann::json ExtraSettings() const override { return {{"guildSettings", {{"CostToCreateGuild", 250}}}}; }

    void SetUp() override
    {
        PurseDouble::CBankPurseDouble::SetUp();
        NGuild::SSettings::ResetToDefaults();
        NLeaderboard::SSettings::ResetToDefaults();
        NLeaderboard::SSettings::bSettingsInitialised = true;
        {
            CScopedEnv resources("KESH5_RESOURCES", resourcesRoot.Path().c_str());
            fileIO = std::make_unique<OSXFileIO>();
        }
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

    template <class T> const T& Await(CGuildDoubleRecorder<T>& recorder)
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
        CGuildDoubleRecorder<NGuild::CCreateGuildResultEvent> created(events);
        NGuild::CreateGuild(&events, REACH_REACHABLE, guild);
        const NGuild::CCreateGuildResultEvent& answer = Await(created);
        EXPECT_TRUE(answer.bSuccess) << answer.sMessage;
        return answer.sGuildInfo.sGuildID;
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

    // Ann founds the clan: its price leaves her medallions once.
    PlayAs(ann);
    const std::string id = Found("Keepers");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(BankMedallions(ann), 50);

    // Bob cannot pay for a clan of his own: none is made.
    PlayAs(bob);
    {
        NGuild::SGuildInfo guild;
        guild.sGuildName = "Bobs";
        guild.eStatus = NGuild::EStatus::OPEN;
        CGuildDoubleRecorder<NGuild::CCreateGuildResultEvent> created(events);
        NGuild::CreateGuild(&events, REACH_REACHABLE, guild);
        const NGuild::CCreateGuildResultEvent& answer = Await(created);
        EXPECT_FALSE(answer.bSuccess);
        EXPECT_NE(answer.sMessage.find("ERR_BANK_INSUFFICIENT_FUNDS"), std::string::npos) << answer.sMessage;
        EXPECT_EQ(BankMedallions(bob), 10);
    }

    // Bob and Cat join the open clan as members.
    CGuildDoubleRecorder<NGuild::CJoinGuildResultEvent> joined(events);
    PlayAs(bob);
    NGuild::JoinGuild(&events, REACH_REACHABLE, id);
    EXPECT_TRUE(Await(joined).bSuccess);
    EXPECT_EQ(joined.seen.back().ePermissions, NGuild::EPermissions::MEMBER);
    PlayAs(cat);
    NGuild::JoinGuild(&events, REACH_REACHABLE, id);
    EXPECT_EQ(Await(joined).ePermissions, NGuild::EPermissions::MEMBER);

    // Bob holds no kick right: the service refuses, and Cat stays.
    PlayAs(bob);
    CGuildDoubleRecorder<NGuild::CRemoveMemberResultEvent> removed(events);
    NGuild::RemoveMember(&events, REACH_REACHABLE, id, cat.brapiID);
    const NGuild::CRemoveMemberResultEvent& kick = Await(removed);
    EXPECT_FALSE(kick.bSuccess);
    EXPECT_EQ(kick.eError, NGuild::EError::ERR_GUILD_PERMISSION_DENIED);
    CGuildDoubleRecorder<NGuild::CFetchMembersResultEvent> members(events);
    NGuild::FetchMembers(&events, REACH_REACHABLE, id, 50, {});
    const NGuild::CFetchMembersResultEvent& listed = Await(members);
    ASSERT_TRUE(listed.bSuccess) << listed.sMessage;
    ASSERT_EQ(listed.mMembers.size(), 3u);
    EXPECT_EQ(listed.mMembers.at(cat.brapiID).ePermissions, NGuild::EPermissions::MEMBER);
    EXPECT_EQ(listed.mMembers.at(ann.brapiID).ePermissions, NGuild::EPermissions::LEADER);

    // The client's own search text finds the clan, with its metadata.
    CGuildDoubleRecorder<NGuild::CFindGuildsResultEvent> found(events);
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

    // The double publishes the clan's record as its public file.
    httplib::Client client("127.0.0.1", services.HttpPort());
    auto published = client.Get("/public/storage/static/appdocs/1/guilds/" + id);
    ASSERT_TRUE(published && published->status == 200);
    const nlohmann::json record = nlohmann::json::parse(published->body, nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["name"], "Keepers");
    EXPECT_EQ(record["numMembers"], 3);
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
    CGuildDoubleRecorder<NGuild::CCreateGuildResultEvent> created(events);
    NGuild::CreateGuild(&events, REACH_REACHABLE, guild);
    const NGuild::CCreateGuildResultEvent& answer = Await(created);
    EXPECT_EQ(answer.eError, NGuild::EError::ERR_GUILD_NAME_EXISTS);
    EXPECT_EQ(BankMedallions(dan), 300);
}
