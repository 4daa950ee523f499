// The player statistics popup and the achievements screen in their least forms: the popup owns
// the record it is opened with and shows its player, the achievements screen its title and back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Replays/WatchMatchEvent.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/PlayerStats/AchievementScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class PlayerStatsScreenTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
    }
    void TearDown() override
    {
        StartedGameTest::TearDown();
        Replays::Settings::ResetToDefaults();
    }

    // Another player's popup; its replay search waits in the test until answered.
    CPlayerStatsScreen* OpenWithSearchHeld(const std::string& playerID)
    {
        auto* record = new SPlayerStatsScreenData();
        record->sStats.BRID = playerID;
        record->sStats.Name = "Ann";
        auto* popup = new CPlayerStatsScreen(game->GetGamePointers());
        game->m_pScreenManager->Load(popup, record, -10.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        if (Replays::CReplayManager* replays = popup->GetReplayManager())
            replays->SetSearcher(
                [this](const BRMessageUtilitySearch& message,
                       std::function<void(const BRError*, const BRResponseUtilitySearch&)> answer)
                {
                    queries.push_back(message.query);
                    answers.push_back(std::move(answer));
                });
        return popup;
    }

    // One frame of the popup itself (as the screen tree runs it), then one of the game, which
    // delivers what the popup queued.
    void Step(CPlayerStatsScreen* popup)
    {
        SGameTime time;
        time.fDeltaTime = 0.05f;
        popup->Input(time);
        popup->Process(time);
        Frame(0.016f);
    }

    static BRResponseUtilitySearch Results(const std::vector<std::string>& matchIDs)
    {
        BRResponseUtilitySearch response;
        for (const std::string& id : matchIDs)
        {
            JSONObject record;
            record.emplace("matchID", id);
            record.emplace("state", "finished");
            response.results.push_back(std::move(record));
        }
        return response;
    }

    std::vector<std::string> queries;
    std::vector<std::function<void(const BRError*, const BRResponseUtilitySearch&)>> answers;
};

} // namespace

