#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

namespace NLeaderboard
{
// A leaderboard answer: success, error code and two texts (the second names the board).
class CLeaderboardEvent : public IEvent
{
public:
    CLeaderboardEvent(bool success, int error, std::string message, std::string boardID)
        : m_bSuccess(success), m_iError(error), m_sMessage(std::move(message)), m_sBoardID(std::move(boardID))
    {
    }

    bool m_bSuccess;
    int m_iError;
    std::string m_sMessage;
    std::string m_sBoardID;
};

// The current weekly board, as the leaderboard module last reported it.
class CCurrentLeaderboardIDEvent : public CLeaderboardEvent
{
public:
    using CLeaderboardEvent::CLeaderboardEvent;
    CCurrentLeaderboardIDEvent(const CCurrentLeaderboardIDEvent&) = default;
    CCurrentLeaderboardIDEvent& operator=(const CCurrentLeaderboardIDEvent&) = default;

    const std::string& GetBoardID() const { return m_sBoardID; }

    // A request for the current id is out.
    bool m_bUpdateInProgress = false;
    // Server time at which the id and the two durations were received (ms).
    uint64_t m_uUpdatedAtMS = 0;
    // The week that the id names has ended.
    bool m_bExpired = false;
    // The week's start delay is still running.
    bool m_bDelayed = false;
    // Time since the week began, since the board started, left in the week, until the board
    // starts (ms). The profile stores the first and third as they were received.
    uint64_t m_uElapsedMS = 0;
    uint64_t m_uActiveMS = 0;
    uint64_t m_uRemainingMS = 0;
    uint64_t m_uUntilStartMS = 0;
    // An outage event pauses the boards.
    bool m_bOutageActive = false;
    uint64_t m_uOutageStartMS = 0;
    uint64_t m_uOutageEndMS = 0;
    uint64_t m_uOutageRemainingMS = 0;
    // The countdown the screens show, with its formats (each with one "%s" for the countdown).
    uint64_t m_uCountdownMS = 0;
    std::string m_sDisplayFormat;
    std::string m_sDisplayFormatShort;
    std::string m_sDisplayFormatScreen;
};
} // namespace NLeaderboard
