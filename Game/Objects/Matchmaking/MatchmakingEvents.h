#pragma once

#include <string>

#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Matchmaking/MatchData.h"

struct CMatchmakingBlueprint;

// The events by which matchmaking and the screens meet. Each is sent at once through the event
// manager, which owns it.
namespace MatchmakingEvents
{
// A state ran out of attempts; its name.
class CMatchmakingErrorEvent : public IEvent
{
public:
    explicit CMatchmakingErrorEvent(std::string state) : m_State(std::move(state)) {}
    std::string m_State;
};

// A match or a matchmaking was left. The flag is set when a screen reports a match that was
// entered, with its data; the state base sends an empty record with the flag clear.
class CFinishedMatchEvent : public IEvent
{
public:
    CFinishedMatchEvent() = default;
    CFinishedMatchEvent(CMatchData match, bool matchFinished)
        : m_Match(std::move(match)), m_bMatchFinished(matchFinished)
    {
    }
    CMatchData m_Match;
    bool m_bMatchFinished = false;
};

// Join refusals, told apart so the screens can explain them.
class CMatchFullEvent : public IEvent
{
};
class CMatchDoesNotExist : public IEvent
{
};
class CInvalidMatchEvent : public IEvent
{
};
class CMatchmakingVersionMismatchEvent : public IEvent
{
public:
    CMatchmakingVersionMismatchEvent(std::string local, std::string match)
        : m_LocalVersion(std::move(local)), m_MatchVersion(std::move(match))
    {
    }
    std::string m_LocalVersion;
    std::string m_MatchVersion;
};

// The host's private or tournament match now exists on its relay.
class CPrivateMatchCreatedEvent : public IEvent
{
public:
    CPrivateMatchCreatedEvent(CMatchData match, const CMatchmakingBlueprint* blueprint)
        : m_Match(std::move(match)), m_pBlueprint(blueprint)
    {
    }
    CMatchData m_Match;
    const CMatchmakingBlueprint* m_pBlueprint = nullptr;
};

// The player gave the code of a friend's private match; matchmaking is to join it.
class CPrivateMatchJoinedEvent : public IEvent
{
public:
    explicit CPrivateMatchJoinedEvent(std::string matchID) : m_MatchID(std::move(matchID)) {}
    std::string m_MatchID;
};
} // namespace MatchmakingEvents
