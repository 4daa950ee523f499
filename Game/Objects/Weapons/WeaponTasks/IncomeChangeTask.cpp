#include "Game/Objects/Weapons/WeaponTasks/IncomeChangeTask.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/IncomeChangedEvent.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Weapons/WeaponTasks/EconomyTaskSupport.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CIncomeChangeTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CIncomeChangeTask>(pool, *this);
}

void CIncomeChangeTask::ReadJSON(JSON_PropertyReader& reader, const JSONObject& /*object*/,
                                 WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t /*operation*/)
{
    CWeaponFactory::ReadIncomeChangeKeys(reader, *this);
}

float CIncomeChangeTask::CalculateIncomeChange(const CGameRules& rules, const CTowerManager* /*towers*/,
                                               const float& change)
{
    return change * rules.GetInfo().BonusIncomeMul;
}

void CIncomeChangeTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bTerminated)
        return;
    CGameSystemPointers* side = m_pGameSystemPointers;
    CGameProfile* profile = side != nullptr ? side->m_pGameProfile : nullptr;

    // The draw.
    float change = EconomyTasks::DrawFromRange(GetUserTower(), m_MoneyRange) * m_MoneyMultiplier;

    // Only a positive per-round term counts here.
    if (m_MoneyPerRound > 0.0f)
    {
        const int32_t round = EconomyTasks::CurrentRound(side);
        change += m_MoneyPerRound * static_cast<float>(round > 0 ? round : 1);
    }

    // The rules' bonus.
    if (side != nullptr && side->m_pGameRules != nullptr)
        change = CalculateIncomeChange(*side->m_pGameRules, side->m_pTowerManager, change);

    // Held to the rules' bounds.
    if (profile != nullptr)
        profile->UpdateIncome(static_cast<double>(change));

    // A share of the opponent's income, capped but not held to the rules' bounds.
    EconomyTasks::SMatchView sides;
    if (m_bCopyOpponentsEco && profile != nullptr && EconomyTasks::FindSides(side, "IncomeChange", sides) &&
        sides.other->m_pGameProfile != nullptr)
    {
        double copy = sides.other->m_pGameProfile->GetBaseIncome() * static_cast<double>(m_MoneyMultiplier);
        if (copy > m_CopyCap)
            copy = m_CopyCap;
        profile->SetIncome(copy);
    }

    CEventManager::SendEvent(
        side != nullptr ? side->m_pEventManager : nullptr,
        std::make_unique<CIncomeChangedEvent>(change, CIncomeChangedEvent::eKind_IncomeChangeTask));

    Terminate();
}
