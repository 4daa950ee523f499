// The clan hub: its regions, side column and badge by the player's place in the clan, the
// membership repair's notices, the join, application and leave flows, and the back button.
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Objects/TickerTextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/ChatMessage.h"
#include "Game/Objects/Chat/ChatMessage.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"

namespace
{
class GuildInfoScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    // The hub after its first fetch has been taken.
    GuildHubTest::CTestHub* Loaded(const NGuild::SGuildInfo& served, bool fromGuildList = false)
    {
        GuildHubTest::CTestHub* hub = OpenHub(served, fromGuildList);
        Frame(hub, 0.0f);
        Settle(hub);
        return hub;
    }

    // The player's own clan "g1" of two, the player at the level given, with the chat on.
    NGuild::SGuildInfo OwnClan(int32_t status, int32_t level)
    {
        NGuild::SGuildInfo clan = GuildHubTest::Clan("g1", "Clan One", status);
        clan.mMembers[GuildHubTest::kMe] = GuildHubTest::Member(GuildHubTest::kMe, "Tester", level);
        clan.uiNumMembers = 2;
        profile.JoinGuild("g1", "Clan One", false);
        profile.ChatEnabled = true;
        return clan;
    }

    // The groups finish popping and a pending sub-screen comes in.
    void Settle(GuildHubTest::CTestHub* hub)
    {
        for (int i = 0; i < 4; ++i)
            Frame(hub, 0.3f);
    }

    // The side buttons' names and labels, top to bottom.
    static std::vector<std::string> Labels(const CGuildInfoScreen* hub)
    {
        std::vector<std::pair<float, std::string>> rows;
        for (const auto& [name, button] : hub->GetSideButtons())
        {
            std::string label;
            for (const CBasePositionableObject& child : button->GetChildren())
            {
                if (auto* text = dynamic_cast<const CTextObject*>(&child))
                    label = text->GetText();
            }
            rows.emplace_back(button->GetXYConcat().y, name + "=" + label);
        }
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> labels;
        for (const auto& row : rows)
            labels.push_back(row.second);
        return labels;
    }
};
} // namespace

TEST_F(GuildInfoScreenTest, OpensWithTheSpinnerAndTheRegionsOfTheWindow)
{
    GuildHubTest::CTestHub* hub = OpenHub(GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN));
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->IsSpinnerShowing());
    EXPECT_EQ(hub->GetSpinnerText()->GetText(), "Loading...");
    EXPECT_FALSE(hub->GetDimmingQuad()->m_bVisible) << "the first spinner does not dim";
    EXPECT_EQ(hub->fetches, 1);

    const ScreenPointMap& points = hub->GetScreenPoints();
    ASSERT_EQ(points.size(), 11u);
    EXPECT_FLOAT_EQ(points.at(0).y, 43.0f);
    EXPECT_FLOAT_EQ(points.at(0).height, 70.0f);
    EXPECT_FLOAT_EQ(points.at(1).height, 70.0f);
    EXPECT_FLOAT_EQ(points.at(2).height, 30.0f);
    EXPECT_FLOAT_EQ(points.at(8).width, 105.0f);
    EXPECT_FLOAT_EQ(points.at(9).y, 384.0f - 48.0f);
    EXPECT_FLOAT_EQ(points.at(9).height, 30.0f);
    EXPECT_FLOAT_EQ(points.at(10).y, 43.0f + 70.0f + 10.0f);
    EXPECT_FLOAT_EQ(points.at(10).y + points.at(10).height, points.at(9).y - 20.0f);

    // The fetch arrives: the header is drawn and the spinner goes.
    Frame(hub, 0.0f);
    EXPECT_FALSE(hub->IsSpinnerShowing());
    EXPECT_EQ(hub->GetTitleText()->GetText(), "Clan One");
    EXPECT_EQ(hub->GetMemberCountText()->GetText(), "1");
    EXPECT_EQ(hub->GetLeaderText()->GetText(), "Boss");
    EXPECT_EQ(hub->GetMottoText()->GetText(), "Clan motto...") << "a clan without a motto";
}

