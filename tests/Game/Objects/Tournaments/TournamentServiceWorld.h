#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Events/QueueNotificationEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Objects/Matchmaking/MatchReadyChecks.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"
#include "tests/Support/EventRecorder.h"

// Matchmaking held in one state.
class CTournamentPinnedManager : public CMatchmakingManager
{
public:
    void Pin(MatchmakingState::eState state) { m_eCurrentState = state; }
};

// A tournament screen that shows a tournament, watching or not.
class CFakeTournamentScreen : public CBaseScreen, public Tournament::ITournamentScreenInfo
{
public:
    explicit CFakeTournamentScreen(std::string shown, bool watchOnly = false)
        : CBaseScreen("TournamentScreen"), m_shown(std::move(shown)), m_watchOnly(watchOnly)
    {
    }
    std::string GetShownTournamentId() const override { return m_shown; }
    bool IsWatchOnly() const override { return m_watchOnly; }

    std::string m_shown;
    bool m_watchOnly;
};

// The service with a screen tree of the test's own.
class CTestTournamentService : public Tournament::CService
{
public:
    using Tournament::CService::CService;
    std::map<std::string, CBaseScreen*> screens;
    bool mainMenuShowing = false;
    struct SScore
    {
        uint32_t score;
        std::string seasonId;
        std::string board;
    };
    std::vector<SScore> scores;

protected:
    bool IsMainMenuShowing() const override { return mainMenuShowing; }
    void SubmitOpenStageScore(uint32_t score, const std::string& seasonId, const std::string& board) override
    {
        scores.push_back({score, seasonId, board});
    }
    CBaseScreen* FindScreen(const std::string& name) const override
    {
        const auto found = screens.find(name);
        return found != screens.end() ? found->second : nullptr;
    }
};

// Takes the banners the service queues, as the game's notification queue would, and counts them.
class CBannerTaker : public CObserver<CQueueNotificationEvent>
{
public:
    explicit CBannerTaker(CEventManager& events) { Subscribe(&events); }
    void HandleEvent(CQueueNotificationEvent* event) override
    {
        ++count;
        duration = event->m_fDuration;
        // The whole banner goes, as the application frees it.
        if (event->m_pContent != nullptr)
            event->m_pContent->DeleteChildren();
        delete event->m_pContent;
    }
    int count = 0;
    float duration = 0.0f;
};

// The service over the scripted services, its bag and pinned matchmaking; the player is "p1".
class TournamentServiceWorld : public TournamentServicesFixture
{
protected:
    void SetUp() override
    {
        TournamentServicesFixture::SetUp();
        SignIn("p1");
        bag.m_pEventManager = &events;
        bag.m_pMatchmakingManager = &manager;
        service = std::make_unique<CTestTournamentService>(&bag);
    }
    void TearDown() override
    {
        service.reset();
        bag.Nullify();
        TournamentServicesFixture::TearDown();
    }

    // A valid tournament T1 whose round 2, match 1 holds p1 (on the side given) against p2 with
    // one map starting at `start`; the other matchups are of other players.
    static Tournament::STournamentData Record(int32_t side, uint64_t start)
    {
        Tournament::STournamentData record("T1");
        record.creator = "c";
        record.rules.maxPlayers = 8;
        record.rules.minPlayers = 2;
        record.rules.mapsPerGame = 1;
        record.rules.maps = {"Glade", "Dune", "Peak"};
        record.rules.matchWindow = 300000;
        record.rules.matchDelay = 60000;
        record.rules.matchGrace = 60000;
        record.players = {"p1", "p2", "p3", "p4"};
        for (int32_t r = 0; r < 3; ++r)
        {
            Tournament::SBracketRound& round = record.bracket.rounds.emplace_back();
            round.round = r;
            round.matchups.resize(2);
            for (Tournament::SMatchupData& matchup : round.matchups)
            {
                matchup.players = {"x" + std::to_string(r), "y" + std::to_string(r)};
                matchup.maps.resize(1);
            }
        }
        Tournament::SMatchupData& mine = record.bracket.rounds[2].matchups[1];
        mine.players = side == 0 ? std::array<std::string, 2>{"p1", "p2"} : std::array<std::string, 2>{"p2", "p1"};
        mine.maps[0].startAt = start;
        return record;
    }
    Tournament::SMatchupMapData& Map() { return Ctx().record.bracket.rounds[2].matchups[1].maps[0]; }
    Tournament::CService::STournamentContext& Ctx() { return service->GetRegularContext(); }

    void Frames(int count)
    {
        SGameTime time;
        time.fDeltaTime = 0.05f;
        for (int i = 0; i < count; ++i)
            service->ProcessMatchmaking(time, Ctx());
    }

    CGameSystemPointers bag{IBasePointers()};
    CTournamentPinnedManager manager;
    std::unique_ptr<CTestTournamentService> service;
};
