#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Tournaments/TournamentData.h"

class CEventManager;
struct BRError;

// The requests of a seasonal open through the services' open-tournament module, and the version
// check of a listed tournament. Each open request posts its result event in every case; the
// service error an event points at is valid only while the event is delivered. Main thread only.
namespace Tournament
{
// The answer names no open: the tag of the request tells the open manager that asked it apart,
// so only that manager acts on it.
class JoinOpenResultEvent : public IEvent
{
public:
    JoinOpenResultEvent(int32_t requestTag_, bool success_, const BRError* serviceError_)
        : requestTag(requestTag_), success(success_), serviceError(serviceError_)
    {
    }

    int32_t requestTag = 0;
    bool success = false;
    const BRError* serviceError = nullptr;
};

class LeaveOpenResultEvent : public IEvent
{
public:
    LeaveOpenResultEvent(bool success_, std::string currentState_, const BRError* serviceError_)
        : success(success_), currentState(std::move(currentState_)), serviceError(serviceError_)
    {
    }

    bool success = false;
    std::string currentState; // as the service returns it
    const BRError* serviceError = nullptr;
};

class ViewOpenResultEvent : public IEvent
{
public:
    ViewOpenResultEvent(bool success_, const BRError* serviceError_, SOpenData open_)
        : success(success_), serviceError(serviceError_), open(std::move(open_))
    {
    }

    bool success = false;
    const BRError* serviceError = nullptr;
    SOpenData open;
};

// How this build's versions compare with a listed tournament's: each order is negative when this
// build's text sorts first; a length flag marks texts of different lengths (an incompatible
// tournament, whatever the order).
struct SVersionComparison
{
    int tournamentVersionOrder = 0;
    int matchmakingVersionOrder = 0;
    bool tournamentVersionLengthDiffers = false;
    bool matchmakingVersionLengthDiffers = false;
};

// The tag comes from the open manager that refunds a failed join
// (`CTournamentOpenManager::TagJoinRequest`); its answer carries it back.
void JoinOpen(CEventManager* events, SOpenData open, uint64_t rank, uint64_t maxPercentPlayers, int32_t requestTag);
void LeaveOpen(CEventManager* events, SOpenData open);
// Views the open; a view whose open is not loaded is a failure without an error.
void GetOpenInfo(CEventManager* events, std::string openId, std::string seasonId);
// A service error as the open's logs and refunds show it: "Code: %d\nType: %s\nReason: %s\nFix: %s".
std::string DescribeOpenError(const BRError& error);

SVersionComparison CompareVersions(const STournamentPublicData& summary);
} // namespace Tournament