TEST_F(GuildInfoScreenTest, AResizeRefitsTheLeaderTickerAndTheMottoToTheirRegions)
{
    GuildHubTest::CTestHub* hub = Loaded(GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN));
    CGlobalVariables* display = CGlobalVariables::Instance();
    const int width = display->screenWidth.load();
    const float before = hub->GetScreenPoints().at(5).width;

    // A wider window widens the header's regions; the ticker and the motto follow.
    display->screenWidth = width + 200;
    events->SendEvent(std::make_unique<ScreenResizedEvent>());
    const SRect leader = hub->GetScreenPoints().at(5);
    const SRect motto = hub->GetScreenPoints().at(7);
    const float anchorX = hub->GetScreenPoints().at(0).x;
    auto* ticker = dynamic_cast<CTickerTextObject*>(hub->GetLeaderText());
    const CBasePositionableObject* button = dynamic_cast<CBasePositionableObject*>(hub->GetMottoButton());
    const float tickerWidth = ticker != nullptr ? ticker->GetWindowWidth() : -1.0f;
    const std::string name = ticker != nullptr ? ticker->GetText() : std::string();
    const float buttonW = button != nullptr ? button->GetW() : -1.0f;
    const float buttonX = button != nullptr ? button->GetX() : -1.0f;
    display->screenWidth = width;
    events->SendEvent(std::make_unique<ScreenResizedEvent>());

    EXPECT_GT(leader.width, before);
    EXPECT_FLOAT_EQ(tickerWidth, leader.width - 25.0f);
    EXPECT_EQ(name, "Boss") << "the leader's name stays";
    EXPECT_FLOAT_EQ(buttonW, motto.width);
    EXPECT_FLOAT_EQ(buttonX + anchorX, motto.x + motto.width / 2.0f);
}

TEST_F(GuildInfoScreenTest, WithoutScreenDataNothingIsBuiltOrFetched)
{
    CCaptureLog log;
    auto* hub = new GuildHubTest::CTestHub(bag.get());
    menu->Load(hub, nullptr, -10, 0);
    EXPECT_TRUE(log.HasLineContaining("CGuildInfoScreen - no screen data provided"));
    EXPECT_EQ(hub->fetches, 0);
    EXPECT_EQ(hub->GetTitleText(), nullptr);
}

TEST_F(GuildInfoScreenTest, AnOutsiderIsOfferedWhatTheClansStatusAllows)
{
    using S = NGuild::EStatus;
    const struct
    {
        int32_t status;
        bool full;
        bool fromList;
        std::string statusText;
        std::vector<std::string> buttons;
    } cases[] = {
        {S::OPEN, false, false, "Open", {"Join=JOIN\nCLAN", "GuildList=CLAN\nLIST"}},
        {S::FILTERED, false, false, "By Request", {"Apply=APPLY\nTO CLAN", "GuildList=CLAN\nLIST"}},
        {S::OPEN, true, false, "Full", {"GuildList=CLAN\nLIST"}},
        {S::FILTERED, true, true, "Full", {}},
        {S::CLOSED, false, false, "Closed", {"GuildList=CLAN\nLIST"}},
        {S::OPEN, false, true, "Open", {"Join=JOIN\nCLAN"}},
    };
    for (const auto& c : cases)
    {
        NGuild::SGuildInfo clan = GuildHubTest::Clan("g1", "Clan One", c.status);
        clan.bFull = c.full;
        GuildHubTest::CTestHub* hub = Loaded(clan, c.fromList);
        ASSERT_NE(hub->GetStatusText(), nullptr);
        EXPECT_EQ(hub->GetStatusText()->GetText(), c.statusText) << c.status << " full " << c.full;
        EXPECT_EQ(Labels(hub), c.buttons) << c.status << " full " << c.full << " from list " << c.fromList;
        EXPECT_TRUE(hub->GetOptionsButton()->IsDisabled()) << "outsiders have no options";
        EXPECT_TRUE(hub->GetSymbolButton()->IsDisabled());
        menu->Unload(hub);
        manager->Tick(SGameTime());
    }
}

