#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Keeps, for the match in progress, the connection state of the local player and of the
// opponent, how often each has dropped and come back, and the last outcome and reason; every
// change goes out as the analytics event "connectioninfo". It decides nothing: the lobby, the
// in-game screen and the disconnect popup tell it what happened. One per application; main
// thread only.
class CConnectionInfoTracker
{
public:
    enum eConnectionState : int32_t
    {
        eNotSet = 0,
        eConnected = 1,
        eDisconnected = 2,
    };

    // One "connectioninfo" event as it was sent, for the screens' tests.
    struct SReport
    {
        bool opponent = false; // the opponent's change, else the local player's
        bool connected = false;
        std::string state; // the outcome the caller gave
    };

    CConnectionInfoTracker();
    virtual ~CConnectionInfoTracker();
    CConnectionInfoTracker(const CConnectionInfoTracker&) = delete;
    CConnectionInfoTracker& operator=(const CConnectionInfoTracker&) = delete;

    // --- Set-up ---
    // A new match: no id, no outcome, no counts, both states not set.
    void Reset();
    void SetMatchID(const std::string& matchId) { m_MatchID = matchId; }
    const std::string& GetMatchID() const { return m_MatchID; }

    // --- Changes (a repeat of the current state with no new outcome is ignored) ---
    void Connected(const std::string& outcome);
    void Disconnected(const std::string& outcome);
    void OpponentConnected(const std::string& outcome);
    void OpponentDisconnected(const std::string& outcome);

    // --- Queries ---
    // "Not Set", "Connected", "Disconnected"; empty for any other value.
    static std::string GetStringForState(eConnectionState state);
    int32_t GetDisconnects() const { return m_Disconnects; }
    int32_t GetReconnects() const { return m_Reconnects; }
    int32_t GetOpponentDisconnects() const { return m_OpponentDisconnects; }
    int32_t GetOpponentReconnects() const { return m_OpponentReconnects; }
    eConnectionState GetConnectionState() const { return m_ConnectionState; }
    eConnectionState GetOpponentConnectionState() const { return m_OpponentConnectionState; }
    const std::string& GetOutcome() const { return m_Outcome; }
    const std::string& GetReason() const { return m_Reason; }
    // Every event sent since the tracker was made (a reset keeps them).
    const std::vector<SReport>& GetReports() const { return m_Reports; }

private:
    // Whether the change went through: a repeat of the state with no new outcome does not.
    bool ChangeState(eConnectionState& state, eConnectionState next, const std::string& outcome,
                     const std::string& reason);
    void SendEvent(bool opponent, bool connected);

    std::string m_MatchID;
    int32_t m_Disconnects = 0;
    int32_t m_Reconnects = 0;
    int32_t m_OpponentDisconnects = 0;
    int32_t m_OpponentReconnects = 0;
    eConnectionState m_ConnectionState = eNotSet;
    eConnectionState m_OpponentConnectionState = eNotSet;
    std::string m_Outcome;
    std::string m_Reason;
    std::vector<SReport> m_Reports;
};
