// In the real window, against the services double: the clan list opens on the top clans of the
// double's clan board, a clan founded this week with no keys yet among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildListScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"
#include "tests/services/SignedPost.h"

namespace
{
using match_window::CServicesWindowFixture;

class ClanListServicesWindowTest : public CServicesWindowFixture
{
protected:
    nlohmann::json Post(const std::string& path, const nlohmann::json& body, const std::string& session = "")
    {
        const auto [status, data] =
            PostSignedToDouble(services.HttpPort(), path, body, KESH5_SIGNING_KEY, "clan-" + std::to_string(++m_nonce),
                               session, KESH5_APP_ID, KESH5_SKU_ID);
        EXPECT_EQ(status, 200) << path << " " << data.dump();
        return data;
    }
    // Another player of the double, who founds a clan; the clan's id.
    std::string FoundClan(const std::string& leader, const std::string& name)
    {
        const std::string id = std::to_string(8790000 + ++m_players);
        nlohmann::json identity = {{"identifier", id}, {"confirmation", BRSignature::Generate("", "", id, "")}};
        nlohmann::json create = identity;
        create["username"] = leader;
        Post("/user/create/steam", create);
        const nlohmann::json login = Post("/user/login/steam", identity);
        const std::string session = login["session"]["sessionID"].get<std::string>();
        const nlohmann::json made = Post(
            "/guild/create", {{"name", name}, {"status", "OPEN"}, {"tagline", ""}, {"maximumMembers", 20}}, session);
        return made["guild"].value("guildID", std::string());
    }

private:
    int m_nonce = 0;
    int m_players = 0;
};
} // namespace

TEST_F(ClanListServicesWindowTest, ANewClanWithNoKeysIsAmongTheTopClans)
{
    const std::string keepers = FoundClan("Ann", "Keepers");
    ASSERT_FALSE(keepers.empty());
    ASSERT_TRUE(RunUntil(
        [this]
        {
            return Screens() != nullptr && Menu() != nullptr &&
                   Screens()->GetScreenRecursive("TQSplashScreen") == nullptr &&
                   Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks;
        },
        3000))
        << "the menu never came up";
    if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
        Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 900))
        << "the menu never went idle";
    // The week's board names the clan board the list reads.
    ASSERT_TRUE(
        RunUntilAnswered([this] { return NLeaderboard::GetLeaderboardInfo(Menu()->GetGamePointers()).m_bSuccess; }, 60))
        << "this week's board never came";

    NGuild::SStorage::ResetToDefaults();
    Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
    RunForGameSeconds(1.0, 600);
    CQuibsBaseScreen* created = GetScreenForParadigm("GuildListScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    Menu()->Load(created, nullptr, -4.0f, 0);
    auto* list = dynamic_cast<CGuildListScreen*>(created);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(
        RunUntilAnswered([list] { return list->GetState() == SCREEN_RUNNING && list->GetLookupTask() == nullptr; }, 90))
        << "the top clans never came";
    RunForGameSeconds(1.0, 600);
    Screenshot("clan_list_from_the_double");
    EXPECT_TRUE(list->IsRanked());
    EXPECT_TRUE(list->GetMessageRows().empty()) << list->GetMessageRows().front();
    ASSERT_EQ(list->GetKeptGuilds().size(), 1u);
    EXPECT_EQ(list->GetKeptGuilds()[0].sGuildName, "Keepers");
    const std::vector<CBaseButton*> rows = list->GetRowButtons();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->GetName(), "View_" + keepers);
    NGuild::SStorage::ResetToDefaults();
}