TEST_F(GuildInfoScreenTest, AMembersColumnFollowsTheirRankAndTheBadgeCountsApplicants)
{
    NGuild::SGuildInfo clan = OwnClan(NGuild::EStatus::FILTERED, NGuild::EPermissions::MEMBER);

    GuildHubTest::CTestHub* hub = Loaded(clan);
    EXPECT_EQ(hub->GetStatusText(), nullptr) << "no status boxes in one's own clan";
    EXPECT_EQ(Labels(hub), (std::vector<std::string>{"GuildShopScreen=STORE", "GuildWarChestScreen=WAR\nCHEST",
                                                     "GuildLeaderboardsScreen=TOP\nCLANS", "GuildMembersScreen=MEMBERS",
                                                     "GuildChatScreen=CHAT"}));
    EXPECT_FALSE(hub->GetOptionsButton()->IsDisabled());
    EXPECT_TRUE(hub->GetMottoButton()->IsDisabled()) << "the motto is the co-leaders' and the leader's";
    EXPECT_EQ(hub->GetBadgeText(), nullptr) << "no management for a member";

    // Promoted to officer between two polls: the column is rebuilt with the management button.
    clan.mMembers[GuildHubTest::kMe].ePermissions = NGuild::EPermissions::OFFICER;
    clan.mMembers["a1"] = GuildHubTest::Member("a1", "Hopeful", NGuild::EPermissions::PENDING);
    clan.mMembers["a2"] = GuildHubTest::Member("a2", "Eager", NGuild::EPermissions::PENDING);
    hub->served = clan;
    hub->RequestGuildInfo(false, false);
    Frame(hub, 0.0f);
    const std::vector<std::string> labels = Labels(hub);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back(), "GuildManagementScreen=MANAGE\nCLAN");
    ASSERT_NE(hub->GetBadgeText(), nullptr);
    EXPECT_EQ(hub->GetBadgeText()->GetText(), "2");
    EXPECT_TRUE(hub->GetBadgeCircle()->m_bVisible);

    // The applicants are dealt with: the badge hides.
    hub->sGuildInfo.mMembers.erase("a1");
    hub->sGuildInfo.mMembers.erase("a2");
    Frame(hub, 0.0f);
    EXPECT_FALSE(hub->GetBadgeCircle()->m_bVisible);
}

TEST_F(GuildInfoScreenTest, TheRepairTellsAKickedDeclinedOrAcceptedPlayer)
{
    const struct
    {
        bool pending;
        bool inGuild;
        int32_t level;
        std::string title;
        std::string message;
    } cases[] = {
        {false, false, 0, "KICKED", "You have been removed from Clan One."},
        {true, false, 0, "APPLICATION DECLINED", "Your application to join Clan One was declined."},
        {true, true, NGuild::EPermissions::MEMBER, "WELCOME", "Congratulations! You have been accepted into Clan One."},
    };
    for (const auto& c : cases)
    {
        profile.Guilds.clear();
        profile.JoinGuild("g1", "Clan One", c.pending);
        // The service no longer lists the player, so the repair runs.
        NGuild::SGuildInfo clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN);
        GuildHubTest::CTestHub* hub = OpenHub(clan);
        hub->syncInGuild = c.inGuild;
        hub->syncGuild = clan;
        hub->syncGuild.mMembers[GuildHubTest::kMe] = GuildHubTest::Member(GuildHubTest::kMe, "Tester", c.level);
        Frame(hub, 0.0f);
        EXPECT_EQ(hub->syncs, 1) << c.title;
        EXPECT_TRUE(hub->IsSpinnerShowing());
        EXPECT_EQ(hub->GetSpinnerText()->GetText(), "Verifying clan status...");
        const int unloadsBefore = chat->unloads;
        Frame(hub, 0.0f);
        CAlertScreen* alert = Alert(hub);
        ASSERT_NE(alert, nullptr) << c.title;
        EXPECT_EQ(alert->GetTitleText()->GetText(), c.title);
        EXPECT_EQ(alert->GetMessageText()->GetText(), c.message);
        EXPECT_EQ(chat->unloads - unloadsBefore, c.inGuild ? 0 : 1) << "the chat goes with the clan";
        EXPECT_EQ(hub->fetches, c.inGuild ? 2 : 1) << "a member is fetched again at once";
        menu->Unload(hub);
        manager->Tick(SGameTime());
    }
}

