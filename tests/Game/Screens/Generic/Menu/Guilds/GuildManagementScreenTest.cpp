// The clan management sub-screen: the buttons each rank may press, the requests each press sends,
// the applicants view and its switch, and what each answer of the clan service changes.
#include "Game/Screens/Generic/Menu/Guilds/GuildManagementScreen.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/FriendOnlineCheckCompleted.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusDot.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildListLayoutCheck.h"

namespace
{
// One clan request the screen asked for.
struct SManageCall
{
    std::string op;
    std::vector<std::string> ids;
    int32_t value = 0;
    bool accept = false;
    uint32_t number = 0;
};

// The management screen whose requests are written down; a request may be answered during the
// call, as a failed state check does.
class CTestManagementScreen : public CGuildManagementScreen
{
public:
    CTestManagementScreen(CGameSystemPointers* pointers, std::string viewer)
        : CGuildManagementScreen(pointers), m_SignedIn(BRResponseUser{viewer})
    {
    }

    std::vector<SManageCall> calls;
    std::function<void(uint32_t)> answerDuringCall;

protected:
    uint32_t Record(SManageCall call)
    {
        call.number = 700 + static_cast<uint32_t>(calls.size());
        calls.push_back(call);
        if (answerDuringCall)
            answerDuringCall(call.number);
        return call.number;
    }
    uint32_t RequestAcceptMember(const std::string& id, bool accept) override
    {
        return Record({"AcceptMember", {id}, 0, accept});
    }
    uint32_t RequestAcceptMemberMulti(const std::vector<std::string>& ids, bool accept) override
    {
        return Record({"AcceptMemberMulti", ids, 0, accept});
    }
    uint32_t RequestAddPermissions(const std::string& id, int32_t level) override
    {
        return Record({"AddPermissions", {id}, level});
    }
    uint32_t RequestRemovePermissions(const std::string& id, int32_t bits) override
    {
        return Record({"RemovePermissions", {id}, bits});
    }
    uint32_t RequestUpdateOwner(const std::string& id, int32_t level) override
    {
        return Record({"UpdateOwner", {id}, level});
    }

private:
    CScopedSignIn m_SignedIn;
};

template <class T> class CManageEventCounter : public CObserver<T>
{
public:
    explicit CManageEventCounter(CEventManager* events) { this->Subscribe(events); }
    void HandleEvent(T* event) override { messages.push_back(Message(event)); }
    static std::string Message(NGuild::CLocalGuildErrorEvent* event) { return event->sMessage; }
    static std::string Message(IEvent* /*event*/) { return std::string(); }
    std::vector<std::string> messages;
};

class GuildManagementScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    void SetUp() override
    {
        GuildHubTest::GuildHubFixture::SetUp();
        box.SetXY(256.0f, 200.0f);
        box.SetWH(CVec2(300.0f, 8.2f * CGuildManagementScreen::kRowHeight + 4.0f));
        // Levels 8, 440, 440, 952 and 1016, and two applicants.
        clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::FILTERED);
        using P = NGuild::EPermissions;
        clan.mMembers["co"] = GuildHubTest::Member("co", "Cole", P::CO_LEADER, 5);
        clan.mMembers["off"] = GuildHubTest::Member("off", "Otto", P::OFFICER, 4);
        clan.mMembers["off2"] = GuildHubTest::Member("off2", "Olga", P::OFFICER, 3);
        clan.mMembers["mo"] = GuildHubTest::Member("mo", "Mo", P::MEMBER, 2);
        clan.mMembers["app1"] = GuildHubTest::Member("app1", "Ada", P::PENDING);
        clan.mMembers["app2"] = GuildHubTest::Member("app2", "Abe", P::PENDING);
        clan.uiNumMembers = 5;
        clan.uiMaxMembers = 30;
    }

    CTestManagementScreen* Open(const std::string& viewer)
    {
        auto* screen = new CTestManagementScreen(bag.get(), viewer);
        SGuildInfoSubScreenData data(clan, &root, &box, nullptr, {}, ScreenPointMap());
        menu->Load(screen, &data, -10, 0);
        return screen;
    }

    static std::map<std::string, CBaseButton*> RowButtons(const CGuildManagementScreen* screen)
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

    static std::string FirstRowText(const CGuildManagementScreen* screen)
    {
        const auto& items = screen->GetList()->GetItems();
        if (items.empty() || items[0]->GetChildren().empty())
            return std::string();
        auto* text = dynamic_cast<const CTextObject*>(&items[0]->GetChildren().front());
        return text ? text->GetText() : std::string();
    }

    // Presses a button the screen did not build, such as the confirmation's answer.
    static void PressNamed(CGuildManagementScreen* screen, const std::string& name)
    {
        CColouredButton button(nullptr, name, CVec2(), CVec2(10.0f, 10.0f), false);
        screen->HandleButton(&button);
    }

    CBasePositionableObject root;
    CBasePositionableObject box;
    NGuild::SGuildInfo clan;
};
} // namespace

