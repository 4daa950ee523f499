#include "Game/Application/LiveEvents/EnergyRecharge.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Application/GameSystemPointers.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Game/GameContext.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

CEnergyRecharge::CEnergyRecharge(const CGameContext& context) : m_context(context) {}

void CEnergyRecharge::Process()
{
    CGameSystemPointers* pointers = m_context.Bag();
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    // Nothing to do at the cap, or without the server's time.
    if (!profile || profile->m_uEnergy >= profile->m_uEnergyCap || !BRManager::IsServerTimeAvailable())
        return;
    // A period of less than a second would grant without end.
    const int64_t rate = static_cast<int64_t>(profile->CalcEnergyRechargeRate());
    if (rate <= 0)
        return;

    // The time since the last point, following a server clock that went back.
    const int64_t now = BRManager::GetTimeMS() / 1000;
    if (now < profile->m_iEnergyRechargeBaseTime)
        profile->m_iEnergyRechargeBaseTime = now;

    // Whole periods, never past the cap.
    const int64_t room = static_cast<int64_t>(profile->m_uEnergyCap - profile->m_uEnergy);
    const int64_t gained = std::clamp<int64_t>((now - profile->m_iEnergyRechargeBaseTime) / rate, 0, room);
    if (gained <= 0)
        return;

    // The unused part of the period stays in the difference between now and the base time.
    profile->m_iEnergyRechargeBaseTime += rate * gained;
    profile->AddEnergy(static_cast<uint64_t>(gained), "Time Recharge", false);
    profile->Save(m_context.Engine().m_pFileIO, {});
    if (m_context.Engine().m_pEventManager)
        m_context.Engine().m_pEventManager->SendEvent(std::make_unique<CEnergyUpdated>(profile->m_uEnergy));
}
