#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// Asks the replay screens to open a recorded or live match. It waits in the queue until someone
// sees it, so a link that arrives before the replay screens exist is not lost.
class CWatchMatchEvent : public IEvent
{
public:
    CWatchMatchEvent(std::string matchId, std::string source)
        : m_sMatchId(std::move(matchId)), m_sSource(std::move(source))
    {
    }

    bool PersistsIfQueuedAndNotSeen() const override { return true; }

    std::string m_sMatchId;
    std::string m_sSource;
};
