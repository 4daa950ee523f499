// Another clan's members in the hub: the fetch into the hub's record, the members best first
// without applicants, the hub told when the clan has loaded or could not be, and the profile
// popup of a member.
#include "Game/Screens/Generic/Menu/Guilds/GuildRemoteMembersScreen.h"

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildListLayoutCheck.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// A fetch the test ends: with the prepared clan, or with an error.
class CHeldFetch : public TaskBase
{
public:
    CHeldFetch(NGuild::SGuildInfo* target, NGuild::EError::Enum* error) : m_pTarget(target), m_pError(error) {}
    void Start() override { ++starts; }
    bool Update() override { return done; }
    void Finish(const NGuild::SGuildInfo& guild)
    {
        *m_pTarget = guild;
        done = true;
    }
    void Fail(NGuild::EError::Enum error) { *m_pError = error; }

    int starts = 0;
    bool done = false;

private:
    NGuild::SGuildInfo* m_pTarget;
    NGuild::EError::Enum* m_pError;
};

class CTestRemoteScreen : public CGuildRemoteMembersScreen
{
public:
    using CGuildRemoteMembersScreen::CGuildRemoteMembersScreen;

    std::shared_ptr<CHeldFetch> fetch;
    std::vector<std::string> fetched;

protected:
    std::shared_ptr<TaskBase> MakeFetchTask(const std::string& guildID, NGuild::SGuildInfo* guild,
                                            NGuild::EError::Enum* error) override
    {
        fetched.push_back(guildID);
        fetch = std::make_shared<CHeldFetch>(guild, error);
        return fetch;
    }

private:
    CScopedSignIn m_SignedIn{BRResponseUser{GuildHubTest::kMe}};
};

class GuildRemoteMembersScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    void SetUp() override
    {
        GuildHubTest::GuildHubFixture::SetUp();
        box.SetXY(256.0f, 200.0f);
        box.SetWH(CVec2(300.0f, 8.0f * 21.0f + 4.0f));
        remote.sGuildID = "other";
        served = GuildHubTest::Clan("other", "Others", NGuild::EStatus::OPEN);
        using P = NGuild::EPermissions;
        served.mMembers["b"] = GuildHubTest::Member("b", "bea", P::MEMBER, 5);
        served.mMembers["a"] = GuildHubTest::Member("a", "Al", P::OFFICER, 5);
        served.mMembers["top"] = GuildHubTest::Member("top", "Zed", P::CO_LEADER, 50);
        served.mMembers["app"] = GuildHubTest::Member("app", "Hopeful", P::PENDING, 99);
    }

    CTestRemoteScreen* OpenRemote()
    {
        auto* screen = new CTestRemoteScreen(bag.get());
        SGuildInfoSubScreenData data(remote, &root, &box, nullptr, {}, ScreenPointMap());
        menu->Load(screen, &data, -10, 0);
        return screen;
    }

    // The profile buttons of the rows, in list order.
    static std::vector<std::string> Rows(const CGuildRemoteMembersScreen* screen)
    {
        std::vector<std::string> names;
        for (CBaseButton* button : screen->GetRowButtons())
            names.push_back(button->GetName());
        return names;
    }

    CBasePositionableObject root;
    CBasePositionableObject box;
    NGuild::SGuildInfo remote;
    NGuild::SGuildInfo served;
};
} // namespace

TEST_F(GuildRemoteMembersScreenTest, TheClanIsFetchedAndItsMembersListedBestFirstWithoutApplicants)
{
    CEventRecorder<NGuild::CRemoteGuildLoadedEvent> recorder(events);
    CTestRemoteScreen* screen = OpenRemote();
    EXPECT_EQ(screen->fetched, std::vector<std::string>{"other"});
    ASSERT_NE(screen->fetch, nullptr);
    EXPECT_EQ(screen->fetch->starts, 1);
    EXPECT_EQ(screen->GetMessageRows(), std::vector<std::string>{"LOADING CLAN MEMBERS..."});
    EXPECT_EQ(screen->GetScreenElements(), 18u);

    Frame(screen, 0.0f);
    EXPECT_TRUE(recorder.seen.empty()) << "nothing before the fetch ends";
    screen->fetch->Finish(served);
    Frame(screen, 0.0f);
    // More keys first; equal scores by name, ignoring case.
    EXPECT_EQ(Rows(screen),
              (std::vector<std::string>{"ViewProfile_top", "ViewProfile_boss", "ViewProfile_a", "ViewProfile_b"}));
    EXPECT_EQ(screen->GetList()->GetItems().size(), 8u) << "padded to the visible rows";
    GuildListLayout::ExpectRowsStackedFromTheTop(*screen->GetList());
    EXPECT_FALSE(screen->IsFetching());
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].sGuildInfo.sGuildName, "Others");
    EXPECT_EQ(remote.sGuildName, "Others") << "the fetch fills the hub's record";
}

TEST_F(GuildRemoteMembersScreenTest, AFailedFetchMarksTheClanDisbandedForTheHub)
{
    CEventRecorder<NGuild::CRemoteGuildLoadedEvent> recorder(events);
    CTestRemoteScreen* screen = OpenRemote();
    CCaptureLog log;
    screen->fetch->Fail(NGuild::EError::ERR_GUILD_BAD_RESPONSE);
    Frame(screen, 0.0f);
    EXPECT_TRUE(log.HasLineContaining("Error getting guild info for other"));
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].sGuildInfo.eStatus, NGuild::EStatus::DISBANDED);
    EXPECT_EQ(remote.eStatus, NGuild::EStatus::DISBANDED);
    EXPECT_EQ(screen->GetMessageRows(), std::vector<std::string>{"LOADING CLAN MEMBERS..."});
    EXPECT_FALSE(screen->IsFetching());
}

TEST_F(GuildRemoteMembersScreenTest, WithoutAClanIdNothingIsFetchedAndOneErrorShows)
{
    remote.sGuildID.clear();
    CTestRemoteScreen* screen = OpenRemote();
    EXPECT_TRUE(screen->fetched.empty());
    CAlertScreen* alert = Alert(screen);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), "ERROR OCCURRED");
    EXPECT_EQ(alert->GetMessageText()->GetText().rfind("Failed to get Clan data.\n\n", 0), 0u);
    screen->RequestGuildInfo();
    int alerts = 0;
    for (CBaseScreen* child : screen->GetChildren())
        alerts += dynamic_cast<CAlertScreen*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(alerts, 1);
}

TEST_F(GuildRemoteMembersScreenTest, AVisibleRowOpensTheMembersStatistics)
{
    CTestRemoteScreen* screen = OpenRemote();
    screen->fetch->Finish(served);
    Frame(screen, 0.0f);
    Frame(screen, 0.0f);
    const std::vector<CBaseButton*> rows = screen->GetRowButtons();
    ASSERT_FALSE(rows.empty());
    screen->HandleButton(rows[0]);
    EXPECT_NE(screen->GetScreen("PlayerStatsScreen"), nullptr);
}
