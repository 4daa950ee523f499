#pragma once

// The tournament screen over the shipped sheets, layouts and fonts without a window: the
// tournaments core's requests and the statistics downloads are recorded instead of sent (tests
// answer them with result events), a signed-in player "me", a clock the test steps, and every
// analytics event kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/PlatformSystem.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "Game/Settings/TournamentSession.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/AnalyticsRecorder.h"

// The system clipboard, kept in memory.
class CTournamentScreenClipboard : public IPlatformSystem
{
public:
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    bool HasClipboardText() override { return !clipboard.empty(); }
    std::string GetClipboardText() override { return clipboard; }
    void OpenURL(const std::string&) override {}
    void ShowMessageBox(const std::string&, const std::string&, const std::string&) override {}
    SPreferredLocale GetPreferredLocale() override { return {}; }
    std::string clipboard;
};

// One request the screens made of the tournaments core.
struct SScreenRequestCall
{
    std::string kind; // "getData", "join", "leave", "forfeit", "start", "setReady", "modify", "leaveOpen"
    Tournament::STournamentData record;
    bool flag = false;
    Tournament::STournamentState state;
};

class TournamentScreenFixture : public PopupFixture
{
protected:
    static constexpr const char* kMe = "me";
    static constexpr std::time_t kNow = 1700000000; // the clock's calendar seconds at the start

