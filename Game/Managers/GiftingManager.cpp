#include "Game/Managers/GiftingManager.h"

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

CGiftingManager::~CGiftingManager() = default;

void CGiftingManager::SetStartingTimestamp()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    uint64_t& stamp = profile->PubSubStamps["inbox"];
    if (stamp != 0)
        return;
    stamp = static_cast<uint64_t>(BRManager::GetTimeMS());
    profile->Save(m_pGamePointers->m_pFileIO, {});
}
