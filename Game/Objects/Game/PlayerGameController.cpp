#include "Game/Objects/Game/PlayerGameController.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/CardHandUnlockedEvent.h"
#include "Game/Events/CashBonusGiven.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"

namespace
{
constexpr long kHandSlots = 5;
} // namespace

void CPlayerGameController::Process(const SGameTime& time)
{
    // A long frame sends one tick, never two: the time beyond the interval is dropped.
    m_TickTimer += time.fDeltaTime;
    if (m_TickTimer < kTickInterval)
        return;
    NetworkTick();
    m_TickTimer = 0.0f;
}

void CPlayerGameController::NetworkTick()
{
    const CGameProfile* profile = m_pGame != nullptr ? m_pGame->GetGameProfile() : nullptr;
    if (profile == nullptr)
        return;

    // The side's figures at this moment.
    const double time = profile->m_TimePlayed;
    const double averagePing = GetPlayerPing() * 1000.0;
    const uint32_t ping = averagePing > 0.0 && averagePing < 4294967295.0 ? static_cast<uint32_t>(averagePing) : 0u;
    const float speed = profile->m_SimulationSpeedFactor;
    const auto round = static_cast<uint32_t>(profile->m_CurrentRound);
    const double money = profile->GetMoney();
    const double income = profile->GetBaseIncome();

    // The first tick carries everything; the rest only what changed.
    const LegacyNet::CGameNetTickMessage tick =
        m_bFirstTickSent ? LegacyNet::CGameNetTickMessage(m_LastTick, time, ping, speed, round, money, income)
                         : LegacyNet::CGameNetTickMessage(time, ping, speed, round, money, income);
    CGameSystemPointers* side = m_pGame->GetGameSystemPointers();
    SendGameNetTick(tick, side != nullptr ? side->m_pNetworkQueue : nullptr);

    // The next delta is taken against this tick, sent or not.
    m_LastTick = tick;
    m_bFirstTickSent = true;
}

void CPlayerGameController::FixedProcess(const SGameTime& time)
{
    CGameProfile* profile = m_pGame != nullptr ? m_pGame->GetGameProfile() : nullptr;
    const CGameRules* rules = m_pGame != nullptr ? m_pGame->GetGameRules() : nullptr;
    if (profile == nullptr || rules == nullptr)
        return;

    // A side that has lost, or whose game is over, earns and unlocks nothing.
    const bool lost = m_pGame->m_bLivesLost && profile->m_Health < 1;
    if (lost || m_pGame->m_bGameEnded)
        return;
    CGameSystemPointers* side = m_pGame->GetGameSystemPointers();
    CEventManager* events = side != nullptr ? side->m_pEventManager : nullptr;

    // The regular income, at most once a step; the surplus carries over.
    m_IncomeTimer += time.fDeltaTime;
    const float interval = rules->GetInfo().GiveCashTimer;
    if (interval >= 0.0f && m_IncomeTimer >= interval)
    {
        m_IncomeTimer -= interval;
        profile->AddMoney(profile->CalculateIncome(), MS_IncomeTick);
        CEventManager::SendEvent(events, std::make_unique<CCashBonusGiven>());
    }

    // Locked hand slots whose time has come; one event for all of them.
    bool unlocked = false;
    for (long slot = 0; slot < kHandSlots; ++slot)
    {
        if (profile->IsHandCardLocked(slot) && profile->CanUnlockHandCard(slot))
        {
            profile->UnlockHandCard(slot);
            unlocked = true;
        }
    }
    if (unlocked)
        CEventManager::SendEvent(events, std::make_unique<CardHandUnlockedEvent>());
}
