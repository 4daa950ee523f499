#include "Game/Objects/Account/LoadPlayerProfile.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/InitialProfileLoadEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

void LoadPlayerProfile::Start()
{
    CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    profile->Load(m_pPointers->m_pFileIO, true);
    profile->Apply();
    profile->InvalidateProfile();
    CEventManager::SendEvent(m_pPointers->m_pEventManager, std::make_unique<CInitialProfileLoadEvent>());
}
