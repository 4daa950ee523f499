#include "Game/Objects/Replays/WatchRequestPrompt.h"

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/Events/EventManager.h"

void CWatchRequestPrompt::Replace(CBaseScreen& owner, const CWatchMatchEvent& event)
{
    m_pPending.reset();
    // The question may already be gone with its tree; only one still under the owner is closed.
    if (m_pQuestion != nullptr && owner.GetScreen(m_pQuestion->GetName()) == m_pQuestion)
        owner.Unload(m_pQuestion);
    m_pQuestion = nullptr;
    m_pPending = std::make_unique<CWatchMatchEvent>(event.m_sMatchId, event.m_sSource);
}

void CWatchRequestPrompt::Accept(CEventManager* events)
{
    m_pQuestion = nullptr;
    if (events != nullptr)
        events->QueueEvent(std::move(m_pPending));
    m_pPending.reset();
}

void CWatchRequestPrompt::Decline()
{
    m_pQuestion = nullptr;
    m_pPending.reset();
}
