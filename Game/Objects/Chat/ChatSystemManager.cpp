#include "Game/Objects/Chat/ChatSystemManager.h"

CChatSystemManager::CChatSystemManager(CEventManager* events)
{
    m_pEventManager = events;
}

CChatSystemManager::~CChatSystemManager() = default;