TEST_F(GuildManagementScreenTest, EachRankPromotesAndDemotesOnlyWithinItsRights)
{
    // Viewer; the rows whose PROMOTE and whose DEMOTE are enabled.
    struct SRow
    {
        const char* viewer;
        std::vector<std::string> promote;
        std::vector<std::string> demote;
    };
    const SRow rows[] = {
        {"off2", {"mo"}, {"off", "off2"}},
        {"co", {"mo", "off", "off2"}, {"off", "off2"}},
        {"boss", {"mo", "off", "off2", "co"}, {"off", "off2", "co"}},
        {"stranger", {}, {}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.viewer);
        CTestManagementScreen* screen = Open(row.viewer);
        const auto buttons = RowButtons(screen);
        for (const char* id : {"boss", "co", "off", "off2", "mo"})
        {
            const bool promote = std::find(row.promote.begin(), row.promote.end(), id) != row.promote.end();
            const bool demote = std::find(row.demote.begin(), row.demote.end(), id) != row.demote.end();
            ASSERT_EQ(buttons.count(std::string("Promote_") + id), 1u) << id;
            EXPECT_EQ(!buttons.at(std::string("Promote_") + id)->IsDisabled(), promote) << "promote " << id;
            EXPECT_EQ(!buttons.at(std::string("Demote_") + id)->IsDisabled(), demote) << "demote " << id;
        }
        EXPECT_EQ(buttons.count("Accept_app1"), 0u) << "applicants are not listed among members";
        // Five members and blank rows to one more than the area shows, from its top.
        EXPECT_EQ(screen->GetList()->GetItems().size(), 10u);
        GuildListLayout::ExpectRowsStackedFromTheTop(*screen->GetList());
    }
}

TEST_F(GuildManagementScreenTest, PromotionsAndDemotionsSendTheLevelsOfOneRankStep)
{
    CTestManagementScreen* screen = Open("boss");
    const auto buttons = RowButtons(screen);
    // The button; the request; the member; the value sent.
    const struct
    {
        const char* button;
        const char* op;
        const char* id;
        int32_t value;
    } presses[] = {
        {"Promote_mo", "AddPermissions", "mo", 440},
        {"Promote_off", "AddPermissions", "off", 952},
        {"Demote_off", "RemovePermissions", "off", 432},
        {"Demote_co", "RemovePermissions", "co", 512},
    };
    for (const auto& press : presses)
    {
        SCOPED_TRACE(press.button);
        screen->calls.clear();
        screen->HandleButton(buttons.at(press.button));
        ASSERT_EQ(screen->calls.size(), 1u);
        EXPECT_EQ(screen->calls[0].op, press.op);
        EXPECT_EQ(screen->calls[0].ids, std::vector<std::string>{press.id});
        EXPECT_EQ(screen->calls[0].value, press.value);
    }
}

