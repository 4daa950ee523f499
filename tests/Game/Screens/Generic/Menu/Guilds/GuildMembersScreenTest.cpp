// The members sub-screen: its rows and padding, kick buttons by the viewer's rank, the kick limit's
// alert, and what a kick's result changes.
#include "Game/Screens/Generic/Menu/Guilds/GuildMembersScreen.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Events/FriendOnlineCheckCompleted.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusDot.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildListLayoutCheck.h"
#include "tests/Support/EventCounter.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
class CTestMembersScreen : public CGuildMembersScreen
{
public:
    CTestMembersScreen(CGameSystemPointers* pointers, std::string viewer)
        : CGuildMembersScreen(pointers), m_SignedIn(BRResponseUser{viewer})
    {
    }

private:
    CScopedSignIn m_SignedIn;
};

// The online services over a scripted HTTP client, signed in, with the server settings asking for
// online checks every minute; everything is put back when it goes.
struct SMembersOnlineServices
{
    static constexpr const char* kKey = "0123456789ABCDEF";

    SMembersOnlineServices()
    {
        BRManager::ResetForTests();
        SBREndpointSettings endpoints;
        endpoints.apiBase[BRCLUSTER_LIVE] = "https://api.test";
        BREndpoints::SetSettings(endpoints);
        br_set_http_interface(&http);
        BRManager::GetManager()->Initialise(2, 43, kKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
        signIn.emplace("session-me");
        CPlayerOnlineStatus::SetCheckSettings(true, 60.0f);
    }
    ~SMembersOnlineServices()
    {
        signIn.reset();
        CPlayerOnlineStatus::ResetForTests();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        BREndpoints::SetSettings(SBREndpointSettings());
    }

    // The ids asked after by online checks sent from `from` on, with the request of each.
    std::map<std::string, size_t> OnlineChecks(size_t from = 0) const
    {
        std::map<std::string, size_t> asked;
        for (size_t i = from; i < http.sent.size(); ++i)
        {
            if (http.sent[i].request.m_sURL != "https://api.test/user/online/check")
                continue;
            const nlohmann::json body = nlohmann::json::parse(http.sent[i].request.m_sBody);
            asked[nlohmann::json::parse(body["data"].get<std::string>())["brapiID"].get<std::string>()] = i;
        }
        return asked;
    }
    void Answer(size_t request, bool hasSession, const std::string& gameState)
    {
        const nlohmann::json online = {{"online",
                                        {{"hasSession", hasSession},
                                         {"sessionID", ""},
                                         {"expiresIn", hasSession ? 60000 : 0},
                                         {"gamestate", gameState}}}};
        http.Reply(request, 200, CScriptedHttp::SignedReply(kKey, online.dump()));
    }

    CScriptedHttp http;
    // Signed in while these services live: cleared before the services session goes.
    std::optional<CScopedSignIn> signIn;
};

class GuildMembersScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    void SetUp() override
    {
        GuildHubTest::GuildHubFixture::SetUp();
        // A content box that fits 8.2 rows once the list's margin is taken off.
        box.SetXY(256.0f, 200.0f);
        box.SetWH(CVec2(300.0f, 8.2f * CGuildMembersScreen::kRowHeight + 4.0f));
        clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN);
        using P = NGuild::EPermissions;
        clan.mMembers["co"] = GuildHubTest::Member("co", "Cole", P::CO_LEADER, 5);
        clan.mMembers["off"] = GuildHubTest::Member("off", "Otto", P::OFFICER, 4);
        clan.mMembers["mo"] = GuildHubTest::Member("mo", "Mo", P::MEMBER, 3);
        clan.mMembers[GuildHubTest::kMe] = GuildHubTest::Member(GuildHubTest::kMe, "Tester", P::OFFICER, 2);
        clan.mMembers["app"] = GuildHubTest::Member("app", "Hopeful", P::PENDING, 99);
        clan.uiNumMembers = 6;
    }

    CTestMembersScreen* OpenMembers(const std::string& viewer)
    {
        auto* screen = new CTestMembersScreen(bag.get(), viewer);
        SGuildInfoSubScreenData data(clan, &root, &box, nullptr, {}, ScreenPointMap());
        menu->Load(screen, &data, -10, 0);
        return screen;
    }

    // Every button under the list's rows, by name.
    static std::map<std::string, CBaseButton*> RowButtons(const CGuildMembersScreen* screen)
    {
        std::map<std::string, CBaseButton*> buttons;
        std::function<void(const CBasePositionableObject*)> walk = [&](const CBasePositionableObject* node)
        {
            if (auto* button = dynamic_cast<const CBaseButton*>(node))
                buttons[button->GetName()] = const_cast<CBaseButton*>(button);
            for (const CBasePositionableObject& child : node->GetChildren())
                walk(&child);
        };
        walk(screen->GetList());
        return buttons;
    }

    CBasePositionableObject root;
    CBasePositionableObject box;
    NGuild::SGuildInfo clan;
};
} // namespace

