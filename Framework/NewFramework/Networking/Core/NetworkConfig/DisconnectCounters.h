#pragma once

#include <cstdint>
#include <map>
#include <string>

// Why a real-time connection ended.
enum eDisconnectReason : int
{
    DISCONNECT_REASON_NONE = 0,
    DISCONNECT_REASON_COULD_NOT_ESTABLISH = 1,
    DISCONNECT_REASON_COULD_NOT_ACCEPT = 2,
    DISCONNECT_REASON_LOCAL = 3,
    DISCONNECT_REASON_READ_ERROR = 4,
    DISCONNECT_REASON_WRITE_ERROR = 5,
    DISCONNECT_REASON_RECEIVE_TIMEOUT = 6,
    DISCONNECT_REASON_SATURATED = 7,
    DISCONNECT_REASON_SESSION_EXPIRED = 8,
    DISCONNECT_REASON_OTHER = 9
};

// The display name; values outside the enumeration are "No reason".
std::string GetDisconnectReasonStr(eDisconnectReason reason);

// The connection manager's tally of ended connections by reason.
class CDisconnectCounters
{
public:
    CDisconnectCounters() = default;

    void AddDisconnect(eDisconnectReason reason);
    uint32_t GetCounterValue(eDisconnectReason reason) const;
    // The sum of the reasons that count as a lost connection (not 2, 5 or 8).
    uint32_t GetTotal() const { return m_uTotal; }
    void ClearCounters();

private:
    void _RecaclulateTotal();

    std::map<eDisconnectReason, uint32_t> m_counters;
    uint32_t m_uTotal = 0;
};
