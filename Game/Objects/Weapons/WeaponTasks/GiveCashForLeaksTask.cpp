#include "Game/Objects/Weapons/WeaponTasks/GiveCashForLeaksTask.h"

#include <limits>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/WeaponTasks/EconomyTaskSupport.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
// Counters the peer reads as 32-bit values stop at their largest rather than wrap.
uint32_t LeaksSaturatingAdd(uint32_t total, uint32_t more)
{
    return total > std::numeric_limits<uint32_t>::max() - more ? std::numeric_limits<uint32_t>::max() : total + more;
}
} // namespace

CGiveCashForLeaksTask::CGiveCashForLeaksTask(const CGiveCashForLeaksTask& other)
    : CWeaponTask(other), CObserver<CGameNetworkEvent<eNET_OpponentQuibLeaks>>(), CObserver<CQuibEscapedEvent>(),
      SGiveCashForLeaksTaskKeys(other), m_MoneyGiven(other.m_MoneyGiven), m_IncomeGiven(other.m_IncomeGiven),
      m_pBeneficiarySide(other.m_pBeneficiarySide), m_pLeakingSide(other.m_pLeakingSide),
      m_bLocalPlayerLeaks(other.m_bLocalPlayerLeaks), m_LeaksToReport(other.m_LeaksToReport),
      m_RBEToReport(other.m_RBEToReport), m_ReportTimer(other.m_ReportTimer), m_Elapsed(other.m_Elapsed),
      m_TotalLeaks(other.m_TotalLeaks)
{
}

tWeaponTaskPtr CGiveCashForLeaksTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CGiveCashForLeaksTask>(pool, *this);
}

void CGiveCashForLeaksTask::ReadJSON(JSON_PropertyReader& reader, const JSONObject& /*object*/,
                                     WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t /*operation*/)
{
    CWeaponFactory::ReadGiveCashForLeaksKeys(reader, *this, EconomyTasks::CurrentRound(m_pGameSystemPointers));
}

void CGiveCashForLeaksTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bTerminated)
        return;
    // Without an opponent nobody could be paid.
    EconomyTasks::SMatchView sides;
    if (!EconomyTasks::FindSides(m_pGameSystemPointers, "GiveCashForLeaks", sides))
    {
        Terminate();
        return;
    }
    m_pBeneficiarySide = sides.other;
    m_pLeakingSide = sides.own;
    m_bLocalPlayerLeaks = sides.localSide == sides.side;
    if (m_bLocalPlayerLeaks)
        CObserver<CQuibEscapedEvent>::Subscribe(m_pLeakingSide->m_pEventManager);
    else
        CObserver<CGameNetworkEvent<eNET_OpponentQuibLeaks>>::Subscribe(m_pBeneficiarySide->m_pEventManager);
}

void CGiveCashForLeaksTask::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    if (m_bTerminated || event == nullptr || event->m_pQuib == nullptr)
        return;
    m_TotalLeaks = LeaksSaturatingAdd(m_TotalLeaks, 1);
    m_LeaksToReport = LeaksSaturatingAdd(m_LeaksToReport, 1);
    m_RBEToReport = LeaksSaturatingAdd(m_RBEToReport, event->m_pQuib->GetTrueRBE());
}

void CGiveCashForLeaksTask::Process(const SGameTime& time)
{
    if (m_bTerminated)
        return;
    m_Elapsed += time.fDeltaTime;
    if (!m_bLocalPlayerLeaks)
        return;

    // Set, not added: reports come about every second of simulated time, empty ones too.
    m_ReportTimer -= time.fDeltaTime;
    if (m_ReportTimer >= 0.0f)
        return;
    m_ReportTimer = kReportInterval;
    SOpponentQuibLeaks report;
    report.leaks = m_LeaksToReport;
    report.RBE = m_RBEToReport;
    SendNetworkEvent(report, m_pLeakingSide != nullptr ? m_pLeakingSide->m_pNetworkQueue : nullptr);
    m_LeaksToReport = 0;
    m_RBEToReport = 0;
    TryTerminate();
}

void CGiveCashForLeaksTask::HandleEvent(CGameNetworkEvent<eNET_OpponentQuibLeaks>* event, bool& /*handled*/)
{
    if (m_bTerminated || event == nullptr)
        return;
    const auto* report = dynamic_cast<const SOpponentQuibLeaks*>(event->m_pPayload);
    CGameProfile* beneficiary = m_pBeneficiarySide != nullptr ? m_pBeneficiarySide->m_pGameProfile : nullptr;
    if (report == nullptr || beneficiary == nullptr)
        return;
    const auto leaks = static_cast<float>(report->leaks);
    const auto rbe = static_cast<float>(report->RBE);

    double money = static_cast<double>(leaks * m_MoneyPerLeak) + static_cast<double>(rbe * m_MoneyPerRBE);
    if (m_MoneyCap > 0.0f && static_cast<double>(m_MoneyGiven) + money > static_cast<double>(m_MoneyCap))
        money = static_cast<double>(m_MoneyCap) - static_cast<double>(m_MoneyGiven);
    double income = static_cast<double>(leaks * m_IncomePerLeak) + static_cast<double>(rbe * m_IncomePerRBE);
    if (m_IncomeCap > 0.0f && static_cast<double>(m_IncomeGiven) + income > static_cast<double>(m_IncomeCap))
        income = static_cast<double>(m_IncomeCap) - static_cast<double>(m_IncomeGiven);
    beneficiary->AddMoney(money, MS_PerLeak);
    // Not held to the rules' income bounds, and announced by no event.
    beneficiary->SetIncome(beneficiary->GetBaseIncome() + income);
    m_MoneyGiven = static_cast<float>(static_cast<double>(m_MoneyGiven) + money);
    m_IncomeGiven = static_cast<float>(static_cast<double>(m_IncomeGiven) + income);
    TryTerminate();
}

void CGiveCashForLeaksTask::TryTerminate()
{
    // Each step only marks the task; the later ones still run.
    if (m_DurationLeaks > 0 && m_TotalLeaks >= static_cast<uint32_t>(m_DurationLeaks))
        Terminate();
    if (m_DurationTime > 0.0f && m_Elapsed >= m_DurationTime)
        Terminate();
    // "Or later": a round that was skipped must still end the task.
    if (m_EndRound > 0 && EconomyTasks::CurrentRound(m_pGameSystemPointers) >= m_EndRound)
        Terminate();
}
