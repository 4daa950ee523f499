#include "Game/LoginCallback.h"

#include <iterator>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/GameSystemPointers.h"

void LoginCallback::operator()(BRSession* /*session*/, BRSessionState state, const BRError& error) const
{
    // Analytics hears the state by name.
    const auto index = static_cast<int>(state);
    if (index >= 0 && index < static_cast<int>(std::size(BRSession::BRSessionStateStrings)))
        REZodedudad::Instance()->SetKey("Last LoginCallback state", BRSession::BRSessionStateStrings[index]);
    // Everyone else hears it from the queue.
    CEventManager* events = m_pGamePointers ? m_pGamePointers->m_pEventManager : nullptr;
    if (events)
        events->QueueEvent(new LoginCompleted(state, error));
}