TEST_F(GuildManagementScreenTest, PromotingACoLeaderAsksFirstThenHandsTheClanOverKeeping952)
{
    CTestManagementScreen* screen = Open("boss");
    screen->HandleButton(RowButtons(screen).at("Promote_co"));
    EXPECT_TRUE(screen->calls.empty()) << "nothing is sent before the answer";
    auto* confirm = dynamic_cast<CConfirmationScreen*>(screen->GetScreenRecursive("ConfirmationScreen"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetTitleText()->GetText(), loc->GetText(138u));

    PressNamed(screen, "ConfirmYes_PromoteToOwner_co");
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(screen->calls[0].op, "UpdateOwner");
    EXPECT_EQ(screen->calls[0].ids, std::vector<std::string>{"co"});
    EXPECT_EQ(screen->calls[0].value, 952);

    // The answer: the viewer is co-leader, the member leads; two analytics events.
    NGuild::SGuildInfo after = clan;
    after.sOwnerID = "co";
    // Another screen's hand-over is not this screen's to apply.
    events->SendEvent(
        std::make_unique<NGuild::CUpdateOwnerResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", after));
    EXPECT_EQ(clan.mMembers.at("boss").ePermissions, NGuild::EPermissions::LEADER);
    EXPECT_TRUE(analytics.Named("clanMemberChange").empty());
    auto answer =
        std::make_unique<NGuild::CUpdateOwnerResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", after);
    answer->uiRequestID = screen->calls[0].number;
    events->SendEvent(std::move(answer));
    EXPECT_EQ(clan.mMembers.at("boss").ePermissions, NGuild::EPermissions::CO_LEADER);
    EXPECT_EQ(clan.mMembers.at("co").ePermissions, NGuild::EPermissions::LEADER);
    EXPECT_EQ(clan.sOwnerID, "co");
    const auto changes = analytics.Named("clanMemberChange");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].pairs.at("new_permissions"), "CO-LEADER:952");
    EXPECT_EQ(changes[0].pairs.at("old_permissions"), "LEADER:1016");
    EXPECT_EQ(changes[1].pairs.at("old_permissions"), "CO-LEADER:952");
    EXPECT_EQ(changes[1].pairs.at("new_permissions"), "LEADER:1016");
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].GetSenderDisplayName(), "Cole");
}

TEST_F(GuildManagementScreenTest, TheApplicantsViewOpensOnlyInAClanThatAdmitsByRequest)
{
    // Status; whether the switch may be pressed in the members view.
    const struct
    {
        int32_t status;
        bool enabled;
    } cases[] = {{NGuild::EStatus::OPEN, false}, {NGuild::EStatus::CLOSED, false}, {NGuild::EStatus::FILTERED, true}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.status);
        clan.eStatus = entry.status;
        CTestManagementScreen* screen = Open("boss");
        Frame(screen, 0.016f);
        EXPECT_EQ(!screen->GetBottomButton("ChangeState")->IsDisabled(), entry.enabled);
        // From the applicants view it always leads back.
        screen->ChangeState(CGuildManagementScreen::APPLICANTS);
        Frame(screen, 0.016f);
        EXPECT_FALSE(screen->GetBottomButton("ChangeState")->IsDisabled());
    }
}

TEST_F(GuildManagementScreenTest, TheBadgeCountsApplicantsAndHidesWhenThereAreNone)
{
    CTestManagementScreen* screen = Open("boss");
    Frame(screen, 0.016f);
    EXPECT_EQ(screen->GetBadgeText()->GetText(), "2");
    EXPECT_TRUE(screen->GetBadgeCircle()->m_bVisible);

    events->SendEvent(std::make_unique<NGuild::CAcceptMemberMultiResultEvent>(
        true, NGuild::EError::ERR_GUILD_NO_ERROR, "", std::vector<std::string>{"app1", "app2"},
        std::vector<std::string>{}));
    Frame(screen, 0.016f);
    EXPECT_FALSE(screen->GetBadgeCircle()->m_bVisible);

    clan.mMembers["app3"] = GuildHubTest::Member("app3", "Al", NGuild::EPermissions::PENDING);
    Frame(screen, 0.016f);
    EXPECT_EQ(screen->GetBadgeText()->GetText(), "1");
    EXPECT_TRUE(screen->GetBadgeCircle()->m_bVisible);
}