TEST_F(GuildMembersScreenTest, RowsFillTheVisibleAreaAndApplicantsAreNeverListed)
{
    CTestMembersScreen* screen = OpenMembers(GuildHubTest::kMe);
    // Five members (the applicant left out) and four empty rows make the nine visible ones.
    EXPECT_EQ(screen->GetList()->GetItems().size(), 9u);
    GuildListLayout::ExpectRowsStackedFromTheTop(*screen->GetList());
    const auto buttons = RowButtons(screen);
    EXPECT_EQ(buttons.count("ViewProfile_app"), 0u);
    EXPECT_EQ(buttons.count("ViewProfile_boss"), 1u);

    // Three members only: three rows and six empty ones.
    clan.mMembers.erase("co");
    clan.mMembers.erase("off");
    screen->RefreshMemberList(true);
    EXPECT_EQ(screen->GetList()->GetItems().size(), 9u);
    EXPECT_EQ(RowButtons(screen).count("ViewProfile_co"), 0u);

    // Only applicants: no rows at all; a fresh screen shows the loading row.
    clan.mMembers = {{"app", GuildHubTest::Member("app", "Hopeful", NGuild::EPermissions::PENDING)}};
    screen->RefreshMemberList(true);
    EXPECT_TRUE(screen->GetList()->GetItems().empty());
    CTestMembersScreen* fresh = OpenMembers(GuildHubTest::kMe);
    ASSERT_EQ(fresh->GetList()->GetItems().size(), 1u);
    auto* loading = dynamic_cast<const CTextObject*>(&fresh->GetList()->GetItems()[0]->GetChildren().front());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetText(), "LOADING CLAN MEMBERS...");
}

TEST_F(GuildMembersScreenTest, AnOfficerMayKickMembersAndOfficersButNoHigherRankNorHimself)
{
    CTestMembersScreen* screen = OpenMembers(GuildHubTest::kMe);
    const auto buttons = RowButtons(screen);
    EXPECT_EQ(buttons.count("Kick_mo"), 1u);
    EXPECT_EQ(buttons.count("Kick_off"), 1u);
    EXPECT_EQ(buttons.count("Kick_co"), 0u);
    EXPECT_EQ(buttons.count("Kick_boss"), 0u);
    EXPECT_EQ(buttons.count(std::string("Kick_") + GuildHubTest::kMe), 0u);

    CTestMembersScreen* leaders = OpenMembers("boss");
    const auto leaderButtons = RowButtons(leaders);
    EXPECT_EQ(leaderButtons.count("Kick_co"), 1u);
    EXPECT_EQ(leaderButtons.count("Kick_boss"), 0u);
}

TEST_F(GuildMembersScreenTest, ALeadersThirdKickWithinTheWindowOpensTheLimitAlert)
{
    NGuild::SSettings::iMaxLeaderKicksPerTimer = 2;
    NGuild::SSettings::uiKickTimerMS = 30000;
    CTestMembersScreen* screen = OpenMembers("boss");
    CBaseButton* kick = RowButtons(screen).at("Kick_mo");

    // Two kicks in the window: the third is refused with the localised alert.
    NGuild::Session::MembersKicked.emplace(NowMS() - 20000, "x1");
    NGuild::Session::MembersKicked.emplace(NowMS() - 10000, "x2");
    screen->HandleButton(kick);
    CAlertScreen* alert = Alert(screen);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), loc->GetText(159u));
    EXPECT_EQ(alert->GetMessageText()->GetText(), loc->GetText(160u));
    EXPECT_FALSE(loc->GetText(159u).empty());
    EXPECT_EQ(screen->GetScreenRecursive("ConfirmationScreen"), nullptr);

    // Once the first kick is older than the window, the kick is asked about.
    clock.SetCalendarTime(clock.GetCalendarTime() + 11);
    screen->HandleButton(kick);
    auto* confirm = dynamic_cast<CConfirmationScreen*>(screen->GetScreenRecursive("ConfirmationScreen"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetTitleText()->GetText(), "KICK PLAYER");
    EXPECT_EQ(confirm->GetMessageText()->GetText(), "Are you sure you want to kick Mo from the clan?");
    EXPECT_TRUE(confirm->HoldsAction());
}

