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

    // Server time of the answer and how much of the week was left then (ms); the countdown's
    // format, with one "%s" for the time left.
    uint64_t m_uUpdatedAtMS = 0;
    uint64_t m_uRemainingAtUpdateMS = 0;
    // Filled by GetLeaderboardInfo from the server time now.
    uint64_t m_uRemainingMS = 0;
    bool m_bExpired = false;
    std::string m_sDisplayFormat = "%s";
};
} // namespace NLeaderboard