TEST_F(GuildManagementScreenTest, DeclineAllSendsOneRequestForEveryApplicantAndItsAnswerRemovesThem)
{
    clan.mMembers["app3"] = GuildHubTest::Member("app3", "Al", NGuild::EPermissions::PENDING);
    CTestManagementScreen* screen = Open("boss");
    screen->ChangeState(CGuildManagementScreen::APPLICANTS);
    EXPECT_FALSE(screen->GetBottomButton("DeclineAll")->IsDisabled());
    screen->HandleButton(screen->GetBottomButton("DeclineAll"));
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(screen->calls[0].op, "AcceptMemberMulti");
    EXPECT_EQ(screen->calls[0].ids, (std::vector<std::string>{"app1", "app2", "app3"}));
    EXPECT_FALSE(screen->calls[0].accept);

    events->SendEvent(std::make_unique<NGuild::CAcceptMemberMultiResultEvent>(
        true, NGuild::EError::ERR_GUILD_NO_ERROR, "", std::vector<std::string>{},
        std::vector<std::string>{"app1", "app2", "app3"}));
    EXPECT_EQ(clan.mMembers.count("app1") + clan.mMembers.count("app2") + clan.mMembers.count("app3"), 0u);
    const auto changes = analytics.Named("clanMemberChange");
    ASSERT_EQ(changes.size(), 3u);
    for (const auto& change : changes)
    {
        EXPECT_EQ(change.pairs.at("multi"), "1");
        EXPECT_EQ(change.pairs.at("kicked"), "1");
        EXPECT_EQ(change.pairs.at("new_permissions"), "UNKNOWN:0");
    }
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].GetMessageText(), StringHelper::Format(loc->GetText(148u), 0ul));
}

TEST_F(GuildManagementScreenTest, AClanWithoutApplicantsSaysSoAndDisablesBothBottomButtons)
{
    clan.mMembers.erase("app1");
    clan.mMembers.erase("app2");
    CTestManagementScreen* screen = Open("boss");
    screen->ChangeState(CGuildManagementScreen::APPLICANTS);
    EXPECT_EQ(FirstRowText(screen), "THERE ARE NO PENDING APPLICATIONS...");
    EXPECT_TRUE(screen->GetBottomButton("AcceptAll")->IsDisabled());
    EXPECT_TRUE(screen->GetBottomButton("DeclineAll")->IsDisabled());
    screen->HandleButton(screen->GetBottomButton("DeclineAll"));
    EXPECT_TRUE(screen->calls.empty());
}

TEST_F(GuildManagementScreenTest, AFullClanDisablesApprovalsButNotRejections)
{
    clan.bFull = true;
    clan.uiNumMembers = clan.uiMaxMembers;
    CTestManagementScreen* screen = Open("boss");
    screen->ChangeState(CGuildManagementScreen::APPLICANTS);
    const auto buttons = RowButtons(screen);
    EXPECT_TRUE(buttons.at("Accept_app1")->IsDisabled());
    EXPECT_FALSE(buttons.at("Decline_app1")->IsDisabled());
    EXPECT_TRUE(screen->GetBottomButton("AcceptAll")->IsDisabled());
    EXPECT_FALSE(screen->GetBottomButton("DeclineAll")->IsDisabled());
}