TEST_F(PlayerStatsScreenTest, ThePopupTakesItsRecordAndShowsThatPlayer)
{
    // Handed over on the heap and never freed here: the popup frees it (the leak check of the
    // sanitizer build would name it otherwise).
    auto* record = new SPlayerStatsScreenData();
    record->sStats.Name = "Ann";
    record->sStats.Wins = 3;
    record->sStats.Losses = 1;
    record->sStats.Battlescore = 900;
    record->bOwnProfile = false;
    auto* popup = new CPlayerStatsScreen(game->GetGamePointers());
    game->m_pScreenManager->Load(popup, record, -10.0f, SCREEN_FLAG_REPLACE_CHILDREN);

    EXPECT_EQ(popup->GetName(), "PlayerStatsScreen");
    EXPECT_EQ(popup->GetStats().Name, "Ann");
    EXPECT_FALSE(popup->IsOwnProfile());
    EXPECT_EQ(popup->GetTitleText()->GetText(), "Ann");
    const std::string text = popup->GetMessageText()->GetText();
    for (const char* line : {"Wins: 3", "Losses: 1", "Battle score: 900"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(PlayerStatsScreenTest, ADefaultRecordShowsThePlaceholderPlayerWithOnlyWinsAndLosses)
{
    const SPlayerStatsScreenData defaults;
    EXPECT_EQ(defaults.sStats.Name, "Player");
    EXPECT_TRUE(defaults.sStats.BRID.empty());
    EXPECT_FALSE(defaults.bOwnProfile);
    EXPECT_FALSE(defaults.bShowBackup);
    EXPECT_FALSE(defaults.bShowSwitchUser);
    EXPECT_FALSE(defaults.bShowAchievements);
    EXPECT_TRUE(defaults.bShowWinsLosses);
    EXPECT_FALSE(defaults.bShowReplays);

    // With and without the wins and losses block.
    for (const bool winsLosses : {true, false})
    {
        auto* record = new SPlayerStatsScreenData();
        record->sStats.Wins = 7;
        record->bShowWinsLosses = winsLosses;
        auto* popup = new CPlayerStatsScreen(game->GetGamePointers());
        game->m_pScreenManager->Load(popup, record, -10.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        EXPECT_EQ(popup->GetTitleText()->GetText(), "Player");
        EXPECT_EQ(popup->ShowsWinsLosses(), winsLosses);
        const std::string text = popup->GetMessageText()->GetText();
        EXPECT_EQ(text.find("Wins: 7") != std::string::npos, winsLosses) << text;
        EXPECT_NE(text.find("Battle score"), std::string::npos) << text;
    }
}

TEST_F(PlayerStatsScreenTest, WithoutARecordThePopupShowsTheLocalProfile)
{
    auto* popup = new CPlayerStatsScreen(game->GetGamePointers());
    game->m_pScreenManager->Load(popup, nullptr, -10.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    EXPECT_TRUE(popup->IsOwnProfile());
    EXPECT_EQ(popup->GetStats().Name, game->GetGamePointers()->m_pPlayerProfile->GetPlayerStats(false).Name);
}

TEST_F(PlayerStatsScreenTest, TheAchievementsScreenShowsItsTitleAndGoesBack)
{
    auto* achievements = new CAchievementScreen(game->GetGamePointers());
    game->m_pScreenManager->Load(achievements, nullptr, -10.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    EXPECT_EQ(achievements->GetName(), "AchievementScreen");
    EXPECT_EQ(achievements->GetTitleText()->GetText(), "ACHIEVEMENTS");
    EXPECT_EQ(achievements->GetButtonLabel()->GetText(), "BACK");
    EXPECT_TRUE(achievements->HandleBackButton());
}

TEST_F(PlayerStatsScreenTest, TheAchievementsScreenListsTheProfilesSixteenAchievementsWithTheirProgress)
{
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    profile->BattlesWon = 1;
    profile->QuickplayMaxBattlesWonInRow = 10;
    auto* achievements = new CAchievementScreen(game->GetGamePointers());
    game->m_pScreenManager->Load(achievements, nullptr, -10.0f, SCREEN_FLAG_REPLACE_CHILDREN);

    // Worked out as the screen opened, from the counters: a win, a streak of ten.
    const std::vector<CAchievementScreen::SRow>& rows = achievements->GetRows();
    ASSERT_EQ(rows.size(), 16u);
    const auto shown = [&rows](const std::string& name)
    {
        for (const CAchievementScreen::SRow& row : rows)
        {
            if (row.name->GetText() == name)
                return row.progress->GetText();
        }
        return std::string("(no row)");
    };
    EXPECT_EQ(shown("Winner"), "DONE");
    EXPECT_EQ(shown("Popping Streak"), "DONE") << "a streak of ten passes five";
    EXPECT_EQ(shown("Unspoppable"), "50%") << "ten of twenty";
    EXPECT_EQ(shown("Uber Popper"), "0%");
    EXPECT_FLOAT_EQ(profile->GetAchievementProgress("Keshb_PoppingStreak"), 100.0f) << "completed ones are capped";
    ASSERT_NE(achievements->GetSummary(), nullptr);
    EXPECT_EQ(achievements->GetSummary()->GetText(), "2 of 16 complete");
}

TEST(AchievementScreenTextTest, NamesAreTheIdsWordsAndProgressIsWholePercentsUntilDone)
{
    const struct
    {
        const char* id;
        const char* name;
    } names[] = {
        {"Keshb_TopTier", "Top Tier"},
        {"Keshb_WhatDidYouExpect", "What Did You Expect"},
        {"Keshb_Winner", "Winner"},
        {"Other_Thing", "Other Thing"},
    };
    for (const auto& row : names)
        EXPECT_EQ(CAchievementScreen::DisplayName(row.id), row.name) << row.id;
    const struct
    {
        float percent;
        const char* text;
    } progress[] = {{0.0f, "0%"}, {49.9f, "49%"}, {99.99f, "99%"}, {100.0f, "DONE"}, {250.0f, "DONE"}, {-3.0f, "0%"}};
    for (const auto& row : progress)
        EXPECT_EQ(CAchievementScreen::ProgressText(row.percent), row.text) << row.percent;
}

TEST_F(PlayerStatsScreenTest, WithTheReplayFrontEndOffOrNoPlayerIdNothingIsSearched)
{
    for (const auto& [frontEnd, id] : {std::pair{false, "p1"}, std::pair{true, ""}})
    {
        SCOPED_TRACE(id);
        Replays::Settings::bFrontendEnabled = frontEnd;
        CPlayerStatsScreen* popup = OpenWithSearchHeld(id);
        Step(popup);
        EXPECT_EQ(popup->GetReplayManager(), nullptr);
        EXPECT_TRUE(popup->GetReplayButtons().empty());
    }
    EXPECT_TRUE(queries.empty());
}

TEST_F(PlayerStatsScreenTest, ThePlayersNewestReplaysGetAButtonEachAndAPressAsksToWatchThatMatch)
{
    Replays::Settings::bFrontendEnabled = true;
    CPlayerStatsScreen* popup = OpenWithSearchHeld("p1");
    ASSERT_NE(popup->GetReplayManager(), nullptr) << "the front end is on and the player has an id";
    Step(popup);
    Step(popup);
    ASSERT_EQ(answers.size(), 1u) << "one search, on the popup's first frame";
    EXPECT_NE(queries[0].find("p1"), std::string::npos) << queries[0];

    // Four records, one whose id is no match id: three buttons at most, the bad id left out.
    answers[0](nullptr, Results({"M1", "../x", "M2", "M3", "M4"}));
    EXPECT_EQ(popup->GetReplayMatchIDs(), (std::vector<std::string>{"M1", "M2", "M3"}));
    ASSERT_EQ(popup->GetReplayButtons().size(), 3u);
    // In a row under the popup, side by side: each button's art clear of the next one's.
    for (size_t i = 0; i + 1 < popup->GetReplayButtons().size(); ++i)
    {
        const auto* left = dynamic_cast<const CBasePositionableObject*>(popup->GetReplayButtons()[i]);
        const auto* right = dynamic_cast<const CBasePositionableObject*>(popup->GetReplayButtons()[i + 1]);
        ASSERT_TRUE(left != nullptr && right != nullptr);
        ASSERT_GT(left->GetW(), 0.0f) << "the button's art has its size";
        EXPECT_LE(left->GetX() + 0.5f * left->GetW(), right->GetX() - 0.5f * right->GetW())
            << "REPLAY " << i + 1 << " lies over REPLAY " << i + 2;
    }

    CEventRecorder<CWatchMatchEvent, std::string> watched{[](const CWatchMatchEvent& event)
                                                          { return event.m_sMatchId; }};
    watched.Subscribe(game->GetGamePointers()->m_pEventManager);
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    popup->ButtonPressed(popup->GetReplayButtons()[1], cb);
    for (int frame = 0; frame < 60 && watched.seen.empty(); ++frame)
        Step(popup);
    EXPECT_EQ(watched.seen, std::vector<std::string>{"M2"});
    watched.Subscribe(nullptr);
}
