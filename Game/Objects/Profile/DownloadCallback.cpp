#include "Game/Objects/Profile/DownloadCallback.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Game/Events/ProfileDownloadCompleted.h"
#include "Game/Application/GameSystemPointers.h"

void DownloadCallback::operator()(bool success, const std::string& folder, const std::string& file,
                                  const BRError* error) const
{
    CEventManager* events = m_pPointers ? m_pPointers->m_pEventManager : nullptr;
    if (!events)
        return;
    events->QueueEvent(std::make_unique<ProfileDownloadCompleted>(folder, file, success, error ? *error : BRError()));
}