TEST_F(GuildInfoScreenTest, JoinIsRefusedForAKickedOrHastyPlayerAndElseConfirmed)
{
    NGuild::SGuildInfo clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN);
    constexpr uint64_t kHour = 3600000;
    profile.Guilds = {SGuildJoinInfo{"g1", "Clan One", NowMS() - 100 * kHour, NowMS() - 47 * kHour, false, false}};
    GuildHubTest::CTestHub* hub = Loaded(clan);
    ASSERT_EQ(hub->GetSideButtons().count("Join"), 1u);
    hub->HandleButton(hub->GetSideButtons().at("Join"));
    CAlertScreen* alert = Alert(hub);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), "ERROR OCCURRED");
    EXPECT_EQ(alert->GetMessageText()->GetText(),
              "You cannot join a clan you have recently been kicked from.\n\nPlease try again later");
    EXPECT_EQ(alert->GetButton()->GetName(), "AlertOk");
    EXPECT_EQ(hub->GetScreenRecursive("ConfirmationScreen"), nullptr) << "nothing is asked of the service";
    CloseAlerts(hub);

    // A join a moment ago elsewhere.
    profile.Guilds.clear();
    NGuild::SStorage::uiLastJoinMS = NowMS() - 1000;
    hub->HandleButton(hub->GetSideButtons().at("Join"));
    alert = Alert(hub);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetMessageText()->GetText(),
              "Please wait before attempting to join another clan.\n\nPlease try again later");
    CloseAlerts(hub);

    // Allowed: the confirmation, warning of the open application it cancels.
    NGuild::SStorage::uiLastJoinMS = 0;
    profile.JoinGuild("g2", "Clan Two", true);
    hub->HandleButton(hub->GetSideButtons().at("Join"));
    auto* confirm = dynamic_cast<CConfirmationScreen*>(hub->GetScreenRecursive("ConfirmationScreen"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetTitleText()->GetText(), "JOIN");
    EXPECT_EQ(confirm->GetYesButton()->GetName(), "ConfirmYes_Join");
    EXPECT_NE(confirm->GetMessageText()->GetText().find("Are you sure you want to join \"Clan One\"?"),
              std::string::npos);
    EXPECT_NE(confirm->GetMessageText()->GetText().find("This will CANCEL your current application to \"Clan Two\""),
              std::string::npos);
    EXPECT_TRUE(confirm->HoldsAction());
    hub->HandleButton(confirm->GetYesButton());
    EXPECT_TRUE(hub->IsSpinnerShowing());
    EXPECT_EQ(hub->GetSpinnerText()->GetText(), "Joining clan...");
}

TEST_F(GuildInfoScreenTest, AnAcceptedJoinWelcomesRecordsAnnouncesAndRefreshes)
{
    NGuild::SGuildInfo clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN);
    GuildHubTest::CTestHub* hub = Loaded(clan, true);
    hub->HandleButton(hub->GetSideButtons().at("Join"));
    const int fetchesBefore = hub->fetches;

    events->SendEvent(std::make_unique<NGuild::CJoinGuildResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "",
                                                                      NGuild::EPermissions::MEMBER));
    CAlertScreen* welcome = Alert(hub);
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->GetTitleText()->GetText(), "WELCOME");
    EXPECT_EQ(welcome->GetMessageText()->GetText(), "Congratulations! You have been accepted into \"Clan One\"");
    ASSERT_FALSE(profile.Guilds.empty());
    EXPECT_EQ(profile.Guilds.front().id, "g1");
    EXPECT_FALSE(profile.Guilds.front().pending);
    EXPECT_EQ(NGuild::SStorage::uiLastJoinMS, NowMS());
    EXPECT_FALSE(hub->bFromGuildList) << "a member's hub goes home";
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].GetChatMessageType(), CChatMessage::eCHAT_AnnouncePositive);
    EXPECT_EQ(chat->sent[0].GetSenderDisplayName(), "Tester");
    EXPECT_EQ(chat->sent[0].GetRank(), NGuild::EPermissions::MEMBER);
    EXPECT_EQ(hub->fetches, fetchesBefore + 1);
    const auto changes = analytics.Named("clanMemberChange");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pairs.at("old_permissions"), "UNKNOWN:0");
    EXPECT_EQ(changes[0].pairs.at("new_permissions"), "MEMBER:8");
    EXPECT_EQ(changes[0].pairs.at("member_id"), GuildHubTest::kMe);

    // A refused join leaves the profile alone.
    CloseAlerts(hub);
    const auto guilds = profile.Guilds;
    events->SendEvent(std::make_unique<NGuild::CJoinGuildResultEvent>(false, NGuild::EError::ERR_GUILD_NO_ERROR, "no"));
    CAlertScreen* refused = Alert(hub);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->GetMessageText()->GetText(), "Unable to join clan \"Clan One\".\n\nPlease try again later");
    EXPECT_EQ(profile.Guilds, guilds);
}

