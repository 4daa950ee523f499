#pragma once

#include <memory>

#include "Game/Objects/Replays/WatchMatchEvent.h"

class CBaseScreen;
class CEventManager;

// A request to watch another match that arrives over a HUD, held while the player is asked: a
// later request replaces the one still asking (its question closes), yes hands the request back to
// the queue for the replay screens, no drops it.
class CWatchRequestPrompt
{
public:
    // Closes the question still open over the owner and keeps a copy of the new request; the caller
    // then opens its own question and hands it over with Asking.
    void Replace(CBaseScreen& owner, const CWatchMatchEvent& event);
    void Asking(CBaseScreen* question) { m_pQuestion = question; }
    // Yes: the request goes back on the queue.
    void Accept(CEventManager* events);
    // No: the request is dropped.
    void Decline();

    const CWatchMatchEvent* GetPending() const { return m_pPending.get(); }

private:
    std::unique_ptr<CWatchMatchEvent> m_pPending;
    CBaseScreen* m_pQuestion = nullptr; // owned by the screen tree
};
