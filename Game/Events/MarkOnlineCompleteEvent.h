#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Events/Event.h"

struct BRError;

// The online mark's reply arrived.
class CMarkOnlineCompleteEvent : public IEvent
{
public:
    const BRError* m_pError = nullptr; // null on success; valid only during delivery
    bool m_bHasSession = false;
    std::string m_sSessionID;
    uint64_t m_uExpiresIn = 0;
};