TEST_F(GuildInfoScreenTest, LeavingRecordsAnnouncesAndGoesToTheListWhenTheClanEmpties)
{
    NGuild::SGuildInfo clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN);
    clan.mMembers[GuildHubTest::kMe] = GuildHubTest::Member(GuildHubTest::kMe, "Tester", NGuild::EPermissions::OFFICER);
    clan.uiNumMembers = 2;
    profile.JoinGuild("g1", "Clan One", false);
    GuildHubTest::CTestHub* hub = Loaded(clan);
    const int fetchesBefore = hub->fetches;

    events->SendEvent(std::make_unique<NGuild::CLeaveGuildResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "",
                                                                       GuildHubTest::kMe));
    CAlertScreen* left = Alert(hub);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetTitleText()->GetText(), "LEFT CLAN");
    EXPECT_EQ(left->GetMessageText()->GetText(), "You have left Clan One");
    EXPECT_TRUE(profile.Guilds.front().left);
    EXPECT_EQ(chat->unloads, 1);
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].GetChatMessageType(), CChatMessage::eCHAT_AnnounceNeutral);
    EXPECT_EQ(chat->sent[0].GetRank(), NGuild::EPermissions::OFFICER);
    const auto changes = analytics.Named("clanMemberChange");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pairs.at("old_permissions"), "OFFICER:440");
    EXPECT_EQ(changes[0].pairs.at("new_permissions"), "UNKNOWN:0");
    EXPECT_NE(hub->GetSubState(), SUBSTATE_HIDING) << "members stay behind: the hub refreshes";
    EXPECT_EQ(hub->fetches, fetchesBefore + 1);

    // The last member leaves: to the clan list.
    hub->sGuildInfo.uiNumMembers = 1;
    events->SendEvent(std::make_unique<NGuild::CLeaveGuildResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "",
                                                                       GuildHubTest::kMe));
    EXPECT_NE(menu->GetScreen("GuildListScreen"), nullptr) << "the list is asked for";
    EXPECT_EQ(hub->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(GuildInfoScreenTest, TheBackButtonWaitsForTheSpinnerAndReturnsToTheListItCameFrom)
{
    NGuild::SGuildInfo clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN);
    GuildHubTest::CTestHub* hub = OpenHub(clan, true);
    EXPECT_FALSE(hub->HandleBackButton()) << "ignored while the spinner shows";
    EXPECT_NE(hub->GetSubState(), SUBSTATE_HIDING);
    Frame(hub, 0.0f);
    Settle(hub);
    EXPECT_TRUE(hub->HandleBackButton());
    EXPECT_NE(menu->GetScreen("GuildListScreen"), nullptr);
    EXPECT_EQ(hub->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(GuildInfoScreenTest, TheChatButtonSaysSoWhenTheServiceHasChatOff)
{
    NGuild::SSettings::bChatEnabled = false;
    NGuild::SGuildInfo clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN);
    clan.mMembers[GuildHubTest::kMe] = GuildHubTest::Member(GuildHubTest::kMe, "Tester", NGuild::EPermissions::MEMBER);
    profile.JoinGuild("g1", "Clan One", false);
    profile.ChatEnabled = true;
    GuildHubTest::CTestHub* hub = Loaded(clan);
    ASSERT_EQ(hub->GetSideButtons().count("GuildChatScreen"), 1u);
    hub->HandleButton(hub->GetSideButtons().at("GuildChatScreen"));
    CAlertScreen* alert = Alert(hub);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetMessageText()->GetText(),
              "Sorry! The chat service is currently unavailable.\n\nPlease try again later");
}

