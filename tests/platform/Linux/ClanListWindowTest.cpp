// In the real window: the clan list, opened over the main menu with a fresh top-clans cache,
// shows the cached clans with their places and buttons, drawn from the shipped sheets and fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildListScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

namespace
{
using match_window::CMatchWindowFixture;

class ClanListWindowTest : public CMatchWindowFixture
{
protected:
    CMainMenuScreen* Menu() { return Screens()->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }

    void BringUpMenuAndMakeWay()
    {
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
        ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 900));
        Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
        RunUntil([] { return false; }, 60);
    }

    std::vector<unsigned char> Screenshot(const std::string& name)
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        EXPECT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        match_window::SaveScreenshot(frame, name);
        return frame;
    }
};

NGuild::SGuildInfo ShownClan(const std::string& id, const std::string& name, int32_t status, int64_t keys)
{
    NGuild::SGuildInfo guild;
    guild.sGuildID = id;
    guild.sGuildName = name;
    guild.eStatus = status;
    guild.iScore = keys;
    guild.uiNumMembers = 12;
    guild.uiMaxMembers = 40;
    guild.sMetadata.Symbol.Layers = {"colour_teal", "shape_ring", "", ""};
    return guild;
}
} // namespace

TEST_F(ClanListWindowTest, TheCachedTopClansAreShownWithTheirButtons)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    NGuild::SStorage::UpdateTopGuilds({ShownClan("c1", "Keepers", NGuild::EStatus::OPEN, 1200),
                                       ShownClan("c2", "Wardens", NGuild::EStatus::FILTERED, 900),
                                       ShownClan("c3", "Night Watch", NGuild::EStatus::CLOSED, 640),
                                       ShownClan("c4", "Stonewall", NGuild::EStatus::OPEN, 75)},
                                      static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS())));
    CQuibsBaseScreen* created = GetScreenForParadigm("GuildListScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    Menu()->Load(created, nullptr, -1.0f, 0);
    auto* list = dynamic_cast<CGuildListScreen*>(created);
    ASSERT_NE(list, nullptr);
    RunUntil([] { return false; }, 60);
    EXPECT_EQ(list->GetLookupTask(), nullptr) << "a fresh cache needs no request";
    ASSERT_EQ(list->GetRowButtons().size(), 4u);

    const std::vector<unsigned char> frame = Screenshot("clan_list");
    ASSERT_FALSE(frame.empty());
    size_t lit = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        lit += frame[i] > 40 || frame[i + 1] > 40 || frame[i + 2] > 40 ? 1 : 0;
    EXPECT_GT(lit, frame.size() / 4 / 10) << "the clan list drew next to nothing";
    NGuild::SStorage::ResetToDefaults();
}