TEST_F(GuildManagementScreenTest, ADeclineTakesTheApplicantOutOnlyWhenTheServiceAgrees)
{
    CManageEventCounter<NGuild::CLocalGuildErrorEvent> errors(events);
    CTestManagementScreen* screen = Open("boss");
    screen->ChangeState(CGuildManagementScreen::APPLICANTS);

    // Refused: the applicant stays, the hub hears of the error.
    screen->HandleButton(RowButtons(screen).at("Decline_app1"));
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_FALSE(screen->calls[0].accept);
    EXPECT_EQ(clan.mMembers.count("app1"), 1u) << "nothing is applied before the answer";
    auto refused =
        std::make_unique<NGuild::CAcceptMemberResultEvent>(false, NGuild::EError::ERR_GUILD_PERMISSION_DENIED, "", "");
    refused->uiRequestID = screen->calls[0].number;
    events->SendEvent(std::move(refused));
    EXPECT_EQ(clan.mMembers.count("app1"), 1u);
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Error modifying clan."});
    EXPECT_TRUE(analytics.Named("clanMemberChange").empty());

    // Agreed: now it goes, counted out of the clan and recorded as a rejection.
    screen->HandleButton(RowButtons(screen).at("Decline_app1"));
    auto agreed =
        std::make_unique<NGuild::CAcceptMemberResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", "app1");
    agreed->uiRequestID = screen->calls[1].number;
    events->SendEvent(std::move(agreed));
    EXPECT_EQ(clan.mMembers.count("app1"), 0u);
    EXPECT_EQ(clan.uiNumMembers, clan.mMembers.size());
    EXPECT_EQ(RowButtons(screen).count("Decline_app1"), 0u);
    const auto changes = analytics.Named("clanMemberChange");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pairs.at("kicked"), "1");
    EXPECT_EQ(changes[0].pairs.at("new_permissions"), "UNKNOWN:0");
    EXPECT_TRUE(chat->sent.empty()) << "a rejection is not announced";

    // A decline that fails its checks answers during the call: still nothing taken away.
    screen->answerDuringCall = [&](uint32_t)
    {
        events->SendEvent(std::make_unique<NGuild::CAcceptMemberResultEvent>(
            false, NGuild::EError::ERR_GUILD_INTERNAL_REACHABILITY, "", ""));
    };
    screen->HandleButton(RowButtons(screen).at("Decline_app2"));
    EXPECT_EQ(clan.mMembers.count("app2"), 1u);
    EXPECT_EQ(errors.messages.size(), 2u);
}

TEST_F(GuildManagementScreenTest, AnApprovalMakesAMemberAndAnnouncesIt)
{
    CTestManagementScreen* screen = Open("boss");
    screen->ChangeState(CGuildManagementScreen::APPLICANTS);
    screen->HandleButton(RowButtons(screen).at("Accept_app2"));
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_TRUE(screen->calls[0].accept);
    auto agreed =
        std::make_unique<NGuild::CAcceptMemberResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", "app2");
    agreed->uiRequestID = screen->calls[0].number;
    events->SendEvent(std::move(agreed));
    EXPECT_EQ(clan.mMembers.at("app2").ePermissions, NGuild::EPermissions::MEMBER);
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].GetChatMessageType(), CChatMessage::eCHAT_AnnouncePositive);
    EXPECT_EQ(chat->sent[0].GetSenderDisplayName(), "Abe");
    EXPECT_EQ(analytics.Named("clanMemberChange").at(0).pairs.at("old_permissions"), "PENDING:4");
}

