#include "Game/Objects/Weapons/WeaponTasks/IncomeTax.h"

#include <memory>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/TaxEffectEvent.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Weapons/WeaponTasks/EconomyTaskSupport.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "Game/Utilities/AmountConversions.h"

CIncomeTax::CIncomeTax(const CIncomeTax& other)
    : CWeaponTask(other), CObserver<CCashBonusGiven>(), m_PaymentsToSkip(other.m_PaymentsToSkip),
      m_TaxAmount(other.m_TaxAmount), m_bLocalPlayerBenefits(other.m_bLocalPlayerBenefits),
      m_pBeneficiarySide(other.m_pBeneficiarySide), m_pTaxedSide(other.m_pTaxedSide)
{
}

tWeaponTaskPtr CIncomeTax::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CIncomeTax>(pool, *this);
}

void CIncomeTax::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bTerminated)
        return;

    // The sides; without an opponent there is nobody to pay.
    EconomyTasks::SMatchView sides;
    if (!EconomyTasks::FindSides(m_pGameSystemPointers, "IncomeTax", sides))
    {
        Terminate();
        return;
    }
    m_pBeneficiarySide = sides.other;
    m_pTaxedSide = sides.own;

    m_bLocalPlayerBenefits = sides.localSide != IMatchSides::kNoLocalSide && sides.localSide != sides.side;

    // This task is among them, so the others number one less.
    std::vector<CWeaponTask*> taxes;
    if (m_pTaxedSide->m_pWeaponTaskManager != nullptr)
        m_pTaxedSide->m_pWeaponTaskManager->FindTasksOfType(m_TaskType, taxes);
    m_PaymentsToSkip = static_cast<int32_t>(taxes.size()) - 1;

    CGameSystemPointers* payer = m_bLocalPlayerBenefits ? m_pBeneficiarySide : m_pTaxedSide;
    CObserver<CCashBonusGiven>::Subscribe(payer->m_pEventManager);
}

void CIncomeTax::HandleEvent(CCashBonusGiven* /*event*/, bool& /*handled*/)
{
    if (m_bTerminated)
        return;
    if (m_PaymentsToSkip > 0)
    {
        --m_PaymentsToSkip;
        return;
    }
    CGameProfile* beneficiary = m_pBeneficiarySide != nullptr ? m_pBeneficiarySide->m_pGameProfile : nullptr;
    CGameProfile* taxed = m_pTaxedSide != nullptr ? m_pTaxedSide->m_pGameProfile : nullptr;
    if (beneficiary == nullptr || taxed == nullptr)
    {
        Terminate();
        return;
    }

    // The base income, not multiplied.
    m_TaxAmount = taxed->GetBaseIncome();
    // The payer never goes below 0; the beneficiary still gets the whole amount.
    beneficiary->AddMoney(m_TaxAmount, MS_Tax);
    taxed->RemoveMoney(m_TaxAmount);
    if (GetSideTaskManager() != nullptr)
        FireSubTasks(nullptr, CVec2(0.0f, 0.0f), CVec2(0.0f, 0.0f));
    CEventManager::SendEvent(m_pBeneficiarySide->m_pEventManager, std::make_unique<CTaxEffectEvent>(m_TaxAmount));
    CEventManager::SendEvent(m_pTaxedSide->m_pEventManager, std::make_unique<CTaxEffectEvent>(-m_TaxAmount));
    if (m_bLocalPlayerBenefits)
        income_tax_analytics(m_pBeneficiarySide, m_pTaxedSide, m_TaxAmount);
    Terminate();
}

void income_tax_analytics(CGameSystemPointers* player, CGameSystemPointers* opponent, double amount)
{
    using AmountConversions::TruncateToInt32;
    using AmountConversions::TruncateToInt64;
    const CGameProfile* mine = player != nullptr ? player->m_pGameProfile : nullptr;
    const CGameProfile* theirs = opponent != nullptr ? opponent->m_pGameProfile : nullptr;
    if (mine == nullptr || theirs == nullptr)
        return;
    REZodedudadData data("incomeTax");
    data.AddPair("start_game_timestamp", mine->m_GameStartTime)
        .AddPair("amount_taxed", TruncateToInt32(amount))
        .AddPair("round", mine->m_CurrentRound)
        .AddPair("money_player", static_cast<long long>(TruncateToInt64(mine->GetMoney())))
        .AddPair("money_opponent", static_cast<long long>(TruncateToInt64(theirs->GetMoney())))
        .AddPair("income_player", static_cast<long long>(TruncateToInt64(mine->GetBaseIncome())))
        .AddPair("income_opponent", static_cast<long long>(TruncateToInt64(theirs->GetBaseIncome())));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Gameplay, 2);
}
