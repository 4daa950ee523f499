#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"

namespace
{
// The collector destinations connection events go to.
constexpr unsigned int kConnectionInfoDestinations = 2;
} // namespace

CConnectionInfoTracker::CConnectionInfoTracker()
{
    Reset();
}

CConnectionInfoTracker::~CConnectionInfoTracker() = default;

void CConnectionInfoTracker::Reset()
{
    m_MatchID.clear();
    m_Outcome.clear();
    m_Reason.clear();
    m_Disconnects = 0;
    m_Reconnects = 0;
    m_OpponentDisconnects = 0;
    m_OpponentReconnects = 0;
    m_ConnectionState = eNotSet;
    m_OpponentConnectionState = eNotSet;
}

std::string CConnectionInfoTracker::GetStringForState(eConnectionState state)
{
    switch (state)
    {
    case eNotSet:
        return "Not Set";
    case eConnected:
        return "Connected";
    case eDisconnected:
        return "Disconnected";
    }
    return std::string();
}

void CConnectionInfoTracker::Connected(const std::string& outcome)
{
    if (!ChangeState(m_ConnectionState, eConnected, outcome, "Player Connected"))
        return;
    if (m_Disconnects > 0)
        ++m_Reconnects;
    SendEvent(false, true);
}

void CConnectionInfoTracker::Disconnected(const std::string& outcome)
{
    if (!ChangeState(m_ConnectionState, eDisconnected, outcome, "Player Disconnected"))
        return;
    ++m_Disconnects;
    SendEvent(false, false);
}

void CConnectionInfoTracker::OpponentConnected(const std::string& outcome)
{
    if (!ChangeState(m_OpponentConnectionState, eConnected, outcome, "Opponent Connected"))
        return;
    if (m_OpponentDisconnects > 0)
        ++m_OpponentReconnects;
    SendEvent(true, true);
}

void CConnectionInfoTracker::OpponentDisconnected(const std::string& outcome)
{
    if (!ChangeState(m_OpponentConnectionState, eDisconnected, outcome, "Opponent Disconnected"))
        return;
    ++m_OpponentDisconnects;
    SendEvent(true, false);
}

bool CConnectionInfoTracker::ChangeState(eConnectionState& state, eConnectionState next, const std::string& outcome,
                                         const std::string& reason)
{
    // Two reports of one drop (the screen and the popup both hear it) count once.
    if (state == next && (outcome.empty() || outcome == m_Outcome))
        return false;
    state = next;
    m_Outcome = outcome;
    m_Reason = reason;
    return true;
}

void CConnectionInfoTracker::SendEvent(bool opponent, bool connected)
{
    m_Reports.push_back({opponent, connected, m_Outcome});

    REZodedudadData data("connectioninfo");
    data.AddPair("match_id", m_MatchID)
        .AddPair("connection_state", GetStringForState(m_ConnectionState))
        .AddPair("disconnects", m_Disconnects)
        .AddPair("reconnects", m_Reconnects)
        .AddPair("outcome", m_Outcome)
        .AddPair("reason", m_Reason)
        .AddPair("opponent_connection_state", GetStringForState(m_OpponentConnectionState))
        .AddPair("opponent_disconnects", m_OpponentDisconnects)
        .AddPair("opponent_reconnects", m_OpponentReconnects);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Network, kConnectionInfoDestinations);
}
