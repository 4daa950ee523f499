#include "Game/Objects/Profile/UploadConflictCallback.h"

#include <memory>
#include <utility>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/ProfileUploadConflicted.h"
#include "Game/Application/GameSystemPointers.h"

void UploadConflictCallback::operator()(const std::string& folder, const std::string& /*localCopy*/,
                                        const std::string& serverCopy, std::function<void(int)> resolver) const
{
    CEventManager* events = m_pPointers ? m_pPointers->m_pEventManager : nullptr;
    if (!events)
        return;
    events->QueueEvent(std::make_unique<ProfileUploadConflicted>(folder, serverCopy, std::move(resolver)));
}
