#pragma once

// The replay browser over the shipped sheets, layouts and fonts without a window, with a replay
// manager whose searches and downloads wait in the test until answered, and every analytics
// event kept.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/AnalyticsRecorder.h"

class ReplayBrowserFixture : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        Replays::Settings::ResetToDefaults();
        Replays::Session::ResetForTests();
        for (const char* font : {"vudadure_30_black_stroke", "vudadure_24_black_stroke", "vudadure_44", "vudadure_20"})
            fonts->AddFont(SLocalisedFontInfo(font, font, 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
        replays = std::make_unique<Replays::CReplayManager>(files.get());
        bag->m_pReplayManager = replays.get();
        bag->m_pPlayerProfile = &profile;
        bag->m_pScreenManager = manager.get();
        profile.ShowAds = false;
        replays->SetSearcher(
            [this](const BRMessageUtilitySearch& message,
                   std::function<void(const BRError*, const BRResponseUtilitySearch&)> answer)
            {
                searches.push_back(message);
                searchAnswers.push_back(std::move(answer));
            });
        replays->SetDownloader(
            [this](const std::string& url, std::function<void(bool, const std::string&, const BRError*)> done)
            {
                urls.push_back(url);
                downloads.push_back(std::move(done));
            });
    }
    void TearDown() override
    {
        bag->m_pReplayManager = nullptr;
        bag->m_pPlayerProfile = nullptr;
        bag->m_pScreenManager = nullptr;
        manager.reset();
        replays.reset();
        Replays::Settings::ResetToDefaults();
        Replays::Session::ResetForTests();
        BRManager::ResetForTests();
        PopupFixture::TearDown();
    }

    // A record of the match index.
    static nlohmann::json Record(const std::string& matchID, const std::string& state)
    {
        return {{"matchID", matchID},
                {"state", state},
                {"metadata",
                 {{"map", "park"},
                  {"likes", 4},
                  {"views", 1234},
                  {"duration", 725000},
                  {"matchmaking_version", LegacyNet::GetMatchmakingVersionString()},
                  {"players", {{"host", {{"name", "Ann"}}}, {"guest", {{"name", "Bob"}}}}}}},
                {"createdAt", 1000},
                {"updatedAt", 2000},
                {"viewers", 7},
                {"players", {"p1", "p2"}}};
    }
    static BRResponseUtilitySearch Results(const std::vector<nlohmann::json>& records)
    {
        BRResponseUtilitySearch response;
        for (const nlohmann::json& record : records)
        {
            JSONObject object;
            for (const auto& [key, value] : record.items())
                object.emplace(key, value);
            response.results.push_back(std::move(object));
        }
        return response;
    }
    static std::vector<nlohmann::json> Records(size_t count, const std::string& state = "finished")
    {
        std::vector<nlohmann::json> records;
        for (size_t i = 0; i < count; ++i)
            records.push_back(Record("MATCH" + std::to_string(i), state));
        return records;
    }
    // Answers the latest search.
    void Answer(const std::vector<nlohmann::json>& records)
    {
        ASSERT_FALSE(searchAnswers.empty());
        searchAnswers.back()(nullptr, Results(records));
    }

    // Opens the browser under the menu screen with the data, and runs its intro.
    Replays::CReplaySelectScreen* OpenBrowser(Replays::CReplaySelectScreenData data)
    {
        browserData = std::make_unique<Replays::CReplaySelectScreenData>(std::move(data));
        auto* browser = Open<Replays::CReplaySelectScreen>("ReplaySelectScreen", browserData.get());
        RunUntilNot(browser, Replays::CReplaySelectScreen::eSubState_Intro);
        return browser;
    }
    // Frames of a tenth of a second until the browser leaves the sub-state (at most 30).
    void RunUntilNot(Replays::CReplaySelectScreen* browser, Replays::CReplaySelectScreen::eSubState state)
    {
        for (int i = 0; i < 30 && browser->GetSubState() == state; ++i)
            Frame(browser, 0.1f);
    }
    // A search answered, then frames until the list has slid in.
    void AnswerAndBrowse(Replays::CReplaySelectScreen* browser, const std::vector<nlohmann::json>& records)
    {
        Answer(records);
        RunUntilNot(browser, Replays::CReplaySelectScreen::eSubState_ListIn);
        ASSERT_EQ(browser->GetSubState(), Replays::CReplaySelectScreen::eSubState_Browsing);
    }
    // The button's click, as its listener hears it; a flashing button then flashes out.
    void Click(Replays::CReplaySelectScreen* browser, const std::string& name)
    {
        CBaseButton* button = browser->GetButton(name);
        ASSERT_NE(button, nullptr) << name;
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        browser->ButtonPressed(button, click);
        for (int i = 0; i < 10; ++i)
            Frame(browser, 0.1f);
    }

    CAnalyticsRecorder analytics{"replay-browser-test"};
    std::unique_ptr<Replays::CReplayManager> replays;
    std::unique_ptr<Replays::CReplaySelectScreenData> browserData;
    std::vector<BRMessageUtilitySearch> searches;
    std::vector<std::function<void(const BRError*, const BRResponseUtilitySearch&)>> searchAnswers;
    std::vector<std::string> urls;
    std::vector<std::function<void(bool, const std::string&, const BRError*)>> downloads;
};
