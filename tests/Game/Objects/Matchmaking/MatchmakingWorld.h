#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"
#include "Game/Objects/Matchmaking/States/RematchSyncState.h"
#include "Game/Objects/Matchmaking/States/UpdateTournamentState.h"
#include "tests/Game/Objects/Matchmaking/FakeMatchMaker.h"
#include "tests/Support/CaptureLog.h"

// Counts the matchmaking events the screens would hear.
class CMatchmakingEventLog : public CObserver<MatchmakingEvents::CMatchmakingErrorEvent>,
                             public CObserver<MatchmakingEvents::CFinishedMatchEvent>,
                             public CObserver<MatchmakingEvents::CMatchFullEvent>,
                             public CObserver<MatchmakingEvents::CMatchDoesNotExist>,
                             public CObserver<MatchmakingEvents::CInvalidMatchEvent>,
                             public CObserver<MatchmakingEvents::CMatchmakingVersionMismatchEvent>
{
public:
    explicit CMatchmakingEventLog(CEventManager* events)
    {
        CObserver<MatchmakingEvents::CMatchmakingErrorEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CMatchFullEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CMatchDoesNotExist>::Subscribe(events);
        CObserver<MatchmakingEvents::CInvalidMatchEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CMatchmakingVersionMismatchEvent>::Subscribe(events);
    }
    void HandleEvent(MatchmakingEvents::CMatchmakingErrorEvent* event) override
    {
        names.push_back("error:" + event->m_State);
    }
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent*) override { names.push_back("finished"); }
    void HandleEvent(MatchmakingEvents::CMatchFullEvent*) override { names.push_back("full"); }
    void HandleEvent(MatchmakingEvents::CMatchDoesNotExist*) override { names.push_back("gone"); }
    void HandleEvent(MatchmakingEvents::CInvalidMatchEvent*) override { names.push_back("invalid"); }
    void HandleEvent(MatchmakingEvents::CMatchmakingVersionMismatchEvent* event) override
    {
        names.push_back("version:" + event->m_LocalVersion + "/" + event->m_MatchVersion);
    }

    std::vector<std::string> names;
};

// One state over a fake match-maker, stepped by frames.
class MatchmakingStateTest : public ::testing::Test
{
protected:
    // Runs frames of the given length until the state names a successor or the count is used up.
    void Frames(CMatchmakingState& state, int count, float seconds = 1.0f)
    {
        for (int i = 0; i < count && !state.HasNextState(); ++i)
            state.Process(FrameOf(seconds));
    }
    // The successor the state named, taken over by the test.
    std::unique_ptr<CMatchmakingState> TakeNext(CMatchmakingState& state, MatchmakingState::eState& id)
    {
        std::unique_ptr<CMatchmakingState> next;
        id = MatchmakingState::eNone;
        EXPECT_TRUE(state.GetNextState(id, next));
        return next;
    }

    CEventManager events;
    CMatchmakingEventLog heard{&events};
    CFakeMatchMaker module;
    CMatchmakingBlueprint blueprint;
};

// A create or join answer: the match, the player's ids and its metadata.
inline nlohmann::json MatchReplyOf(const std::string& id, uint64_t localID, const nlohmann::json& metadata)
{
    return {{"matchID", id},
            {"matchName", "name-" + id},
            {"playerGlobalID", "anon-" + std::to_string(localID)},
            {"playerLocalID", localID},
            {"playerCount", localID},
            {"metadata", metadata}};
}

// What a state on the road to the relay (the relay connection, the rematch sync, the tournament
// update) carries of its match.
class CRelayHandoverView
{
public:
    CRelayHandoverView(const CMatchData& match, uint64_t localPlayerID) : m_Match(match), m_LocalPlayerID(localPlayerID)
    {
    }
    const CMatchData& GetMatchData() const { return m_Match; }
    uint64_t GetLocalPlayerID() const { return m_LocalPlayerID; }

private:
    CMatchData m_Match;
    uint64_t m_LocalPlayerID = 0;
};

// The view of such a state; nothing for any other state.
inline std::optional<CRelayHandoverView> RelayHandoverOf(const CMatchmakingState* state)
{
    if (const auto* relay = dynamic_cast<const CConnectToRelayState*>(state))
        return CRelayHandoverView(relay->GetMatchData(), relay->GetLocalPlayerID());
    if (const auto* sync = dynamic_cast<const CRematchSyncState*>(state))
        return CRelayHandoverView(sync->GetMatchData(), sync->GetLocalPlayerID());
    if (const auto* tournament = dynamic_cast<const CUpdateTournamentState*>(state))
        return CRelayHandoverView(tournament->GetMatchData(), tournament->GetLocalPlayerID());
    return std::nullopt;
}
