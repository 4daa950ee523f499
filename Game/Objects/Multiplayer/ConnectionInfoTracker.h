#pragma once

#include <string>
#include <vector>

// Keeps the connection statistics of live matches: each change of either player's connection,
// with the state it was reported as ("Force Loss", "Wait for Reconnect", "Game Running", ...).
class CConnectionInfoTracker
{
public:
    struct SReport
    {
        bool opponent = false; // the opponent's connection, else the local player's
        bool connected = false;
        std::string state;
    };

    CConnectionInfoTracker() = default;
    virtual ~CConnectionInfoTracker();
    CConnectionInfoTracker(const CConnectionInfoTracker&) = delete;
    CConnectionInfoTracker& operator=(const CConnectionInfoTracker&) = delete;

    void Disconnected(const std::string& state) { m_Reports.push_back({false, false, state}); }
    void Connected(const std::string& state) { m_Reports.push_back({false, true, state}); }
    void OpponentDisconnected(const std::string& state) { m_Reports.push_back({true, false, state}); }
    void OpponentConnected(const std::string& state) { m_Reports.push_back({true, true, state}); }

    const std::vector<SReport>& GetReports() const { return m_Reports; }

private:
    std::vector<SReport> m_Reports;
};
