#include "Framework/NewFramework/Networking/Core/NetworkConfig/DisconnectCounters.h"

std::string GetDisconnectReasonStr(eDisconnectReason reason)
{
    switch (reason)
    {
    case DISCONNECT_REASON_COULD_NOT_ESTABLISH:
        return "Could Not Establish";
    case DISCONNECT_REASON_COULD_NOT_ACCEPT:
        return "Could Not Accept";
    case DISCONNECT_REASON_LOCAL:
        return "Local";
    case DISCONNECT_REASON_READ_ERROR:
        return "Read Error";
    case DISCONNECT_REASON_WRITE_ERROR:
        return "Write Error";
    case DISCONNECT_REASON_RECEIVE_TIMEOUT:
        return "Receive Timeout";
    case DISCONNECT_REASON_SATURATED:
        return "Saturated";
    case DISCONNECT_REASON_SESSION_EXPIRED:
        return "Session Expired";
    case DISCONNECT_REASON_OTHER:
        return "Other";
    default:
        return "No reason";
    }
}

void CDisconnectCounters::AddDisconnect(eDisconnectReason reason)
{
    ++m_counters[reason];
    _RecaclulateTotal();
}

uint32_t CDisconnectCounters::GetCounterValue(eDisconnectReason reason) const
{
    auto found = m_counters.find(reason);
    return found == m_counters.end() ? 0 : found->second;
}

void CDisconnectCounters::ClearCounters()
{
    m_counters.clear();
    m_uTotal = 0;
}

void CDisconnectCounters::_RecaclulateTotal()
{
    static constexpr eDisconnectReason counted[] = {DISCONNECT_REASON_NONE,       DISCONNECT_REASON_COULD_NOT_ESTABLISH,
                                                    DISCONNECT_REASON_LOCAL,      DISCONNECT_REASON_SATURATED,
                                                    DISCONNECT_REASON_READ_ERROR, DISCONNECT_REASON_RECEIVE_TIMEOUT,
                                                    DISCONNECT_REASON_OTHER};
    m_uTotal = 0;
    for (eDisconnectReason reason : counted)
        m_uTotal += GetCounterValue(reason);
}