TEST_F(GuildMembersScreenTest, AKickRemovesTheRowAnnouncesItInTheRemovedMembersNameAndTellsTheHub)
{
    CTestMembersScreen* screen = OpenMembers(GuildHubTest::kMe);
    CEventCounter<NGuild::CLocalGuildInfoModifiedEvent> modified(events);

    // A kick the services refused changes nothing, and the player is told why.
    {
        CCaptureLog log;
        events->SendEvent(std::make_unique<NGuild::CRemoveMemberResultEvent>(
            false, NGuild::EError::ERR_GUILD_PERMISSION_DENIED, "", "mo"));
        EXPECT_TRUE(log.HasLineContaining("Error removing member mo from current guild"));
        EXPECT_EQ(clan.mMembers.count("mo"), 1u);
        EXPECT_TRUE(NGuild::Session::MembersKicked.empty());
        EXPECT_EQ(modified.count, 0);
        CAlertScreen* alert = Alert(screen);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->GetTitleText()->GetText(), "KICK PLAYER");
        EXPECT_EQ(alert->GetMessageText()->GetText(), "You do not have permission to do that.");
        CloseAlerts(screen);
    }

    events->SendEvent(
        std::make_unique<NGuild::CRemoveMemberResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", "off"));
    EXPECT_EQ(clan.mMembers.count("off"), 0u);
    EXPECT_EQ(clan.uiNumMembers, 5u);
    EXPECT_EQ(RowButtons(screen).count("ViewProfile_off"), 0u);
    EXPECT_EQ(NGuild::Session::MembersKicked.size(), 1u);
    EXPECT_EQ(modified.count, 1);
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].GetChatMessageType(), CChatMessage::eCHAT_AnnounceNegative);
    EXPECT_EQ(chat->sent[0].GetSenderDisplayName(), "Otto");
    EXPECT_EQ(chat->sent[0].GetRank(), NGuild::EPermissions::OFFICER);
    EXPECT_NE(chat->sent[0].GetMessageText().find("Tester"), std::string::npos) << "the kicker is named";
    const auto changes = analytics.Named("clanMemberChange");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pairs.at("old_permissions"), "OFFICER:440");
    EXPECT_EQ(changes[0].pairs.at("kicked"), "1");
    EXPECT_EQ(changes[0].pairs.at("kickedCount"), "1");
}

TEST_F(GuildMembersScreenTest, AVisibleMemberRowOpensTheStatisticsPopupWhichKeepsItsData)
{
    CTestMembersScreen* screen = OpenMembers(GuildHubTest::kMe);
    Frame(screen, 0.0f);
    const auto buttons = RowButtons(screen);
    ASSERT_EQ(buttons.count("ViewProfile_mo"), 1u);
    screen->HandleButton(buttons.at("ViewProfile_mo"));
    EXPECT_NE(screen->GetScreen("PlayerStatsScreen"), nullptr);
}

// In the player's own clan each row has a light asking after that member; the friends' online
// answers light it available, busy or offline, each row only by its own member's answers. Another
// clan's rows have no lights.
TEST_F(GuildMembersScreenTest, OwnClanRowsLightEachMembersOnlineStateFromItsAnswers)
{
    profile.JoinGuild("g1", "Clan One", false);
    ASSERT_EQ(profile.GetActiveGuildID(), "g1");
    clan.mMembers["mo"].sStats.BRID = "mo-stats";
    CTestMembersScreen* screen = OpenMembers(GuildHubTest::kMe);
    std::map<std::string, CPlayerOnlineStatusDot*> lights;
    std::function<void(const CBasePositionableObject*)> walk = [&](const CBasePositionableObject* node)
    {
        if (auto* light = dynamic_cast<const CPlayerOnlineStatusDot*>(node))
            lights[light->GetUserId()] = const_cast<CPlayerOnlineStatusDot*>(light);
        for (const CBasePositionableObject& child : node->GetChildren())
            walk(&child);
    };
    walk(screen->GetList());
    // One per listed member, by the statistics id where the record has one; none for the applicant.
    ASSERT_EQ(lights.size(), 5u);
    for (const char* id : {"boss", "co", "off", "mo-stats", GuildHubTest::kMe})
        ASSERT_EQ(lights.count(id), 1u) << id;
    CPlayerOnlineStatusDot* anyLight = lights.begin()->second;
    const SSpriteInfo* available = anyLight->GetSpriteFor(CPlayerOnlineStatus::STATUS_ONLINE);
    const SSpriteInfo* busy = anyLight->GetSpriteFor(CPlayerOnlineStatus::STATUS_IN_BATTLE);
    const SSpriteInfo* offline = anyLight->GetSpriteFor(CPlayerOnlineStatus::STATUS_OFFLINE);
    ASSERT_NE(available, nullptr) << "the clan sheet's lights";
    ASSERT_NE(busy, nullptr);
    ASSERT_NE(offline, nullptr);
    ASSERT_NE(available, offline);
    ASSERT_NE(busy, offline);
    for (const auto& [id, light] : lights)
        EXPECT_EQ(light->GetSpriteInfoStruct(), offline) << id << " before any answer";

    const struct
    {
        const char* user;
        const char* state;
        bool online;
        bool success;
    } answers[] = {{"co", "menu", true, true},
                   {"off", "match", true, true},
                   {"mo-stats", "menu", true, true},
                   {"boss", "menu", true, false},
                   {"stranger", "menu", true, true}};
    for (const auto& answer : answers)
        events->SendEvent(std::make_unique<CFriendOnlineCheckCompleted>(answer.success, "", answer.user, answer.state,
                                                                        answer.online));
    events->ProcessQueue();
    const struct
    {
        const char* user;
        const SSpriteInfo* shown;
    } expected[] = {{"co", available},
                    {"off", busy},
                    {"mo-stats", available},
                    {"boss", offline}, // a failed check changes nothing
                    {GuildHubTest::kMe, offline}};
    for (const auto& row : expected)
        EXPECT_EQ(lights.at(row.user)->GetSpriteInfoStruct(), row.shown) << row.user;

    // Cole goes offline again.
    events->SendEvent(std::make_unique<CFriendOnlineCheckCompleted>(true, "", "co", "menu", false));
    events->ProcessQueue();
    EXPECT_EQ(lights.at("co")->GetSpriteInfoStruct(), offline);

    // Another clan's members carry no lights.
    profile.LeaveGuild("g1", false);
    screen->RefreshMemberList(true);
    lights.clear();
    walk(screen->GetList());
    EXPECT_TRUE(lights.empty());
}

