#pragma once

#include <string>

#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Tournaments/TournamentData.h"

namespace Tournament
{
namespace EError
{
enum Enum : int
{
    None = 0,
    NoSession = 1,
    NoServerTime = 2,
    NotInBracket = 3,
    PostFailed = 4,
};
} // namespace EError

// The outcome of a map-state post on a tournament's channel.
class MapStateResultEvent : public IEvent
{
public:
    MapStateResultEvent(bool success, EError::Enum error, std::string text, STournamentData tournament)
        : m_bSuccess(success), m_Error(error), m_Text(std::move(text)), m_Tournament(std::move(tournament))
    {
    }

    bool m_bSuccess = false;
    EError::Enum m_Error = EError::None;
    std::string m_Text;
    STournamentData m_Tournament;
    bool m_bBracketChanged = false;
};
} // namespace Tournament
