#include "Game/Advertising/RewardedAdPopup.h"

#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/AdWillNotShow.h"
#include "Game/Application/GameSystemPointers.h"

bool CRewardedAdPopup::ShowAdPopup(CGameSystemPointers* pointers, const std::string& kind, const std::string& reward,
                                   const std::string& origin)
{
    LOG_WARNING("No advert available for %s (reward %s, from %s)", kind.c_str(), reward.c_str(), origin.c_str());
    if (pointers && pointers->m_pEventManager)
        pointers->m_pEventManager->QueueEvent(std::make_unique<CAdWillNotShow>());
    return false;
}
