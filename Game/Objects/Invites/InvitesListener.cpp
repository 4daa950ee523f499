#include "Game/Objects/Invites/InvitesListener.h"

#include "Game/GameSystemPointers.h"
#include "Game/Objects/Invites/PrivateMatchBlueprint.h"

namespace Invites
{
void Listener::ListenForJoinedMatches(CGameSystemPointers* pointers)
{
    m_pInvitePointers = pointers;
    Subscribe(pointers != nullptr ? pointers->m_pEventManager : nullptr);
}

void Listener::HandleEvent(MatchmakingEvents::CPrivateMatchJoinedEvent* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    HandlePrivateMatchJoined(event->m_MatchID, BuildPrivateMatchmakingBlueprint(m_pInvitePointers));
}
} // namespace Invites
