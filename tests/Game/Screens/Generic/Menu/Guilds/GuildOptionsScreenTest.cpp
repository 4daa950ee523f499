// The clan options popup: which side buttons a rank sees, leaving (disbanding, handing over), the
// status change with its confirmation and its effect on applicants, and the minimum badge.
#include "Game/Screens/Generic/Menu/Guilds/GuildOptionsScreen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"
#include "tests/Support/EventRecorder.h"

namespace
{
struct SOptionsCall
{
    std::string op;
    std::string id;
    int32_t value = 0;
    bool flag = false;
    NGuild::SGuildInfo guild;
};

class CTestOptionsScreen : public CGuildOptionsScreen
{
public:
    CTestOptionsScreen(CGameSystemPointers* pointers, std::string viewer)
        : CGuildOptionsScreen(pointers), m_SignedIn(BRResponseUser{viewer})
    {
    }
    std::vector<SOptionsCall> calls;

protected:
    uint32_t RequestUpdateGuild(const NGuild::SGuildInfo& guild) override
    {
        calls.push_back({"UpdateGuild", "", 0, false, guild});
        return 1;
    }
    uint32_t RequestLeaveGuild(bool allowDisband) override
    {
        calls.push_back({"LeaveGuild", "", 0, allowDisband, {}});
        return 2;
    }
    uint32_t RequestUpdateOwner(const std::string& id, int32_t level) override
    {
        calls.push_back({"UpdateOwner", id, level, false, {}});
        return 3;
    }
    uint32_t RequestAcceptMember(const std::string& id, bool accept) override
    {
        calls.push_back({"AcceptMember", id, 0, accept, {}});
        return 4;
    }

private:
    CScopedSignIn m_SignedIn;
};

// What the spinner is told to say, or "(hidden)" when it is told to go.
std::string SpinnerText(const NGuild::CLocalGuildSpinnerEvent& event)
{
    return event.bShow ? event.sText : "(hidden)";
}

class GuildOptionsScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    void SetUp() override
    {
        GuildHubTest::GuildHubFixture::SetUp();
        clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::FILTERED);
        using P = NGuild::EPermissions;
        clan.mMembers["co"] = GuildHubTest::Member("co", "Cole", P::CO_LEADER, 5);
        clan.mMembers["off"] = GuildHubTest::Member("off", "Otto", P::OFFICER, 9);
        clan.mMembers["mo"] = GuildHubTest::Member("mo", "Mo", P::MEMBER, 50);
        clan.uiNumMembers = 4;
    }

    CTestOptionsScreen* OpenOptions(const std::string& viewer)
    {
        auto* screen = new CTestOptionsScreen(bag.get(), viewer);
        SGuildInfoSubScreenData data(clan, nullptr, nullptr, nullptr, {}, ScreenPointMap());
        menu->Load(screen, &data, -20, 0);
        screen->Show();
        return screen;
    }

    static void PressNamed(CGuildOptionsScreen* screen, const std::string& name)
    {
        CColouredButton button(nullptr, name, CVec2(), CVec2(10.0f, 10.0f), false);
        screen->HandleButton(&button);
    }

    static std::string ConfirmationMessage(CBaseScreen* screen)
    {
        auto* confirm = dynamic_cast<CConfirmationScreen*>(screen->GetScreenRecursive("ConfirmationScreen"));
        return confirm != nullptr ? confirm->GetMessageText()->GetText() : std::string("(none)");
    }

    NGuild::SGuildInfo clan;
};
} // namespace

TEST_F(GuildOptionsScreenTest, OnlyHoldersOfTheStatusAndBadgeBitSeeMoreThanLeave)
{
    // Viewer; the side buttons in order with their heights.
    const struct
    {
        const char* viewer;
        std::vector<std::pair<std::string, float>> buttons;
    } cases[] = {
        {"boss", {{"Status", -110.0f}, {"MinimumBadge", 0.0f}, {"Leave", 110.0f}}},
        {"co", {{"Status", -110.0f}, {"MinimumBadge", 0.0f}, {"Leave", 110.0f}}},
        {"off", {{"Leave", 0.0f}}},
        {"mo", {{"Leave", 0.0f}}},
        {"stranger", {{"Leave", 0.0f}}},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.viewer);
        CTestOptionsScreen* screen = OpenOptions(entry.viewer);
        std::vector<std::pair<std::string, float>> seen;
        for (CBaseButton* button : screen->GetSideButtons())
        {
            auto* node = dynamic_cast<CBasePositionableObject*>(button);
            ASSERT_NE(node, nullptr);
            // The side menu's pop wrapper holds the place.
            const float y = node->GetY() + (node->GetParent() != nullptr ? node->GetParent()->GetY() : 0.0f);
            seen.emplace_back(button->GetName(), y);
        }
        EXPECT_EQ(seen, entry.buttons);
        auto* leave = dynamic_cast<CBasePositionableObject*>(screen->GetSideButtons().back());
        const CTextObject* label = nullptr;
        for (const CBasePositionableObject& child : leave->GetChildren())
            label = label ? label : dynamic_cast<const CTextObject*>(&child);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), "LEAVE\nCLAN");
    }
}

