#include "Game/Objects/Chat/ChatSystemManager.h"

#include <algorithm>

CChatSystemManager::CChatSystemManager(CEventManager* events)
{
    m_pEventManager = events;
}

CChatSystemManager::~CChatSystemManager() = default;

void CChatSystemManager::Process(const SGameTime& /*time*/) {}

uint64_t CChatSystemManager::GetMessagesSince(std::vector<CChatMessage>& list, uint64_t time) const
{
    uint64_t newest = time;
    for (const CChatMessage& message : m_vMessages)
    {
        if (message.GetTime() <= time)
            continue;
        list.push_back(message);
        newest = std::max(newest, message.GetTime());
    }
    return newest;
}

bool CChatSystemManager::SendChatMessage(std::string& /*id*/, CChatMessage& /*message*/)
{
    return false;
}
