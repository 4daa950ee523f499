#include "Game/Objects/Profile/UploadCallback.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Application/GameSystemPointers.h"

void UploadCallback::operator()(bool success, const std::string& /*folder*/, const std::string& file,
                                const BRError* error) const
{
    CEventManager::SendEvent(m_pPointers ? m_pPointers->m_pEventManager : nullptr,
                             std::make_unique<ProfileUploadCompleted>(file, success, error ? *error : BRError()));
}
