#include "Game/Objects/Game/GameController.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/CashBonusGiven.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"

void CGameController::Process(const SGameTime& /*time*/) {}

void CGameController::FixedProcess(const SGameTime& /*time*/) {}

void CGameController::Initialise(CGame* game)
{
    m_pGame = game;
}

void CGameController::RegisterGlobalObservers(CEventManager* /*manager*/) {}

void CGameController::PayIncome(const SGameTime& time)
{
    if (m_pGame == nullptr || m_pGame->m_bGameEnded)
        return;
    CGameProfile* profile = m_pGame->GetGameProfile();
    const CGameRules* rules = m_pGame->GetGameRules();
    if (profile == nullptr || rules == nullptr)
        return;
    const float interval = rules->GetInfo().GiveCashTimer;
    // The rules refuse an interval that is not above 0; one that slips through pays nothing.
    if (!(interval > 0.0f))
        return;
    m_IncomeTimer += time.fDeltaTime;
    if (m_IncomeTimer < interval)
        return;
    m_IncomeTimer -= interval;
    profile->AddMoney(profile->CalculateIncome(), MS_IncomeTick);
    CGameSystemPointers* side = m_pGame->GetGameSystemPointers();
    CEventManager::SendEvent(side != nullptr ? side->m_pEventManager : nullptr, new CCashBonusGiven());
}