TEST_F(GuildOptionsScreenTest, ALeaderAloneIsWarnedOfTheDisbandingAndLeavesWithDisbandOn)
{
    clan.mMembers = {{"boss", GuildHubTest::Member("boss", "Boss", NGuild::EPermissions::LEADER)}};
    CTestOptionsScreen* screen = OpenOptions("boss");
    PressNamed(screen, "Leave");
    EXPECT_EQ(ConfirmationMessage(screen), "Are you sure you want to leave the clan?\n\nThe clan will be disbanded.");
    CEventRecorder<NGuild::CLocalGuildSpinnerEvent, std::string> spinner{events, SpinnerText};
    PressNamed(screen, "ConfirmYes_Leave");
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(screen->calls[0].op, "LeaveGuild");
    EXPECT_TRUE(screen->calls[0].flag) << "allow disband";
    EXPECT_EQ(spinner.seen, std::vector<std::string>{"Leaving clan..."});
    EXPECT_TRUE(screen->IsBusy());

    // The answer, whatever it says, closes the popup.
    events->SendEvent(
        std::make_unique<NGuild::CLeaveGuildResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", "boss"));
    EXPECT_FALSE(screen->IsBusy());
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(GuildOptionsScreenTest, ALeaderWithMembersHandsOverToTheHighestRankedThenLeaves)
{
    // An applicant cannot lead, so it never counts as the one leadership goes to.
    clan.mMembers["app"] = GuildHubTest::Member("app", "Ada", NGuild::EPermissions::PENDING, 999);
    CTestOptionsScreen* screen = OpenOptions("boss");
    PressNamed(screen, "Leave");
    EXPECT_EQ(
        ConfirmationMessage(screen),
        "Are you sure you want to leave the clan?\n\nLeadership of the clan will be transfered to another member.");
    PressNamed(screen, "ConfirmYes_Leave");
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(screen->calls[0].op, "UpdateOwner");
    EXPECT_EQ(screen->calls[0].id, "co");
    EXPECT_EQ(screen->calls[0].value, NGuild::EPermissions::MEMBER);

    NGuild::SGuildInfo after = clan;
    after.sOwnerID = "co";
    events->SendEvent(
        std::make_unique<NGuild::CUpdateOwnerResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", after));
    ASSERT_EQ(screen->calls.size(), 2u);
    EXPECT_EQ(screen->calls[1].op, "LeaveGuild");
    EXPECT_FALSE(screen->calls[1].flag);
    EXPECT_TRUE(screen->IsBusy()) << "busy through the leave that follows";
    const auto changes = analytics.Named("clanMemberChange");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pairs.at("old_permissions"), "CO-LEADER:952");
    EXPECT_EQ(changes[0].pairs.at("new_permissions"), "LEADER:1016");
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].GetSenderDisplayName(), "Cole");
}

TEST_F(GuildOptionsScreenTest, AFailedHandOverLeavesThePlayerInAndThePopupUsable)
{
    CTestOptionsScreen* screen = OpenOptions("boss");
    PressNamed(screen, "ConfirmYes_Leave");
    events->SendEvent(
        std::make_unique<NGuild::CUpdateOwnerResultEvent>(false, NGuild::EError::ERR_GUILD_PERMISSION_DENIED, ""));
    EXPECT_FALSE(screen->IsBusy());
    EXPECT_EQ(screen->calls.size(), 1u) << "no leave after a failed hand-over";
}

TEST_F(GuildOptionsScreenTest, OpeningOrClosingAClanWithApplicantsAsksFirst)
{
    clan.mMembers["app"] = GuildHubTest::Member("app", "Ada", NGuild::EPermissions::PENDING);
    // Target; the question.
    const struct
    {
        const char* target;
        const char* question;
    } cases[] = {
        {"OPEN", "Are you sure you want to Open the clan? This will accept any pending requests."},
        {"CLOSED", "Are you sure you want to Close the clan? This will decline any pending requests."},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.target);
        CTestOptionsScreen* screen = OpenOptions("boss");
        PressNamed(screen, std::string("Status_") + entry.target);
        EXPECT_TRUE(screen->calls.empty());
        EXPECT_EQ(ConfirmationMessage(screen), entry.question);
        PressNamed(screen, std::string("ConfirmYes_ChangeStatusTo_") + entry.target);
        ASSERT_EQ(screen->calls.size(), 1u);
        EXPECT_EQ(screen->calls[0].guild.eStatus, NGuild::EStatus::TryParse(entry.target));
        clan.eStatus = NGuild::EStatus::FILTERED;
    }
}

