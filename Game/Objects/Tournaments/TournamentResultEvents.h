#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Objects/Tournaments/TournamentData.h"

struct BRError;

namespace Tournament
{
// The error of a tournament request.
struct EError
{
    enum Enum : int32_t
    {
        ERR_TOURNAMENT_NO_ERROR = 0,
        ERR_TOURNAMENT_UNKNOWN = 1,
        ERR_TOURNAMENT_INTERNAL_REACHABILITY = 2,
        ERR_TOURNAMENT_INTERNAL_NO_ZELK = 3,
        ERR_TOURNAMENT_BAD_PARAMETERS = 4,
        ERR_TOURNAMENT_BAD_RESPONSE = 5,
        ERR_TOURNAMENT_FEATURE_UNAVAILABLE = 6,
    };
    // Built once, on first use.
    static const std::map<int32_t, std::string>& GetStrings();
    // The value's name; "INVALID" for a value outside the table.
    static std::string Serialise(int32_t value);
};

// The outcome of a tournament request, delivered on the event bus.
class TournamentEvent : public IEvent
{
public:
    TournamentEvent() = default;
    TournamentEvent(bool success_, EError::Enum error_)
        : success(success_), error(error_), errorText(EError::Serialise(error_))
    {
    }

    bool success = false;
    EError::Enum error = EError::ERR_TOURNAMENT_NO_ERROR;
    std::string errorText = EError::Serialise(EError::ERR_TOURNAMENT_NO_ERROR);
};

// A request's event that carries the record the message log returned.
class TournamentRecordEvent : public TournamentEvent
{
public:
    TournamentRecordEvent() = default;
    TournamentRecordEvent(bool success_, EError::Enum error_, STournamentData tournament_)
        : TournamentEvent(success_, error_), tournament(std::move(tournament_))
    {
    }

    STournamentData tournament;
};

class CreateTournamentResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
    STournamentPublicData publicData;
};

class JoinTournamentResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
    std::string playerId;
};

class LeaveTournamentResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
    std::string playerId;
};

class ForfeitTournamentResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
    std::string playerId;
};

class UpdateTournamentResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
    uint64_t time = 0;
};

class ModifyTournamentResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
};

class SetReadyForTournamentResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
    std::string playerId;
};

class StartTournamentResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
    STournamentPublicData publicData;
};

class PresentForMapResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
    SBracketPosition position;
};

// The outcome of a map-state post on a tournament's channel.
class MapStateResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
    SBracketChange change;
};

class MapResultResultEvent : public TournamentRecordEvent
{
public:
    using TournamentRecordEvent::TournamentRecordEvent;
    SBracketResult result;
};

// What the player's tournament inbox names. The error is the service's, valid only while the
// event is delivered (null on success).
class IsInTournamentEvent : public IEvent
{
public:
    IsInTournamentEvent(bool success_, const BRError* error_, std::string tournamentID_, std::string openID_,
                        std::string seasonID_, uint64_t offset_)
        : success(success_), error(error_), tournamentID(std::move(tournamentID_)), openID(std::move(openID_)),
          seasonID(std::move(seasonID_)), offset(offset_)
    {
    }

    bool success = false;
    const BRError* error = nullptr;
    std::string tournamentID;
    std::string openID; // "LEAVE" asks the player to leave the active open
    std::string seasonID;
    uint64_t offset = 0; // where the next read starts
};

// One player's moves from one open stage tournament to the next.
class OpenProgressionUpdateEvent : public IEvent
{
public:
    // "id", "sourceTournament", "destinationTournament".
    using tProgression = std::tuple<std::string, std::string, std::string>;

    OpenProgressionUpdateEvent(bool success_, const BRError* error_, std::string seasonID_, std::string openID_,
                               std::string userID_, std::vector<tProgression> progressions_, uint64_t offset_)
        : success(success_), error(error_), seasonID(std::move(seasonID_)), openID(std::move(openID_)),
          userID(std::move(userID_)), progressions(std::move(progressions_)), offset(offset_)
    {
    }

    bool success = false;
    const BRError* error = nullptr;
    std::string seasonID;
    std::string openID;
    std::string userID;
    std::vector<tProgression> progressions; // in the order read
    uint64_t offset = 0;
};
} // namespace Tournament
