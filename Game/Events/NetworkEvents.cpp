#include "Game/Events/NetworkEvents.h"

bool NetworkMessageTranslator(CEventManager* /*events*/, const CNetworkMessage& /*message*/,
                              const LegacyNet::CGameNetTickMessage& /*tick*/)
{
    return false;
}