TEST_F(GuildOptionsScreenTest, AStatusChangeWithoutApplicantsGoesAtOnceAndItsAnswerSettlesApplicants)
{
    CTestOptionsScreen* screen = OpenOptions("boss");
    CEventRecorder<NGuild::CLocalGuildSpinnerEvent, std::string> spinner{events, SpinnerText};
    PressNamed(screen, "Status_OPEN");
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(clan.eStatus, NGuild::EStatus::OPEN) << "written at once";
    EXPECT_EQ(spinner.seen, std::vector<std::string>{"Updating clan status..."});

    // Applicants that arrived meanwhile are let in, one request each, when the service says OPEN.
    clan.mMembers["a1"] = GuildHubTest::Member("a1", "A1", NGuild::EPermissions::PENDING);
    clan.mMembers["a2"] = GuildHubTest::Member("a2", "A2", NGuild::EPermissions::PENDING);
    NGuild::SGuildInfo open = clan;
    events->SendEvent(
        std::make_unique<NGuild::CUpdateGuildResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", open));
    ASSERT_EQ(screen->calls.size(), 3u);
    EXPECT_EQ(screen->calls[1].op, "AcceptMember");
    EXPECT_TRUE(screen->calls[1].flag);
    EXPECT_EQ(screen->calls[2].id, "a2");
    EXPECT_FALSE(screen->IsBusy());

    // Closing declines them and takes them out of the record.
    PressNamed(screen, "Status_CLOSED");
    NGuild::SGuildInfo closed = clan;
    events->SendEvent(
        std::make_unique<NGuild::CUpdateGuildResultEvent>(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", closed));
    EXPECT_EQ(clan.mMembers.count("a1") + clan.mMembers.count("a2"), 0u);
    ASSERT_EQ(screen->calls.size(), 6u);
    EXPECT_FALSE(screen->calls[4].flag);
}

TEST_F(GuildOptionsScreenTest, PickingTheBadgeAlreadyRequiredSendsNothingButNoBadgeIsSentAsWorld)
{
    CTestOptionsScreen* screen = OpenOptions("boss");
    EXPECT_EQ(screen->GetChosenBadge().id, "no_badge") << "a clan without a minimum badge starts on none";
    clan.sMetadata.MinBadge.id = "no_badge";
    PressNamed(screen, "select_badge_no_badge");
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_FALSE(screen->IsBusy());

    clan.sMetadata.MinBadge.id = "gold";
    clan.sMetadata.MinBadge.type = "WORLD";
    PressNamed(screen, "select_badge_no_badge");
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(screen->calls[0].guild.sMetadata.MinBadge.id, "no_badge");
    EXPECT_EQ(screen->calls[0].guild.sMetadata.MinBadge.type, "WORLD");

    // A failed update keeps what was written and says so.
    events->SendEvent(
        std::make_unique<NGuild::CUpdateGuildResultEvent>(false, NGuild::EError::ERR_GUILD_PERMISSION_DENIED, ""));
    EXPECT_EQ(clan.sMetadata.MinBadge.id, "no_badge");
    EXPECT_FALSE(screen->IsBusy());
}

TEST_F(GuildOptionsScreenTest, TheBackKeyLeavesTheStatusPanelForTheSideMenuBeforeClosing)
{
    CTestOptionsScreen* screen = OpenOptions("boss");
    for (int i = 0; i < 60 && screen->GetSubState() != SUBSTATE_SHOWN; ++i)
        Frame(screen, 0.05f);
    ASSERT_EQ(screen->GetSubState(), SUBSTATE_SHOWN);
    PressNamed(screen, "Status");
    EXPECT_TRUE(screen->GetStatusButtons().at(NGuild::EStatus::FILTERED)->IsDisabled()) << "the current status";
    EXPECT_FALSE(screen->GetStatusButtons().at(NGuild::EStatus::OPEN)->IsDisabled());
    EXPECT_FALSE(screen->HandleBackButton()) << "ignored while the panels move";
    for (int i = 0; i < 20; ++i)
        Frame(screen, 0.05f);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_SHOWN) << "back to the side menu, still open";
    for (int i = 0; i < 20; ++i)
        Frame(screen, 0.05f);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_HIDING);
}