    void SetUp() override
    {
        PopupFixture::SetUp();
        SetClock(&clock);
        BRManager::ResetForTests();
        Tournament::Settings::ResetToDefaults();
        Tournament::Session::LastSearchParameters = Tournament::STournamentSearch();
        Tournament::Session::ReturnToLMOTournament = false;
        Tournament::Session::ReplayTournamentPublicData = Tournament::STournamentPublicData();
        CCore::ResetForTests();
        CCore::SetPlatformSystem(&platform);
        for (const char* font : {"vudadure_30_black_stroke", "vudadure_24_black_stroke"})
            fonts->AddFont(SLocalisedFontInfo(font, font, 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
        bag->m_pPlayerProfile = &profile;
        bag->m_pScreenManager = manager.get();
        // The shipped texts; screens copy their pointers from the menu screen.
        loc = std::make_unique<CLoc>(files.get());
        bag->m_pLoc = loc.get();
        manager->m_pLoc = loc.get();
        menu->m_pLoc = loc.get();
        SignIn(kMe);
        // The player owns a few towers, so joins pass the tower check unless a test says otherwise.
        profile.UnlockedTowers = {uint64_t{1} << 1, uint64_t{1} << 2, uint64_t{1} << 3};
        Tournament::SScreenRequests& requests = Tournament::ScreenRequests();
        auto record = [this](const char* kind)
        {
            return [this, kind](CEventManager*, eREACH_Availability, Tournament::STournamentData data)
            {
                calls.push_back({kind, std::move(data), false, {}});
                return true;
            };
        };
        auto flagged = [this](const char* kind)
        {
            return [this, kind](CEventManager*, eREACH_Availability, Tournament::STournamentData data, bool flag)
            {
                calls.push_back({kind, std::move(data), flag, {}});
                return true;
            };
        };
        requests.getData = record("getData");
        requests.join = record("join");
        requests.leave = record("leave");
        requests.forfeit = record("forfeit");
        requests.start = flagged("start");
        requests.setReady = flagged("setReady");
        requests.modify = [this](CEventManager*, eREACH_Availability, Tournament::STournamentData data,
                                 Tournament::STournamentState state)
        {
            calls.push_back({"modify", std::move(data), false, state});
            return true;
        };
        requests.leaveOpen = [this](CEventManager*, Tournament::SOpenData) {
            calls.push_back({"leaveOpen", Tournament::STournamentData(), false, {}});
        };
        requests.requestStats = [this](CGameSystemPointers*, const std::string& id) { statsAsked.push_back(id); };
    }

    void TearDown() override
    {
        Tournament::ResetScreenRequests();
        bag->m_pPlayerProfile = nullptr;
        bag->m_pScreenManager = nullptr;
        bag->m_pLoc = nullptr;
        manager.reset();
        loc.reset();
        BRManager::ResetForTests();
        Tournament::Settings::ResetToDefaults();
        Tournament::Session::LastSearchParameters = Tournament::STournamentSearch();
        CCore::ResetForTests();
        SetClock(nullptr);
        PopupFixture::TearDown();
    }

    static void SignIn(const std::string& id)
    {
        BRResponseUser user;
        user.brapiID = id;
        BRManager::GetManager()->GetSessionModule()->SetUserDetails(user);
    }

    static uint64_t NowMS() { return static_cast<uint64_t>(BRManager::GetTimeMS()); }

    // A valid record of a tournament "T1" by the creator, not started, private.
    static Tournament::STournamentData Record(const std::string& creator, std::vector<std::string> players,
                                              int32_t maxPlayers = 8)
    {
        Tournament::STournamentData record("T1");
        record.creator = creator;
        record.rules.creatorIsPlayer = true;
        record.rules.maxPlayers = maxPlayers;
        record.rules.minPlayers = 2;
        record.rules.initialLives = 100;
        record.rules.roundLimit = 30;
        record.rules.maps.assign(static_cast<size_t>(std::max(1, MATHSRounds(maxPlayers))), "park");
        record.players = std::move(players);
        return record;
    }
    // A started tournament of that many players, every slot filled, mapsPerGame maps a matchup.
    static Tournament::STournamentData Bracket(int32_t players, int32_t mapsPerGame = 1,
                                               const std::string& creator = "c")
    {
        Tournament::STournamentData record = Record(creator, {});
        // Rules seat a multiple of four (the container closes on any other); a bracket of two,
        // as an open's last stage has, sits in four seats and the page lays out its one round.
        record.rules.maxPlayers = std::max(players, 4);
        record.rules.mapsPerGame = mapsPerGame;
        record.rules.matchWindow = 300000;
        record.rules.matchGrace = 60000;
        record.state.startAt = 1000;
        int32_t rounds = MATHSRounds(players);
        record.rules.maps.assign(static_cast<size_t>(std::max(1, rounds)), "park");
        for (int32_t p = 0; p < players; ++p)
            record.players.push_back("p" + std::to_string(p));
        for (int32_t e = 0; e < rounds; ++e)
        {
            Tournament::SBracketRound round;
            round.round = e;
            for (int32_t m = 0; m < (players >> (e + 1)); ++m)
            {
                Tournament::SMatchupData matchup;
                if (e == 0)
                    matchup.players = {record.players[static_cast<size_t>(2 * m)],
                                       record.players[static_cast<size_t>(2 * m + 1)]};
                matchup.maps.resize(static_cast<size_t>(mapsPerGame));
                round.matchups.push_back(matchup);
            }
            record.bracket.rounds.push_back(round);
        }
        return record;
    }
    static int MATHSRounds(int32_t players)
    {
        int rounds = 0;
        for (; players > 1; players /= 2)
            ++rounds;
        return rounds;
    }
    // The summary a screen is opened with: this build's versions.
    static Tournament::STournamentPublicData Summary(const std::string& id = "T1", const std::string& creator = "c")
    {
        Tournament::STournamentPublicData summary;
        summary.id = id;
        summary.creator = creator;
        summary.tournamentVersion = Tournament::Settings::GetTournamentVersion();
        summary.matchmakingVersion = LegacyNet::GetMatchmakingVersionString();
        return summary;
    }

    // Opens the tournament screen under the menu screen with the data.
    CTournamentScreen* OpenScreen(const Tournament::STournamentPublicData& summary, float pollInterval = 20.0f,
                                  float backButtonDelay = -1.0f, const std::string& returnScreen = "MainMenuScreen",
                                  std::shared_ptr<TournamentSeason::CTournamentOpenManager> openManager = nullptr)
    {
        screenData = std::make_unique<STournamentScreenData>(std::move(openManager));
        screenData->publicData = summary;
        screenData->pollInterval = pollInterval;
        screenData->backButtonDelay = backButtonDelay;
        screenData->returnScreen = returnScreen;
        auto* screen = Open<CTournamentScreen>("TournamentScreen", screenData.get());
        screenData.reset();
        return screen;
    }

    // One frame of the whole screen tree, after every screen's assets count as loaded.
    void Tick(float seconds)
    {
        std::list<CBaseScreen*> screens;
        manager->GetScreenListRecursive(screens);
        for (CBaseScreen* screen : screens)
            FinishAssetLoads(screen);
        clock.Advance(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        CApp::m_gameTime.dTotalTime += seconds;
        time.dTotalTime = CApp::m_gameTime.dTotalTime;
        manager->Tick(time);
    }
    void Run(float seconds, float step = 0.1f)
    {
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += step)
            Tick(step);
    }

    // The answer to a read of the record: an update result.
    void Update(const Tournament::STournamentData& record, bool success = true)
    {
        events->SendEvent(std::make_unique<Tournament::UpdateTournamentResultEvent>(
            success, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, record));
    }
    // The statistics of every player asked for so far arrive.
    void AnswerStats()
    {
        std::vector<std::string> asked;
        asked.swap(statsAsked);
        for (const std::string& id : asked)
        {
            SPlayerStats stats(id);
            stats.Name = "Player " + id;
            events->SendEvent(std::make_unique<CPlayerStatsReceivedEvent>(true, "", stats, ""));
        }
    }
    // Opens the screen on the record and runs until its first page has slid in.
    CTournamentScreen* OpenOn(const Tournament::STournamentData& record,
                              Tournament::STournamentPublicData summary = Summary())
    {
        summary.id = record.id;
        summary.creator = record.creator;
        CTournamentScreen* screen = OpenScreen(summary);
        Update(record);
        AnswerStats();
        Run(1.5f);
        return screen;
    }

    size_t Count(const std::string& kind) const
    {
        size_t count = 0;
        for (const SScreenRequestCall& call : calls)
            count += call.kind == kind ? 1 : 0;
        return count;
    }
    const SScreenRequestCall* Last(const std::string& kind) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        {
            if (it->kind == kind)
                return &*it;
        }
        return nullptr;
    }

    // The alert or confirmation open anywhere, or null.
    template <class T> T* FindPopup(const std::string& name)
    {
        std::list<CBaseScreen*> screens;
        manager->GetScreenListRecursive(screens);
        for (CBaseScreen* screen : screens)
        {
            if (screen->GetName() == name && screen->GetState() != SCREEN_UNLOAD_REQUESTED)
            {
                if (auto* popup = dynamic_cast<T*>(screen))
                    return popup;
            }
        }
        return nullptr;
    }
    std::string AlertTitle()
    {
        CAlertScreen* alert = FindPopup<CAlertScreen>("AlertScreen");
        return alert != nullptr && alert->GetTitleText() != nullptr ? alert->GetTitleText()->GetText() : "";
    }
    // The shipped text of that number; every text the screens show has words.
    std::string Text(uint32_t number)
    {
        const std::string text = Tournament::ScreenText(loc.get(), number);
        EXPECT_FALSE(text.empty()) << "text " << number << " has no words";
        return text;
    }

    // The button's click, as its listener hears it.
    static void Click(IButtonDelegate* listener, CBaseButton* button)
    {
        ASSERT_NE(button, nullptr);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        listener->ButtonPressed(button, click);
    }
    // A button of that name, registered with the delegate.
    static CBaseButton* ButtonNamed(IButtonDelegate* delegate, const std::string& name)
    {
        for (CBaseButton* button : delegate->GetButtons())
        {
            if (button->GetName() == name)
                return button;
        }
        return nullptr;
    }

    CManualClock clock{0.0, kNow};
    CTournamentScreenClipboard platform;
    std::unique_ptr<CLoc> loc;
    CAnalyticsRecorder analytics{"tournament-screen-test"};
    std::unique_ptr<STournamentScreenData> screenData;
    std::vector<SScreenRequestCall> calls;
    std::vector<std::string> statsAsked;
};
