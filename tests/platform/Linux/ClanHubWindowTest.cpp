// In the real window, over the main menu: the clan hub for the player's own clan, its header,
// side buttons and members list drawn from the shipped sheets, fonts and layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildMembersScreen.h"
#include "Game/Tasks/TaskBase.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
constexpr const char* kHubWindowPlayer = "me";

// A fetch that fills the hub's record with the prepared clan when first updated.
class CHubWindowFetch : public TaskBase
{
public:
    CHubWindowFetch(NGuild::SGuildInfo* target, NGuild::SGuildInfo prepared) : m_pTarget(target), m_prepared(prepared)
    {
    }
    void Start() override {}
    bool Update() override
    {
        *m_pTarget = m_prepared;
        return true;
    }

private:
    NGuild::SGuildInfo* m_pTarget;
    NGuild::SGuildInfo m_prepared;
};

// A membership repair that finds the player in the prepared clan at once.
class CHubWindowSync : public NGuild::CSyncLocalGuildState
{
public:
    CHubWindowSync(CGameSystemPointers* pointers, NGuild::SGuildInfo guild)
        : NGuild::CSyncLocalGuildState(pointers, kHubWindowPlayer)
    {
        m_bInGuild = true;
        m_Guild = std::move(guild);
    }
    void Start() override {}
    bool Update() override
    {
        m_bDone = true;
        return true;
    }
};

// The hub with no services behind it: its chains answer with the prepared clan.
class CHubWindowHub : public CGuildInfoScreen
{
public:
    using CGuildInfoScreen::CGuildInfoScreen;
    NGuild::SGuildInfo served;

protected:
    std::shared_ptr<TaskBase> MakeFetchTask() override
    {
        eFetchError = NGuild::EError::ERR_GUILD_NO_ERROR;
        return std::make_shared<CHubWindowFetch>(&sGuildInfo, served);
    }
    std::shared_ptr<NGuild::CSyncLocalGuildState> MakeSyncTask() override
    {
        return std::make_shared<CHubWindowSync>(m_pGamePointers, served);
    }
    std::string SignedInUserID() const override { return kHubWindowPlayer; }
};

NGuild::SMemberInfo HubWindowMember(const std::string& id, const std::string& name, int32_t level, int64_t keys)
{
    NGuild::SMemberInfo member;
    member.sMemberID = id;
    member.sStats.Name = name;
    member.ePermissions = level;
    member.iScore = keys;
    return member;
}

class ClanHubWindowTest : public match_window::CMenuWindowFixture
{
};
} // namespace

TEST_F(ClanHubWindowTest, TheOwnClansHubShowsItsHeaderAndMembersOneUnderAnother)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    using P = NGuild::EPermissions;
    NGuild::SGuildInfo clan;
    clan.sGuildID = "g1";
    clan.sGuildName = "Keepers";
    clan.eStatus = NGuild::EStatus::OPEN;
    clan.sOwnerID = kHubWindowPlayer;
    clan.sMetadata.Tagline = "Hold the line";
    clan.sMetadata.Symbol.Layers = {"colour_teal", "shape_ring", "", ""};
    clan.mMembers[kHubWindowPlayer] = HubWindowMember(kHubWindowPlayer, "Player", P::LEADER, 340);
    clan.mMembers["co"] = HubWindowMember("co", "Cole", P::CO_LEADER, 220);
    clan.mMembers["off"] = HubWindowMember("off", "Otto", P::OFFICER, 150);
    clan.mMembers["mo"] = HubWindowMember("mo", "Mo", P::MEMBER, 90);
    clan.uiNumMembers = 4;
    clan.uiMaxMembers = 40;
    clan.iScore = 800;
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    ASSERT_NE(pointers->m_pPlayerProfile, nullptr);
    pointers->m_pPlayerProfile->JoinGuild("g1", "Keepers", false);

    auto* hub = new CHubWindowHub(pointers);
    hub->served = clan;
    SGuildInfoScreenData data(NGuild::SGuildInfo(), false);
    data.sGuildInfo.sGuildID = "g1";
    Menu()->Load(hub, &data, -10.0f, 0);
    hub->Show();
    RunFrames(150);

    EXPECT_EQ(hub->GetTitleText()->GetText(), "Keepers");
    EXPECT_EQ(hub->GetLeaderText()->GetText(), "Player");
    ASSERT_FALSE(Screenshot("clan_hub_first_page").empty());

    // The members page, as its side button opens it.
    hub->ShowSubScreen("GuildMembersScreen");
    RunFrames(120);
    auto* members = dynamic_cast<CGuildMembersScreen*>(hub->GetScreenRecursive("GuildMembersScreen"));
    ASSERT_NE(members, nullptr) << "the members page did not open";
    const std::vector<unsigned char> frame = Screenshot("clan_hub_members");
    ASSERT_FALSE(frame.empty());

    // The four members from the top of the content box, one row each, inside the window.
    const CUIList* list = members->GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetItems().size(), 4u);
    const match_window::SDrawnBox area = match_window::DrawnBox(*const_cast<CUIList*>(list));
    for (size_t i = 0; i < 4; ++i)
    {
        const CVec2 at = list->GetItems()[i]->GetXYConcat();
        EXPECT_NEAR(at.y, area.top + CGuildMembersScreen::kRowHeight * (static_cast<float>(i) + 0.5f), 0.5f)
            << "row " << i;
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, match_window::kMatchWindowWidth / 2.0f);
    }
    EXPECT_GT(area.top, 0.0f);
    EXPECT_LT(area.bottom, match_window::kMatchWindowHeight / 2.0f);
}