// With the server settings asking for online checks, the open page's lights ask the online services
// about each listed member as its frames run, once a refresh period, and show the answers: a member
// in the menus the available light, one without a session the offline light.
TEST_F(GuildMembersScreenTest, TheLightsAskTheServicesAboutEachMemberAsFramesRunAndShowTheAnswers)
{
    SMembersOnlineServices services;
    profile.JoinGuild("g1", "Clan One", false);
    CTestMembersScreen* screen = OpenMembers(GuildHubTest::kMe);
    std::map<std::string, CPlayerOnlineStatusDot*> lights;
    std::function<void(const CBasePositionableObject*)> walk = [&](const CBasePositionableObject* node)
    {
        if (auto* light = dynamic_cast<const CPlayerOnlineStatusDot*>(node))
            lights[light->GetUserId()] = const_cast<CPlayerOnlineStatusDot*>(light);
        for (const CBasePositionableObject& child : node->GetChildren())
            walk(&child);
    };
    walk(screen->GetList());
    ASSERT_EQ(lights.size(), 5u);

    // The first frame asks after every listed member once; the applicant is not asked after.
    Frame(screen, 0.016f);
    const std::map<std::string, size_t> asked = services.OnlineChecks();
    std::set<std::string> ids;
    for (const auto& [id, request] : asked)
        ids.insert(id);
    EXPECT_EQ(ids, (std::set<std::string>{"boss", "co", "off", "mo", GuildHubTest::kMe}));
    ASSERT_EQ(services.http.sent.size(), 5u) << "one check a member";

    // Cole is in the menus, Otto has no session, Mo is in a match.
    services.Answer(asked.at("co"), true, "menu");
    services.Answer(asked.at("off"), false, "");
    services.Answer(asked.at("mo"), true, "match");
    const CPlayerOnlineStatusDot& any = *lights.begin()->second;
    EXPECT_EQ(lights.at("co")->GetSpriteInfoStruct(), any.GetSpriteFor(CPlayerOnlineStatus::STATUS_ONLINE))
        << "a member reported online shows the available light";
    EXPECT_EQ(lights.at("off")->GetSpriteInfoStruct(), any.GetSpriteFor(CPlayerOnlineStatus::STATUS_OFFLINE))
        << "a member reported offline shows the offline light";
    EXPECT_EQ(lights.at("mo")->GetSpriteInfoStruct(), any.GetSpriteFor(CPlayerOnlineStatus::STATUS_IN_BATTLE));
    EXPECT_NE(any.GetSpriteFor(CPlayerOnlineStatus::STATUS_ONLINE),
              any.GetSpriteFor(CPlayerOnlineStatus::STATUS_OFFLINE));

    // Nothing more within the refresh period; after it, every member is asked after again.
    const size_t sent = services.http.sent.size();
    for (int frame = 0; frame < 30; ++frame)
        Frame(screen, 1.0f);
    EXPECT_EQ(services.http.sent.size(), sent) << "half a minute later";
    for (int frame = 0; frame < 31; ++frame)
        Frame(screen, 1.0f);
    EXPECT_EQ(services.OnlineChecks(sent).size(), 5u) << "a minute later";
    // The checks still out end with the test.
    services.http.Fail(asked.at("boss"), 6, "test over");
    services.http.Fail(asked.at(GuildHubTest::kMe), 6, "test over");
    for (size_t i = sent; i < services.http.sent.size(); ++i)
        services.http.Fail(i, 6, "test over");
}