TEST_F(GuildInfoScreenTest, ThePollAsksForARefreshThatWaitsForTheSpinner)
{
    NGuild::SSettings::uiInfoPollMS = 10000;
    GuildHubTest::CTestHub* hub =
        Loaded(GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN)); // 1.2 s of the period gone
    EXPECT_EQ(hub->fetches, 1);
    Frame(hub, 8.0f);
    EXPECT_FALSE(hub->bRefreshPending);
    Frame(hub, 1.0f); // the period runs out: a refresh is asked for
    EXPECT_TRUE(hub->bRefreshPending);
    hub->ShowSpinner(true, true, "Busy");
    Frame(hub, 0.0f);
    EXPECT_EQ(hub->fetches, 1) << "not while the spinner shows";
    hub->ShowSpinner(false, true, "Loading...");
    Frame(hub, 0.0f);
    EXPECT_EQ(hub->fetches, 2);
    EXPECT_FALSE(hub->bRefreshPending);
}

TEST_F(GuildInfoScreenTest, ABurstOfInvalidationsMakesOneFetchAnInterval)
{
    GuildHubTest::CTestHub* hub = Loaded(GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN));
    Frame(hub, 5.0f); // the first fetch is long past
    const int before = hub->fetches;
    // Every member's chat screen posts an invalidation for each announcement it reads.
    for (int i = 0; i < 10; ++i)
    {
        events->SendEvent(std::make_unique<NGuild::CLocalGuildInfoInvalidatedEvent>());
        Frame(hub, 0.1f);
    }
    EXPECT_EQ(hub->fetches, before + 1) << "one fetch for the whole burst";
    EXPECT_TRUE(hub->bRefreshPending) << "the later ones wait for the interval";
    Frame(hub, 5.0f);
    Frame(hub, 0.0f);
    EXPECT_EQ(hub->fetches, before + 2);
    EXPECT_FALSE(hub->bRefreshPending);
}

// The hub hands the clan chat its members under the user ids the chat room knows them by, so a line
// is named and ranked by the clan's record whatever its body claims, and a line from an applicant
// or a stranger is not heard. A refresh that promotes a member changes the rank the chat gives.
TEST_F(GuildInfoScreenTest, TheClanChatNamesSendersByTheRecordAndHearsNoApplicantOrStranger)
{
    NGuild::SGuildInfo clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::FILTERED);
    clan.mMembers[GuildHubTest::kMe] = GuildHubTest::Member(GuildHubTest::kMe, "Tester", NGuild::EPermissions::MEMBER);
    clan.mMembers["mo"] = GuildHubTest::Member("mo", "Mo", NGuild::EPermissions::MEMBER);
    // The statistics id differs from the user id the room sends under.
    clan.mMembers["mo"].sStats.BRID = "mo-stats";
    clan.mMembers["a1"] = GuildHubTest::Member("a1", "Hopeful", NGuild::EPermissions::PENDING);
    clan.uiNumMembers = 3;
    profile.JoinGuild("g1", "Clan One", false);
    GuildHubTest::CTestHub* hub = Loaded(clan);

    const auto hear = [this](const std::string& sender, const std::string& claimedName, int32_t claimedRank)
    {
        BRChat::CChatMessage received;
        received.SetMessageID("m-" + sender);
        received.SetSender(sender);
        received.SetReceiveTime(1500000000000ull);
        received.SetBody(CChatMessage(CChatMessage::eCHAT_Regular, claimedName, "hello", claimedRank).toJSON());
        CChatMessage read;
        const bool heard = chat->ConvertReceived(received, read);
        return std::make_pair(heard, read);
    };
    const auto [moHeard, moLine] = hear("mo", "Boss", NGuild::EPermissions::LEADER);
    ASSERT_TRUE(moHeard);
    EXPECT_EQ(moLine.GetSenderDisplayName(), "Mo") << "the record's name, not the body's claim";
    EXPECT_EQ(moLine.GetRank(), NGuild::EPermissions::MEMBER);
    EXPECT_FALSE(hear("a1", "Hopeful", NGuild::EPermissions::PENDING).first) << "an applicant is not in the room";
    EXPECT_FALSE(hear("mo-stats", "Mo", NGuild::EPermissions::MEMBER).first) << "members go by their user id";
    EXPECT_FALSE(hear("eve", "Mo", NGuild::EPermissions::MEMBER).first) << "a stranger";

    // Mo is promoted between two polls.
    clan.mMembers["mo"].ePermissions = NGuild::EPermissions::OFFICER;
    hub->served = clan;
    hub->RequestGuildInfo(false, false);
    Frame(hub, 0.0f);
    EXPECT_EQ(hear("mo", "Mo", NGuild::EPermissions::MEMBER).second.GetRank(), NGuild::EPermissions::OFFICER);
}