// Every managed member's row carries an online light asking after the member's statistics id; the
// friends' online answers light it, each row by its own member's answers only.
TEST_F(GuildManagementScreenTest, EachRowsLightShowsItsMembersOnlineState)
{
    clan.mMembers["mo"].sStats.BRID = "mo-stats";
    CTestManagementScreen* screen = Open("boss");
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
    for (const char* id : {"boss", "co", "off", "off2", "mo-stats"})
        ASSERT_EQ(lights.count(id), 1u) << id;
    const CPlayerOnlineStatusDot& any = *lights.begin()->second;
    const SSpriteInfo* available = any.GetSpriteFor(CPlayerOnlineStatus::STATUS_ONLINE);
    const SSpriteInfo* offline = any.GetSpriteFor(CPlayerOnlineStatus::STATUS_OFFLINE);
    ASSERT_NE(available, nullptr) << "the clan sheet's lights";
    ASSERT_NE(available, offline);
    for (const auto& [id, light] : lights)
        EXPECT_EQ(light->GetSpriteInfoStruct(), offline) << id << " before any answer";

    events->SendEvent(std::make_unique<CFriendOnlineCheckCompleted>(true, "", "mo-stats", "menu", true));
    events->SendEvent(std::make_unique<CFriendOnlineCheckCompleted>(true, "", "off", "menu", false));
    EXPECT_EQ(lights.at("mo-stats")->GetSpriteInfoStruct(), available) << "a member reported online";
    EXPECT_EQ(lights.at("off")->GetSpriteInfoStruct(), offline) << "a member reported offline";
    EXPECT_EQ(lights.at("co")->GetSpriteInfoStruct(), offline) << "another member's answer";
}

// The hub places its content box and strip inset by their middles: the bar stands under the box's
// middle, and never nearer the strip's left end than 150 points, so the left button stays on it.
TEST_F(GuildManagementScreenTest, TheBottomBarStandsUnderTheContentBoxsMiddleAndClearOfTheStripsLeftEnd)
{
    struct SCase
    {
        const char* what;
        float boxX;
        float boxWidth;
        float barX;
    };
    const SCase cases[] = {
        {"a box as wide as the strip", 314.0f, 375.0f, 314.0f},
        {"a narrow box near the strip's left end", 180.0f, 100.0f, 276.5f},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        box.SetXY(row.boxX, 200.0f);
        box.SetWH(CVec2(row.boxWidth, 8.2f * CGuildManagementScreen::kRowHeight + 4.0f));
        CBasePositionableObject strip;
        strip.SetXY(314.0f, 351.0f);
        strip.SetWH(CVec2(375.0f, 30.0f));
        auto* screen = new CTestManagementScreen(bag.get(), "boss");
        SGuildInfoSubScreenData data(clan, &root, &box, &strip, {}, ScreenPointMap());
        menu->Load(screen, &data, -10, 0);
        for (bool processed : {false, true})
        {
            if (processed)
                Frame(screen, 0.0f);
            EXPECT_FLOAT_EQ(screen->GetBottomButton("AcceptAll")->GetXYConcat().x, row.barX)
                << (processed ? "after a frame" : "as it opens");
            EXPECT_FLOAT_EQ(screen->GetBottomButton("ChangeState")->GetXYConcat().x, row.barX - 100.0f);
        }
    }
}

// A row's two buttons stand inside its height, so the buttons of neighbouring rows do not overlap.
TEST_F(GuildManagementScreenTest, EveryRowsButtonsFitTheRowsHeight)
{
    for (CGuildManagementScreen::State view : {CGuildManagementScreen::MEMBERS, CGuildManagementScreen::APPLICANTS})
    {
        SCOPED_TRACE(view);
        CTestManagementScreen* screen = Open("boss");
        screen->ChangeState(view);
        Frame(screen, 0.016f);
        const std::map<std::string, CBaseButton*> buttons = RowButtons(screen);
        size_t sized = 0;
        for (const auto& [name, button] : buttons)
        {
            const auto* sprite = dynamic_cast<const CSpriteChangeButton*>(button);
            if (sprite == nullptr)
                continue; // the invisible profile button
            ++sized;
            EXPECT_LE(sprite->GetH(), CGuildManagementScreen::kRowHeight) << name;
        }
        EXPECT_GE(sized, 4u) << "two rows' buttons at least";
    }
}