// A side button's words stand on its face, a long word ("MEMBERS", "MANAGE") shrunk to fit beside
// the icon rather than run past the button's edge.
TEST_F(GuildInfoScreenTest, EverySideButtonsLabelStaysOnItsButton)
{
    const NGuild::SGuildInfo clan = OwnClan(NGuild::EStatus::OPEN, NGuild::EPermissions::OFFICER);

    GuildHubTest::CTestHub* hub = Loaded(clan);
    ASSERT_EQ(hub->GetSideButtons().size(), 6u);
    for (const auto& [name, button] : hub->GetSideButtons())
    {
        SCOPED_TRACE(name);
        ExpectLabelOnItsButton(*button);
    }
}

// The round home and back buttons are drawn from the battle cards' sheet: the hub asks for it, or
// the window shows whatever picture the card sheet's place holds.
TEST_F(GuildInfoScreenTest, TheHomeAndBackButtonsAreDrawnFromASheetTheHubAsksFor)
{
    for (bool fromGuildList : {false, true})
    {
        SCOPED_TRACE(fromGuildList ? "back" : "home");
        GuildHubTest::CTestHub* hub =
            Loaded(GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN), fromGuildList);
        std::set<std::string> asked;
        for (const auto& [type, entries] : hub->GetAssetBag()->GetUsedAssets())
        {
            for (const auto& [name, entry] : entries)
                asked.insert(name);
        }
        std::vector<const CSprite*> faces;
        std::function<void(const CBasePositionableObject&)> collect = [&](const CBasePositionableObject& node)
        {
            if (auto* sprite = dynamic_cast<const CSprite*>(&node);
                sprite != nullptr && sprite->GetTexture() != nullptr)
                faces.push_back(sprite);
            for (const CBasePositionableObject& child : node.GetChildren())
                collect(child);
        };
        ASSERT_NE(hub->GetBackButton(), nullptr);
        collect(*hub->GetBackButton());
        ASSERT_FALSE(faces.empty());
        for (const CSprite* face : faces)
            EXPECT_EQ(asked.count(face->GetTexture()->m_sName), 1u) << face->GetTexture()->m_sName;
    }
}

// The options button stands in its own header region, at the end of the row of values, and stays
// there when the window is resized, clear of the motto box below it.
TEST_F(GuildInfoScreenTest, TheOptionsButtonStandsInItsHeaderRegion)
{
    GuildHubTest::CTestHub* hub = Loaded(GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN));
    CGlobalVariables* display = CGlobalVariables::Instance();
    const int width = display->screenWidth.load();
    for (int wider : {0, 200})
    {
        SCOPED_TRACE(wider);
        display->screenWidth = width + wider;
        events->SendEvent(std::make_unique<ScreenResizedEvent>());
        Settle(hub);
        const SRect region = hub->GetScreenPoints().at(6);
        const auto* options = dynamic_cast<const CBasePositionableObject*>(hub->GetOptionsButton());
        ASSERT_NE(options, nullptr);
        EXPECT_FLOAT_EQ(options->GetXYConcat().x, region.x + region.width / 2.0f);
        EXPECT_FLOAT_EQ(options->GetXYConcat().y, region.y + region.height / 2.0f);
    }
    display->screenWidth = width;
    events->SendEvent(std::make_unique<ScreenResizedEvent>());
}
